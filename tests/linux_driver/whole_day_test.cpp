// A day of typing, 200 key presses a minute for 24 hours, through the
// driver's counting and a restart at noon that keeps the counts in its state
// file; then the report of the whole day.
#include <gtest/gtest.h>

#include <linux/input.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "linux_driver/block_image.h"
#include "linux_driver/key_counting.h"
#include "linux_driver/key_state.h"
#include "linux_driver/state_file.h"
#include "platform/headless/headless.h"
#include "statistics/driver_stats.h"
#include "statistics/report.h"
#include "tests/statistics/expected_report.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"

namespace zuv {
namespace {

typedef std::vector<uint8_t> Bytes;

const int kPressesPerMinute = 200;
const int kMinutesPerDay = 24 * 60;
// 2026-12-31T08:00:00Z.
const uint64_t kStart = 1798704000;

// "the quick brown fox jumps over the lazy dog" and Enter, typed over and
// over: its make codes.
const uint16_t kLine[] = {KEY_T, KEY_H, KEY_E, KEY_SPACE, KEY_Q, KEY_U, KEY_I, KEY_C, KEY_K, KEY_SPACE, KEY_B,
                          KEY_R, KEY_O, KEY_W, KEY_N, KEY_SPACE, KEY_F, KEY_O, KEY_X, KEY_SPACE, KEY_J, KEY_U,
                          KEY_M, KEY_P, KEY_S, KEY_SPACE, KEY_O, KEY_V, KEY_E, KEY_R, KEY_SPACE, KEY_T, KEY_H,
                          KEY_E, KEY_SPACE, KEY_L, KEY_A, KEY_Z, KEY_Y, KEY_SPACE, KEY_D, KEY_O, KEY_G, KEY_ENTER};
const size_t kLineKeys = sizeof(kLine) / sizeof(kLine[0]);

// A driver's object as it starts from state.
Bytes StartedObject(const KeyState& state)
{
    Bytes object(kDriverObjectBytes, 0);
    SetStartTicks(object.data(), 0);
    PutKeyState(object.data(), state);
    return object;
}

// A press as the keyboard sends it: down, held long enough to repeat, up.
void Type(Bytes* object, uint16_t code)
{
    CountKeyEvent(object->data(), EV_KEY, code, 1);
    CountKeyEvent(object->data(), EV_KEY, code, 2);
    CountKeyEvent(object->data(), EV_KEY, code, 0);
}

int BlockTotal(const Bytes& object)
{
    int total = 0;
    for (uint16_t code = 1; code <= 88; ++code) total += object[KeyCountOffset(code)];
    return total;
}

TEST(WholeDay, TwoHundredPressesAMinuteForADayStayTrueAcrossARestart)
{
    std::string folder = MakeTempFolder();
    std::string stateFile = folder + "/counts";
    KeyState fresh;
    fresh.startSeconds = kStart;
    Bytes object = StartedObject(fresh);
    // The block alone, as every reader saw it before: one driver all day.
    Bytes blockOnly = StartedObject(fresh);
    int spaceFullMinute = 0, blockFullMinute = 0;
    size_t next = 0;
    for (int minute = 1; minute <= kMinutesPerDay; ++minute) {
        for (int i = 0; i < kPressesPerMinute; ++i, next = (next + 1) % kLineKeys) {
            Type(&object, kLine[next]);
            Type(&blockOnly, kLine[next]);
        }
        if (spaceFullMinute == 0 && blockOnly[KeyCountOffset(KEY_SPACE)] == 255) spaceFullMinute = minute;
        if (blockFullMinute == 0 && BlockTotal(blockOnly) == 28 * 255) blockFullMinute = minute;
        if (minute == kMinutesPerDay / 2) {
            // The driver stopped and started again: saved, read back, on.
            std::string problem;
            ASSERT_TRUE(SaveStateFile(stateFile, TakeKeyState(object.data()), &problem)) << problem;
            KeyState kept;
            ASSERT_EQ(LoadStateFile(stateFile, &kept, &problem), kStateLoaded) << problem;
            object = StartedObject(kept);
        }
    }
    printf("[ BENCH    ] the block alone: Space at 255 after %d minutes, all 28 keys typed at 255 (total %d) "
           "after %d; whole counts after 24 hours: total %llu, Space %u\n",
           spaceFullMinute, BlockTotal(blockOnly), blockFullMinute,
           static_cast<unsigned long long>(kPressesPerMinute) * kMinutesPerDay, WholeCount(object.data(), KEY_SPACE));
    // 255 presses of Space are 1399 presses of the line: in minute 7. The
    // rarest keys, once a line, take 255 lines: 11220 presses, minute 57.
    EXPECT_EQ(spaceFullMinute, 7);
    EXPECT_EQ(blockFullMinute, 57);
    EXPECT_EQ(BlockTotal(blockOnly), 7140);

    // 288000 presses: 6545 lines and the 20 keys of "the quick brown fox ".
    EXPECT_EQ(WholeCount(object.data(), KEY_SPACE), 52364u);
    EXPECT_EQ(WholeCount(object.data(), KEY_O), 26182u);
    EXPECT_EQ(WholeCount(object.data(), KEY_Q), 6546u);
    EXPECT_EQ(WholeCount(object.data(), KEY_ENTER), 6545u);
    EXPECT_EQ(WholeCount(object.data(), KEY_1), 0u);
    KeyState end = TakeKeyState(object.data());
    EXPECT_EQ(end.startSeconds, kStart) << "the start survives the restart";
    uint64_t total = 0;
    for (uint16_t code = 1; code <= 88; ++code) total += end.counts[code];
    EXPECT_EQ(total, 288000u);

    // The report at the end of the day: the whole day, 200 a minute.
    HeadlessResult r = RunHeadless(
        [&] {
            if (chdir(folder.c_str()) != 0) _exit(126);
            HeadlessSetDriverBlock(object);
            HeadlessSetUtcSeconds(kStart + 24 * 3600);
        },
        [] {
            BuildTally();
            RankTallies();
            WriteReport(kReportFileName);
        });
    EXPECT_EQ(r.exitCode, 0);
    std::string report = ReadFileBytes(folder + "/zuvstat.prn");
    EXPECT_EQ(report, JoinedLines(ExpectedReport("whole-counts-day")));
}

}  // namespace
}  // namespace zuv
