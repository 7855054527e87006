#include "keymap/layout_access.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "keymap/characters.h"
#include "keymap/exit_codes.h"
#include "layout/layout_file.h"
#include "platform/platform.h"
#include "platform/posix/file_save.h"

namespace zuv {

const char kProgramName[] = "zuvkeymap";

namespace {

// Why a file could not be opened or written: the system's reason, or that it
// is no regular file (the machine refuses a FIFO or a device before opening it).
std::string Reason(const std::string& path, uint16_t error)
{
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return "not a regular file (a FIFO or a device is no layout)";
    return strerror(error);
}

std::string WritingFault(const std::string& path, uint16_t error, size_t count, bool existed)
{
    std::string reason = error == kFileIncomplete ? "no room for all " + std::to_string(count) + " bytes"
                                                  : Reason(path, error);
    return path + ": cannot write: " + reason + FailedSaveLeftText(existed);
}

// Whether the file (where a link points) is there before the save.
bool Existing(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

}  // namespace

void Complain(const std::string& message)
{
    fflush(stdout);
    // A file name or the words of a table could hold bytes a terminal acts on.
    fprintf(stderr, "%s: %s\n", kProgramName, Printable(message).c_str());
}

void Fail(int exitCode, const std::string& message)
{
    Complain(message);
    exit(exitCode);
}

void ReadLayoutOrFail(const std::string& path, uint8_t* image)
{
    uint16_t error;
    switch (ReadLayoutFile(path.c_str(), LayoutOpen::ForReading, image, &error)) {
    case LayoutOutcome::Done:
        return;
    case LayoutOutcome::CannotOpen:
        Fail(kExitCannotOpen, path + ": cannot open: " + Reason(path, error));
    case LayoutOutcome::TooShort:
        Fail(kExitShortLayout, path + ": shorter than 479 bytes, not a layout file");
    case LayoutOutcome::BadSignature:
        Fail(kExitNotLayout, path + ": not a layout file (it does not begin with \"ZUVKBD\")");
    case LayoutOutcome::Failed:
    case LayoutOutcome::NoRoom:
        break;
    }
    Fail(kExitIoFailed, path + ": cannot read: " + strerror(error));
}

void WriteLayoutOrFail(const std::string& path, const uint8_t* image)
{
    bool existed = Existing(path);
    uint16_t error;
    LayoutOutcome outcome = WriteLayoutFile(path.c_str(), image, &error);
    if (outcome == LayoutOutcome::NoRoom) error = kFileIncomplete;
    if (outcome != LayoutOutcome::Done) Fail(kExitIoFailed, WritingFault(path, error, kLayoutBytes, existed));
}

std::string WriteExport(const std::string& path, const std::string& text, int newFileMode)
{
    bool existed = Existing(path);
    uint16_t error = FileSaveWholeBytes(path.c_str(), text.data(), text.size(), newFileMode);
    return error == 0 ? "" : WritingFault(path, error, text.size(), existed);
}

void WriteExportOrFail(const std::string& path, const std::string& text, int newFileMode)
{
    std::string fault = WriteExport(path, text, newFileMode);
    if (!fault.empty()) Fail(kExitIoFailed, fault);
}

}  // namespace zuv
