#include "screen_text.h"


#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {
size_t Offset(uint8_t row, uint8_t col) { return static_cast<size_t>(row) * kRowBytes + col * 2; }
}  // namespace

std::string ScreenChars(uint8_t row, uint8_t col, uint8_t count)
{
    std::string text;
    for (uint8_t i = 0; i < count; ++i) text.push_back(static_cast<char>(HeadlessCells()[Offset(row, col) + 2 * i]));
    return text;
}

std::vector<uint8_t> ScreenAttrs(uint8_t row, uint8_t col, uint8_t count)
{
    std::vector<uint8_t> attrs;
    for (uint8_t i = 0; i < count; ++i) attrs.push_back(HeadlessCells()[Offset(row, col) + 2 * i + 1]);
    return attrs;
}

std::vector<uint8_t> ScreenSnapshot()
{
    return std::vector<uint8_t>(HeadlessCells(), HeadlessCells() + kCellBufferBytes);
}

void PaintPattern()
{
    for (uint16_t i = 0; i < kVisibleScreenBytes; ++i) VideoPoke(i, static_cast<uint8_t>(i * 7 + i / 160));
}

std::string DumpRow(const std::string& dump, uint8_t row)
{
    std::string text;
    for (uint8_t col = 0; col < kScreenColumns; ++col) text.push_back(dump[Offset(row, col)]);
    return text;
}

std::vector<uint16_t> Keys(std::initializer_list<uint16_t> codes) { return std::vector<uint16_t>(codes); }
