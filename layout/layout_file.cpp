#include "layout_file.h"

#include "platform/platform.h"
#include "runtime/run_error.h"

namespace zuv {

uint8_t LayoutImage[kLayoutBytes];

namespace {

bool HasSignature()
{
    for (uint8_t i = 0; i < kSignatureBytes; ++i)
        if (LayoutImage[i] != static_cast<uint8_t>(kLayoutSignature[i])) return false;
    return true;
}
}  // namespace

LoadOutcome LoadLayout(const ShortString& name)
{
    char path[kShortStringCapacity + 1];
    ToCString(name, path);
    FileHandle file;
    if (FileOpenReadWrite(path, &file) != 0) return LoadOutcome::NotFound;
    uint16_t got;
    CheckIo(FileRead(file, LayoutImage, kLayoutBytes, &got));
    if (got != kLayoutBytes) RunError(kErrorShortRead);
    CheckIo(FileClose(file));
    return HasSignature() ? LoadOutcome::Loaded : LoadOutcome::BadSignature;
}

uint16_t FindRecord(uint8_t cap)
{
    for (uint16_t record = kFirstRecord; record <= kLastRecord; record += kRecordBytes)
        if (LayoutImage[record + kKeyCap] == cap) return record;
    return kNoRecord;
}

void SaveLayout(const ShortString& name)
{
    char path[kShortStringCapacity + 1];
    ToCString(name, path);
    uint16_t error = FileSaveWhole(path, LayoutImage, kLayoutBytes);
    if (error == kFileIncomplete) error = kErrorShortWrite;
    CheckIo(error);
}

}  // namespace zuv
