// Placeholder until the terminal machine lands: builds, does nothing useful.
#include <unistd.h>
#include "../platform.h"
#include "../posix/posix.h"
void ProgramMain();
static uint8_t cells[kCellBufferBytes];
void VideoPoke(uint16_t o, uint8_t v) { cells[o % kCellBufferBytes] = v; }
uint8_t VideoPeek(uint16_t o) { return cells[o % kCellBufferBytes]; }
void VideoPut(uint16_t o, const uint8_t* b, uint16_t n) { for (uint16_t i = 0; i < n; ++i) VideoPoke(o + i, b[i]); }
void VideoGet(uint16_t o, uint8_t* b, uint16_t n) { for (uint16_t i = 0; i < n; ++i) b[i] = VideoPeek(o + i); }
void BiosSetCursor(uint8_t, uint8_t) {}
void BiosSetBlink(uint8_t) {}
void BiosSetTextMode() {}
uint16_t BiosReadKey() { return 0x1B; }
uint16_t BiosTicksLow() { return 0; }
uint8_t BiosTicksHigh() { return 0; }
bool DriverQuery() { return false; }
uint8_t DriverByte(uint16_t) { return 0; }
uint16_t FileFault(FileOperation) { return 0; }
void ProcessExit(uint8_t code) { _exit(code); }
int main(int argc, char** argv) { SetCommandWords(argc - 1, argv + 1); ProgramMain(); ProcessExit(0); }
uint16_t StdoutWrite(const void* b, uint16_t n, uint16_t* done) { *done = (uint16_t)write(1, b, n); return 0; }
