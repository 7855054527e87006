#include "layout_file.h"

#include "platform/platform.h"

namespace zuv {

namespace {

bool HasSignature(const uint8_t* image)
{
    for (uint8_t i = 0; i < kSignatureBytes; ++i)
        if (image[i] != static_cast<uint8_t>(kLayoutSignature[i])) return false;
    return true;
}

}  // namespace

LayoutOutcome ReadLayoutFile(const char* name, LayoutOpen open, uint8_t* image, uint16_t* error)
{
    FileHandle file;
    *error = open == LayoutOpen::ForEditing ? FileOpenReadWrite(name, &file) : FileOpenRead(name, &file);
    if (*error != 0) return LayoutOutcome::CannotOpen;
    uint16_t got;
    *error = FileRead(file, image, kLayoutBytes, &got);
    uint16_t closed = FileClose(file);
    if (*error != 0) return LayoutOutcome::Failed;
    if (got != kLayoutBytes) return LayoutOutcome::TooShort;
    *error = closed;
    if (closed != 0) return LayoutOutcome::Failed;
    return HasSignature(image) ? LayoutOutcome::Done : LayoutOutcome::BadSignature;
}

LayoutOutcome WriteLayoutFile(const char* name, const uint8_t* image, uint16_t* error)
{
    *error = FileSaveWhole(name, image, kLayoutBytes);
    if (*error == kFileIncomplete) return LayoutOutcome::NoRoom;
    return *error == 0 ? LayoutOutcome::Done : LayoutOutcome::Failed;
}

}  // namespace zuv
