// The headless machine: a screen in memory, keys from a script, screen dumps
// at marked points, a driver block and a tick count given by the test, and
// file failures on request. Tests drive it through these routines.
#ifndef ZUV_PLATFORM_HEADLESS_HEADLESS_H
#define ZUV_PLATFORM_HEADLESS_HEADLESS_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "../posix/posix.h"

// A script is a run of BIOS key words (scan code * 256 + character, as INT 16h
// AH=00h returns them); kDumpMark asks for a dump at the next key read, or at
// the program's end when no key read follows. The script file holds the same
// words, little-endian.
enum : uint16_t { kDumpMark = 0xFFFF };
// The exit code of a run whose script ran out before the program ended.
enum : uint8_t { kScriptExhaustedExit = 250 };
// A dump: the 4000 screen bytes, then the cursor's column and row.
enum : size_t { kDumpBytes = 4002 };

// Everything back to a fresh machine: blank screen in 07h, cursor at the top
// left, blinking on, no keys, no output, no driver, no failures.
void HeadlessReset();

void HeadlessSetScript(const std::vector<uint16_t>& words);
bool HeadlessLoadScript(const char* path);
// Dumps go to files DUMPnnn.BIN in this folder (from 001) as well as to memory.
void HeadlessSetDumpFolder(const char* folder);
const std::vector<std::string>& HeadlessDumps();
std::string HeadlessScreenDump();

const uint8_t* HeadlessCells();  // kCellBufferBytes bytes
uint8_t HeadlessCursorRow();
uint8_t HeadlessCursorColumn();
uint8_t HeadlessBlink();

// Standard output is also kept here.
const std::string& HeadlessStdout();

// Empty: absent. A block as long as the driver's object on Linux
// (kDriverObjectBytes) may hold whole counts too.
void HeadlessSetDriverBlock(const std::vector<uint8_t>& block);
void HeadlessSetTicks(uint16_t low, uint8_t high);
// The time UtcSeconds gives (0 after a reset).
void HeadlessSetUtcSeconds(uint64_t seconds);

// The n-th call (from 1) of a file operation fails with this error code, or
// moves only half its bytes with kShortTransfer.
void HeadlessFailFile(FileOperation operation, unsigned nth, uint16_t error);
// The n-th call of a file operation sends the process this signal first, as
// if it came from outside just then.
void HeadlessSignalAtFile(FileOperation operation, unsigned nth, int signal);

// Called instead of ending the process; it must not return.
typedef void (*ExitHandler)(uint8_t code);
void HeadlessSetExitHandler(ExitHandler handler);

#endif
