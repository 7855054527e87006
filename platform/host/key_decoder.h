// Terminal key input turned into the KeyCode the PC's keyboard BIOS gives:
// the character code when it is not 0, otherwise the scan code * 256.
#ifndef ZUV_PLATFORM_HOST_KEY_DECODER_H
#define ZUV_PLATFORM_HOST_KEY_DECODER_H

#include <stddef.h>
#include <stdint.h>

// One input as ncurses' get_wch gives it: a character, or a key code (KEY_*).
struct TerminalInput {
    bool isKeyCode;
    uint32_t value;
};

enum : int32_t { kNoKey = -1 };

// Decodes the first key of inputs, which holds everything the terminal has
// sent so far (an escape sequence arrives as a burst). Sets *used to the
// number of inputs the key took, at least 1 when count is not 0, and returns
// its KeyCode, or kNoKey for input the PC has no key for.
int32_t DecodeKey(const TerminalInput* inputs, size_t count, size_t* used);

#endif
