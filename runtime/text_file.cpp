#include "text_file.h"

#include "run_error.h"

namespace zuv {

namespace {

const uint8_t kCarriageReturn = 0x0D;
const uint8_t kLineFeed = 0x0A;
const uint8_t kEndOfText = 0x1A;  // Ctrl-Z

void StartEmpty(TextFile& file)
{
    file.filled = 0;
    file.next = 0;
}

// The next byte without taking it; false at the physical end.
bool PeekByte(TextFile& file, uint8_t* ch)
{
    if (file.next == file.filled) {
        StartEmpty(file);
        CheckIo(FileRead(file.handle, file.buffer, kTextBufferBytes, &file.filled));
        if (file.filled == 0) return false;
    }
    *ch = file.buffer[file.next];
    return true;
}

void TakeByte(TextFile& file) { ++file.next; }

}  // namespace

void OpenTextToRead(TextFile& file, const ShortString& name)
{
    char path[kShortStringCapacity + 1];
    ToCString(name, path);
    StartEmpty(file);
    CheckIo(FileOpenRead(path, &file.handle));
}

bool TextAtEnd(TextFile& file)
{
    uint8_t ch;
    return !PeekByte(file, &ch) || ch == kEndOfText;
}

void ReadTextLine(TextFile& file, ShortString& line, uint8_t capacity)
{
    line.length = 0;
    uint8_t ch;
    // A Ctrl-Z is left in place, so that the file stays at its end.
    while (PeekByte(file, &ch) && ch != kEndOfText) {
        TakeByte(file);
        if (ch == kCarriageReturn) {
            if (PeekByte(file, &ch) && ch == kLineFeed) TakeByte(file);
            return;
        }
        if (line.length < capacity) line.text[line.length++] = ch;
    }
}

void CreateText(TextFile& file, const ShortString& name)
{
    char path[kShortStringCapacity + 1];
    ToCString(name, path);
    StartEmpty(file);
    CheckIo(FileCreate(path, &file.handle));
}

void WriteTextLine(TextFile& file, const ShortString& line)
{
    uint8_t bytes[kShortStringCapacity + 2];
    uint16_t count = 0;
    for (; count < line.length; ++count) bytes[count] = line.text[count];
    bytes[count++] = kCarriageReturn;
    bytes[count++] = kLineFeed;
    uint16_t written;
    CheckIo(FileWrite(file.handle, bytes, count, &written));
    if (written != count) RunError(kErrorShortWrite);
}

void CloseText(TextFile& file) { CheckIo(FileClose(file.handle)); }

}  // namespace zuv
