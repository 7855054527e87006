// The headless machine behind platform.h.
#include "headless.h"

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "../platform.h"
#include "../posix/whole_counts_bytes.h"

namespace {

struct Fault {
    FileOperation operation;
    unsigned nth;
    uint16_t error;
    int signal;  // sent to the process instead, when not 0
};

struct MachineState {
    uint8_t cells[kCellBufferBytes];
    uint8_t cursorRow;
    uint8_t cursorColumn;
    uint8_t blink;
    std::vector<uint16_t> script;
    size_t nextWord;
    std::string dumpFolder;
    std::vector<std::string> dumps;
    std::string output;
    std::vector<uint8_t> driverBlock;
    uint16_t ticksLow;
    uint8_t ticksHigh;
    uint64_t utcSeconds;
    std::vector<Fault> faults;
    unsigned operationCounts[static_cast<int>(FileOperation::Count)];
    ExitHandler exitHandler;
};

MachineState Machine;

uint16_t FileFault(FileOperation operation);

void BlankScreen()
{
    for (size_t i = 0; i < kCellBufferBytes; i += 2) {
        Machine.cells[i] = ' ';
        Machine.cells[i + 1] = 0x07;
    }
    Machine.cursorRow = 0;
    Machine.cursorColumn = 0;
}

void WriteDump()
{
    std::string dump = HeadlessScreenDump();
    Machine.dumps.push_back(dump);
    if (Machine.dumpFolder.empty()) return;
    char name[32];
    snprintf(name, sizeof name, "/DUMP%03zu.BIN", Machine.dumps.size());
    std::string path = Machine.dumpFolder + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    fwrite(dump.data(), 1, dump.size(), file);
    fclose(file);
}

}  // namespace

void HeadlessReset()
{
    BlankScreen();
    Machine.blink = 1;
    Machine.script.clear();
    Machine.nextWord = 0;
    Machine.dumpFolder.clear();
    Machine.dumps.clear();
    Machine.output.clear();
    Machine.driverBlock.clear();
    Machine.ticksLow = 0;
    Machine.ticksHigh = 0;
    Machine.utcSeconds = 0;
    Machine.faults.clear();
    memset(Machine.operationCounts, 0, sizeof Machine.operationCounts);
    Machine.exitHandler = nullptr;
    SetHeapLimit(0);
    SetFileFaultHook(FileFault);
}

void HeadlessSetScript(const std::vector<uint16_t>& words)
{
    Machine.script = words;
    Machine.nextWord = 0;
}

bool HeadlessLoadScript(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return false;
    std::vector<uint16_t> words;
    int low;
    while ((low = fgetc(file)) != EOF) {
        int high = fgetc(file);
        if (high == EOF) break;
        words.push_back(static_cast<uint16_t>(low | high << 8));
    }
    fclose(file);
    HeadlessSetScript(words);
    return true;
}

void HeadlessSetDumpFolder(const char* folder) { Machine.dumpFolder = folder; }

const std::vector<std::string>& HeadlessDumps() { return Machine.dumps; }

std::string HeadlessScreenDump()
{
    std::string dump(reinterpret_cast<const char*>(Machine.cells), kVisibleScreenBytes);
    dump.push_back(static_cast<char>(Machine.cursorColumn));
    dump.push_back(static_cast<char>(Machine.cursorRow));
    return dump;
}

const uint8_t* HeadlessCells() { return Machine.cells; }
uint8_t HeadlessCursorRow() { return Machine.cursorRow; }
uint8_t HeadlessCursorColumn() { return Machine.cursorColumn; }
uint8_t HeadlessBlink() { return Machine.blink; }
const std::string& HeadlessStdout() { return Machine.output; }

void HeadlessSetDriverBlock(const std::vector<uint8_t>& block) { Machine.driverBlock = block; }

void HeadlessSetUtcSeconds(uint64_t seconds) { Machine.utcSeconds = seconds; }

void HeadlessSetTicks(uint16_t low, uint8_t high)
{
    Machine.ticksLow = low;
    Machine.ticksHigh = high;
}

void HeadlessFailFile(FileOperation operation, unsigned nth, uint16_t error)
{
    Machine.faults.push_back(Fault{operation, nth, error, 0});
}

void HeadlessSignalAtFile(FileOperation operation, unsigned nth, int signal)
{
    Machine.faults.push_back(Fault{operation, nth, 0, signal});
}

void HeadlessSetExitHandler(ExitHandler handler) { Machine.exitHandler = handler; }

namespace {
uint16_t FileFault(FileOperation operation)
{
    unsigned count = ++Machine.operationCounts[static_cast<int>(operation)];
    for (const Fault& fault : Machine.faults)
        if (fault.operation == operation && fault.nth == count) {
            if (fault.signal != 0) kill(getpid(), fault.signal);
            return fault.error;
        }
    return 0;
}
}  // namespace

// The words as given: a command line without a word means ZUV.KBD in the
// current folder, as on DOS.
uint8_t CommandWordCount() { return GivenWordCount(); }

// The headless machine shows a word as its bytes, as DOS does.
uint8_t CommandWordShown(uint8_t index, uint8_t* text) { return PutShownWord(CommandWordBytes(index), text); }

// ---------------------------------------------------------------- platform.h

void VideoPoke(uint16_t offset, uint8_t value) { Machine.cells[offset % kCellBufferBytes] = value; }

uint8_t VideoPeek(uint16_t offset) { return Machine.cells[offset % kCellBufferBytes]; }

void VideoPut(uint16_t offset, const uint8_t* bytes, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) VideoPoke(static_cast<uint16_t>(offset + i), bytes[i]);
}

void VideoGet(uint16_t offset, uint8_t* bytes, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) bytes[i] = VideoPeek(static_cast<uint16_t>(offset + i));
}

void BiosSetCursor(uint8_t row, uint8_t column)
{
    Machine.cursorRow = row;
    Machine.cursorColumn = column;
}

void BiosSetBlink(uint8_t flag) { Machine.blink = flag; }

void BiosSetTextMode()
{
    BlankScreen();
    Machine.blink = 1;  // a mode set turns blinking back on, as on a VGA
}

namespace {
void WritePendingDumps()
{
    while (Machine.nextWord < Machine.script.size() && Machine.script[Machine.nextWord] == kDumpMark) {
        ++Machine.nextWord;
        WriteDump();
    }
}
}  // namespace

uint16_t BiosReadKey()
{
    WritePendingDumps();
    if (Machine.nextWord >= Machine.script.size()) ProcessExit(kScriptExhaustedExit);
    uint16_t word = Machine.script[Machine.nextWord++];
    uint8_t character = static_cast<uint8_t>(word);
    return character != 0 ? character : static_cast<uint16_t>(word & 0xFF00);
}

uint16_t BiosTicksLow() { return Machine.ticksLow; }
uint8_t BiosTicksHigh() { return Machine.ticksHigh; }

bool DriverQuery() { return !Machine.driverBlock.empty(); }

uint8_t DriverByte(uint16_t offset)
{
    return offset < Machine.driverBlock.size() ? Machine.driverBlock[offset] : 0;
}

// A block given as long as the object on Linux, with the mark, has them.
bool DriverWholeCounts(uint32_t* counts, uint64_t* startSeconds)
{
    WholeCounts whole;
    bool kept = Machine.driverBlock.size() >= kDriverObjectBytes &&
                DecodeWholeCounts(Machine.driverBlock.data() + kWholeCountsOffset, &whole);
    for (uint16_t scan = 0; scan <= kLastScanCode; ++scan) counts[scan] = whole.counts[scan];
    *startSeconds = whole.startSeconds;
    return kept;
}

uint64_t UtcSeconds() { return Machine.utcSeconds; }

// Nothing ends the headless machine from outside.
void FileEraseIfInterrupted(const char*) {}

// In the current folder, as on DOS, so that both leave the same files.
uint16_t FileOwnPlace(const char* name, const char** place)
{
    *place = name;
    return 0;
}

uint16_t StdoutWrite(const void* bytes, uint16_t count, uint16_t* done)
{
    Machine.output.append(static_cast<const char*>(bytes), count);
    *done = count;
    return 0;
}

void ProcessExit(uint8_t code)
{
    // Marks after the last key read show the screen the program leaves behind.
    WritePendingDumps();
    if (Machine.exitHandler != nullptr) Machine.exitHandler(code);
    _exit(code);
}
