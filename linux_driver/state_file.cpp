#include "state_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/platform.h"
#include "platform/posix/posix.h"
#include "utc_text.h"

namespace zuv {

namespace {

const char kHeading[] = "# zuvdrv: the key presses counted since the time below, by make code (zuvdrv(8))\n";
const char kExample[] = "2026-12-31T08:00:00Z";
// Far beyond the 90 lines the driver writes, comments and all.
const off_t kLargestStateFile = 1 << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    for (size_t at = 0; at < line.size();) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        size_t end = at;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Decimal digits only, no sign, at most limit.
bool ParseDecimal(const std::string& word, uint64_t limit, uint64_t* value)
{
    if (word.empty() || word.size() > 20) return false;
    uint64_t number = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
        if (number > limit) return false;
    }
    *value = number;
    return true;
}

// What a line holds, parsed into state; "" when it is fine.
std::string ParseLine(const std::vector<std::string>& words, int number, KeyState* state, int* sinceLine,
                      int* keyLines)
{
    const std::string& first = words[0];
    if (first == "since") {
        if (*sinceLine != 0) return "a second since line (the first is line " + std::to_string(*sinceLine) + ")";
        if (words.size() != 2 || !ParseUtcText(words[1], &state->startSeconds))
            return std::string("since wants one UTC time, as since ") + kExample;
        *sinceLine = number;
        return "";
    }
    if (first == "key") {
        uint64_t code = 0, count = 0;
        if (words.size() != 3) return "key wants a make code and a count, as key 57 1234";
        if (!ParseDecimal(words[1], kLastScanCode, &code) || code < kFirstScanCode)
            return "no make code " + words[1] + " is counted (1 to 88 are)";
        if (!ParseDecimal(words[2], kWholeCountLimit, &count))
            return "the count " + words[2] + " is no number from 0 to 4294967295";
        if (keyLines[code] != 0)
            return "key " + words[1] + " a second time (first on line " + std::to_string(keyLines[code]) + ")";
        keyLines[code] = number;
        state->counts[code] = static_cast<uint32_t>(count);
        return "";
    }
    return "\"" + first + "\" is neither since nor key";
}

}  // namespace

std::string StateText(const KeyState& state)
{
    std::string text = kHeading;
    text += "since " + UtcText(state.startSeconds) + "\n";
    for (uint16_t code = kFirstScanCode; code <= kLastScanCode; ++code)
        text += "key " + std::to_string(code) + " " + std::to_string(state.counts[code]) + "\n";
    return text;
}

bool ParseStateText(const std::string& text, const std::string& path, KeyState* state, std::string* problem)
{
    KeyState parsed;
    int sinceLine = 0;
    int keyLines[kScanCodes + 1] = {};
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        ++number;
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string reason;
        if (line.find('\0') != std::string::npos) {
            reason = "a NUL byte: this is no text";
        } else {
            std::vector<std::string> words = Words(line);
            if (words.empty() || words[0][0] == '#') continue;
            reason = ParseLine(words, number, &parsed, &sinceLine, keyLines);
        }
        if (!reason.empty()) {
            *problem = path + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    if (sinceLine == 0) {
        *problem = path + ": no since line (when counting began, as since " + kExample + ")";
        return false;
    }
    *state = parsed;
    return true;
}

StateLoad LoadStateFile(const std::string& path, KeyState* state, std::string* problem)
{
    // Without blocking: opening a FIFO would wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return kStateMissing;
        *problem = path + ": " + strerror(errno);
        return kStateRefused;
    }
    struct stat status;
    std::string reason;
    std::string text;
    if (fstat(fd, &status) != 0) {
        reason = strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file (a state file is one)";
    } else if (status.st_size > kLargestStateFile) {
        reason = "too large for a state file (more than 1 MiB)";
    } else {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = strerror(errno);
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
            if (text.size() > static_cast<size_t>(kLargestStateFile)) {
                reason = "too large for a state file (more than 1 MiB)";
                break;
            }
        }
    }
    close(fd);
    if (!reason.empty()) {
        *problem = path + ": " + reason;
        return kStateRefused;
    }
    return ParseStateText(text, path, state, problem) ? kStateLoaded : kStateRefused;
}

bool SaveStateFile(const std::string& path, const KeyState& state, std::string* problem)
{
    std::string text = StateText(state);
    uint16_t error = FileSaveWholeBytes(path.c_str(), text.data(), text.size());
    if (error == 0) return true;
    *problem = path + ": " + (error == kFileIncomplete ? std::string("the disk is full") : strerror(error));
    return false;
}

}  // namespace zuv
