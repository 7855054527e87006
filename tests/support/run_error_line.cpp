#include "run_error_line.h"

#include <cstdio>

namespace {

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

::testing::AssertionResult Matches(const std::string& text, int number, const std::string& end)
{
    char start[32];
    snprintf(start, sizeof start, "Runtime error %03d at ", number);
    // "Runtime error NNN at " 21, "SSSS:OOOO" 9, "." 1.
    const size_t kHexAt = 21, kColonAt = 25, kDotAt = 30;
    bool ok = text.size() == kDotAt + 1 + end.size() && text.compare(0, kHexAt, start) == 0 &&
              text[kColonAt] == ':' && text[kDotAt] == '.' && text.compare(kDotAt + 1, std::string::npos, end) == 0;
    for (size_t i = kHexAt; ok && i < kDotAt; ++i)
        if (i != kColonAt && !IsUpperHex(text[i])) ok = false;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" is not the stop line of error " << number;
}

}  // namespace

::testing::AssertionResult IsRunErrorLine(const std::string& text, int number) { return Matches(text, number, "\r\n"); }

::testing::AssertionResult IsRunErrorShown(const std::string& text, int number) { return Matches(text, number, ""); }
