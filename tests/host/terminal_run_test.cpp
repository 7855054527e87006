// The terminal programs on a real terminal: tmux for the screen and keys,
// a pseudo-terminal for what reaches the terminal at all.
#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "codepage/cp866.h"
#include "platform/headless/headless.h"
#include "platform/host/colours.h"
#include "screen/screen.h"
#include "tests/host/tmux_session.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"
#include "tests/support/run_error_line.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

const std::string kTerminalEditor = std::string(ZUV_BUILD_DIR) + "/zuvkbd";
const std::string kTerminalStatistics = std::string(ZUV_BUILD_DIR) + "/zuvstat";
const std::string kLinuxDriver = std::string(ZUV_BUILD_DIR) + "/zuvdrv";
const std::string kHeadlessEditor = std::string(ZUV_BUILD_DIR) + "/zuvkbd_headless";
const char kShellMarker[] = "ZUV-SHELL-MARKER";
const size_t kLayoutBytes = 479;
const char kKeyCaps[] = "`1234567890-=qwertyuiop[]asdfghjkl;'zxcvbnm,./\\";

// Whether a row of the terminal shows the line of a run-time error stop.
bool ShowsRunErrorLine(TmuxSession& tmux, int number)
{
    for (const std::u32string& row : tmux.Rows()) {
        std::string ascii;
        for (char32_t c : row) ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        if (IsRunErrorShown(ascii, number)) return true;
    }
    return false;
}

// A layout whose records show letters, Cyrillic letters, frame pieces and
// control codes in the panel.
std::string ValidLayout()
{
    std::string layout = "ZUVKBD";
    layout += std::string("\x01\x02\x03", 3);
    for (int k = 0; k < 47; ++k) {
        std::string record(10, '\0');
        record[0] = kKeyCaps[k];
        record[2] = kKeyCaps[k];
        record[3] = static_cast<char>(0x21 + k);
        record[4] = static_cast<char>(0xA0 + k % 16);
        record[5] = static_cast<char>(0x80 + k % 32);
        record[6] = static_cast<char>(0xB0 + k);
        record[7] = static_cast<char>(1 + k % 31);
        record[8] = static_cast<char>(k & 3);
        layout += record;
    }
    return layout;
}

// The rows of a screen dump as the terminal is to show them.
std::vector<std::u32string> DumpText(const std::string& dump)
{
    std::vector<std::u32string> rows;
    for (int row = 0; row < 25; ++row) {
        std::u32string text;
        for (int col = 0; col < 80; ++col) text += zuv::Cp866Glyph(static_cast<uint8_t>(dump[row * 160 + col * 2]));
        while (!text.empty() && text.back() == U' ') text.pop_back();
        rows.push_back(text);
    }
    return rows;
}

std::string Picture(const std::vector<std::u32string>& rows)
{
    std::string picture;
    for (const std::u32string& row : rows) picture += "|" + ToUtf8(row) + "\n";
    return picture;
}

void WriteWords(const std::string& path, const std::vector<uint16_t>& words)
{
    std::string bytes;
    for (uint16_t word : words) {
        bytes += static_cast<char>(word & 0xFF);
        bytes += static_cast<char>(word >> 8);
    }
    WriteFileBytes(path, bytes);
}

// The screens the headless editor shows for the same keys.
std::vector<std::string> HeadlessDumps(const std::vector<uint16_t>& script)
{
    std::string folder = MakeTempFolder();
    WriteFileBytes(folder + "/ZUV.KBD", ValidLayout());
    WriteWords(folder + "/keys.bin", script);
    mkdir((folder + "/dumps").c_str(), 0755);
    ProgramResult run = RunProgram(kHeadlessEditor, folder, {"--keys", "keys.bin", "--dumps", "dumps"}, {});
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> dumps;
    for (int n = 1;; ++n) {
        char name[32];
        snprintf(name, sizeof name, "/dumps/DUMP%03d.BIN", n);
        std::string dump = ReadFileBytes(folder + name);
        if (dump.size() != kDumpBytes) break;
        dumps.push_back(dump);
    }
    return dumps;
}

// Every cell the pane shows has the character and the colours of the dump.
void ExpectCellsOf(TmuxSession& tmux, const std::string& dump, bool blinking)
{
    std::vector<std::vector<PaneCell>> cells = tmux.Cells();
    ASSERT_GE(cells.size(), 25u);
    int compared = 0;
    std::vector<std::string> wrong;
    for (int row = 0; row < 25; ++row)
        for (size_t col = 0; col < cells[row].size() && col < 80; ++col) {
            uint8_t character = static_cast<uint8_t>(dump[row * 160 + col * 2]);
            uint8_t attribute = static_cast<uint8_t>(dump[row * 160 + col * 2 + 1]);
            CellLook look = LookOf(attribute, blinking, ColourDepth::Sixteen);
            const PaneCell& cell = cells[row][col];
            if (cell.character != zuv::Cp866Glyph(character) || cell.foreground != look.foreground ||
                cell.background != look.background || cell.blink != look.blink)
                wrong.push_back("row " + std::to_string(row) + " column " + std::to_string(col) + ": colours " +
                                std::to_string(cell.foreground) + "/" + std::to_string(cell.background) +
                                " for attribute " + std::to_string(attribute));
            ++compared;
        }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " cells differ, the first: " << wrong.front();
    // The pane leaves out only the blanks at the ends of rows.
    EXPECT_GT(compared, 25 * 70);
}

class TerminalRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
        folder = MakeTempFolder();
        WriteFileBytes(folder + "/ZUV.KBD", ValidLayout());
        tmux.reset(new TmuxSession(folder, 80, 25));
        tmux->TypeLine("ulimit -c 0; stty -g > stty.before; clear; echo " + std::string(kShellMarker));
        ASSERT_TRUE(tmux->WaitFor([&] { return HasRow(*tmux, kShellMarker); })) << tmux->Picture();
        modesBefore = TerminalModes();
    }

    // What the terminal does with the cursor, the keypad and the screen.
    std::string TerminalModes()
    {
        return tmux->Display("alternate #{alternate_on} cursor #{cursor_flag} keypad #{keypad_flag} "
                             "cursor keys #{keypad_cursor_flag}");
    }

    // Whether the process ignores the signal (its SigIgn mask in /proc).
    static bool Ignores(pid_t process, int signal)
    {
        std::string status = ReadFileBytes("/proc/" + std::to_string(process) + "/status");
        size_t at = status.find("SigIgn:\t");
        if (at == std::string::npos) return false;
        unsigned long long mask = strtoull(status.c_str() + at + 8, nullptr, 16);
        return (mask >> (signal - 1)) & 1;
    }

    // Runs the editor from the shell; its exit status comes out as a line.
    // The command runs from a script, so before (shell commands) and words
    // (the editor's, quoted) may hold any bytes.
    void StartEditor(const std::string& before = "", const std::string& words = "",
                     const std::string& program = kTerminalEditor)
    {
        WriteFileBytes(folder + "/editor.sh", "echo $$ > editor.pid; " + before + "\nexec " + program + " " +
                                                  words + "\n");
        tmux->TypeLine("sh editor.sh; echo ZUV-EXIT-$?; stty -g > stty.after");
        ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, "ZUV 3.1 Keyboard Editor"); })) << tmux->Picture();
    }

    // Enter on the first key, its normal Caps Lock switch flipped, back to the
    // grid and out: the save prompt.
    void ChangeAndLeave()
    {
        tmux->SendKeys({"Enter", "Down", "Down", "Enter", "Escape"});
        tmux->SendKeys({"Escape"});
        ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Сохранить?"); })) << tmux->Picture();
    }

    // The shell's screen is back, with the terminal's modes as they were.
    void ExpectShellBack(const std::string& exitLine)
    {
        ASSERT_TRUE(tmux->WaitFor([&] { return HasRow(*tmux, exitLine); })) << tmux->Picture();
        EXPECT_TRUE(HasRow(*tmux, kShellMarker)) << tmux->Picture();
        EXPECT_FALSE(Contains(*tmux, "ZUV 3.1 Keyboard Editor")) << tmux->Picture();
        ASSERT_TRUE(tmux->WaitFor([&] { return ReadFileBytes(folder + "/stty.after").size() > 0; }));
        EXPECT_EQ(ReadFileBytes(folder + "/stty.after"), ReadFileBytes(folder + "/stty.before"));
        EXPECT_EQ(TerminalModes(), modesBefore);
        tmux->TypeLine("echo typed-after-the-editor");
        EXPECT_TRUE(tmux->WaitFor([&] { return HasRow(*tmux, "typed-after-the-editor"); })) << tmux->Picture();
        bool echoed = false;
        for (const std::u32string& row : tmux->Rows())
            echoed = echoed || (row.size() > 27 && row.substr(row.size() - 27) == U"echo typed-after-the-editor");
        EXPECT_TRUE(echoed) << "typing is echoed again\n" << tmux->Picture();
    }

    std::string folder;
    std::unique_ptr<TmuxSession> tmux;
    std::string modesBefore;
};

TEST_F(TerminalRun, EditorLooksLikeTheHeadlessScreenAndGivesTheShellBack)
{
    std::vector<std::string> dumps =
        HeadlessDumps({kDumpMark, kKeyRight, kKeyRight, kKeyDown, kKeyRight, kDumpMark, kKeyEsc});
    ASSERT_EQ(dumps.size(), 2u);

    StartEditor();
    std::vector<std::u32string> start = DumpText(dumps[0]);
    ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Rows() == start; }))
        << "expected\n" << Picture(start) << "shown\n" << tmux->Picture();
    // The title from column 6 and the keyboard's rows from column 13.
    std::vector<std::u32string> rows = tmux->Rows();
    EXPECT_EQ(rows[0].substr(0, 29), U"      ZUV 3.1 Keyboard Editor");
    EXPECT_EQ(rows[3].substr(13, 9), U"┌───┬───┬");
    EXPECT_EQ(rows[4].substr(13, 9), U"│ ` │ 1 │");
    EXPECT_EQ(rows[10].substr(13, 15), U"      │ z │ x │");
    ExpectCellsOf(*tmux, dumps[0], false);
    EXPECT_EQ(tmux->Display("#{cursor_flag}"), "0") << "the cursor is hidden";

    tmux->SendKeys({"Right", "Right", "Down", "Right"});
    std::vector<std::u32string> moved = DumpText(dumps[1]);
    ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Rows() == moved; }))
        << "expected\n" << Picture(moved) << "shown\n" << tmux->Picture();
    ExpectCellsOf(*tmux, dumps[1], false);

    // Too small a terminal says so; large enough again, the screen is back.
    tmux->Resize(60, 20);
    EXPECT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, "80x25"); })) << tmux->Picture();
    EXPECT_FALSE(Contains(*tmux, "Keyboard Editor")) << tmux->Picture();
    // A key pressed meanwhile is not acted on blindly. One byte: once it is
    // read, it is dealt with before the next resize can be noticed.
    tmux->SendKeys({"Enter"});
    EXPECT_TRUE(tmux->WaitFor([&] { return tmux->UnreadInput() == 0; }));
    tmux->Resize(80, 25);
    EXPECT_TRUE(tmux->WaitFor([&] { return tmux->Rows() == moved; }))
        << "expected\n" << Picture(moved) << "shown\n" << tmux->Picture();

    tmux->SendKeys({"Escape"});
    ExpectShellBack("ZUV-EXIT-0");
    EXPECT_EQ(ReadFileBytes(folder + "/ZUV.KBD"), ValidLayout());
}

// Raw input: the keys a terminal would turn into signals or flow control, and
// typed Cyrillic letters, reach the editor as the PC's character codes. The
// picker selects the code typed and the panel shows what was picked.
// Installed and started in a fresh home with no layout in the current folder,
// the editor makes the user's own layout from the installed one; the line
// that says so stays on the shell's screen.
TEST_F(TerminalRun, AFreshHomeGetsItsOwnLayoutAndALineSayingSo)
{
    for (const char* made : {"/p", "/p/bin", "/p/share", "/p/share/zuv", "/h", "/empty"})
        ASSERT_EQ(mkdir((folder + made).c_str(), 0755), 0);
    WriteFileBytes(folder + "/p/bin/zuvkbd", ReadFileBytes(kTerminalEditor));
    ASSERT_EQ(chmod((folder + "/p/bin/zuvkbd").c_str(), 0755), 0);
    WriteFileBytes(folder + "/p/share/zuv/ZUV.KBD", ValidLayout());
    StartEditor("cd empty; HOME=" + folder + "/h; export HOME; unset XDG_CONFIG_HOME", "", folder + "/p/bin/zuvkbd");
    tmux->SendKeys({"Escape"});
    ExpectShellBack("ZUV-EXIT-0");
    EXPECT_TRUE(Contains(*tmux, "zuvkbd: your layout is " + folder + "/h/.config/zuv/ZUV.KBD, made now"))
        << tmux->Picture();
    EXPECT_EQ(ReadFileBytes(folder + "/h/.config/zuv/ZUV.KBD"), ValidLayout());
}

TEST_F(TerminalRun, ControlKeysAndTypedLettersArriveAsCharacterCodes)
{
    StartEditor();
    tmux->SendKeys({"Enter"});
    struct Case {
        std::vector<std::string> keys;  // typed in the picker
        bool literal;
        char32_t shown;
    };
    const Case cases[] = {
        {{"C-c"}, false, U'♥'},
        {{"C-s"}, false, U'‼'},
        {{"C-q"}, false, U'◄'},
        {{"C-z"}, false, U'→'},
        {{"C-\\"}, false, U'∟'},
        {{"C-a", "C-z", "C-d"}, false, U'♦'},
        {{u8"ё"}, true, U'ё'},
        {{u8"Ж"}, true, U'Ж'},
        {{u8"№"}, true, U'№'},
        {{u8"€", "x"}, true, U'x'},  // no code for the euro sign: nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(std::u32string(1, c.shown)));
        tmux->SendKeys({"Enter"});
        ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Выберите символ"); })) << tmux->Picture();
        for (const std::string& key : c.keys) {
            if (c.literal) tmux->SendKeys({"-l", key});
            else tmux->SendKeys({key});
        }
        tmux->SendKeys({"Enter"});
        // The panel's lower-case cell of normal mode.
        ASSERT_TRUE(tmux->WaitFor([&] {
            std::vector<std::u32string> rows = tmux->Rows();
            return !Contains(*tmux, u8"Выберите символ") && rows.size() > 16 && rows[16].size() > 35 &&
                   rows[16][35] == c.shown;
        })) << tmux->Picture();
    }
    tmux->SendKeys({"Escape", "Escape"});
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Сохранить?"); })) << tmux->Picture();
    tmux->SendKeys({"Escape"});
    ExpectShellBack("ZUV-EXIT-0");
    EXPECT_EQ(ReadFileBytes(folder + "/ZUV.KBD"), ValidLayout());
}

// A run-time error stop while the editor owns the screen: its line stays on
// the shell's screen.
TEST_F(TerminalRun, RunTimeErrorLineReachesTheShellsScreen)
{
    StartEditor();
    // Open the panel, pick the same character again (a change all the same),
    // back to the grid and out: the save prompt.
    tmux->SendKeys({"Enter"});
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Выберите символ"); })) << tmux->Picture();
    tmux->SendKeys({"Enter"});
    tmux->SendKeys({"Escape"});
    tmux->SendKeys({"Escape"});
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Сохранить?"); })) << tmux->Picture();
    // A folder in the file's place: creating the file fails (EISDIR, 21).
    ASSERT_EQ(rename((folder + "/ZUV.KBD").c_str(), (folder + "/ZUV.OLD").c_str()), 0);
    ASSERT_EQ(mkdir((folder + "/ZUV.KBD").c_str(), 0755), 0);
    tmux->SendKeys({"Enter"});
    ExpectShellBack("ZUV-EXIT-21");
    EXPECT_TRUE(ShowsRunErrorLine(*tmux, 21)) << tmux->Picture();
}

// A file name typed in UTF-8 is shown as typed: its characters in the
// screen's code page, a substitute for one the code page lacks. The file
// opened and saved is the one named.
TEST_F(TerminalRun, FileNamesAreShownAsTyped)
{
    StartEditor("", u8"'нет€.kbd'");
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Файл \"нет?.kbd\" не найден"); })) << tmux->Picture();
    tmux->SendKeys({"x"});
    ExpectShellBack("ZUV-EXIT-0");
    if (HasFatalFailure()) return;

    std::string name = folder + u8"/слой.kbd";
    WriteFileBytes(name, ValidLayout());
    unlink((folder + "/stty.after").c_str());
    tmux->TypeLine("clear; echo " + std::string(kShellMarker));
    ASSERT_TRUE(tmux->WaitFor([&] { return !Contains(*tmux, "ZUV-EXIT-0") && HasRow(*tmux, kShellMarker); }));
    StartEditor("", u8"'слой.kbd'");
    ChangeAndLeave();
    EXPECT_TRUE(Contains(*tmux, u8"  Файл слой.kbd был изменен  ")) << tmux->Picture();
    tmux->SendKeys({"Enter"});
    ExpectShellBack("ZUV-EXIT-0");
    std::string expected = ValidLayout();
    expected[9 + 8] ^= 0x01;
    EXPECT_EQ(ReadFileBytes(name), expected);
}

// Past the file size limit (ulimit -f) the save is a failed write, error 27:
// the layout as it was, no scratch file, the terminal given back.
TEST_F(TerminalRun, AFileSizeLimitIsAFailedWrite)
{
    StartEditor("ulimit -f 0");
    ChangeAndLeave();
    tmux->SendKeys({"Enter"});
    ExpectShellBack("ZUV-EXIT-27");
    EXPECT_TRUE(ShowsRunErrorLine(*tmux, 27)) << tmux->Picture();
    EXPECT_EQ(ReadFileBytes(folder + "/ZUV.KBD"), ValidLayout());
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* entry = readdir(dir)) EXPECT_NE(std::string(entry->d_name).rfind("ZUV.KBD.", 0), 0u) << entry->d_name;
    closedir(dir);
}

// Killed or crashed, by whatever signal ends it, the editor still leaves the
// terminal as it found it.
TEST_F(TerminalRun, FatalSignalsGiveTheTerminalBack)
{
    for (int signal : {SIGTERM, SIGSEGV, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGQUIT,
                       SIGRTMIN}) {
        SCOPED_TRACE(strsignal(signal));
        unlink((folder + "/stty.after").c_str());
        StartEditor();
        pid_t editor = atoi(ReadFileBytes(folder + "/editor.pid").c_str());
        ASSERT_GT(editor, 0);
        // A signal the program ignores ends nothing; it is sent all the same.
        bool ignored = Ignores(editor, signal);
        ASSERT_EQ(kill(editor, signal), 0);
        if (ignored) {
            EXPECT_TRUE(Contains(*tmux, "ZUV 3.1 Keyboard Editor"));
            tmux->SendKeys({"Escape"});
        }
        ExpectShellBack("ZUV-EXIT-" + std::to_string(ignored ? 0 : 128 + signal));
        if (HasFatalFailure()) return;
        tmux->TypeLine("clear; echo " + std::string(kShellMarker));
        ASSERT_TRUE(tmux->WaitFor(
            [&] { return !Contains(*tmux, "typed-after-the-editor") && HasRow(*tmux, kShellMarker); }));
    }
}

// Stopped and brought back with fg, the editor has the terminal as before,
// its keypad mode too, and the arrows still move.
TEST_F(TerminalRun, StopAndContinueGiveTheKeypadBack)
{
    tmux->TypeLine("sh -c 'echo $$ > editor.pid; exec " + kTerminalEditor + "'");
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, "ZUV 3.1 Keyboard Editor"); })) << tmux->Picture();
    std::string running = TerminalModes();
    EXPECT_EQ(running, "alternate 1 cursor 0 keypad 1 cursor keys 1");
    pid_t editor = atoi(ReadFileBytes(folder + "/editor.pid").c_str());
    ASSERT_GT(editor, 0);
    ASSERT_EQ(kill(editor, SIGTSTP), 0);
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, "Stopped"); })) << tmux->Picture();
    EXPECT_EQ(TerminalModes(), modesBefore);
    tmux->TypeLine("fg");
    EXPECT_TRUE(tmux->WaitFor([&] { return TerminalModes() == running; })) << TerminalModes();
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, "ZUV 3.1 Keyboard Editor"); })) << tmux->Picture();
    // The grid's cursor moves from ` to 1: the highlight is drawn in
    // black on cyan there, so the arrow was read as an arrow.
    tmux->SendKeys({"Right", "Enter"});
    ASSERT_TRUE(tmux->WaitFor([&] {
        std::vector<std::u32string> rows = tmux->Rows();
        return rows.size() > 16 && rows[16].size() > 35 && rows[16][35] == U'1';
    })) << tmux->Picture();
    tmux->SendKeys({"Escape", "Escape"});
    ASSERT_TRUE(tmux->WaitFor([&] { return !Contains(*tmux, "ZUV 3.1 Keyboard Editor"); })) << tmux->Picture();
    tmux->TypeLine("echo ZUV-EXIT-$?; stty -g > stty.after");
    ExpectShellBack("ZUV-EXIT-0");
}

// Keys that arrive together are the keys that arrive apart: sequences the
// terminal description does not know, however many in one burst, and an
// Esc with the next key right behind it.
TEST_F(TerminalRun, KeysSentTogetherAreTheKeysSentApart)
{
    StartEditor();
    tmux->SendKeys({"Enter"});
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Выберите символ"); })) << tmux->Picture();
    // Twenty Rights as "ESC [ C", at once: from ` to t.
    std::vector<std::string> rights = {"-H"};
    for (int i = 0; i < 20; ++i) rights.insert(rights.end(), {"1b", "5b", "43"});
    tmux->SendKeys(rights);
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([&] {
        std::vector<std::u32string> rows = tmux->Rows();
        return !Contains(*tmux, u8"Выберите символ") && rows.size() > 16 && rows[16].size() > 35 &&
               rows[16][35] == U't';
    })) << tmux->Picture();
    // Esc and Enter at once in the picker: it closes, and opens again.
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Выберите символ"); })) << tmux->Picture();
    tmux->SendKeys({"-H", "1b", "0d"});
    EXPECT_TRUE(tmux->WaitFor([&] { return tmux->UnreadInput() == 0; }));
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Выберите символ"); })) << tmux->Picture();
    // Esc three times at once: out of the picker, the panel and the grid.
    tmux->SendKeys({"-H", "1b", "1b", "1b"});
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Сохранить?"); })) << tmux->Picture();
    tmux->SendKeys({"Escape"});
    ExpectShellBack("ZUV-EXIT-0");
    EXPECT_EQ(ReadFileBytes(folder + "/ZUV.KBD"), ValidLayout());
}

// At 80x24 the notice says what is needed and how to leave, and Ctrl+C
// leaves without saving.
TEST_F(TerminalRun, TooSmallTerminalSaysHowToLeaveAndCtrlCLeavesUnsaved)
{
    StartEditor();
    // A change, so that leaving by the keyboard would ask to save it.
    tmux->SendKeys({"Enter"});
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Выберите символ"); })) << tmux->Picture();
    tmux->SendKeys({"Right", "Enter"});
    ASSERT_TRUE(tmux->WaitFor([&] { return !Contains(*tmux, u8"Выберите символ"); })) << tmux->Picture();
    tmux->Resize(80, 24);
    ASSERT_TRUE(tmux->WaitFor([&] {
        return HasRow(*tmux, "              Terminal too small: 80x25 needed, this one is 80x24");
    })) << tmux->Picture();
    EXPECT_TRUE(HasRow(*tmux, u8"                        Нужен экран 80x25, сейчас 80x24")) << tmux->Picture();
    EXPECT_TRUE(HasRow(*tmux, "                          Ctrl+C leaves without saving")) << tmux->Picture();
    EXPECT_TRUE(HasRow(*tmux, u8"                         Ctrl+C - выход без сохранения")) << tmux->Picture();
    tmux->SendKeys({"C-c"});
    ExpectShellBack("ZUV-EXIT-0");
    EXPECT_EQ(ReadFileBytes(folder + "/ZUV.KBD"), ValidLayout());
}

// ZUVSTAT with a driver of its own: a private /dev/shm (a mount namespace)
// holds the driver's object under the system's one name. Its report is a
// file of its own in a private place: here XDG_RUNTIME_DIR, a folder of the
// test's.
class StatisticsTerminalRun : public TerminalRun {
protected:
    void SetUp() override
    {
        if (system("unshare --mount sh -c 'mount -t tmpfs zuv-probe /dev/shm' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no private /dev/shm can be made here (unshare --mount, as root)";
        TerminalRun::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        runtime = folder + "/runtime";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        std::string block(256, '\0');
        block[2 * 30 + 3] = 7;  // A, 7 times
        WriteFileBytes(folder + "/block.bin", block);
        WriteFileBytes(folder + "/run-stat.sh",
                       "mount -t tmpfs zuv-test /dev/shm || exit 97\n" + kLinuxDriver +
                           " --block block.bin --age 10920 > driver.out 2>&1 &\n"
                           "tries=0\n"
                           "until [ -e /dev/shm/zuv-driver ] || [ $tries -gt 200 ]; do sleep 0.05; tries=$((tries+1)); done\n"
                           "sh stat.sh\n"
                           "status=$?\n"
                           "kill $!\n"
                           "wait\n"
                           "exit $status\n");
    }

    // Runs ZUVSTAT from the shell after before (shell commands, which may
    // change the folder, the environment and the user; by default its
    // private place is the folder runtime), and waits for its report on the
    // screen. The report is then one file in expectedPlace, its user's alone.
    void StartStatistics(const std::string& before = "", const std::string& command = "",
                         const std::string& expectedPlace = "", uid_t user = 0)
    {
        WriteFileBytes(folder + "/stat.sh",
                       "echo $$ > stat.pid\nXDG_RUNTIME_DIR=" + runtime + "; export XDG_RUNTIME_DIR\n" + before +
                           "\nexec " + (command.empty() ? kTerminalStatistics : command) + "\n");
        tmux->TypeLine("unshare --mount sh run-stat.sh; echo ZUV-EXIT-$?; stty -g > stty.after");
        ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, u8"Всего нажато клавиш: 7"); })) << tmux->Picture();
        place = expectedPlace.empty() ? runtime : expectedPlace;
        std::vector<std::string> reports = Reports(place);
        ASSERT_EQ(reports.size(), 1u) << place;
        struct stat status;
        ASSERT_EQ(lstat((place + "/" + reports[0]).c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_EQ(status.st_uid, user);
        const std::string kFirstLine =
            std::string(11, ' ') + "ZUV 3.05 Statistics  \xFE  (C) 2026 The ZUV Utilities Makers\r\n";
        EXPECT_EQ(ReadFileBytes(place + "/" + reports[0]).substr(0, kFirstLine.size()), kFirstLine);
    }

    // The names in a folder that start with start.
    static std::vector<std::string> NamesStarting(const std::string& where, const std::string& start)
    {
        std::vector<std::string> found;
        DIR* dir = opendir(where.c_str());
        if (dir == nullptr) return found;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.rfind(start, 0) == 0) found.push_back(name);
        }
        closedir(dir);
        return found;
    }

    // The reports in a folder: zuvstat.prn, a dot and six characters.
    static std::vector<std::string> Reports(const std::string& where)
    {
        std::vector<std::string> found = NamesStarting(where, "zuvstat.prn.");
        for (const std::string& name : found) EXPECT_EQ(name.size(), strlen("zuvstat.prn.XXXXXX")) << name;
        return found;
    }

    bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    std::string runtime;
    std::string place;
};

// Ended from outside, ZUVSTAT still erases its report, as its own end does.
TEST_F(StatisticsTerminalRun, EndedBySignalOrCtrlCItLeavesNoReport)
{
    for (int signal : {SIGTERM, SIGUSR1, SIGHUP, 0}) {
        SCOPED_TRACE(signal == 0 ? "Ctrl+C on a terminal too small" : strsignal(signal));
        unlink((folder + "/stty.after").c_str());
        StartStatistics();
        if (HasFatalFailure()) return;
        if (signal == 0) {
            tmux->Resize(80, 24);
            ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, "Ctrl+C leaves without saving"); }))
                << tmux->Picture();
            tmux->SendKeys({"C-c"});
        } else {
            pid_t statistics = atoi(ReadFileBytes(folder + "/stat.pid").c_str());
            ASSERT_GT(statistics, 0);
            ASSERT_EQ(kill(statistics, signal), 0);
        }
        ExpectShellBack("ZUV-EXIT-" + std::to_string(signal == 0 ? 0 : 128 + signal));
        EXPECT_TRUE(Reports(runtime).empty());
        EXPECT_FALSE(Exists(folder + "/zuvstat.prn"));
        if (HasFatalFailure()) return;
        tmux->Resize(80, 25);
        tmux->TypeLine("clear; echo " + std::string(kShellMarker));
        ASSERT_TRUE(tmux->WaitFor(
            [&] { return !Contains(*tmux, "typed-after-the-editor") && HasRow(*tmux, kShellMarker); }));
    }
}

// A run-time error stop while the report is written (past the file size
// limit, error 27) leaves no private report behind either.
TEST_F(StatisticsTerminalRun, ARunTimeErrorStopLeavesNoReport)
{
    WriteFileBytes(folder + "/stat.sh", "XDG_RUNTIME_DIR=" + runtime + "; export XDG_RUNTIME_DIR; ulimit -f 0\nexec " +
                                            kTerminalStatistics + "\n");
    tmux->TypeLine("unshare --mount sh run-stat.sh; echo ZUV-EXIT-$?; stty -g > stty.after");
    ExpectShellBack("ZUV-EXIT-27");
    EXPECT_TRUE(ShowsRunErrorLine(*tmux, 27)) << tmux->Picture();
    EXPECT_TRUE(Reports(runtime).empty());
}

// Whether every user may enter the folder and each one above it.
bool EveryoneCanEnter(const std::string& path)
{
    for (std::string at = path; !at.empty(); at = at.substr(0, at.rfind('/'))) {
        struct stat status;
        if (stat(at.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return false;
    }
    return true;
}

// An ordinary user runs ZUVSTAT from folders of every kind: one nobody may
// write (/, a folder of root's), one of their own with a zuvstat.prn of
// theirs in it. The report shows each time, in a private place of the
// user's; a zuvstat.prn of the folder is never touched; the report is gone
// when the program has ended, by Esc or by a signal.
TEST_F(StatisticsTerminalRun, AnOrdinaryUserRunsItFromAnyFolder)
{
    const uid_t kUser = 65534;
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    if (!EveryoneCanEnter(folder)) GTEST_SKIP() << folder << " is closed to other users";
    // The program where the user may run it, whatever folder holds the build.
    for (const char* made : {"/bin", "/locked", "/home", "/shared", "/tmp", "/user-runtime"})
        ASSERT_EQ(mkdir((folder + made).c_str(), 0755), 0);
    std::string program = folder + "/bin/zuvstat";
    WriteFileBytes(program, ReadFileBytes(kTerminalStatistics));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    ASSERT_EQ(chmod((folder + "/tmp").c_str(), 01777), 0);
    ASSERT_EQ(chown((folder + "/home").c_str(), kUser, kUser), 0);
    ASSERT_EQ(chown((folder + "/user-runtime").c_str(), kUser, kUser), 0);
    ASSERT_EQ(chmod((folder + "/user-runtime").c_str(), 0700), 0);
    // Files of that name in the folders: root's, and the user's own.
    const std::string kTheirs = "not the report\r\n";
    WriteFileBytes(folder + "/locked/zuvstat.prn", kTheirs);
    WriteFileBytes(folder + "/home/zuvstat.prn", kTheirs);
    ASSERT_EQ(chown((folder + "/home/zuvstat.prn").c_str(), kUser, kUser), 0);

    struct Case {
        const char* what;
        std::string before;  // the user's shell commands
        std::string place;   // where the report is made
        int signal;          // how it ends: 0 Esc
    };
    const std::string kAsUser = "setpriv --reuid=65534 --regid=65534 --clear-groups " + program;
    const Case cases[] = {
        {"in /, XDG_RUNTIME_DIR private", "cd /; XDG_RUNTIME_DIR=" + folder + "/user-runtime",
         folder + "/user-runtime", 0},
        {"in a folder of root's, XDG_RUNTIME_DIR unset, umask 277",
         "cd " + folder + "/locked; unset XDG_RUNTIME_DIR; TMPDIR=" + folder + "/tmp; export TMPDIR; umask 277",
         folder + "/tmp", SIGTERM},
        {"in /usr/share, XDG_RUNTIME_DIR another user's",
         "cd /usr/share; XDG_RUNTIME_DIR=" + folder + "/shared; TMPDIR=" + folder + "/tmp; export TMPDIR",
         folder + "/tmp", 0},
        {"in the user's own folder with a zuvstat.prn",
         "cd " + folder + "/home; XDG_RUNTIME_DIR=" + folder + "/user-runtime", folder + "/user-runtime", SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink((folder + "/stty.after").c_str());
        StartStatistics(c.before + "; export XDG_RUNTIME_DIR", kAsUser, c.place, kUser);
        if (HasFatalFailure()) return;
        if (c.signal == 0) {
            tmux->SendKeys({"Escape"});
        } else {
            pid_t statistics = atoi(ReadFileBytes(folder + "/stat.pid").c_str());
            ASSERT_GT(statistics, 0);
            ASSERT_EQ(kill(statistics, c.signal), 0);
        }
        ExpectShellBack("ZUV-EXIT-" + std::to_string(c.signal == 0 ? 0 : 128 + c.signal));
        EXPECT_TRUE(Reports(c.place).empty());
        EXPECT_EQ(ReadFileBytes(folder + "/locked/zuvstat.prn"), kTheirs);
        EXPECT_EQ(ReadFileBytes(folder + "/home/zuvstat.prn"), kTheirs);
        EXPECT_EQ(NamesStarting(folder + "/home", "zuvstat"), std::vector<std::string>{"zuvstat.prn"});
        if (HasFatalFailure()) return;
        tmux->TypeLine("clear; echo " + std::string(kShellMarker));
        ASSERT_TRUE(tmux->WaitFor(
            [&] { return !Contains(*tmux, "typed-after-the-editor") && HasRow(*tmux, kShellMarker); }));
    }
}

// Everything the program sends to a pseudo-terminal that is its only terminal.
struct PtyRun {
    int exitCode;
    std::string output;
};

// The pseudo-terminal's modes at the start, as the program finds them.
PtyRun RunOnPty(const std::string& folder, const std::string& program, const char* term = "xterm-256color",
                const std::string& terminfo = "", struct termios* modesAfter = nullptr)
{
    int master;
    struct winsize size = {25, 80, 0, 0};
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        if (term != nullptr) setenv("TERM", term, 1);
        else unsetenv("TERM");
        if (!terminfo.empty()) setenv("TERMINFO", terminfo.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    PtyRun run{-1, ReadToEnd(master)};
    int status = 0;
    waitpid(child, &status, 0);
    if (modesAfter != nullptr) tcgetattr(master, modesAfter);
    close(master);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// A run that only prints a line never takes over the terminal.
TEST(TerminalStart, BadLayoutOnlyPrintsItsLine)
{
    std::string folder = MakeTempFolder();
    std::string layout = ValidLayout();
    layout[0] = 'z';
    WriteFileBytes(folder + "/ZUV.KBD", layout);
    PtyRun run = RunOnPty(folder, kTerminalEditor);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("Bad File Format"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "no terminal control at all";
}

// A terminal type that cannot show the screen is refused with one line that
// names it, before anything reaches the terminal.
TEST(TerminalStart, UnsuitableTerminalTypesAreRefused)
{
    std::string folder = MakeTempFolder();
    WriteFileBytes(folder + "/ZUV.KBD", ValidLayout());
    // A glass terminal that can clear its screen but not place the cursor.
    WriteFileBytes(folder + "/glass.ti", "zuv-glass|glass terminal without cursor addressing,\n"
                                         "\tam, cols#80, lines#25,\n"
                                         "\tbel=^G, clear=\\E[H\\E[J, cr=\\r, cud1=\\n, ind=\\n,\n");
    ASSERT_EQ(system(("tic -o " + folder + "/terminfo " + folder + "/glass.ti").c_str()), 0);
    struct Case {
        const char* term;
        std::string line;
    };
    const Case cases[] = {
        {"dumb", "zuvkbd: TERM=dumb: this terminal cannot place the cursor, which the screen needs\r\n"},
        {"zuv-glass", "zuvkbd: TERM=zuv-glass: this terminal cannot place the cursor, which the screen needs\r\n"},
        {"zuv-no-such-terminal", "zuvkbd: TERM=zuv-no-such-terminal: unknown terminal type\r\n"},
        {"", "zuvkbd: TERM is not set: no terminal type to draw the screen with\r\n"},
        {nullptr, "zuvkbd: TERM is not set: no terminal type to draw the screen with\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term == nullptr ? "no TERM" : c.term);
        struct termios modes;
        PtyRun run = RunOnPty(folder, kTerminalEditor, c.term, folder + "/terminfo", &modes);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, c.line);
        // Still the pseudo-terminal's own cooked mode: echo and lines.
        EXPECT_TRUE((modes.c_lflag & ECHO) && (modes.c_lflag & ICANON)) << std::hex << modes.c_lflag;
    }
    EXPECT_EQ(ReadFileBytes(folder + "/ZUV.KBD"), ValidLayout());
}

// Standard output to a pipe nobody reads: a failed write, error 32, not the
// end by SIGPIPE. The run-time error line has nowhere to go either.
TEST(TerminalStart, StandardOutputToAClosedPipeIsError32)
{
    std::string folder = MakeTempFolder();
    std::string layout = ValidLayout();
    layout[0] = 'z';
    WriteFileBytes(folder + "/ZUV.KBD", layout);
    for (const std::string& program : {kTerminalStatistics, kTerminalEditor}) {
        SCOPED_TRACE(program);
        int output[2];
        ASSERT_EQ(pipe(output), 0);
        close(output[0]);
        pid_t child = fork();
        if (child == 0) {
            setsid();  // no terminal: the line is all it does
            dup2(output[1], STDOUT_FILENO);
            if (chdir(folder.c_str()) != 0) _exit(127);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(output[1]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WIFEXITED(status)) EXPECT_EQ(WEXITSTATUS(status), EPIPE);
    }
}

// Standard output that is a file or a pipe, not a terminal, gets the lines
// as a Linux text: UTF-8, as the terminal shows them, and LF line ends
// (code page 866 and CR LF stay DOS's and the headless build's).
TEST(TerminalStart, StandardOutputToAFileOrAPipeIsUtf8WithLinuxLineEnds)
{
    std::string folder = MakeTempFolder();
    WriteFileBytes(folder + "/bad.kbd", "zuvkbd" + std::string(473, '\0'));
    WriteFileBytes(folder + "/short.kbd", "ZUVKBD" + std::string(400, '\0'));
    struct Case {
        const char* what;
        std::string program;
        const char* word;  // null: none
        bool toFile;       // else a pipe
        int exitCode;
        std::string output;  // the bytes, with the run-time error's location as SSSS:OOOO
    };
    const Case cases[] = {
        {"zuvstat > file, no driver", kTerminalStatistics, nullptr, true, 0,
         "\nZUV 3.05 Statistics  \xE2\x96\xA0  (C) 2026 The ZUV Utilities Makers\n\nZUV not loaded\n"},
        {"zuvstat | less, no driver", kTerminalStatistics, nullptr, false, 0,
         "\nZUV 3.05 Statistics  \xE2\x96\xA0  (C) 2026 The ZUV Utilities Makers\n\nZUV not loaded\n"},
        {"zuvkbd bad.kbd | less", kTerminalEditor, "bad.kbd", false, 0, "Bad File Format\n"},
        {"zuvkbd bad.kbd > file", kTerminalEditor, "bad.kbd", true, 0, "Bad File Format\n"},
        {"zuvkbd short.kbd > file", kTerminalEditor, "short.kbd", true, 100, "Runtime error 100 at SSSS:OOOO.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = folder + "/out.txt";
        unlink(file.c_str());
        int output[2] = {-1, -1};
        if (!c.toFile) ASSERT_EQ(pipe(output), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setsid();  // no terminal: the lines are all they do
            int out = c.toFile ? open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600) : output[1];
            if (out < 0 || chdir(folder.c_str()) != 0) _exit(127);
            dup2(out, STDOUT_FILENO);
            setenv("ZUV_DRIVER_OBJECT", ("/zuv-test-absent-" + std::to_string(getpid())).c_str(), 1);
            execl(c.program.c_str(), c.program.c_str(), c.word, static_cast<char*>(nullptr));
            _exit(127);
        }
        std::string bytes;
        if (!c.toFile) {
            close(output[1]);
            bytes = ReadToEnd(output[0]);
            close(output[0]);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        if (c.toFile) bytes = ReadFileBytes(file);
        // The program location is the build's own.
        size_t at = bytes.find(" at ");
        if (c.exitCode != 0 && at != std::string::npos && bytes.size() >= at + 13)
            for (size_t i = at + 4; i < at + 13; ++i)
                if (isxdigit(static_cast<unsigned char>(bytes[i]))) bytes[i] = i < at + 8 ? 'S' : 'O';
        EXPECT_EQ(bytes, c.output);
    }
}

// Without any terminal the editor says why and ends instead of waiting.
TEST(TerminalStart, NoTerminalAtAll)
{
    std::string folder = MakeTempFolder();
    WriteFileBytes(folder + "/ZUV.KBD", ValidLayout());
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    pid_t child = fork();
    if (child == 0) {
        setsid();  // no controlling terminal
        dup2(errors[1], STDERR_FILENO);
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        if (chdir(folder.c_str()) != 0) _exit(127);
        execl(kTerminalEditor.c_str(), kTerminalEditor.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(errors[1]);
    std::string message = ReadToEnd(errors[0]);
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ENXIO);
    EXPECT_NE(message.find("zuvkbd: no terminal"), std::string::npos) << message;
}

}  // namespace
