#include "tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "codepage/utf8.h"
#include "tests/support/files.h"

extern char** environ;

namespace {

const char kTmux[] = "tmux";
const auto kPollInterval = std::chrono::milliseconds(50);
const auto kLongestWait = std::chrono::seconds(20);

int SessionCount;

// What a byte that is no UTF-8 reads as.
const char32_t kReplacementCharacter = 0xFFFD;

std::u32string TrimRight(std::u32string text)
{
    while (!text.empty() && text.back() == U' ') text.pop_back();
    return text;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Colours and blinking of "ESC [ ... m" as tmux writes them with -e.
void ApplySgr(const std::string& parameters, PaneCell* style)
{
    std::vector<int> numbers;
    size_t start = 0;
    while (start <= parameters.size()) {
        size_t end = parameters.find_first_of(";:", start);
        if (end == std::string::npos) end = parameters.size();
        numbers.push_back(end > start ? atoi(parameters.substr(start, end - start).c_str()) : 0);
        start = end + 1;
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
        int n = numbers[i];
        if (n == 0) *style = PaneCell{U' ', -1, -1, false};
        else if (n == 5) style->blink = true;
        else if (n == 25) style->blink = false;
        else if (n >= 30 && n <= 37) style->foreground = n - 30;
        else if (n == 39) style->foreground = -1;
        else if (n >= 40 && n <= 47) style->background = n - 40;
        else if (n == 49) style->background = -1;
        else if (n >= 90 && n <= 97) style->foreground = n - 90 + 8;
        else if (n >= 100 && n <= 107) style->background = n - 100 + 8;
        else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
            (n == 38 ? style->foreground : style->background) = numbers[i + 2];
            i += 2;
        }
    }
}

}  // namespace

std::u32string FromUtf8(const std::string& text)
{
    std::u32string out;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        uint8_t length = zuv::Utf8Decode(bytes + i, text.size() - i, &c);
        out.push_back(length == 0 ? kReplacementCharacter : c);
        i += length == 0 ? 1 : length;
    }
    return out;
}

std::string ToUtf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        uint8_t bytes[zuv::kUtf8MaxBytes];
        out.append(reinterpret_cast<const char*>(bytes), zuv::Utf8Encode(c, bytes));
    }
    return out;
}

bool TmuxSession::Available()
{
    const char* path = getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + kTmux;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

TmuxSession::TmuxSession(const std::string& folder, int columns, int rows)
    : socket_("zuv-test-" + std::to_string(getpid()) + "-" + std::to_string(++SessionCount))
{
    Run({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-c", folder,
         "-e", "LANG=C.UTF-8", "-e", "LC_ALL=", "-e", "PS1=$ ", "-e", "ENV=", "sh"});
}

TmuxSession::~TmuxSession() { Run({"kill-server"}); }

void TmuxSession::SendKeys(const std::vector<std::string>& keys)
{
    std::vector<std::string> arguments = {"send-keys", "-t", "0"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Run(arguments);
}

void TmuxSession::TypeLine(const std::string& text)
{
    Run({"send-keys", "-t", "0", "-l", text});
    SendKeys({"Enter"});
}

void TmuxSession::Resize(int columns, int rows)
{
    Run({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::vector<std::u32string> TmuxSession::Rows()
{
    std::vector<std::u32string> rows;
    for (const std::string& line : SplitLines(Run({"capture-pane", "-p", "-t", "0"})))
        rows.push_back(TrimRight(FromUtf8(line)));
    return rows;
}

std::vector<std::vector<PaneCell>> TmuxSession::Cells()
{
    std::vector<std::vector<PaneCell>> rows;
    // tmux writes only the changes, from one line to the next as well.
    PaneCell style{U' ', -1, -1, false};
    for (const std::string& line : SplitLines(Run({"capture-pane", "-p", "-e", "-t", "0"}))) {
        std::u32string text = FromUtf8(line);
        std::vector<PaneCell> cells;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == 0x1B && i + 1 < text.size() && text[i + 1] == U'[') {
                size_t end = i + 2;
                while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
                if (end < text.size() && text[end] == U'm') {
                    std::u32string parameters = text.substr(i + 2, end - i - 2);
                    ApplySgr(ToUtf8(parameters), &style);
                }
                i = end;
                continue;
            }
            PaneCell cell = style;
            cell.character = text[i];
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    return rows;
}

int TmuxSession::UnreadInput()
{
    int fd = open(Display("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int count = -1;
    if (ioctl(fd, FIONREAD, &count) != 0) count = -1;
    close(fd);
    return count;
}

std::string TmuxSession::Display(const std::string& format)
{
    std::string text = Run({"display-message", "-p", "-t", "0", format});
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool TmuxSession::WaitFor(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

std::string TmuxSession::Picture()
{
    std::string picture;
    for (const std::u32string& row : Rows()) picture += "|" + ToUtf8(row) + "\n";
    return picture;
}

std::string TmuxSession::Run(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {kTmux, "-L", socket_, "-f", "/dev/null"});
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t child;
    int error = posix_spawnp(&child, kTmux, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string output = error == 0 ? ReadToEnd(fds[0]) : "";
    close(fds[0]);
    if (error == 0) waitpid(child, nullptr, 0);
    return output;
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
