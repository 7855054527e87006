// The terminal programs on a real terminal: tmux for the screen and keys,
// a pseudo-terminal for what reaches the terminal at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host/colours.h"
#include "platform/host/glyphs.h"
#include "screen/screen.h"
#include "tests/host/tmux_session.h"
#include "tests/support/headless_run.h"
#include "tests/support/run_error_line.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

const std::string kTerminalEditor = std::string(ZUV_BUILD_DIR) + "/zuvkbd";
const std::string kHeadlessEditor = std::string(ZUV_BUILD_DIR) + "/zuvkbd_headless";
const char kShellMarker[] = "ZUV-SHELL-MARKER";
const size_t kLayoutBytes = 479;
const char kKeyCaps[] = "`1234567890-=qwertyuiop[]asdfghjkl;'zxcvbnm,./\\";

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
        for (int col = 0; col < 80; ++col) text += GlyphOf(static_cast<uint8_t>(dump[row * 160 + col * 2]));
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

bool HasRow(TmuxSession& tmux, const std::string& text)
{
    std::u32string wanted = FromUtf8(text);
    for (const std::u32string& row : tmux.Rows())
        if (row == wanted) return true;
    return false;
}

bool Contains(TmuxSession& tmux, const std::string& text)
{
    std::u32string wanted = FromUtf8(text);
    for (const std::u32string& row : tmux.Rows())
        if (row.find(wanted) != std::u32string::npos) return true;
    return false;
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
            if (cell.character != GlyphOf(character) || cell.foreground != look.foreground ||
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
    }

    // Runs the editor from the shell; its exit status comes out as a line.
    void StartEditor()
    {
        tmux->TypeLine("sh -c 'echo $$ > editor.pid; exec " + kTerminalEditor + "'; echo ZUV-EXIT-$?; stty -g > stty.after");
        ASSERT_TRUE(tmux->WaitFor([&] { return Contains(*tmux, "ZUV 3.1 Keyboard Editor"); })) << tmux->Picture();
    }

    // The shell's screen is back, with the terminal's modes as they were.
    void ExpectShellBack(const std::string& exitLine)
    {
        ASSERT_TRUE(tmux->WaitFor([&] { return HasRow(*tmux, exitLine); })) << tmux->Picture();
        EXPECT_TRUE(HasRow(*tmux, kShellMarker)) << tmux->Picture();
        EXPECT_FALSE(Contains(*tmux, "ZUV 3.1 Keyboard Editor")) << tmux->Picture();
        ASSERT_TRUE(tmux->WaitFor([&] { return ReadFileBytes(folder + "/stty.after").size() > 0; }));
        EXPECT_EQ(ReadFileBytes(folder + "/stty.after"), ReadFileBytes(folder + "/stty.before"));
        tmux->TypeLine("echo typed-after-the-editor");
        EXPECT_TRUE(tmux->WaitFor([&] { return HasRow(*tmux, "typed-after-the-editor"); })) << tmux->Picture();
        bool echoed = false;
        for (const std::u32string& row : tmux->Rows())
            echoed = echoed || (row.size() > 27 && row.substr(row.size() - 27) == U"echo typed-after-the-editor");
        EXPECT_TRUE(echoed) << "typing is echoed again\n" << tmux->Picture();
    }

    std::string folder;
    std::unique_ptr<TmuxSession> tmux;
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
    bool errorLine = false;
    for (const std::u32string& row : tmux->Rows()) {
        std::string ascii;
        for (char32_t c : row) ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        if (IsRunErrorShown(ascii, 21)) errorLine = true;
    }
    EXPECT_TRUE(errorLine) << tmux->Picture();
}

// Killed or crashed, the editor still leaves the terminal as it found it.
TEST_F(TerminalRun, FatalSignalsGiveTheTerminalBack)
{
    for (int signal : {SIGTERM, SIGSEGV}) {
        SCOPED_TRACE(strsignal(signal));
        unlink((folder + "/stty.after").c_str());
        StartEditor();
        pid_t editor = atoi(ReadFileBytes(folder + "/editor.pid").c_str());
        ASSERT_GT(editor, 0);
        ASSERT_EQ(kill(editor, signal), 0);
        ExpectShellBack("ZUV-EXIT-" + std::to_string(128 + signal));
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

PtyRun RunOnPty(const std::string& folder, const std::string& program)
{
    int master;
    struct winsize size = {25, 80, 0, 0};
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    PtyRun run{-1, ""};
    char buffer[4096];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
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
    std::string message;
    char buffer[512];
    ssize_t n;
    while ((n = read(errors[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<size_t>(n));
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ENXIO);
    EXPECT_NE(message.find("zuvkbd: no terminal"), std::string::npos) << message;
}

}  // namespace
