// The makers' notice that both programs show after their titles.
#ifndef ZUV_RUNTIME_MAKERS_NOTICE_H
#define ZUV_RUNTIME_MAKERS_NOTICE_H

#include <stdint.h>

namespace zuv {

// A literal too, so that a title can be one literal with it.
#define ZUV_MAKERS_NOTICE "(C) 2026 The ZUV Utilities Makers"
const char kMakersNotice[] = ZUV_MAKERS_NOTICE;
enum : uint8_t { kMakersNoticeLength = 33 };
static_assert(sizeof kMakersNotice - 1 == kMakersNoticeLength,
              "the title lines are laid out for a 33-character notice");

}  // namespace zuv

#endif
