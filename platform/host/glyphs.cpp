// The program's standard output lines for a UTF-8 terminal and for files.
#include "glyphs.h"

#include "codepage/cp866.h"
#include "codepage/utf8.h"

namespace {

const uint8_t kHouseCode = 0x7F;

}  // namespace

std::string OutputLineForTerminal(const uint8_t* bytes, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] < kHouseCode) {
            out.push_back(static_cast<char>(bytes[i]));
            continue;
        }
        uint8_t encoded[zuv::kUtf8MaxBytes];
        uint8_t length = zuv::Utf8Encode(zuv::Cp866Glyph(bytes[i]), encoded);
        out.append(reinterpret_cast<const char*>(encoded), length);
    }
    return out;
}

std::string OutputLineForFile(const uint8_t* bytes, size_t count)
{
    std::string out = OutputLineForTerminal(bytes, count);
    std::string lines;
    for (size_t i = 0; i < out.size(); ++i)
        if (!(out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n')) lines.push_back(out[i]);
    return lines;
}
