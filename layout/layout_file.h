// The layout file: "ZUVKBD", three reserved bytes, 47 key records of 10 bytes.
#ifndef ZUV_LAYOUT_LAYOUT_FILE_H
#define ZUV_LAYOUT_LAYOUT_FILE_H

#include <stdint.h>

#include "runtime/short_string.h"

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

enum class LoadOutcome : uint8_t { Loaded, NotFound, BadSignature };

// The offset no record starts at: FindRecord's answer when no record has the cap.
enum : uint16_t { kNoRecord = 0 };

extern uint8_t LayoutImage[kLayoutBytes];

// Reads the first 479 bytes of the file; a short read is run-time error 100.
LoadOutcome LoadLayout(const ShortString& name);

// The record of LayoutImage whose KeyCap is cap, searched from the first, or
// kNoRecord.
uint16_t FindRecord(uint8_t cap);

// Writes the image as the file's whole content so that a failed save leaves
// the file as it was (and then stops with the run-time error; 101 when the
// disk took fewer bytes).
void SaveLayout(const ShortString& name);

}  // namespace zuv

#endif
