#include "keymap/layout_keys.h"

#include "keymap/characters.h"
#include "layout/layout_file.h"

namespace zuv {

std::string CapText(uint8_t cap)
{
    char32_t c = TypedCharacter(cap);
    if (c == kNoCharacter) return HexByte(cap) + "h";
    return "'" + Utf8(c) + "'";
}

KeyRecords FindKeyRecords(const uint8_t* image)
{
    KeyRecords found;
    for (uint16_t& offset : found.offset) offset = kNoOffset;
    for (uint16_t r = 0; r < kRecordCount; ++r) {
        uint16_t offset = static_cast<uint16_t>(kFirstRecord + r * kRecordBytes);
        uint8_t cap = image[offset + kKeyCap];
        std::string record = "record " + std::to_string(r + 1);
        uint8_t key = KeyOfCap(cap);
        if (key == kNoKey)
            found.notes.push_back(record + ": key cap " + CapText(cap) + " is no key of the layout; left out");
        else if (found.offset[key] != kNoOffset)
            found.notes.push_back(record + ": a second record for key " + CapText(cap) +
                                  "; left out, the first one counts");
        else
            found.offset[key] = offset;
    }
    for (uint8_t k = 0; k < kKeyCount; ++k)
        if (found.offset[k] == kNoOffset)
            found.notes.push_back("no record for key " + CapText(kKeys[k].cap) + "; the key is left out");
    return found;
}

}  // namespace zuv
