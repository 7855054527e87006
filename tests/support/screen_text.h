// Reading the headless screen back in tests.
#ifndef ZUV_TESTS_SUPPORT_SCREEN_TEXT_H
#define ZUV_TESTS_SUPPORT_SCREEN_TEXT_H

#include <stdint.h>

#include <string>
#include <vector>

// The characters of count cells from (row, col), as CP866 bytes.
std::string ScreenChars(uint8_t row, uint8_t col, uint8_t count);
// Their attributes.
std::vector<uint8_t> ScreenAttrs(uint8_t row, uint8_t col, uint8_t count);
// A copy of the whole cell buffer.
std::vector<uint8_t> ScreenSnapshot();
// Fills the visible screen with a pattern that differs from cell to cell.
void PaintPattern();
// The characters of one row of a 4002-byte dump.
std::string DumpRow(const std::string& dump, uint8_t row);

// A little-endian script of BIOS key words from KeyCodes (a character code
// keeps scan code 0 here; arrows and the like keep their character 0).
std::vector<uint16_t> Keys(std::initializer_list<uint16_t> codes);


#endif
