// The editor's one copy of the layout, loaded and saved as it was read, and
// any fault of the file a run-time error stop.
#ifndef ZUV_LAYOUT_LAYOUT_IMAGE_H
#define ZUV_LAYOUT_LAYOUT_IMAGE_H

#include <stdint.h>

#include "layout/layout_file.h"
#include "runtime/short_string.h"

namespace zuv {

enum class LoadOutcome : uint8_t { Loaded, NotFound, BadSignature };

// The offset no record starts at: FindRecord's answer when no record has the cap.
enum : uint16_t { kNoRecord = 0 };

extern uint8_t LayoutImage[kLayoutBytes];

// Reads the first 479 bytes of the file, opened for reading and writing (a
// read-only file is NotFound); a short read is run-time error 100, a failed
// read or close the system's error.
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
