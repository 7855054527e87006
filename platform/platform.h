// What the programs need from the machine they run on.
//
// Everything above platform/ talks to the machine through these routines only.
// Each machine (dos/, host/, headless/) supplies all of them; nothing here
// depends on which one is linked in.
#ifndef ZUV_PLATFORM_PLATFORM_H
#define ZUV_PLATFORM_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

// ---------------------------------------------------------------- cell buffer
// The text screen's cells at byte offsets row * 160 + column * 2 (character,
// then attribute). The first 4000 bytes are the visible 80x25 screen. The
// buffer covers every offset an 8-bit row and column can form, so a write
// past the last visible cell lands in memory nobody sees.
enum : uint16_t {
    kScreenColumns = 80,
    kScreenRows = 25,
    kRowBytes = kScreenColumns * 2,
    kVisibleScreenBytes = kScreenRows * kRowBytes,
    kCellBufferBytes = 255 * kRowBytes + 255 * 2 + 2,
};

void VideoPoke(uint16_t offset, uint8_t value);
uint8_t VideoPeek(uint16_t offset);
void VideoPut(uint16_t offset, const uint8_t* bytes, uint16_t count);
void VideoGet(uint16_t offset, uint8_t* bytes, uint16_t count);

// ---------------------------------------------------------------- video BIOS
void BiosSetCursor(uint8_t row, uint8_t column);
// 0: attribute bit 7 gives a bright background; 1: it makes the cell blink.
void BiosSetBlink(uint8_t flag);
// 80x25 colour text mode: blank screen, cursor at row 0, column 0.
void BiosSetTextMode();

// ---------------------------------------------------------------- keyboard
// Waits for a key: its character code when that is not 0, otherwise its scan
// code * 256.
uint16_t BiosReadKey();

// The codes of the keys the programs and the machines name.
enum : uint16_t {
    kKeyBackspace = 0x08,
    kKeyEnter = 0x0D,
    kKeyEsc = 0x1B,
    // Key codes from here on are scan codes of keys without a character.
    kFirstScanOnlyKey = 0x100,
    kKeyCtrlAt = 0x0300,  // Ctrl+2: no character, the scan code of the 2 key
    kKeyShiftTab = 0x0F00,
    kKeyF1 = 0x3B00,  // F1 to F10 are 3B00h to 4400h
    kKeyF10 = 0x4400,
    kKeyHome = 0x4700,
    kKeyUp = 0x4800,
    kKeyPgUp = 0x4900,
    kKeyLeft = 0x4B00,
    kKeyRight = 0x4D00,
    kKeyEnd = 0x4F00,
    kKeyDown = 0x5000,
    kKeyPgDn = 0x5100,
    kKeyIns = 0x5200,
    kKeyDel = 0x5300,
    kKeyF11 = 0x8500,
    kKeyF12 = 0x8600,
};

// ---------------------------------------------------------------- timer
// The BIOS tick count since midnight: the word at 0040:006C, then the byte at
// 0040:006E. Read one after the other, low word first.
uint16_t BiosTicksLow();
uint8_t BiosTicksHigh();

// ---------------------------------------------------------------- ZUV driver
// Asks the resident driver for its statistics block. True when it answered;
// then DriverByte reads the block, which only the driver ever changes.
bool DriverQuery();
uint8_t DriverByte(uint16_t offset);

// ---------------------------------------------------------------- whole counts
// The driver on Linux also keeps each key's presses as a 32-bit count and the
// real time counting began (platform/driver_block.h). ZUV_WHOLE_COUNTS, set
// by each machine's build, is 1 where they can be read and 0 on DOS, whose
// programs hold no code for them; only the machines of 1 supply these two.
#ifndef ZUV_WHOLE_COUNTS
#define ZUV_WHOLE_COUNTS 0
#endif
// After DriverQuery answered: true, with counts[s] for scan code s = 1..88
// (counts[0] set to 0) and *startSeconds, when the driver keeps whole counts;
// false when only the block's bytes are there.
bool DriverWholeCounts(uint32_t* counts, uint64_t* startSeconds);
// The time now: UTC seconds since 1970-01-01.
uint64_t UtcSeconds();

// ---------------------------------------------------------------- files
// Names are NUL-terminated, used as given (relative to the current folder).
// Every routine returns 0 on success or the operating system's error code.
// On the POSIX machines only a regular file opens (a folder, a FIFO or a
// device is refused) and an open never blocks; DOS opens its devices (CON,
// NUL) as files.
typedef int16_t FileHandle;

uint16_t FileOpenReadWrite(const char* name, FileHandle* handle);
uint16_t FileOpenRead(const char* name, FileHandle* handle);
// Creates the file, or cuts an existing one to length 0.
uint16_t FileCreate(const char* name, FileHandle* handle);
uint16_t FileRead(FileHandle handle, void* bytes, uint16_t count, uint16_t* done);
uint16_t FileWrite(FileHandle handle, const void* bytes, uint16_t count, uint16_t* done);
uint16_t FileClose(FileHandle handle);
uint16_t FileErase(const char* name);
// A file the program erases before it ends (null: none any more). Where the
// program can be ended from outside (a signal on the terminal machine), the
// file is erased then too.
void FileEraseIfInterrupted(const char* name);

// Where a program keeps a file of its own for the length of one run (ZUVSTAT's
// report, named name on DOS), for FileCreate, the reads and FileErase. DOS and
// the headless machine give name itself: the file lies in the current folder,
// and one there of that name is replaced. The terminal machine makes a new
// file that only the user may read and write, in a place nobody else may
// change ($XDG_RUNTIME_DIR, else a name of its own in $TMPDIR or /tmp), so the
// program runs from any folder and never touches a file of the user's; it is
// erased at every end of the program from now on, a signal or a run-time
// error stop included. *place, at most 255 bytes, lasts the whole run.
// Returns 0 or the system's error code.
uint16_t FileOwnPlace(const char* name, const char** place);

// Puts count bytes in the place of the whole content of target (a new file
// when there is none) so that a failure leaves target as it was. Returns 0,
// the system's error code, or kFileIncomplete when the disk took fewer bytes
// than given (a full disk).
enum : uint16_t { kFileIncomplete = 0xFFFE };
uint16_t FileSaveWhole(const char* target, const void* bytes, uint16_t count);

// ---------------------------------------------------------------- process
// The program itself: each program defines it, each machine calls it once
// its start-up is done. Returning ends the program with exit code 0.
void ProgramMain();

// The words of the command line, without the program's name.
uint8_t CommandWordCount();
// Word index (from 0) as the bytes that name a file: copied into text (room
// for 255) with its length in *length. False, with nothing copied, when the
// word is longer than 255 bytes: cut, it would name another file.
bool CommandWord(uint8_t index, uint8_t* text, uint8_t* length);
// The same word as the screen shows it, in code page 866: the characters the
// user typed in their codes, a visible substitute for those the code page
// lacks, a word of more than 255 with its middle left out. Returns its length.
uint8_t CommandWordShown(uint8_t index, uint8_t* text);

// Standard output (redirectable). Returns 0 or the system's error code.
uint16_t StdoutWrite(const void* bytes, uint16_t count, uint16_t* done);

// A block of the program's heap, or null when there is no room.
void* HeapTake(uint16_t bytes);
void HeapGive(void* block, uint16_t bytes);

// The program location of a code address for a run-time error line.
void CodeLocation(const void* address, uint16_t* segment, uint16_t* offset);

[[noreturn]] void ProcessExit(uint8_t code);

#endif
