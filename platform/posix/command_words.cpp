// The command line over POSIX.
#include "command_words.h"

#include <stdint.h>
#include <string.h>

#include <string>

#include "../platform.h"

namespace {
const size_t kLongestWord = 255;
int WordCount;
char** Words;
}  // namespace

void SetCommandWords(int count, char** list)
{
    // Only the pointer is kept, so the list must outlive every later read of a word.
    WordCount = count;
    Words = list;
}

// 300 words count as 255, so the count and every index fit in a uint8_t.
uint8_t GivenWordCount() { return static_cast<uint8_t>(WordCount > 255 ? 255 : WordCount); }

bool CommandWord(uint8_t index, uint8_t* text, uint8_t* length)
{
    // The index must be below GivenWordCount; it is not checked here.
    size_t bytes = strlen(Words[index]);
    if (bytes > kLongestWord) return false;
    memcpy(text, Words[index], bytes);
    *length = static_cast<uint8_t>(bytes);
    return true;
}

const char* CommandWordBytes(uint8_t index) { return Words[index]; }

uint8_t PutShownWord(std::string shown, uint8_t* text)
{
    if (shown.size() > kLongestWord) {
        // Its start and its end stay readable.
        const char kEllipsis[] = "...";
        // 255 less the 3 dots keeps 252 bytes, 126 from each end, so the result is exactly 255 and
        // its length still fits the return type.
        size_t keep = kLongestWord - (sizeof kEllipsis - 1);
        shown = shown.substr(0, keep / 2) + kEllipsis + shown.substr(shown.size() - (keep - keep / 2));
    }
    memcpy(text, shown.data(), shown.size());
    return static_cast<uint8_t>(shown.size());
}
