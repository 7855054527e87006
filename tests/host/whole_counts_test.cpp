// The whole counts past the block, read from a shared memory object of the
// test's own, laid out byte by byte here as a driver would lay them out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/driver_block.h"
#include "platform/host/whole_counts.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// An object of 624 bytes: the block's counters at 255, then the mark, version
// 1, the start 2026-12-31T08:00:00Z (1798704000 = 6B36 0B80h) and Esc 300
// (012Ch), Space 100000 (0186A0h), F12 4294967295.
Bytes WholeObject()
{
    Bytes bytes(624, 0);
    for (uint16_t scan = 1; scan <= 88; ++scan) bytes[2 * scan + 3] = 255;
    const uint8_t tail[] = {'Z', 'U', 'V', 'C', 1, 0, 0, 0, 0x80, 0x0B, 0x36, 0x6B, 0, 0, 0, 0};
    std::copy(tail, tail + sizeof(tail), bytes.begin() + 256);
    bytes[272] = 0x2C, bytes[273] = 0x01;                                       // Esc, code 1
    bytes[272 + 4 * 56] = 0xA0, bytes[273 + 4 * 56] = 0x86, bytes[274 + 4 * 56] = 0x01;  // Space, code 57
    for (int i = 0; i < 4; ++i) bytes[620 + i] = 0xFF;                          // F12, code 88
    return bytes;
}

class WholeCountsRead : public ::testing::Test {
protected:
    std::string name = "/zuv-test-" + std::to_string(getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    DriverView view;
    WholeCounts whole;

    void TearDown() override
    {
        CloseDriverView(&view);
        shm_unlink(name.c_str());
    }

    bool Read(const Bytes& bytes)
    {
        CloseDriverView(&view);
        shm_unlink(name.c_str());
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
        EXPECT_TRUE(OpenDriverView(name.c_str(), kDriverBlockBytes, "", &view));
        return ReadWholeCountsFrom(view, &whole);
    }
};

TEST_F(WholeCountsRead, TakesTheCountsAndTheStart)
{
    ASSERT_TRUE(Read(WholeObject()));
    EXPECT_EQ(whole.startSeconds, 1798704000u);
    EXPECT_EQ(whole.counts[0], 0u);
    EXPECT_EQ(whole.counts[1], 300u);
    EXPECT_EQ(whole.counts[57], 100000u);
    EXPECT_EQ(whole.counts[88], 4294967295u);
    for (int scan = 2; scan <= 87; ++scan)
        if (scan != 57) EXPECT_EQ(whole.counts[scan], 0u) << scan;
}

// Each of these is an object without whole counts; what was read before is
// not left behind.
TEST_F(WholeCountsRead, ObjectWithoutThemHasNone)
{
    struct Case {
        const char* what;
        size_t offset;  // the byte changed, or the length kept when cut
        int value;      // -1: cut there
    };
    const Case cases[] = {
        {"a block as the DOS driver keeps it", 256, -1},
        {"the block the programs read", 180, -1},
        {"one byte short", 623, -1},
        {"another mark", 259, 'W'},
        {"no mark", 256, 0},
        {"version 2", 260, 2},
        {"version 257", 261, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(WholeObject())) << "first the whole counts";
        Bytes bytes = WholeObject();
        if (c.value < 0) {
            bytes.resize(c.offset);
        } else {
            bytes[c.offset] = static_cast<uint8_t>(c.value);
        }
        EXPECT_FALSE(Read(bytes)) << c.what;
        EXPECT_EQ(whole.startSeconds, 0u) << c.what;
        EXPECT_EQ(whole.counts[1], 0u) << c.what;
    }
}

TEST_F(WholeCountsRead, ClosedViewHasNone)
{
    EXPECT_FALSE(ReadWholeCountsFrom(view, &whole));
}

}  // namespace
