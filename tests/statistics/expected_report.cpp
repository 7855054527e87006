#include "tests/statistics/expected_report.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include "codepage/cp866.h"
#include "codepage/utf8.h"
#include "tests/support/files.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A line of a reports file in code page 866: its characters by their
// pictures, \xNN by the code.
std::string Cp866Line(const std::string& line)
{
    std::string bytes;
    const uint8_t* text = reinterpret_cast<const uint8_t*>(line.data());
    for (size_t at = 0; at < line.size();) {
        if (line.compare(at, 2, "\\x") == 0 && at + 3 < line.size() && HexDigit(line[at + 2]) >= 0 &&
            HexDigit(line[at + 3]) >= 0) {
            bytes += static_cast<char>(HexDigit(line[at + 2]) * 16 + HexDigit(line[at + 3]));
            at += 4;
            continue;
        }
        char32_t c = 0;
        uint8_t used = zuv::Utf8Decode(text + at, line.size() - at, &c);
        int16_t code = used == 0 ? zuv::kNoCp866Code : zuv::Cp866Code(c);
        if (code == zuv::kNoCp866Code) {
            ADD_FAILURE() << "no code page 866 character at byte " << at << " of: " << line;
            return bytes;
        }
        bytes += static_cast<char>(code);
        at += used;
    }
    return bytes;
}

}  // namespace

std::vector<std::string> ExpectedReport(const std::string& name)
{
    std::string path = std::string(ZUV_SOURCE_DIR) + "/tests/statistics/reports/" + name + ".txt";
    std::string text = ReadFileBytes(path);
    EXPECT_FALSE(text.empty()) << path;
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(Cp866Line(text.substr(at, end - at)));
    EXPECT_EQ(at, text.size()) << path << ": every line ends with LF";
    return lines;
}

std::string ExpectedBanner() { return ExpectedReport("banner").at(0); }

std::string ExpectedGreeting() { return "\r\n" + ExpectedBanner() + "\n\r\n"; }

std::string ExpectedHintRow()
{
    std::string row = ExpectedReport("viewer-hint").at(0);
    return row + std::string(80 - row.size(), ' ');
}

std::string JoinedLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}
