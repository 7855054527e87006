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

// Copies target's folder part (folder bytes) and a scratch name into scratch
// and creates that file.
uint16_t CreateScratch(const char* target, uint16_t folder, char* scratch, FileHandle* handle)
{
    __builtin_memcpy(scratch, target, folder);
    char* name = scratch + folder;
    __builtin_memcpy(name, kScratchPattern, sizeof kScratchPattern);
    const uint16_t kFirstDigit = sizeof kScratchPattern - 1 - 4 - kScratchDigits;  // before ".$$$"
    uint16_t error = kAccessDenied;
    for (uint16_t n = 0; n < kScratchTries; ++n) {
        uint16_t value = n;
        for (uint16_t d = kScratchDigits; d-- > 0; value = static_cast<uint16_t>(value >> 4))
            name[kFirstDigit + d] = "0123456789ABCDEF"[value & 0x0F];
        uint16_t ax = kCreateNew;
        if (!DosCall(ax, 0, kNormalAttributes, scratch)) {
            *handle = static_cast<FileHandle>(ax);
            return 0;
        }
        // A file or a folder of that name: the next name. DOS denies access
        // where a folder has the name, DOSBox says it finds no file there.
        if (ax != kFileExists && ax != kAccessDenied && ax != kFileNotFound) return ax;
        error = ax;
    }
    return error;
}

// Writes all count bytes and closes the file.
uint16_t WriteAndClose(FileHandle file, const void* bytes, uint16_t count)
{
    uint16_t done;
    uint16_t error = FileWrite(file, bytes, count, &done);
    if (error == 0 && done != count) error = kFileIncomplete;
    uint16_t closed = FileClose(file);
    return error != 0 ? error : closed;
}

// 0 when the file holds exactly these bytes, kFileIncomplete when it holds
// others, or DOS's error code.
uint16_t HoldsExactly(const char* name, const uint8_t* bytes, uint16_t count)
{
    FileHandle file;
    uint16_t error = FileOpenRead(name, &file);
    if (error != 0) return error;
    uint8_t chunk[kCompareChunk];
    uint16_t at = 0;
    uint16_t done;
    // Read to the end of the file: the last read must find nothing more.
    do {
        error = FileRead(file, chunk, sizeof chunk, &done);
        if (error != 0) break;
        if (done > count - at) error = kFileIncomplete;
        for (uint16_t i = 0; i < done && error == 0; ++i)
            if (chunk[i] != bytes[at + i]) error = kFileIncomplete;
        at = static_cast<uint16_t>(at + done);
    } while (error == 0 && done != 0);
    if (error == 0 && at != count) error = kFileIncomplete;
    uint16_t closed = FileClose(file);
    return error != 0 ? error : closed;
}

uint16_t Rename(const char* from, const char* to)
{
    uint16_t ax = kRename;
    return DosCall(ax, 0, 0, from, to) ? ax : 0;
}

}  // namespace

uint16_t FileSaveWhole(const char* target, const void* bytes, uint16_t count)
{
    if (!RoomFor(target, count)) return kFileIncomplete;
    uint16_t folder = FolderLength(target);
    if (folder > kLongestTarget) return kPathNotFound;
    char scratch[kLongestTarget + sizeof kScratchPattern];
    FileHandle file;
    uint16_t error = CreateScratch(target, folder, scratch, &file);
    if (error != 0) return error;
    error = WriteAndClose(file, bytes, count);
    if (error == 0) error = HoldsExactly(scratch, static_cast<const uint8_t*>(bytes), count);
    bool targetErased = false;
    if (error == 0) {
        error = FileErase(target);
        targetErased = error == 0;
        if (targetErased || error == kFileNotFound) error = Rename(scratch, target);
    }
    // With the target gone the scratch file is the only copy left: keep it.
    if (error != 0 && !targetErased) FileErase(scratch);
    return error;
}
