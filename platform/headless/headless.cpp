// The headless machine behind platform.h.
#include "headless.h"

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "../platform.h"

namespace {

struct Fault {
    FileOperation operation;
    unsigned nth;
    uint16_t error;
    int signal;  // sent to the process instead, when not 0
};

struct Machine {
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
    std::vector<Fault> faults;
    unsigned operationCounts[static_cast<int>(FileOperation::Count)];
    ExitHandler exitHandler;
};

Machine machine;

uint16_t FileFault(FileOperation operation);

void BlankScreen()
{
    for (size_t i = 0; i < kCellBufferBytes; i += 2) {
        machine.cells[i] = ' ';
        machine.cells[i + 1] = 0x07;
    }
    machine.cursorRow = 0;
    machine.cursorColumn = 0;
}

void WriteDump()
{
    std::string dump = HeadlessScreenDump();
    machine.dumps.push_back(dump);
    if (machine.dumpFolder.empty()) return;
    char name[32];
    snprintf(name, sizeof name, "/DUMP%03zu.BIN", machine.dumps.size());
    std::string path = machine.dumpFolder + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    fwrite(dump.data(), 1, dump.size(), file);
    fclose(file);
}

}  // namespace

void HeadlessReset()
{
    BlankScreen();
    machine.blink = 1;
    machine.script.clear();
    machine.nextWord = 0;
    machine.dumpFolder.clear();
    machine.dumps.clear();
    machine.output.clear();
    machine.driverBlock.clear();
    machine.ticksLow = 0;
    machine.ticksHigh = 0;
    machine.faults.clear();
    memset(machine.operationCounts, 0, sizeof machine.operationCounts);
    machine.exitHandler = nullptr;
    SetHeapLimit(0);
    SetFileFaultHook(FileFault);
}

void HeadlessSetScript(const std::vector<uint16_t>& words)
{
    machine.script = words;
    machine.nextWord = 0;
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

void HeadlessSetDumpFolder(const char* folder) { machine.dumpFolder = folder; }

const std::vector<std::string>& HeadlessDumps() { return machine.dumps; }

std::string HeadlessScreenDump()
{
    std::string dump(reinterpret_cast<const char*>(machine.cells), kVisibleScreenBytes);
    dump.push_back(static_cast<char>(machine.cursorColumn));
    dump.push_back(static_cast<char>(machine.cursorRow));
    return dump;
}

const uint8_t* HeadlessCells() { return machine.cells; }
uint8_t HeadlessCursorRow() { return machine.cursorRow; }
uint8_t HeadlessCursorColumn() { return machine.cursorColumn; }
uint8_t HeadlessBlink() { return machine.blink; }
const std::string& HeadlessStdout() { return machine.output; }

void HeadlessSetDriverBlock(const std::vector<uint8_t>& block) { machine.driverBlock = block; }

void HeadlessSetTicks(uint16_t low, uint8_t high)
{
    machine.ticksLow = low;
    machine.ticksHigh = high;
}

void HeadlessFailFile(FileOperation operation, unsigned nth, uint16_t error)
{
    machine.faults.push_back(Fault{operation, nth, error, 0});
}

void HeadlessSignalAtFile(FileOperation operation, unsigned nth, int signal)
{
    machine.faults.push_back(Fault{operation, nth, 0, signal});
}

void HeadlessSetExitHandler(ExitHandler handler) { machine.exitHandler = handler; }

namespace {
uint16_t FileFault(FileOperation operation)
{
    unsigned count = ++machine.operationCounts[static_cast<int>(operation)];
    for (const Fault& fault : machine.faults)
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

void VideoPoke(uint16_t offset, uint8_t value) { machine.cells[offset % kCellBufferBytes] = value; }

uint8_t VideoPeek(uint16_t offset) { return machine.cells[offset % kCellBufferBytes]; }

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
    machine.cursorRow = row;
    machine.cursorColumn = column;
}

void BiosSetBlink(uint8_t flag) { machine.blink = flag; }

void BiosSetTextMode()
{
    BlankScreen();
    machine.blink = 1;  // a mode set turns blinking back on, as on a VGA
}

namespace {
void WritePendingDumps()
{
    while (machine.nextWord < machine.script.size() && machine.script[machine.nextWord] == kDumpMark) {
        ++machine.nextWord;
        WriteDump();
    }
}
}  // namespace

uint16_t BiosReadKey()
{
    WritePendingDumps();
    if (machine.nextWord >= machine.script.size()) ProcessExit(kScriptExhaustedExit);
    uint16_t word = machine.script[machine.nextWord++];
    uint8_t character = static_cast<uint8_t>(word);
    return character != 0 ? character : static_cast<uint16_t>(word & 0xFF00);
}

uint16_t BiosTicksLow() { return machine.ticksLow; }
uint8_t BiosTicksHigh() { return machine.ticksHigh; }

bool DriverQuery() { return !machine.driverBlock.empty(); }

uint8_t DriverByte(uint16_t offset)
{
    return offset < machine.driverBlock.size() ? machine.driverBlock[offset] : 0;
}

// Nothing ends the headless machine from outside.
void FileEraseIfInterrupted(const char*) {}

uint16_t StdoutWrite(const void* bytes, uint16_t count, uint16_t* done)
{
    machine.output.append(static_cast<const char*>(bytes), count);
    *done = count;
    return 0;
}

void ProcessExit(uint8_t code)
{
    // Marks after the last key read show the screen the program leaves behind.
    WritePendingDumps();
    if (machine.exitHandler != nullptr) machine.exitHandler(code);
    _exit(code);
}
