// The names of the keys in the report, by scan code.
#ifndef ZUV_STATISTICS_KEY_NAMES_H
#define ZUV_STATISTICS_KEY_NAMES_H

#include <stdint.h>

#include "runtime/short_string.h"

namespace zuv {

// scan: 1 to 88.
ShortString KeyName(uint16_t scan);

}  // namespace zuv

#endif
