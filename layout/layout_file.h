// The layout file: "ZUVKBD", three reserved bytes, 47 key records of 10 bytes.
#ifndef ZUV_LAYOUT_LAYOUT_FILE_H
#define ZUV_LAYOUT_LAYOUT_FILE_H

#include <stdint.h>

namespace zuv {

enum : uint16_t {
    kLayoutBytes = 479,
    kSignatureBytes = 6,
    kFirstRecord = 9,
    kRecordBytes = 10,
    kRecordCount = 47,
    kLastRecord = kFirstRecord + (kRecordCount - 1) * kRecordBytes,
};

// The first six bytes of every layout file, letter case included.
constexpr char kLayoutSignature[] = "ZUVKBD";
static_assert(sizeof kLayoutSignature - 1 == kSignatureBytes, "the signature fills its field");

// Byte k of a KeyRecord.
enum : uint8_t {
    kKeyCap = 0,
    kReserved1 = 1,
    kNormalLower = 2,
    kNormalUpper = 3,
    kRussianLower = 4,
    kRussianUpper = 5,
    kFrameLower = 6,
    kFrameUpper = 7,
    kCapsFlags = 8,
    kReserved9 = 9,
};

enum : uint8_t { kCapsNormal = 0x01, kCapsRussian = 0x02 };

// How a layout file is opened for reading: as the editor opens it, for
// reading and writing (a read-only file is refused), or for reading only.
enum class LayoutOpen : uint8_t { ForEditing, ForReading };

// What reading or writing a layout file came to. With CannotOpen and Failed
// the system's error code says why.
enum class LayoutOutcome : uint8_t {
    Done,
    CannotOpen,    // nothing read or written
    TooShort,      // fewer than kLayoutBytes bytes in the file
    BadSignature,  // read whole, but not beginning with kLayoutSignature
    Failed,        // a read, write or close failed; a write left the file as it was
    NoRoom,        // the disk took fewer bytes than the layout; the file is as it was
};

// Reads the first kLayoutBytes bytes of the file into image (bytes after
// them are never read) and checks the signature once the file is closed.
LayoutOutcome ReadLayoutFile(const char* name, LayoutOpen open, uint8_t* image, uint16_t* error);

// Puts the image in the place of the file's whole content (a new file when
// there is none) so that a failure leaves the file as it was.
LayoutOutcome WriteLayoutFile(const char* name, const uint8_t* image, uint16_t* error);

}  // namespace zuv

#endif
