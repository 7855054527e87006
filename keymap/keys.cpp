#include "keymap/keys.h"

#include <stddef.h>

#include <utility>

namespace zuv {

namespace {

// XKB's names of the keys, in the order of kKeyCaps.
constexpr const char* kXkbNames[kKeyCount] = {
    "TLDE", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09", "AE10", "AE11", "AE12",
    "AD01", "AD02", "AD03", "AD04", "AD05", "AD06", "AD07", "AD08", "AD09", "AD10", "AD11", "AD12",
    "AC01", "AC02", "AC03", "AC04", "AC05", "AC06", "AC07", "AC08", "AC09", "AC10", "AC11",
    "AB01", "AB02", "AB03", "AB04", "AB05", "AB06", "AB07", "AB08", "AB09", "AB10", "BKSL",
};

struct KeyTable {
    KeyName keys[kKeyCount];
};

// A PC scan code of these keys is their Linux key code.
template <size_t... k>
constexpr KeyTable MakeKeyTable(std::index_sequence<k...>)
{
    return {{{static_cast<uint8_t>(kKeyCaps[k]), kXkbNames[k], kKeyScanCodes[k]}...}};
}

constexpr KeyTable kKeyTable = MakeKeyTable(std::make_index_sequence<kKeyCount>());

}  // namespace

const KeyName* const kKeys = kKeyTable.keys;

uint8_t KeyOfCap(uint8_t cap)
{
    for (uint8_t k = 0; k < kKeyCount; ++k)
        if (kKeys[k].cap == cap) return k;
    return kNoKey;
}

}  // namespace zuv
