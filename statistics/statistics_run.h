// ZUVSTAT from start to exit: the banner on standard output, then either the
// line that the driver is not loaded, or the report written, viewed and
// erased, and the text mode set back.
#ifndef ZUV_STATISTICS_STATISTICS_RUN_H
#define ZUV_STATISTICS_STATISTICS_RUN_H

namespace zuv {

[[noreturn]] void RunStatistics();

}  // namespace zuv

#endif
