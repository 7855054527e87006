// Writing a file anew through a scratch file beside it. DOS cannot rename
// over an existing file, so the target is erased first.
#include "../platform.h"
#include "dos.h"

namespace {

// Two names of one length, so that saving a file that has the first one
// never writes over the file itself.
const char kScratchName[] = "ZUVSAVE.$$$";
const char kOtherScratchName[] = "ZUVSAVE2.$$";
static_assert(sizeof kScratchName == sizeof kOtherScratchName, "the length check covers both names");
const uint16_t kRename = 0x5600;  // DS:DX old name, ES:DI new name
const uint16_t kFileNotFound = 2;
const uint16_t kPathNotFound = 3;

// The length of target's folder part: up to its last '\', '/' or ':'.
uint16_t FolderLength(const char* target)
{
    uint16_t length = 0;
    for (uint16_t i = 0; target[i] != 0; ++i)
        if (target[i] == '\\' || target[i] == '/' || target[i] == ':') length = static_cast<uint16_t>(i + 1);
    return length;
}

uint8_t UpperCase(char ch) { return static_cast<uint8_t>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch); }

// DOS names ignore case.
bool SameName(const char* a, const char* b)
{
    for (; *a != 0 || *b != 0; ++a, ++b)
        if (UpperCase(*a) != UpperCase(*b)) return false;
    return true;
}

}  // namespace

uint16_t FileCreateScratch(const char* target, char* scratchName, FileHandle* handle)
{
    uint16_t folder = FolderLength(target);
    if (folder + sizeof kScratchName > kMaxPathBytes) return kPathNotFound;
    for (uint16_t i = 0; i < folder; ++i) scratchName[i] = target[i];
    const char* name = SameName(target + folder, kScratchName) ? kOtherScratchName : kScratchName;
    for (uint16_t i = 0; i < sizeof kScratchName; ++i) scratchName[folder + i] = name[i];
    return FileCreate(scratchName, handle);
}

uint16_t FileReplace(const char* scratchName, const char* target)
{
    uint16_t error = FileErase(target);
    bool targetErased = error == 0;
    if (error != 0 && error != kFileNotFound) {
        FileErase(scratchName);
        return error;
    }
    uint16_t ax = kRename;
    if (!DosCall(ax, 0, 0, NearAddress(scratchName), NearAddress(target))) return 0;
    // With the target gone the scratch file is the only copy left: keep it.
    if (!targetErased) FileErase(scratchName);
    return ax;
}
