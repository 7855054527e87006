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
#include "platform/posix/heap_accounting.h"
#include "screen/screen.h"
#include "runtime/text_file.h"
#include "screen/viewer.h"
#include "screen/windows.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"
#include "tests/support/run_error_line.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

const char kHint[] = " \x18,\x19,PgUp,PgDn - Просмотр        ESC - Выход";
const uint8_t kTextAttr = 0x1B;
const uint8_t kHintAttr = 0x30;

// A screen row showing text: the text and blanks to column 79.
std::string Row80(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// The hint row as it must read: centred, 18 blanks on either side.
const std::string kHintRow = std::string(18, ' ') + kHint + std::string(18, ' ');

// Rows 0-23 of the dump show these lines from the first and blank rows below
// them, all in 1Bh; the hint row stays in 30h; the cursor stays hidden.
void ExpectRows(const std::string& dump, const std::vector<std::string>& shown)
{
    ASSERT_LE(shown.size(), 24u);
    ASSERT_EQ(dump.size(), 4002u);
    for (uint8_t row = 0; row < 24; ++row)
        EXPECT_EQ(DumpRow(dump, row), Row80(row < shown.size() ? shown[row] : "")) << "row " << int(row);
    EXPECT_EQ(DumpRow(dump, 24), kHintRow);
    for (uint8_t row = 0; row < 25; ++row)
        for (uint8_t col = 0; col < 80; ++col)
            ASSERT_EQ(static_cast<uint8_t>(dump[CellOffset(row, col) + 1]), row < 24 ? kTextAttr : kHintAttr)
                << int(row) << "," << int(col);
    EXPECT_EQ(dump[4000], 0);
    EXPECT_EQ(dump[4001], 25);
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// "Line 1", "Line 2", ...
std::vector<std::string> NumberedLines(size_t count)
{
    std::vector<std::string> lines;
    for (size_t k = 1; k <= count; ++k) lines.push_back("Line " + std::to_string(k));
    return lines;
}

// What rows 0-23 show with line top on row 0, of count numbered lines.
std::vector<std::string> NumberedRows(size_t count, size_t top)
{
    std::vector<std::string> rows;
    for (size_t line = top; line <= count && rows.size() < 24; ++line) rows.push_back("Line " + std::to_string(line));
    return rows;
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

TEST(Viewer, DrawsTheWholeScreenInItsColoursWithTheCursorHidden)
{
    const std::string longLine = std::string(79, 'a') + "bcdef";
    HeadlessResult r = View(FileWith("first\r\nsecond line\r\n\r\n" + longLine + "\r\n"), {kKeyEsc});
    ASSERT_EQ(r.dumps.size(), 1u);
    const std::string& s = r.dumps[0];
    EXPECT_EQ(DumpRow(s, 0), "first                                                                           ");
    EXPECT_EQ(DumpRow(s, 1), "second line                                                                     ");
    EXPECT_EQ(DumpRow(s, 2), std::string(80, ' '));
    EXPECT_EQ(DumpRow(s, 3), std::string(79, 'a') + "b");
    for (uint8_t row = 4; row < 24; ++row) EXPECT_EQ(DumpRow(s, row), std::string(80, ' ')) << int(row);
    EXPECT_EQ(DumpRow(s, 24), "                   \x18,\x19,PgUp,PgDn - Просмотр        ESC - Выход                  ");
    for (uint8_t row = 0; row < 25; ++row)
        for (uint8_t col = 0; col < 80; ++col)
            ASSERT_EQ(static_cast<uint8_t>(s[CellOffset(row, col) + 1]), row < 24 ? kTextAttr : kHintAttr)
                << int(row) << "," << int(col);
    ASSERT_EQ(s.size(), 4002u);
    EXPECT_EQ(s[4000], 0);   // cursor column
    EXPECT_EQ(s[4001], 25);  // cursor row, below the last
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
    {
        SCOPED_TRACE("first view");
        ExpectRows(r.dumps[0], NumberedRows(c.lines, 1));
    }
    for (size_t i = 0; i < c.keys.size(); ++i) {
        SCOPED_TRACE("after key " + std::to_string(i + 1));
        ExpectRows(r.dumps[i + 1], NumberedRows(c.lines, c.topAfterKey[i]));
    }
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
    std::vector<std::string> shown(23, std::string(80, '#'));
    shown.push_back("last kept");
    ExpectRows(r.dumps.back(), shown);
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
    ExpectRows(r.dumps[0], c.lines);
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
    lines[1] = "s";  // drawn on row 0 after Down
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
