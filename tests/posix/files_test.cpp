// Opening files: only a regular file is opened.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "layout/layout_image.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"

using namespace zuv;

namespace {

ShortString Name(const std::string& path) { return Text(path.c_str()); }

// A FIFO would block the editor before anything is drawn; a device is no
// layout either.
TEST(FileOpen, OnlyARegularFileIsALayout)
{
    std::string folder = MakeTempFolder();
    std::string fifo = folder + "/fifo.kbd";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    for (const std::string& name : {fifo, std::string("/dev/zero"), folder}) {
        SCOPED_TRACE(name);
        HeadlessResult run = RunHeadless([] { alarm(10); }, [&] { _exit(LoadLayout(Name(name)) == LoadOutcome::NotFound ? 0 : 1); });
        EXPECT_EQ(run.exitCode, 0);
    }
}

}  // namespace
