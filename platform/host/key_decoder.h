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

// kNoKey: input the PC has no key for; kKeyIncomplete: the inputs end
// inside a key's sequence.
enum : int32_t { kNoKey = -1, kKeyIncomplete = -2 };

// Decodes the first key of inputs, which hold what the terminal has sent so
// far. Sets *used to the number of inputs the key took and returns its
// KeyCode, or kNoKey for input the PC has no key for. When the inputs end
// inside a sequence, more may still come unless burstEnded: then it returns
// kKeyIncomplete with *used 0, or else decodes what is there. An Esc that
// starts no sequence is a key of its own, and so is what follows it: the
// programs know no Alt combinations.
int32_t DecodeKey(const TerminalInput* inputs, size_t count, bool burstEnded, size_t* used);

#endif
