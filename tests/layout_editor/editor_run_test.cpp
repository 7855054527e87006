// Whole runs of the editor on the headless machine: start-up, errors, the key
// grid, editing through the panel and the picker, and saving.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "layout_editor/editor.h"
#include "layout/layout_image.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/posix/command_words.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"
#include "tests/support/layouts.h"
#include "tests/support/run_error_line.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

const uint16_t D = kDumpMark;

struct EditorRun {
    HeadlessResult result;
    std::string file;  // the layout file afterwards
};

// Runs the editor in a fresh folder holding fileName with the given bytes.
EditorRun RunEditor(const std::string& layout, std::vector<uint16_t> keys, std::vector<std::string> words = {},
                    std::function<void()> more = [] {}, const std::string& fileName = "ZUV.KBD")
{
    std::string folder = MakeTempFolder();
    std::string path = folder + "/" + fileName;
    WriteFileBytes(path, layout);
    EditorRun run;
    run.result = RunHeadless(
        [&] {
            if (chdir(folder.c_str()) != 0) _exit(98);
            static std::vector<std::string> kept;
            static std::vector<char*> argv;
            kept = words;
            for (std::string& w : kept) argv.push_back(&w[0]);
            SetCommandWords(static_cast<int>(argv.size()), argv.data());
            HeadlessSetScript(keys);
            more();
        },
        [] {
            InitScreen();
            RunLayoutEditor();
        });
    run.file = ReadFileBytes(path);
    return run;
}

std::string Row(const std::string& dump, uint8_t row, uint8_t col, uint8_t count)
{
    std::string text;
    for (uint8_t i = 0; i < count; ++i) text.push_back(dump[CellOffset(row, static_cast<uint8_t>(col + i))]);
    return text;
}

uint8_t Attr(const std::string& dump, uint8_t row, uint8_t col)
{
    return static_cast<uint8_t>(dump[CellOffset(row, col) + 1]);
}

// The blank screen a run starts on.
std::string BlankScreen() { return RunHeadless([] {}, [] {}).finalScreen; }

// The screen column of the middle cell of a key on the on-screen keyboard.
uint8_t HighlightedKeyColumn(const std::string& dump, uint8_t row)
{
    for (uint8_t col = 0; col < 80; ++col)
        if (Attr(dump, row, col) == 0x70 && Attr(dump, row, col + 1) == 0x70) return static_cast<uint8_t>(col + 1);
    return 0;
}

TEST(EditorStartUp, DrawsTheWholeScreenWithTheGraveKeyHighlighted)
{
    EditorRun run = RunEditor(SampleLayout(), {D, kKeyEsc});
    EXPECT_EQ(run.result.exitCode, 0);
    ASSERT_EQ(run.result.dumps.size(), 1u);
    const std::string& s = run.result.dumps[0];

    EXPECT_EQ(DumpRow(s, 0), std::string(5, ' ') + " ZUV 3.1 Keyboard Editor" + std::string(13, ' ') +
                                 "(C) 2026 The ZUV Utilities Makers " + std::string(4, ' '));
    EXPECT_EQ(Attr(s, 0, 0), 0x70);
    EXPECT_EQ(Row(s, 24, 7, 65),
              "        \x1B,\x1A,\x19,\x18 - Перемещение  ENTER - Редактировать  ESC - Выход");
    EXPECT_EQ(Attr(s, 24, 7), 0x70);
    EXPECT_EQ(DumpRow(s, 1), "╔══════════════════════════════════════════════════════════════════════════════╗");
    EXPECT_EQ(Row(s, 2, 0, 3), "║  ");
    EXPECT_EQ(Attr(s, 2, 1), 0x1F);
    EXPECT_EQ(DumpRow(s, 23).substr(0, 2), "╚═");
    EXPECT_EQ(Row(s, 4, 13, 53), "│ ` │ 1 │ 2 │ 3 │ 4 │ 5 │ 6 │ 7 │ 8 │ 9 │ 0 │ - │ = │");
    EXPECT_EQ(Row(s, 10, 13, 53), "      │ z │ x │ c │ v │ b │ n │ m │ , │ . │ / │ \\ │  ");
    EXPECT_EQ(Attr(s, 3, 13), 0x1B);
    EXPECT_EQ(Row(s, 14, 5, 70), "│       Режим         │ нижний регистр │ верхний регистр │ Caps Lock │");
    EXPECT_EQ(Row(s, 19, 5, 70), "├─────────────────────┼────────────────┼─────────────────┼───────────┘");
    EXPECT_EQ(Row(s, 21, 5, 58), "└─────────────────────┴────────────────┴─────────────────┘");
    EXPECT_EQ(Attr(s, 21, 5), 0x1E);
    EXPECT_EQ(Attr(s, 21, 63), 0x1F);  // window interior right of the short rows

    for (uint8_t col = 14; col <= 16; ++col) EXPECT_EQ(Attr(s, 4, col), 0x70);
    EXPECT_EQ(Attr(s, 4, 13), 0x1B);
    EXPECT_EQ(Attr(s, 4, 17), 0x1B);
    EXPECT_EQ(static_cast<uint8_t>(s[4001]), 25);  // cursor hidden below the last row
}

TEST(EditorStartUp, EscWithoutChangesBringsBackTheScreenAndSavesNothing)
{
    std::string layout = SampleLayout();
    EditorRun run = RunEditor(layout, {kKeyEsc});
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.output, "");
    EXPECT_EQ(run.result.finalScreen.substr(0, 4000), BlankScreen().substr(0, 4000));
    EXPECT_EQ(run.file, layout);
    EXPECT_EQ(run.result.blink, 0);  // bright backgrounds stay chosen
}

TEST(EditorStartUp, StartErrorsAreReportedBeforeAnythingIsDrawn)
{
    struct Case {
        const char* what;
        std::string layout;
        std::vector<std::string> words;
        int exitCode;
        std::string boxText;  // on row 10 of the box; empty when no box
        std::string output;
    };
    std::string bad = SampleLayout();
    bad[0] = 'z';
    const Case cases[] = {
        {"two words", SampleLayout(), {"a", "b"}, 0, "Использование: ZUVKBD [Filename.KBD]", ""},
        {"option-like words count too", SampleLayout(), {"-h", "ZUV.KBD"}, 0, "Использование: ZUVKBD [Filename.KBD]", ""},
        {"missing file", SampleLayout(), {"NONE.KBD"}, 0, "Файл \"NONE.KBD\" не найден", ""},
        {"wrong signature", bad, {}, 0, "", "Bad File Format\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorRun run = RunEditor(c.layout, {D, 'x'}, c.words);
        EXPECT_EQ(run.result.exitCode, c.exitCode);
        EXPECT_EQ(run.result.output, c.output);
        EXPECT_EQ(run.result.finalScreen, BlankScreen());  // closed again, cursor not hidden
        EXPECT_EQ(run.result.blink, 1);                     // reported before the screen is set up
        if (c.boxText.empty()) {
            // The mark is only taken at the end: no key was read, nothing drawn.
            ASSERT_EQ(run.result.dumps.size(), 1u);
            EXPECT_EQ(run.result.dumps[0], BlankScreen());
            continue;
        }
        ASSERT_EQ(run.result.dumps.size(), 1u);
        const std::string& s = run.result.dumps[0];
        uint8_t width = static_cast<uint8_t>(std::max<size_t>(c.boxText.size() + 3, 30));
        uint8_t left = static_cast<uint8_t>((80 - width) / 2);
        EXPECT_EQ(Row(s, 8, left, 1), "┌");
        EXPECT_EQ(Row(s, 12, static_cast<uint8_t>(left + width), 1), "╝");
        EXPECT_EQ(Row(s, 10, static_cast<uint8_t>(left + 2), static_cast<uint8_t>(c.boxText.size())), c.boxText);
        EXPECT_EQ(Attr(s, 10, static_cast<uint8_t>(left + 2)), 0x4E);
        EXPECT_EQ(Attr(s, 9, static_cast<uint8_t>(left + 1)), 0x4F);
        EXPECT_NE(Row(s, 8, 0, 80).find(" ZUV 3.1 Keyboard Editor "), std::string::npos);
    }
}

TEST(EditorStartUp, ALongMissingNameIsShortenedInTheMiddleToFitTheScreen)
{
    std::string name = std::string(40, 'a') + std::string(40, 'z') + ".KBD";
    EditorRun run = RunEditor(SampleLayout(), {D, 'x'}, {name});
    ASSERT_EQ(run.result.dumps.size(), 1u);
    const std::string& s = run.result.dumps[0];
    std::string row = DumpRow(s, 10);
    EXPECT_EQ(row.substr(4, 72), "Файл \"" + std::string(26, 'a') + "..." + std::string(22, 'z') + ".KBD\" не найден");
    EXPECT_EQ(Row(s, 8, 2, 1), "┌");
    EXPECT_EQ(Row(s, 12, 77, 1), "╝");
    EXPECT_EQ(Attr(s, 13, 79), 0x00);  // the shadow ends in the last column
    EXPECT_EQ(Attr(s, 14, 0), 0x07);
    EXPECT_EQ(Row(s, 10, 0, 2), "  ");
    EXPECT_EQ(Row(s, 11, 0, 2), "  ");
}

// A FIFO named as the layout would block before anything is drawn.
TEST(EditorStartUp, AFifoNamedAsTheLayoutIsNotFound)
{
    EditorRun run = RunEditor(SampleLayout(), {D, 'x'}, {"p.kbd"}, [] {
        if (mkfifo("p.kbd", 0666) != 0) _exit(97);
        alarm(10);
    });
    EXPECT_EQ(run.result.exitCode, 0);
    ASSERT_EQ(run.result.dumps.size(), 1u);
    EXPECT_NE(DumpRow(run.result.dumps[0], 10).find("Файл \"p.kbd\" не найден"), std::string::npos);
}

// A word longer than a name can hold is never used cut: the cut name would be
// another file, loaded and then overwritten.
TEST(EditorStartUp, AWordTooLongForTheNameIsAFileThatCannotBeOpened)
{
    std::string cut = std::string(251, 'n') + ".KBD";  // the first 255 bytes of the word
    std::string word = cut + std::string(45, 'x');
    // Should the editor open the file: change a switch and save.
    std::vector<uint16_t> keys = {D, kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, kKeyEsc, kKeyEsc, kKeyEnter};
    EditorRun run = RunEditor(SampleLayout(), keys, {word}, [] {}, cut);
    EXPECT_EQ(run.result.exitCode, 0);
    ASSERT_GE(run.result.dumps.size(), 1u);
    EXPECT_EQ(DumpRow(run.result.dumps[0], 10).substr(4, 72),
              "Файл \"" + std::string(26, 'n') + "..." + std::string(26, 'x') + "\" не найден");
    EXPECT_EQ(run.file, SampleLayout());
}

TEST(EditorStartUp, ShortFilesStopWithError100AndAReadOnlyFileIsNotFound)
{
    for (size_t size : {size_t{478}, size_t{0}}) {
        EditorRun run = RunEditor(SampleLayout().substr(0, size), {D, kKeyEsc});
        EXPECT_EQ(run.result.exitCode, 100);
        EXPECT_TRUE(IsRunErrorLine(run.result.output, 100));
        ASSERT_EQ(run.result.dumps.size(), 1u);  // taken at the end
        EXPECT_EQ(run.result.dumps[0], BlankScreen());
    }
    EditorRun readOnly = RunEditor(SampleLayout(), {D, 'x'}, {}, [] { chmod("ZUV.KBD", 0444); });
    ASSERT_EQ(readOnly.result.dumps.size(), 1u);
    EXPECT_NE(DumpRow(readOnly.result.dumps[0], 10).find("Файл \"ZUV.KBD\" не найден"), std::string::npos);
}

TEST(KeyGrid, WalksWithoutWrappingAndKeepsTheColumnWherePossible)
{
    std::vector<uint16_t> keys;
    struct Step {
        std::vector<uint16_t> keys;
        uint8_t row;
        uint8_t column;  // middle cell of the highlighted key
        char cap;
    };
    const Step steps[] = {
        {{kKeyLeft, kKeyUp}, 4, 15, '`'},
        {std::vector<uint16_t>(20, kKeyRight), 4, 63, '='},
        {{kKeyDown}, 6, 61, ']'},
        {{kKeyUp}, 4, 59, '-'},
        {{kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown}, 10, 61, '\\'},
        {{'x', kKeyPgDn, 0x3B00}, 10, 61, '\\'},
        {{kKeyHome, kKeyLeft, kKeyUp}, 8, 55, ';'},
    };
    for (const Step& step : steps) {
        keys.insert(keys.end(), step.keys.begin(), step.keys.end());
        keys.push_back(D);
    }
    keys.push_back(kKeyEsc);
    EditorRun run = RunEditor(SampleLayout(), keys);
    ASSERT_EQ(run.result.dumps.size(), sizeof steps / sizeof steps[0]);
    for (size_t i = 0; i < run.result.dumps.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string& s = run.result.dumps[i];
        EXPECT_EQ(HighlightedKeyColumn(s, steps[i].row), steps[i].column);
        EXPECT_EQ(s[CellOffset(steps[i].row, steps[i].column)], steps[i].cap);
        // The panel shows that key's record.
        size_t record = SampleRecord(steps[i].cap);
        EXPECT_EQ(Row(s, 16, 34, 3), std::string(" ") + SampleLayout()[record + kNormalLower] + " ");
        EXPECT_EQ(Row(s, 20, 52, 3), std::string(" ") + SampleLayout()[record + kFrameUpper] + " ");
    }
}

TEST(KeyGrid, FindsRecordsByTheirCapInAnyOrderAndTakesTheFirstOfTwins)
{
    std::string layout = SampleLayout();
    // Swap the records of "`" and "q", and make the record of "w" a second "q".
    std::string grave = layout.substr(SampleRecord('`'), 10), q = layout.substr(SampleRecord('q'), 10);
    layout.replace(SampleRecord('`'), 10, q);
    layout.replace(SampleRecord('q'), 10, grave);
    layout[SampleRecord('w')] = 'q';
    EditorRun run = RunEditor(layout, {D, kKeyDown, D, kKeyRight, D, kKeyEsc});
    ASSERT_EQ(run.result.dumps.size(), 3u);
    EXPECT_EQ(Row(run.result.dumps[0], 16, 35, 1), std::string(1, grave[kNormalLower]));
    EXPECT_EQ(Row(run.result.dumps[1], 16, 35, 1), std::string(1, q[kNormalLower]));
    // "w" has no record of its own now: its panel is blank.
    EXPECT_EQ(Row(run.result.dumps[2], 16, 34, 3), "   ");
    EXPECT_EQ(Row(run.result.dumps[2], 16, 63, 11), std::string(11, ' '));
}

TEST(KeyGrid, AKeyWithoutRecordCannotBeEdited)
{
    std::string layout = SampleLayout();
    layout[SampleRecord('`')] = '~';
    EditorRun run = RunEditor(layout, {kKeyEnter, kKeyEnter, D, kKeyEsc});
    ASSERT_EQ(run.result.dumps.size(), 1u);
    EXPECT_EQ(Row(run.result.dumps[0], 16, 34, 3), "   ");
    EXPECT_EQ(run.result.exitCode, 0);  // no save prompt: nothing was edited
    EXPECT_EQ(run.file, layout);
}

// Enter on the key, Enter on item 1 to open the picker, type "ж", Enter; Down
// twice and Enter to flip the normal Caps Lock switch; Esc, Esc, Enter on "Да".
TEST(Editing, PickerAndSwitchChangeOnlyTheirBytesAndTheFileIsSaved)
{
    std::string layout = ShippedLayout();
    EditorRun run = RunEditor(layout, {kKeyRight, kKeyEnter, kKeyEnter, 0xA6, kKeyEnter, D, kKeyDown, kKeyDown,
                                       kKeyEnter, D, kKeyEsc, kKeyEsc, D, kKeyEnter});
    EXPECT_EQ(run.result.exitCode, 0);
    ASSERT_EQ(run.result.dumps.size(), 3u);
    EXPECT_EQ(Row(run.result.dumps[0], 16, 34, 3), " \xA6 ");
    EXPECT_EQ(Attr(run.result.dumps[0], 16, 35), 0x70);  // the selection stays on item 1
    EXPECT_EQ(Row(run.result.dumps[1], 16, 63, 11), " учитывать ");
    EXPECT_EQ(Attr(run.result.dumps[1], 16, 64), 0x70);
    const std::string& prompt = run.result.dumps[2];
    EXPECT_EQ(Row(prompt, 10, 27, 28), "  Файл ZUV.KBD был изменен  ");
    EXPECT_EQ(Attr(prompt, 10, 27), 0x3F);
    EXPECT_EQ(Row(prompt, 12, 22, 10), "Сохранить?");
    EXPECT_EQ(Attr(prompt, 12, 22), 0x30);
    EXPECT_EQ(Row(prompt, 12, 37, 4), " Да ");
    EXPECT_EQ(Attr(prompt, 12, 37), 0x5B);
    EXPECT_EQ(Row(prompt, 12, 46, 5), " Нет ");
    EXPECT_EQ(Attr(prompt, 12, 46), 0x3B);

    std::string expected = layout;
    size_t record = 9 + 10;  // "1", the second record of the shipped layout
    ASSERT_EQ(expected[record], '1');
    expected[record + kNormalLower] = '\xA6';
    expected[record + kCapsFlags] = static_cast<char>(expected[record + kCapsFlags] ^ kCapsNormal);
    EXPECT_EQ(run.file, expected);
}

TEST(Editing, UndoneEditsStillAskAndSaveAFileIdenticalToTheOneRead)
{
    std::string layout = SampleLayout() + std::string(521, 'x');  // 1000 bytes
    // Flip item 3 twice, open the picker on item 5 and cancel it.
    EditorRun run = RunEditor(layout, {kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, kKeyEnter, kKeyDown, kKeyDown,
                                       kKeyEnter, kKeyRight, kKeyEsc, D, kKeyEsc, kKeyEsc, kKeyEnter});
    EXPECT_EQ(run.result.exitCode, 0);
    ASSERT_EQ(run.result.dumps.size(), 1u);
    EXPECT_EQ(Attr(run.result.dumps[0], 18, 53), 0x70);  // back on item 5 after the cancelled pick
    EXPECT_EQ(run.file, SampleLayout());  // 479 bytes, nothing else changed
}

TEST(SavePrompt, OnlyYesWritesAndTheMenuWraps)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> answer;
        bool saved;
    };
    const Case cases[] = {
        {"Enter at once", {kKeyEnter}, true},
        {"Right", {kKeyRight, kKeyEnter}, false},
        {"Down", {kKeyDown, kKeyEnter}, false},
        {"End", {kKeyEnd, kKeyEnter}, false},
        {"Left wraps to no", {kKeyLeft, kKeyEnter}, false},
        {"Up wraps to no", {kKeyUp, kKeyEnter}, false},
        {"Home goes back to yes", {kKeyEnd, kKeyHome, kKeyEnter}, true},
        {"Esc", {kKeyEsc}, false},
    };
    std::string layout = SampleLayout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> keys = {kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, kKeyEsc, kKeyEsc};
        keys.insert(keys.end(), c.answer.begin(), c.answer.end());
        EditorRun run = RunEditor(layout, keys);
        EXPECT_EQ(run.result.exitCode, 0);
        EXPECT_EQ(run.file != layout, c.saved);
        EXPECT_EQ(run.result.finalScreen.substr(0, 4000), BlankScreen().substr(0, 4000));
    }
}

TEST(SavePrompt, AFailedSaveKeepsTheOriginalAndEndsWithItsErrorNumber)
{
    struct Case {
        FileOperation operation;
        uint16_t error;
        int exitCode;
    };
    // A full disk is error 101, as on DOS.
    for (Case c : {Case{FileOperation::Write, ENOSPC, 101}, Case{FileOperation::Write, kShortTransfer, 101},
                   Case{FileOperation::Close, EIO, EIO}}) {
        std::string layout = SampleLayout();
        // The first close is the load's.
        unsigned nth = c.operation == FileOperation::Close ? 2 : 1;
        EditorRun run = RunEditor(layout, {kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, kKeyEsc, kKeyEsc, kKeyEnter},
                                  {}, [c, nth] {
                                      HeadlessFailFile(c.operation, nth, c.error);
                                      // A write that finds no room is tried again in place.
                                      if (c.operation == FileOperation::Write) HeadlessFailFile(c.operation, 2, c.error);
                                  });
        EXPECT_EQ(run.result.exitCode, c.exitCode);
        EXPECT_TRUE(IsRunErrorLine(run.result.output, c.exitCode));
        EXPECT_EQ(run.file, layout);
        // The prompt stays on the screen.
        EXPECT_EQ(Row(run.result.finalScreen, 12, 22, 10), "Сохранить?");
    }
}

TEST(SavePrompt, ALongFileNameIsShortenedSoTheTitleStaysOnTheRow)
{
    std::string name = std::string(70, 'n') + ".KBD";
    std::vector<uint16_t> keys = {kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, kKeyEsc, kKeyEsc, D, kKeyEnter};
    EditorRun run = RunEditor(SampleLayout(), keys, {name}, [] {}, name);
    ASSERT_EQ(run.result.dumps.size(), 1u);
    std::string row = DumpRow(run.result.dumps[0], 10);
    // 76 characters of title from column 2 with a blank on each side.
    EXPECT_EQ(row.substr(0, 2), "║ ");
    EXPECT_EQ(row.substr(2, 34), "  Файл " + std::string(27, 'n'));
    EXPECT_EQ(row.substr(36, 3), "...");
    EXPECT_EQ(row.substr(39, 41), std::string(23, 'n') + ".KBD был изменен  ");
    EXPECT_NE(run.file, SampleLayout());
}

}  // namespace
