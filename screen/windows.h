// Overlapping windows that give back the cells they covered, strictly last
// in, first out; the message box, the program backdrop and the way out.
#ifndef ZUV_SCREEN_WINDOWS_H
#define ZUV_SCREEN_WINDOWS_H

#include <stdint.h>

#include "screen.h"
#include "runtime/short_string.h"

namespace zuv {

enum : uint8_t { kNoShadow = 0, kWithShadow = 1 };

void InitScreen();

void OpenWindow(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t attr,
                uint8_t titleAttr, const FrameStyle& style, const ShortString& title,
                uint8_t shadow);
void CloseWindow();
void CloseAllWindows();

// The attribute a shadow leaves on a cell that had attr.
uint8_t ShadowAttr(uint8_t attr);

// The widest message box whose shadow still ends in the last column; it takes
// a text of kWidestMessageBox - 3 characters.
enum : uint8_t { kWidestMessageBox = 75 };

void MessageBox(uint8_t attr, uint8_t textAttr, const ShortString& title, const ShortString& text);
void DrawBackdrop(const ShortString& title, const ShortString& hint);

[[noreturn]] void ExitProgram();

}  // namespace zuv

#endif
