#include "codepage/utf8.h"

namespace zuv {

namespace {

const char32_t kLargestCharacter = 0x10FFFF;
const char32_t kFirstSurrogate = 0xD800;
const char32_t kLastSurrogate = 0xDFFF;
const uint8_t kContinuationMask = 0xC0;
const uint8_t kContinuation = 0x80;
const uint8_t kContinuationBits = 6;

// A sequence of each length: the lead byte's fixed bits and their mask, and
// the smallest value that needs this many bytes.
struct Form {
    uint8_t mask;
    uint8_t lead;
    char32_t smallest;
};
const Form kForms[kUtf8MaxBytes] = {
    {0x80, 0x00, 0x00},
    {0xE0, 0xC0, 0x80},
    {0xF0, 0xE0, 0x800},
    {0xF8, 0xF0, 0x10000},
};

bool IsScalarValue(char32_t c) { return c <= kLargestCharacter && (c < kFirstSurrogate || c > kLastSurrogate); }

}  // namespace

uint8_t Utf8Encode(char32_t c, uint8_t* out)
{
    if (!IsScalarValue(c)) return 0;
    uint8_t length = 1;
    while (length < kUtf8MaxBytes && c >= kForms[length].smallest) ++length;
    for (uint8_t i = length; --i > 0;) {
        out[i] = static_cast<uint8_t>(kContinuation | (c & 0x3F));
        c >>= kContinuationBits;
    }
    out[0] = static_cast<uint8_t>(kForms[length - 1].lead | c);
    return length;
}

uint8_t Utf8Decode(const uint8_t* text, size_t left, char32_t* c)
{
    if (left == 0) return 0;
    for (uint8_t length = 1; length <= kUtf8MaxBytes; ++length) {
        const Form& form = kForms[length - 1];
        if ((text[0] & form.mask) != form.lead) continue;
        if (length > left) return 0;
        char32_t value = text[0] & static_cast<uint8_t>(~form.mask);
        for (uint8_t i = 1; i < length; ++i) {
            if ((text[i] & kContinuationMask) != kContinuation) return 0;
            value = value << kContinuationBits | (text[i] & 0x3F);
        }
        if (value < form.smallest || !IsScalarValue(value)) return 0;
        *c = value;
        return length;
    }
    return 0;
}

}  // namespace zuv
