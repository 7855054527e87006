// Apart from text.cpp: the DOS programs never take it in.
#include "text.h"

namespace zuv {

ShortString WideToText(uint64_t value)
{
    uint8_t digits[20];  // 18446744073709551615
    uint8_t count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    ShortString s;
    s.length = 0;
    while (count > 0) AppendChar(s, digits[--count]);
    return s;
}

}  // namespace zuv
