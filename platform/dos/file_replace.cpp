// Writing a file anew through a scratch file beside it. DOS cannot rename
// over an existing file, so the target is erased first: only once the
// scratch file is known to hold every byte, since a full disk may take a
// write without saying so.
#include "../platform.h"
#include "dos.h"

namespace {

const uint16_t kCreateNew = 0x5B00;  // CX attributes, DS:DX name; fails when the name exists
const uint16_t kRename = 0x5600;     // DS:DX old name, ES:DI new name
const uint16_t kFreeSpace = 0x3600;  // DL drive (0 the current one)
const uint16_t kNoSuchDrive = 0xFFFF;
const uint16_t kFileNotFound = 2;
const uint16_t kPathNotFound = 3;
const uint16_t kAccessDenied = 5;
const uint16_t kFileExists = 0x50;
const uint16_t kNormalAttributes = 0;

// Scratch names ZUV00000.$$$, ZUV00001.$$$, ...: created only where no file
// of that name is, so no one's file is ever taken.
const char kScratchPattern[] = "ZUV00000.$$$";
const uint16_t kScratchDigits = 5;
const uint16_t kScratchTries = 256;
const uint16_t kLongestTarget = 255;
const uint16_t kCompareChunk = 64;

// The length of target's folder part: up to its last '\', '/' or ':'.
uint16_t FolderLength(const char* target)
{
    uint16_t length = 0;
    for (uint16_t i = 0; target[i] != 0; ++i)
        if (target[i] == '\\' || target[i] == '/' || target[i] == ':') length = static_cast<uint16_t>(i + 1);
    return length;
}

uint8_t UpperCase(char ch) { return static_cast<uint8_t>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch); }

// Whether target's drive has room for count more bytes. A drive DOS does
// not know is left to the create to report.
bool RoomFor(const char* target, uint16_t count)
{
    uint16_t drive = target[0] != 0 && target[1] == ':' ? static_cast<uint16_t>(UpperCase(target[0]) - 'A' + 1) : 0;
    uint16_t ax = kFreeSpace, bx, cx, dx = drive;
    asm volatile("int $0x21" : "+a"(ax), "=b"(bx), "=c"(cx), "+d"(dx) : : "esi", "edi", "cc", "memory");
    if (ax == kNoSuchDrive) return true;
    uint32_t clusterBytes = static_cast<uint32_t>(ax) * cx;
    if (clusterBytes == 0) return true;
    return bx >= (count + clusterBytes - 1) / clusterBytes;
}

uint16_t CreateScratch(const char* target, char* scratch, FileHandle* handle)
{
    uint16_t folder = FolderLength(target);
    for (uint16_t i = 0; i < folder; ++i) scratch[i] = target[i];
    char* name = scratch + folder;
    for (uint16_t i = 0; i < sizeof kScratchPattern; ++i) name[i] = kScratchPattern[i];
    const uint16_t kFirstDigit = sizeof kScratchPattern - 1 - 4 - kScratchDigits;  // before ".$$$"
    uint16_t error = kAccessDenied;
    for (uint16_t n = 0; n < kScratchTries; ++n) {
        uint16_t value = n;
        for (uint16_t d = kScratchDigits; d-- > 0; value = static_cast<uint16_t>(value >> 4))
            name[kFirstDigit + d] = "0123456789ABCDEF"[value & 0x0F];
        uint16_t ax = kCreateNew;
        if (!DosCall(ax, 0, kNormalAttributes, NearAddress(scratch))) {
            *handle = static_cast<FileHandle>(ax);
            return 0;
        }
        // A file or a folder of that name: the next name.
        if (ax != kFileExists && ax != kAccessDenied) return ax;
        error = ax;
    }
    return error;
}

// 0 when the file holds exactly these bytes, kFileIncomplete when it holds
// others, or DOS's error code.
uint16_t HoldsExactly(const char* name, const uint8_t* bytes, uint16_t count)
{
    FileHandle file;
    uint16_t error = FileOpenRead(name, &file);
    if (error != 0) return error;
    uint8_t chunk[kCompareChunk];
    uint32_t at = 0;
    for (;;) {
        uint16_t done;
        error = FileRead(file, chunk, sizeof chunk, &done);
        if (error != 0 || done == 0) break;
        if (at + done > count) {
            error = kFileIncomplete;
            break;
        }
        for (uint16_t i = 0; i < done; ++i)
            if (chunk[i] != bytes[at + i]) error = kFileIncomplete;
        if (error != 0) break;
        at += done;
    }
    if (error == 0 && at != count) error = kFileIncomplete;
    uint16_t closed = FileClose(file);
    return error != 0 ? error : closed;
}

uint16_t PutInPlace(const char* scratch, const char* target)
{
    uint16_t error = FileErase(target);
    bool targetErased = error == 0;
    if (error != 0 && error != kFileNotFound) {
        FileErase(scratch);
        return error;
    }
    uint16_t ax = kRename;
    if (!DosCall(ax, 0, 0, NearAddress(scratch), NearAddress(target))) return 0;
    // With the target gone the scratch file is the only copy left: keep it.
    if (!targetErased) FileErase(scratch);
    return ax;
}

}  // namespace

uint16_t FileSaveWhole(const char* target, const void* bytes, uint16_t count)
{
    if (!RoomFor(target, count)) return kFileIncomplete;
    char scratch[kLongestTarget + sizeof kScratchPattern];
    if (FolderLength(target) > kLongestTarget) return kPathNotFound;
    FileHandle file = 0;
    uint16_t error = CreateScratch(target, scratch, &file);
    if (error != 0) return error;
    uint16_t done;
    error = FileWrite(file, bytes, count, &done);
    if (error == 0 && done != count) error = kFileIncomplete;
    uint16_t closed = FileClose(file);
    if (error == 0) error = closed;
    if (error == 0) error = HoldsExactly(scratch, static_cast<const uint8_t*>(bytes), count);
    if (error != 0) {
        FileErase(scratch);
        return error;
    }
    return PutInPlace(scratch, target);
}
