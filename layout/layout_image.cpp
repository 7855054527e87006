#include "layout_image.h"

#include "runtime/run_error.h"

namespace zuv {

uint8_t LayoutImage[kLayoutBytes];

LoadOutcome LoadLayout(const ShortString& name)
{
    char path[kShortStringCapacity + 1];
    ToCString(name, path);
    uint16_t error;
    switch (ReadLayoutFile(path, LayoutOpen::ForEditing, LayoutImage, &error)) {
    case LayoutOutcome::CannotOpen:
        return LoadOutcome::NotFound;
    case LayoutOutcome::BadSignature:
        return LoadOutcome::BadSignature;
    case LayoutOutcome::TooShort:
        RunError(kErrorShortRead);
    case LayoutOutcome::Failed:
        RunError(error);
    default:
        return LoadOutcome::Loaded;
    }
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
    uint16_t error;
    LayoutOutcome outcome = WriteLayoutFile(path, LayoutImage, &error);
    if (outcome == LayoutOutcome::NoRoom) RunError(kErrorShortWrite);
    CheckIo(error);
}

}  // namespace zuv
