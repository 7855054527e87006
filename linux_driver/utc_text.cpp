#include "utc_text.h"

#include <stdio.h>

namespace zuv {

namespace {

const int kFirstYear = 1970;
const int kLastYear = 9999;
const uint64_t kSecondsPerDay = 86400;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

// The digits of text from at, count of them; -1 when one is no digit.
int Digits(const std::string& text, size_t at, size_t count)
{
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string UtcText(uint64_t seconds)
{
    const uint64_t kLastSecond = 253402300799;  // 9999-12-31T23:59:59Z
    if (seconds > kLastSecond) seconds = kLastSecond;
    uint64_t days = seconds / kSecondsPerDay;
    unsigned within = static_cast<unsigned>(seconds % kSecondsPerDay);
    int year = kFirstYear;
    while (year < kLastYear && days >= static_cast<uint64_t>(DaysInYear(year))) days -= DaysInYear(year++);
    int month = 1;
    while (month < 12 && days >= static_cast<uint64_t>(DaysInMonth(year, month))) days -= DaysInMonth(year, month++);
    char text[64];
    snprintf(text, sizeof text, "%04d-%02d-%02uT%02u:%02u:%02uZ", year, month, static_cast<unsigned>(days) + 1,
             within / 3600, within / 60 % 60, within % 60);
    return text;
}

bool ParseUtcText(const std::string& text, uint64_t* seconds)
{
    // 2026-12-31T08:00:00Z
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return false;
    int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (year < kFirstYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    uint64_t days = static_cast<uint64_t>(day - 1);
    for (int y = kFirstYear; y < year; ++y) days += DaysInYear(y);
    for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
    *seconds = days * kSecondsPerDay + static_cast<uint64_t>(hour * 3600 + minute * 60 + second);
    return true;
}

}  // namespace zuv
