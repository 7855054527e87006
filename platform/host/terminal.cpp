#include "terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

#include "../platform.h"
#include "colour_pairs.h"
#include "curses_api.h"
#include "painter.h"
#include "signals.h"
#include "terminal_type.h"

namespace {

enum class State { NotStarted, Failed, Running, Paused, Ended };

// Long enough to tell Esc from the start of a key's sequence, too short for
// a person to notice.
const int kEscapeDelayMs = 25;
const char kTerminalPath[] = "/dev/tty";
// The notice of a terminal too small, with its size filled in. Keys do not
// reach the screens meanwhile, so it says how to leave.
const wchar_t* const kTooSmallLines[] = {
    L"Terminal too small: 80x25 needed, this one is %dx%d",
    L"Нужен экран 80x25, сейчас %dx%d",
    L"",
    L"Ctrl+C leaves without saving",
    L"Ctrl+C - выход без сохранения",
};
const size_t kNoticeLineCapacity = 80;
const char* const kRestoreCapabilities[] = {"sgr0", "cnorm", "rmkx", "rmcup"};
// What a failure to start says, and the exit code of a terminal type that
// cannot show the screen.
const size_t kFailureTextCapacity = 160;
const int kUnsuitableTerminalExit = 1;
// Blocking reads that end with nothing, one after the other, before the
// terminal is taken for lost.
const int kMostEmptyReads = 100;

State CurrentState = State::NotStarted;
int FailureCode;
char FailureText[kFailureTextCapacity];
int TtyFd = -1;
SCREEN* Session;
ColourDepth Depth = ColourDepth::None;
bool RepaintDue;       // the curses screen no longer matches what was painted
bool NoticeShown;      // the terminal is too small and says so
int CursorVisibility = -1;
int EmptyReads;
bool AlternateScreen;  // leaving it brings back the shell's screen

bool TooSmall() { return LINES < kScreenRows || COLS < kScreenColumns; }

void Fail(int error, const char* text)
{
    CurrentState = State::Failed;
    FailureCode = error;
    snprintf(FailureText, sizeof FailureText, "%s (%s)", text, strerror(error));
}

// ncursesw writes the glyphs in the locale's encoding: UTF-8 if at all possible.
void ChooseUtf8Locale()
{
    setlocale(LC_CTYPE, "");
    if (strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
}

// The strings that leave the program's screen mode, for a signal handler
// that cannot ask curses.
void PrepareRescue(const struct termios& shellModes)
{
    char restore[kRestoreBytesCapacity];
    size_t count = 0;
    for (const char* name : kRestoreCapabilities) {
        const char* text = tigetstr(name);
        if (text == nullptr || text == reinterpret_cast<char*>(-1)) continue;
        size_t length = strlen(text);
        if (count + length > sizeof restore) break;
        memcpy(restore + count, text, length);
        count += length;
    }
    PrepareTerminalRescue(TtyFd, shellModes, restore, count);
    ArmTerminalRescue();
}

void ShowNotice()
{
    werase(stdscr);
    int lines = static_cast<int>(sizeof kTooSmallLines / sizeof kTooSmallLines[0]);
    int top = (LINES - lines) / 2;
    for (int i = 0; i < lines; ++i) {
        wchar_t line[kNoticeLineCapacity];
        swprintf(line, kNoticeLineCapacity, kTooSmallLines[i], COLS, LINES);
        int length = static_cast<int>(wcslen(line));
        int column = length < COLS ? (COLS - length) / 2 : 0;
        if (top + i >= 0 && top + i < LINES) mvwaddnwstr(stdscr, top + i, column, line, COLS - column);
    }
    NoticeShown = true;
}

void SetCursorVisibility(int visibility)
{
    if (visibility == CursorVisibility) return;
    CursorVisibility = visibility;
    curs_set(visibility);
}

}  // namespace

bool TerminalStart()
{
    if (CurrentState != State::NotStarted) return CurrentState != State::Failed;
    TtyFd = open(kTerminalPath, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (TtyFd < 0) {
        Fail(errno, "no terminal to show the screen on");
        return false;
    }
    struct termios shellModes;
    if (tcgetattr(TtyFd, &shellModes) != 0) {
        Fail(errno, "no terminal to show the screen on");
        close(TtyFd);
        return false;
    }
    int inputFd = fcntl(TtyFd, F_DUPFD_CLOEXEC, 0);
    FILE* output = fdopen(TtyFd, "w");
    FILE* input = inputFd < 0 ? nullptr : fdopen(inputFd, "r");
    if (output == nullptr || input == nullptr) {
        Fail(errno, "cannot use the terminal");
        if (output != nullptr) fclose(output);
        if (input != nullptr) fclose(input);
        return false;
    }
    if (!SuitableTerminalType(TtyFd, FailureText, sizeof FailureText)) {
        CurrentState = State::Failed;
        FailureCode = kUnsuitableTerminalExit;
        fclose(output);
        fclose(input);
        return false;
    }
    ChooseUtf8Locale();
    // Before curses starts, so that it does not put handlers of its own there.
    InstallFatalSignalHandlers();
    Session = newterm(nullptr, output, input);
    if (Session == nullptr) {
        Fail(ENOTTY, "cannot use the terminal");
        fclose(output);
        fclose(input);
        return false;
    }
    set_term(Session);
    WatchForContinue();
    raw();  // Ctrl+C, Ctrl+S and the like are keys here, not signals
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(kEscapeDelayMs);
    if (has_colors() && start_color() == OK) {
        Depth = DepthForColours(COLORS);
        // Pair 0 as the terminal's own colours: the area beside the 80x25
        // screen, the notice, and the fewest bytes to reset after a refresh.
        use_default_colors();
    }
    const char* leaveScreen = tigetstr("rmcup");
    AlternateScreen = leaveScreen != nullptr && leaveScreen != reinterpret_cast<char*>(-1) && *leaveScreen != '\0';
    ResetColourPairs();
    PrepareRescue(shellModes);
    CurrentState = State::Running;
    RepaintDue = true;
    return true;
}

int TerminalFailure() { return FailureCode; }
int TerminalSequenceDelayMs() { return kEscapeDelayMs; }
const char* TerminalFailureText() { return FailureText; }

void TerminalShow(const ScreenState& screen)
{
    // Back from a stop (SIGTSTP, then fg): curses has taken the terminal
    // back, but not its keypad mode.
    bool keypadLost = TakeContinued();
    if (CurrentState == State::Paused) {
        // The next refresh takes the terminal back and draws it anew.
        ArmTerminalRescue();
        CurrentState = State::Running;
        RepaintDue = true;
        keypadLost = true;
    }
    if (CurrentState != State::Running) return;
    if (keypadLost) {
        // Switched off and on again: curses sends the keypad's mode anew.
        keypad(stdscr, FALSE);
        keypad(stdscr, TRUE);
        RepaintDue = true;
        clearok(curscr, TRUE);
    }
    if (TooSmall()) {
        if (!NoticeShown || RepaintDue) ShowNotice();
        RepaintDue = false;
        SetCursorVisibility(0);
        wrefresh(stdscr);
        return;
    }
    bool everything = RepaintDue || NoticeShown;
    if (everything) werase(stdscr);
    PaintCells(screen, Depth, everything);
    RepaintDue = false;
    NoticeShown = false;
    bool cursorShown = screen.cursorRow < kScreenRows && screen.cursorColumn < kScreenColumns;
    // A hidden cursor may stay wherever the drawing left it: no bytes to move it.
    leaveok(stdscr, cursorShown ? FALSE : TRUE);
    if (cursorShown) wmove(stdscr, screen.cursorRow, screen.cursorColumn);
    SetCursorVisibility(cursorShown ? 1 : 0);
    wrefresh(stdscr);
}

bool TerminalShowsNotice() { return CurrentState == State::Running && NoticeShown; }

InputResult TerminalReadInput(int waitMs, TerminalInput* input)
{
    if (CurrentState != State::Running) return InputResult::Nothing;
    bool wait = waitMs < 0;
    wtimeout(stdscr, waitMs);
    wint_t value;
    int status = wget_wch(stdscr, &value);
    if (status == ERR) {
        if (!wait) return InputResult::Nothing;
        // A blocking read ends without input on a signal, or when the
        // terminal has gone away.
        struct pollfd check = {TtyFd, POLLIN, 0};
        bool hungUp = poll(&check, 1, 0) > 0 && (check.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        if (hungUp || ++EmptyReads > kMostEmptyReads) return InputResult::Lost;
        return InputResult::Nothing;
    }
    EmptyReads = 0;
    if (status == KEY_CODE_YES && value == KEY_RESIZE) {
        // curses has taken the new size; everything is drawn again.
        clearok(curscr, TRUE);
        RepaintDue = true;
        return InputResult::Resized;
    }
    input->isKeyCode = status == KEY_CODE_YES;
    input->value = static_cast<uint32_t>(value);
    return InputResult::Input;
}

bool TerminalSharesStdout()
{
    // /dev/tty names the controlling terminal without being its device, so
    // comparing the two files says nothing; but only the controlling
    // terminal has a session.
    return CurrentState == State::Running && isatty(STDOUT_FILENO) && tcgetsid(STDOUT_FILENO) != -1;
}

void TerminalPause()
{
    if (CurrentState != State::Running) return;
    endwin();
    DisarmTerminalRescue();
    CurrentState = State::Paused;
}

void TerminalEnd(const ScreenState& screen)
{
    if (CurrentState != State::Running) return;
    // The last picture stays only where there is no alternate screen to leave.
    if (!AlternateScreen) TerminalShow(screen);
    endwin();
    DisarmTerminalRescue();
    CurrentState = State::Ended;
}
