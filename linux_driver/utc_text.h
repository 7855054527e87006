// Times as the state file writes them: UTC, to the second, as
// 2026-12-31T08:00:00Z (ISO 8601).
#ifndef ZUV_LINUX_DRIVER_UTC_TEXT_H
#define ZUV_LINUX_DRIVER_UTC_TEXT_H

#include <stdint.h>

#include <string>

namespace zuv {

// seconds: since 1970-01-01T00:00:00Z; a time past the end of year 9999
// is written as its last second.
std::string UtcText(uint64_t seconds);

// Exactly that form, of a time that exists (no 31 April, no 29 February of
// a common year, no second 60), from 1970 to 9999; false otherwise.
bool ParseUtcText(const std::string& text, uint64_t* seconds);

}  // namespace zuv

#endif
