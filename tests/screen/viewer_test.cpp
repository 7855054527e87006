// The text file viewer: reading lines, paging and clamping, the frame and
// hint, and its failures.
#include <gtest/gtest.h>
#include <errno.h>
#include <stdint.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "runtime/text_file.h"
#include "screen/viewer.h"
#include "screen/windows.h"
#include "tests/support/headless_run.h"
#include "tests/support/run_error_line.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

const char kHint[] = " \x18,\x19,PgUp,PgDn - Просмотр        ESC - Выход";
const uint8_t kTextAttr = 0x1B;
const uint8_t kHintAttr = 0x30;

// The screen the viewer should show for these lines from line top (from 1):
// every cell in 1Bh, lines padded to 80, the hint centred on row 24 in 30h,
// the cursor below the last row.
std::string ExpectedView(const std::vector<std::string>& lines, size_t top)
{
    std::string screen(kVisibleScreenBytes, ' ');
    for (size_t i = 1; i < screen.size(); i += 2) screen[i] = static_cast<char>(kTextAttr);
    for (size_t row = 0; row < 24 && top - 1 + row < lines.size(); ++row) {
        const std::string& line = lines[top - 1 + row];
        for (size_t col = 0; col < line.size() && col < 80; ++col) screen[row * 160 + col * 2] = line[col];
    }
    std::string hint = kHint;
    size_t start = (80 - hint.size()) / 2;
    for (size_t col = 0; col < 80; ++col) {
        screen[24 * 160 + col * 2 + 1] = static_cast<char>(kHintAttr);
        if (col >= start && col < start + hint.size()) screen[24 * 160 + col * 2] = hint[col - start];
    }
    screen.push_back(0);   // cursor column
    screen.push_back(25);  // cursor row
    return screen;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// Lines of varied lengths (0 to 80), each telling its number.
std::vector<std::string> NumberedLines(size_t count)
{
    std::vector<std::string> lines;
    for (size_t k = 1; k <= count; ++k) {
        std::string line = "L" + std::to_string(k) + " ";
        size_t length = (k * 37) % 81;
        while (line.size() < length) line.push_back(static_cast<char>('a' + k % 26));
        lines.push_back(line);
    }
    return lines;
}

std::string FileWith(const std::string& bytes)
{
    std::string path = MakeTempFolder() + "/view.txt";
    WriteFileBytes(path, bytes);
    return path;
}

// Views path with the script, a dump before every key; the exit code is 1
// when the viewer kept heap after returning.
HeadlessResult View(const std::string& path, const std::vector<uint16_t>& keys)
{
    std::vector<uint16_t> script;
    for (uint16_t key : keys) {
        script.push_back(kDumpMark);
        script.push_back(key);
    }
    return RunHeadless([&] { HeadlessSetScript(script); },
                       [&] {
                           InitScreen();
                           ViewTextFile(Text(path.c_str()));
                           if (HeapBytesInUse() != 0) ProcessExit(1);
                       });
}

TEST(Viewer, HintIsFortyFourCharactersFromColumnEighteen)
{
    EXPECT_EQ(std::string(kHint).size(), 44u);
    HeadlessResult r = View(FileWith(""), {kKeyEsc});
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(DumpRow(r.dumps[0], 24).substr(18, 44), kHint);
}

struct PagingCase {
    size_t lines;
    std::vector<uint16_t> keys;       // Esc is added at the end
    std::vector<size_t> topAfterKey;  // the line on row 0 after each key
};

void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.lines << " lines"; }

class ViewerPaging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(ViewerPaging, ShowsTwentyFourLinesFromTheClampedTopLine)
{
    const PagingCase& c = GetParam();
    std::vector<std::string> lines = NumberedLines(c.lines);
    std::vector<uint16_t> keys = c.keys;
    keys.push_back(kKeyEsc);
    HeadlessResult r = View(FileWith(Joined(lines)), keys);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.dumps.size(), keys.size());
    EXPECT_EQ(r.dumps[0], ExpectedView(lines, 1)) << "first view";
    for (size_t i = 0; i < c.keys.size(); ++i)
        EXPECT_EQ(r.dumps[i + 1], ExpectedView(lines, c.topAfterKey[i]))
            << "after key " << i + 1 << " (" << std::hex << c.keys[i] << ")";
    // Esc draws nothing more.
    EXPECT_EQ(r.finalScreen, r.dumps.back());
}

const uint16_t kOther = 'x';

INSTANTIATE_TEST_SUITE_P(
    Files, ViewerPaging,
    ::testing::Values(
        PagingCase{0, {kKeyDown, kKeyPgDn, kKeyUp, kOther}, {1, 1, 1, 1}},
        PagingCase{10, {kKeyDown, kKeyPgDn, kKeyPgUp, kKeyUp, kKeyHome}, {1, 1, 1, 1, 1}},
        PagingCase{24, {kKeyDown, kKeyPgDn}, {1, 1}},
        PagingCase{25, {kKeyDown, kKeyDown, kKeyPgUp}, {2, 2, 1}},
        PagingCase{100,
                   {kKeyUp, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyDown, kKeyUp, kKeyPgUp, kOther},
                   {1, 24, 47, 70, 77, 77, 77, 76, 53, 53}},
        // Only the first 200 lines are read: the last page ends with line 200.
        PagingCase{250,
                   {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyDown},
                   {24, 47, 70, 93, 116, 139, 162, 177, 177, 177}}));

TEST(Viewer, FileLongerThanTheBufferShowsItsFirst200Lines)
{
    std::vector<std::string> lines(1000, std::string(200, '#'));
    lines[199] = "last kept";
    lines[200] = "not shown";
    std::vector<uint16_t> keys(10, kKeyPgDn);
    keys.push_back(kKeyEsc);
    HeadlessResult r = View(FileWith(Joined(lines)), keys);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_FALSE(r.dumps.empty());
    lines.resize(200);
    EXPECT_EQ(r.dumps.back(), ExpectedView(lines, 177));
    EXPECT_EQ(DumpRow(r.dumps.back(), 23).substr(0, 9), "last kept");
}

struct ReadingCase {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class ViewerReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ViewerReading, SplitsLinesAtCarriageReturnAndStopsAtTheEnd)
{
    const ReadingCase& c = GetParam();
    HeadlessResult r = View(FileWith(c.bytes), {kKeyEsc});
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0], ExpectedView(c.lines, 1));
}

const std::string kAcross(kTextBufferBytes - 1, 'q');

INSTANTIATE_TEST_SUITE_P(
    Files, ViewerReading,
    ::testing::Values(
        ReadingCase{"Empty", "", {}},
        ReadingCase{"CrAndCrLf", "one\rtwo\r\nthree", {"one", "two", "three"}},
        ReadingCase{"EmptyLines", "\r\n\r\nx\r\n", {"", "", "x"}},
        ReadingCase{"LastLineEndKeepsNoEmptyLine", "a\r\n", {"a"}},
        ReadingCase{"LoneLineFeedIsACharacter", "a\nb\r\n", {"a\nb"}},
        ReadingCase{"CtrlZEndsTheFile", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},
        ReadingCase{"CtrlZFirst", "\x1A" "abc\r\n", {}},
        ReadingCase{"LineFeedInTheNextBlock", kAcross + "\r\nnext\r\n",
                    {kAcross.substr(0, 80), "next"}},
        ReadingCase{"HundredCharacters", std::string(60, 'A') + std::string(40, 'B') + "\r\nfollows\r\n",
                    {std::string(60, 'A') + std::string(20, 'B'), "follows"}}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return info.param.name; });

TEST(Viewer, ShortLineClearsWhatTheRowShowedBefore)
{
    std::vector<std::string> lines = NumberedLines(30);
    lines[0] = std::string(80, 'W');
    lines[1] = "s";
    HeadlessResult r = View(FileWith(Joined(lines)), {kKeyDown, kKeyEsc});
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(DumpRow(r.dumps[1], 0), "s" + std::string(79, ' '));
}

struct FailureCase {
    std::string name;
    FileOperation operation;  // Open stands for no fault: the file is missing
    uint16_t error;
    size_t heapLimit;
    int exitCode;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ViewerFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ViewerFailure, StopsWithTheErrorNumberBeforeDrawing)
{
    const FailureCase& c = GetParam();
    std::string path = FileWith("a\r\nb\r\n");
    if (c.name == "MissingFile") path += ".gone";
    HeadlessResult r = RunHeadless(
        [&] {
            HeadlessSetScript({kKeyEsc});
            if (c.error != 0) HeadlessFailFile(c.operation, 1, c.error);
            if (c.heapLimit != 0) SetHeapLimit(c.heapLimit);
        },
        [&] {
            InitScreen();
            ViewTextFile(Text(path.c_str()));
        });
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(IsRunErrorLine(r.output, c.exitCode));
    EXPECT_EQ(DumpRow(r.finalScreen, 24), std::string(80, ' ')) << "nothing drawn";
    EXPECT_EQ(r.finalScreen[24 * 160 + 1], 0x07) << "nothing drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ViewerFailure,
    ::testing::Values(FailureCase{"MissingFile", FileOperation::Open, 0, 0, ENOENT},
                      FailureCase{"OpenFails", FileOperation::Open, EACCES, 0, EACCES},
                      FailureCase{"ReadFails", FileOperation::Read, EIO, 0, EIO},
                      FailureCase{"CloseFails", FileOperation::Close, EIO, 0, EIO},
                      FailureCase{"NoHeapForTheBuffer", FileOperation::Open, 0, kViewerBufferBytes - 1, 203}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
