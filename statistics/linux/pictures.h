// The counts for other programs: the keyboard as an SVG picture (for a page
// or a chat) and the counts as JSON (for scripts), both UTF-8 text.
#ifndef ZUV_STATISTICS_LINUX_PICTURES_H
#define ZUV_STATISTICS_LINUX_PICTURES_H

#include <stdint.h>

#include <string>

#include "statistics/keyboard_counts.h"

namespace zuv {

std::string KeyboardSvg(const KeyboardCounts& counts);
std::string CountsJson(const KeyboardCounts& counts);

// "2026-12-31T08:00:00Z".
std::string UtcText(uint64_t seconds);

}  // namespace zuv

#endif
