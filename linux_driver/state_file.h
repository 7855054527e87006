// The state file: the whole counts and their start as text a person can read
// and edit, kept across restarts.
//
//   # comments, and empty lines, anywhere
//   since 2026-12-31T08:00:00Z
//   key 57 1234
//
// One since line, the UTC time counting began; one key line at most per make
// code (1 to 88), with its count (0 to 4294967295); a code left out has 0.
// Words are parted by blanks or tabs; a line may end in CR LF.
#ifndef ZUV_LINUX_DRIVER_STATE_FILE_H
#define ZUV_LINUX_DRIVER_STATE_FILE_H

#include <string>

#include "key_state.h"

namespace zuv {

// The file's text: a comment, the since line and a key line for every make
// code, in order.
std::string StateText(const KeyState& state);

// The text as read from path; false with one line "path:line: reason" (or
// "path: reason" for what no line holds) when it is faulty.
bool ParseStateText(const std::string& text, const std::string& path, KeyState* state, std::string* problem);

enum StateLoad { kStateLoaded, kStateMissing, kStateRefused };

// Reads and parses path. kStateMissing when there is no such file (nothing
// said); kStateRefused with the problem when it cannot be read (a folder, a
// FIFO, not allowed, too large) or is faulty.
StateLoad LoadStateFile(const std::string& path, KeyState* state, std::string* problem);

// StateText saved in place of path by the project's safe save, which leaves
// the old file as it was when it fails; false with "path: reason".
bool SaveStateFile(const std::string& path, const KeyState& state, std::string* problem);

}  // namespace zuv

#endif
