// A shell in a detached tmux session of its own, for driving the terminal
// programs as a person at a terminal would.
#ifndef ZUV_TESTS_HOST_TMUX_SESSION_H
#define ZUV_TESTS_HOST_TMUX_SESSION_H

#include <functional>
#include <string>
#include <vector>

// A cell as the pane shows it: its character and its colours (curses colour
// numbers, -1 for the terminal's default).
struct PaneCell {
    char32_t character;
    int foreground;
    int background;
    bool blink;
};

class TmuxSession {
public:
    static bool Available();

    // Starts sh in folder, in a pane of columns x rows.
    TmuxSession(const std::string& folder, int columns, int rows);
    ~TmuxSession();

    // Keys by tmux's names (Enter, Escape, Right, ...).
    void SendKeys(const std::vector<std::string>& keys);
    // Text typed as it stands, then Enter.
    void TypeLine(const std::string& text);
    void Resize(int columns, int rows);

    // The pane's rows as text, trailing blanks dropped.
    std::vector<std::u32string> Rows();
    // The pane's rows cell by cell with colours (cells past a row's last
    // written character are missing).
    std::vector<std::vector<PaneCell>> Cells();
    // Bytes typed into the pane that its program has not read yet.
    int UnreadInput();
    // A tmux format about the pane, such as #{cursor_flag}.
    std::string Display(const std::string& format);

    // Polls the pane until condition holds; false after a generous while.
    bool WaitFor(const std::function<bool()>& condition);
    // The screen as text, for failure messages.
    std::string Picture();

private:
    std::string Run(std::vector<std::string> arguments);
    std::string socket_;
};

// Whether a row of the pane is text, or holds it.
bool HasRow(TmuxSession& tmux, const std::string& text);
bool Contains(TmuxSession& tmux, const std::string& text);

// Malformed bytes read as U+FFFD, one each.
std::u32string FromUtf8(const std::string& text);
std::string ToUtf8(const std::u32string& text);

#endif
