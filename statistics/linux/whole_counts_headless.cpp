// The headless machine is given a block of the DOS layout alone.
#include "statistics/linux/counts_source.h"

namespace zuv {

bool WholeCountsOfDriver(uint32_t*, uint64_t*) { return false; }

}  // namespace zuv
