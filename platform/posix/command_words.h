// The words after the program's name, as the machines over POSIX give them
// to CommandWordCount, CommandWord and CommandWordShown.
#ifndef ZUV_PLATFORM_POSIX_COMMAND_WORDS_H
#define ZUV_PLATFORM_POSIX_COMMAND_WORDS_H

#include <stdint.h>

#include <string>

// The words and how many there are (each machine's CommandWordCount starts
// from it).
void SetCommandWords(int count, char** words);
uint8_t GivenWordCount();

// For each machine's CommandWordShown: word index as it was given, and the
// form the screen shows put into text as CommandWordShown delivers it.
const char* CommandWordBytes(uint8_t index);
uint8_t PutShownWord(std::string shown, uint8_t* text);

#endif
