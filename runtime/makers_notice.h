// The makers' notice that both programs show after their titles.
#ifndef ZUV_RUNTIME_MAKERS_NOTICE_H
#define ZUV_RUNTIME_MAKERS_NOTICE_H

#include <stdint.h>

namespace zuv {

const char kMakersNotice[] = "(C) 2026 The ZUV Utilities Makers";
enum : uint8_t { kMakersNoticeLength = 33 };
static_assert(sizeof kMakersNotice - 1 == kMakersNoticeLength,
              "the title lines are laid out for a 33-character notice");

}  // namespace zuv

#endif
