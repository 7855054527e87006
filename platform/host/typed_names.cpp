#include "typed_names.h"

#include <stdint.h>

#include "codepage/cp866.h"
#include "codepage/utf8.h"

std::string CodePageName(const std::string& utf8)
{
    std::string shown;
    const uint8_t* text = reinterpret_cast<const uint8_t*>(utf8.data());
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t character;
        uint8_t length = zuv::Utf8Decode(text + at, utf8.size() - at, &character);
        if (length == 0) {
            shown += kNoCodeSubstitute;
            ++at;
            continue;
        }
        // A control character has no picture, so it gets the substitute too.
        int code = zuv::Cp866Code(character);
        shown += code == zuv::kNoCp866Code ? kNoCodeSubstitute : static_cast<char>(code);
        at += length;
    }
    return shown;
}
