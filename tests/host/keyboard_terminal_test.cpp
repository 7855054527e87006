// zuvstat --keyboard in a real terminal (tmux at 80x25), on a driver object
// with whole counts: the keyboard as it must look, the counts read again
// after a key, and the shell's screen and terminal modes back after Esc.
#include <gtest/gtest.h>
#include <stdint.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/host/tmux_session.h"
#include "tests/support/files.h"

namespace {

const std::string kStatistics = std::string(ZUV_BUILD_DIR) + "/zuvstat";
const char kShellMarker[] = "zuv-keyboard-shell";

// The driver's object on Linux: the block of the DOS layout, then the whole
// counts (platform/driver_block.h), written out here byte by byte.
std::string DriverObject(uint64_t start, uint32_t spaces)
{
    std::string object(624, '\0');
    auto put = [&](size_t at, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) object[at + i] = static_cast<char>(value >> (8 * i));
    };
    const struct {
        int code;
        uint32_t count;
    } kCounts[] = {{57, spaces}, {28, 100000}, {18, 61728}, {30, 20000}, {2, 1}};
    object.replace(256, 4, "ZUVC");
    put(260, 1, 2);
    put(264, start, 8);
    for (const auto& key : kCounts) {
        object[2 * key.code + 3] = static_cast<char>(key.count > 255 ? 255 : key.count);
        put(272 + 4 * (key.code - 1), key.count, 4);
    }
    return object;
}

class KeyboardTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
        folder = MakeTempFolder();
        object = "/zuv-keyboard-test-" + std::to_string(getpid());
        // Ten days ago: the time and rate shown stay the same for an hour.
        start = static_cast<uint64_t>(time(nullptr)) - 10 * 86400 - 30;
        WriteFileBytes("/dev/shm" + object, DriverObject(start, 123456));
        tmux.reset(new TmuxSession(folder, 80, 25));
        tmux->TypeLine("stty -g > stty.before; clear; echo " + std::string(kShellMarker));
        ASSERT_TRUE(tmux->WaitFor([&] { return HasRow(*tmux, kShellMarker); })) << tmux->Picture();
    }

    void TearDown() override
    {
        if (!object.empty()) unlink(("/dev/shm" + object).c_str());
    }

    std::string folder;
    std::string object;
    uint64_t start = 0;
    std::unique_ptr<TmuxSession> tmux;
};

TEST_F(KeyboardTerminal, ShowsTheKeyboardReadsAgainAfterAKeyAndGivesTheShellBack)
{
    tmux->TypeLine("ZUV_DRIVER_OBJECT=" + object + " " + kStatistics +
                   " --keyboard; echo ZUV-EXIT-$?; stty -g > stty.after");
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Всего нажато клавиш: 305185"); })) << tmux->Picture();
    // Whole counts in keys three columns wide: thousands.
    const std::vector<std::string> kRows = {
        u8"░Tab  ░Q  ░W  ░E  ░R  ░T  ░Y  ░U  ░I  ░O  ░P  ░[  ░]  ░\\    ░░░7  ░8  ░9  ░+  ░░",
        u8"░    0░  0░  0░61k░  0░  0░  0░  0░  0░  0░  0░  0░  0░    0░░░  0░  0░  0░  0░░",
        u8"░     ░   ░   ░▒▒▒░   ░   ░   ░   ░   ░   ░   ░   ░   ░     ░░░   ░   ░   ░   ░░",
        u8"░Caps  ░A  ░S  ░D  ░F  ░G  ░H  ░J  ░K  ░L  ░;  ░'  ░Enter   ░░░4  ░5  ░6  ░   ░░",
        u8"░     0░20k░  0░  0░  0░  0░  0░  0░  0░  0░  0░  0░  100000░░░  0░  0░  0░   ░░",
        u8"░      ░░░░░   ░   ░   ░   ░   ░   ░   ░   ░   ░   ░████████░░░   ░   ░   ░   ░░",
        u8"░Ctrl ░░░░░Alt  ░Space                      ░░░░░░░░░░░░░░░░░░░0      ░.  ░░░░░░",
        u8"░    0░░░░░    0░                     123456░░░░░░░░░░░░░░░░░░░      0░  0░░░░░░",
        u8"░     ░░░░░     ░███████████████████████████░░░░░░░░░░░░░░░░░░░       ░   ░░░░░░",
        u8"Доля нажатий:      нет   ░░░ до 10,1%  ▒▒▒ до 20,2%  ▓▓▓ до 30,3%  ███ до 40,4%",
        u8"                     ESC - Выход  Другая клавиша - Обновить",
    };
    for (const std::string& row : kRows) EXPECT_TRUE(HasRow(*tmux, row)) << row << "\n" << tmux->Picture();
    EXPECT_TRUE(Contains(*tmux, u8"Всего нажато клавиш: 305185   В минуту: 21   Время счёта: 10 д 00 ч"))
        << tmux->Picture();
    EXPECT_FALSE(Contains(*tmux, u8"стоит на 255")) << "whole counts do not stop";

    // Space and Enter share the darkest shade, E another, Esc the lightest.
    std::vector<std::vector<PaneCell>> cells = tmux->Cells();
    ASSERT_GE(cells.size(), 21u);
    ASSERT_GE(cells[20].size(), 44u);
    int space = cells[20][30].background, enter = cells[14][55].background;
    int e = cells[11][16].background, esc = cells[2][2].background;
    EXPECT_EQ(space, enter);
    EXPECT_NE(space, e);
    EXPECT_NE(space, esc);
    EXPECT_NE(e, esc);

    // Space pressed once more; another key shows it.
    WriteFileBytes("/dev/shm" + object, DriverObject(start, 123457));
    tmux->SendKeys({"Space"});
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Всего нажато клавиш: 305186"); })) << tmux->Picture();
    EXPECT_TRUE(HasRow(*tmux, u8"░    0░░░░░    0░                     123457░░░░░░░░░░░░░░░░░░░      0░  0░░░░░░"))
        << tmux->Picture();

    tmux->SendKeys({"Escape"});
    ASSERT_TRUE(tmux->WaitFor([&] { return HasRow(*tmux, "ZUV-EXIT-0"); })) << tmux->Picture();
    EXPECT_TRUE(HasRow(*tmux, kShellMarker)) << tmux->Picture();
    EXPECT_FALSE(Contains(*tmux, u8"Всего нажато клавиш")) << tmux->Picture();
    ASSERT_TRUE(tmux->WaitFor([&] { return ReadFileBytes(folder + "/stty.after").size() > 0; }));
    EXPECT_EQ(ReadFileBytes(folder + "/stty.after"), ReadFileBytes(folder + "/stty.before"));
}

}  // namespace
