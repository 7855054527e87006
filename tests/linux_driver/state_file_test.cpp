// The state file: its times, its text, the files it takes and the exact line
// that refuses each faulty one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "linux_driver/state_file.h"
#include "linux_driver/utc_text.h"
#include "tests/support/files.h"

namespace zuv {
namespace {

TEST(StateTime, WrittenAndReadAsUtcToTheSecond)
{
    const struct {
        uint64_t seconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {1798704000, "2026-12-31T08:00:00Z"},
        {1709210096, "2024-02-29T12:34:56Z"},  // a leap day
        {951868800, "2000-03-01T00:00:00Z"},   // 2000 is a leap year
        {4107542400, "2100-03-01T00:00:00Z"},  // 2100 is not
        {253402300799, "9999-12-31T23:59:59Z"},
    };
    EXPECT_EQ(UtcText(253402300800), "9999-12-31T23:59:59Z");
    for (const auto& c : cases) {
        EXPECT_EQ(UtcText(c.seconds), c.text);
        uint64_t seconds = 1;
        EXPECT_TRUE(ParseUtcText(c.text, &seconds)) << c.text;
        EXPECT_EQ(seconds, c.seconds) << c.text;
    }
}

TEST(StateTime, NoTimeThatDoesNotExistOrIsNotWrittenSo)
{
    for (const char* text : {"2026-02-29T08:00:00Z", "2100-02-29T08:00:00Z", "2026-04-31T08:00:00Z",
                             "2026-13-01T08:00:00Z", "2026-00-01T08:00:00Z", "2026-12-00T08:00:00Z",
                             "2026-12-31T24:00:00Z", "2026-12-31T08:60:00Z", "2026-12-31T08:00:60Z",
                             "1969-12-31T23:59:59Z", "2026-12-31 08:00:00Z", "2026-12-31T08:00:00",
                             "2026-12-31T08:00:00z", "2026-12-31T08:00:00+00:00", "2026-1-31T08:00:00Z",
                             "+026-12-31T08:00:00Z", "2026-12-31T08:00:0 Z", ""}) {
        uint64_t seconds = 7;
        EXPECT_FALSE(ParseUtcText(text, &seconds)) << text;
        EXPECT_EQ(seconds, 7u) << text;
    }
}

TEST(StateText, IsTheSinceLineAndALineForEveryCode)
{
    KeyState state;
    state.startSeconds = 1798704000;
    state.counts[1] = 7;
    state.counts[57] = 100000;
    state.counts[88] = 4294967295u;
    std::string expected =
        "# zuvdrv: the key presses counted since the time below, by make code (zuvdrv(8))\n"
        "since 2026-12-31T08:00:00Z\n"
        "key 1 7\n";
    for (int code = 2; code <= 87; ++code)
        expected += "key " + std::to_string(code) + " " + (code == 57 ? "100000" : "0") + "\n";
    expected += "key 88 4294967295\n";
    EXPECT_EQ(StateText(state), expected);

    KeyState read;
    std::string problem;
    ASSERT_TRUE(ParseStateText(expected, "state", &read, &problem)) << problem;
    EXPECT_EQ(read.startSeconds, state.startSeconds);
    for (int code = 0; code <= 88; ++code) EXPECT_EQ(read.counts[code], state.counts[code]) << code;
}

TEST(StateText, WhatAPersonWritesIsTaken)
{
    const struct {
        const char* what;
        const char* text;
        uint64_t since;
        uint32_t space, esc;
    } cases[] = {
        {"the least", "since 2026-12-31T08:00:00Z\n", 1798704000, 0, 0},
        {"no end of line", "since 2026-12-31T08:00:00Z\nkey 57 12", 1798704000, 12, 0},
        {"comments, blanks and tabs",
         "# my counts\n\n   # indented\nkey\t57   300\t\n  since 2024-02-29T12:34:56Z  \n#key 1 5\n", 1709210096, 300, 0},
        {"CR LF", "since 2026-12-31T08:00:00Z\r\nkey 1 9\r\nkey 57 4294967295\r\n", 1798704000, 4294967295u, 9},
        {"zeros in front", "since 2026-12-31T08:00:00Z\nkey 01 0009\n", 1798704000, 0, 9},
        {"a comment of any bytes", "# Пробел\xFF\nsince 2026-12-31T08:00:00Z\n", 1798704000, 0, 0},
    };
    for (const auto& c : cases) {
        KeyState state;
        state.counts[30] = 99;  // not kept from before
        std::string problem;
        ASSERT_TRUE(ParseStateText(c.text, "state", &state, &problem)) << c.what << ": " << problem;
        EXPECT_EQ(state.startSeconds, c.since) << c.what;
        EXPECT_EQ(state.counts[57], c.space) << c.what;
        EXPECT_EQ(state.counts[1], c.esc) << c.what;
        EXPECT_EQ(state.counts[30], 0u) << c.what;
    }
}

TEST(StateText, AFaultyFileIsRefusedByItsLine)
{
    const struct {
        const char* text;
        const char* refusal;
    } cases[] = {
        {"", "/var/lib/zuv/counts: no since line (when counting began, as since 2026-12-31T08:00:00Z)"},
        {"# nothing\nkey 57 1\n",
         "/var/lib/zuv/counts: no since line (when counting began, as since 2026-12-31T08:00:00Z)"},
        {"since 2026-12-31T08:00:00Z\nsince 2026-12-31T09:00:00Z\n",
         "/var/lib/zuv/counts:2: a second since line (the first is line 1)"},
        {"since yesterday\n", "/var/lib/zuv/counts:1: since wants one UTC time, as since 2026-12-31T08:00:00Z"},
        {"since\n", "/var/lib/zuv/counts:1: since wants one UTC time, as since 2026-12-31T08:00:00Z"},
        {"since 2026-02-29T08:00:00Z\n",
         "/var/lib/zuv/counts:1: since wants one UTC time, as since 2026-12-31T08:00:00Z"},
        {"since 2026-12-31T08:00:00Z 2026-12-31T09:00:00Z\n",
         "/var/lib/zuv/counts:1: since wants one UTC time, as since 2026-12-31T08:00:00Z"},
        {"since 2026-12-31T08:00:00Z\n\nkey 57\n",
         "/var/lib/zuv/counts:3: key wants a make code and a count, as key 57 1234"},
        {"since 2026-12-31T08:00:00Z\nkey 57 1 2\n",
         "/var/lib/zuv/counts:2: key wants a make code and a count, as key 57 1234"},
        {"since 2026-12-31T08:00:00Z\nkey 0 1\n", "/var/lib/zuv/counts:2: no make code 0 is counted (1 to 88 are)"},
        {"since 2026-12-31T08:00:00Z\nkey 89 1\n", "/var/lib/zuv/counts:2: no make code 89 is counted (1 to 88 are)"},
        {"since 2026-12-31T08:00:00Z\nkey -1 1\n", "/var/lib/zuv/counts:2: no make code -1 is counted (1 to 88 are)"},
        {"since 2026-12-31T08:00:00Z\nkey Space 1\n",
         "/var/lib/zuv/counts:2: no make code Space is counted (1 to 88 are)"},
        {"since 2026-12-31T08:00:00Z\nkey 57 4294967296\n",
         "/var/lib/zuv/counts:2: the count 4294967296 is no number from 0 to 4294967295"},
        {"since 2026-12-31T08:00:00Z\nkey 57 -5\n",
         "/var/lib/zuv/counts:2: the count -5 is no number from 0 to 4294967295"},
        {"since 2026-12-31T08:00:00Z\nkey 57 1e3\n",
         "/var/lib/zuv/counts:2: the count 1e3 is no number from 0 to 4294967295"},
        {"since 2026-12-31T08:00:00Z\nkey 57 99999999999999999999999\n",
         "/var/lib/zuv/counts:2: the count 99999999999999999999999 is no number from 0 to 4294967295"},
        {"since 2026-12-31T08:00:00Z\nkey 57 1\n# again\nkey 57 2\n",
         "/var/lib/zuv/counts:4: key 57 a second time (first on line 2)"},
        {"since 2026-12-31T08:00:00Z\nkeys 57 1\n", "/var/lib/zuv/counts:2: \"keys\" is neither since nor key"},
        {"Since 2026-12-31T08:00:00Z\n", "/var/lib/zuv/counts:1: \"Since\" is neither since nor key"},
        {"since 2026-12-31T08:00:00Z\nkey 57 1 # Space\n",
         "/var/lib/zuv/counts:2: key wants a make code and a count, as key 57 1234"},
    };
    for (const auto& c : cases) {
        KeyState state;
        state.counts[57] = 5;
        std::string problem;
        EXPECT_FALSE(ParseStateText(c.text, "/var/lib/zuv/counts", &state, &problem)) << c.text;
        EXPECT_EQ(problem, c.refusal) << c.text;
        EXPECT_EQ(state.counts[57], 5u) << "left as it was: " << c.text;
    }
    // A NUL byte: no text at all.
    std::string problem;
    KeyState state;
    EXPECT_FALSE(ParseStateText(std::string("since 2026-12-31T08:00:00Z\nkey 57\0 1\n", 38), "counts", &state,
                                &problem));
    EXPECT_EQ(problem, "counts:2: a NUL byte: this is no text");
}

TEST(StateFileLoad, MissingIsFreshAndWhatIsNoTextFileIsRefused)
{
    std::string folder = MakeTempFolder();
    KeyState state;
    std::string problem;
    EXPECT_EQ(LoadStateFile(folder + "/none", &state, &problem), kStateMissing);
    EXPECT_EQ(problem, "");

    std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string large = folder + "/large";
    WriteFileBytes(large, "since 2026-12-31T08:00:00Z\n" + std::string(1 << 20, '#'));
    const struct {
        std::string path, refusal;
    } cases[] = {
        {folder, folder + ": not a regular file (a state file is one)"},
        {fifo, fifo + ": not a regular file (a state file is one)"},
        {"/dev/null", "/dev/null: not a regular file (a state file is one)"},
        {large, large + ": too large for a state file (more than 1 MiB)"},
        {folder + "/none/counts", folder + "/none/counts: Not a directory"},
    };
    WriteFileBytes(folder + "/none", "");
    for (const auto& c : cases) {
        EXPECT_EQ(LoadStateFile(c.path, &state, &problem), kStateRefused) << c.path;
        EXPECT_EQ(problem, c.refusal);
    }

    std::string good = folder + "/counts";
    WriteFileBytes(good, "since 2026-12-31T08:00:00Z\nkey 30 256\n");
    ASSERT_EQ(LoadStateFile(good, &state, &problem), kStateLoaded) << problem;
    EXPECT_EQ(state.startSeconds, 1798704000u);
    EXPECT_EQ(state.counts[30], 256u);
}

// The save replaces the whole file, or leaves it as it was.
TEST(StateFileSave, WritesTheTextAndSaysWhyNot)
{
    std::string folder = MakeTempFolder();
    KeyState state;
    state.startSeconds = 1798704000;
    state.counts[57] = 3;
    std::string path = folder + "/counts";
    WriteFileBytes(path, "# mine\nsince 2020-01-01T00:00:00Z\n");
    std::string problem;
    ASSERT_TRUE(SaveStateFile(path, state, &problem)) << problem;
    EXPECT_EQ(ReadFileBytes(path), StateText(state));

    std::string nowhere = folder + "/no-such-folder/counts";
    EXPECT_FALSE(SaveStateFile(nowhere, state, &problem));
    EXPECT_EQ(problem, nowhere + ": No such file or directory");
}

}  // namespace
}  // namespace zuv
