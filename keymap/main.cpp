// zuvkeymap: a ZUV layout file as an XKB symbols file, a console keymap or a
// readable table, and the layout file made back from such a table.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "keymap/characters.h"
#include "keymap/console_export.h"
#include "keymap/exit_codes.h"
#include "keymap/layout_access.h"
#include "keymap/text_form.h"
#include "keymap/xkb_export.h"
#include "keymap/xkb_install.h"
#include "layout/layout_file.h"
#include "platform/posix/layout_location.h"
#include "platform/posix/version.h"

namespace {

using namespace zuv;

// Far more than any table of 47 keys with comments; a device such as
// /dev/zero must not fill the memory.
const size_t kMaxTableBytes = 1 << 20;

const char kUsageEnd[] =
    "FILE.KBD defaults to ZUV.KBD in the current folder, or else to your own layout,\n"
    "$XDG_CONFIG_HOME/zuv/ZUV.KBD (~/.config/zuv/ZUV.KBD), which zuvkbd makes, or\n"
    "else to the installed default layout. An export goes to standard output, or\n"
    "with -o to the file OUT, which is written only when it is whole.\n";

// Every usage line, from the table of commands below.
std::string Usage();

// The wrong word named in one line, then the usage.
[[noreturn]] void UsageFault(const std::string& why)
{
    Complain(why);
    fputs(Usage().c_str(), stderr);
    exit(kExitUsage);
}

void Output(const std::string& text)
{
    fwrite(text.data(), 1, text.size(), stdout);
    if (fflush(stdout) != 0 || ferror(stdout)) Fail(kExitIoFailed, std::string("standard output: ") + strerror(errno));
}

std::string ReadTableOrFail(const std::string& path, const std::string& outPath)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) Fail(kExitCannotOpen, path + ": cannot open: " + strerror(errno));
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
        if (text.size() > kMaxTableBytes)
            Fail(kExitBadTable, path + ": larger than 1 MiB, not a table; " + outPath + " not written");
    }
    if (ferror(file)) Fail(kExitIoFailed, path + ": cannot read: " + strerror(errno));
    fclose(file);
    return text;
}

// The file name for the outputs' opening comment, where a newline would end
// the comment and make the rest of the name a line of the output, and which
// import reads back: control characters and bytes that are no UTF-8 as \xNN.
std::string CommentName(const std::string& path)
{
    return Printable(path);
}

// FILE.KBD when none is named: the editor's, or else the installed default
// layout, as zuvkbd would make the user's own of it, said in one line.
std::string LayoutOrDefault()
{
    std::string path = LayoutWhenNoneNamed();
    struct stat status;
    if (path == kLayoutInCurrentFolder || lstat(path.c_str(), &status) == 0 || errno != ENOENT) return path;
    std::string installed = InstalledLayoutPath();
    fflush(stdout);
    fprintf(stderr, "%s: no layout of yours at %s; using the installed default layout %s\n", kProgramName,
            Printable(path).c_str(), Printable(installed).c_str());
    return installed;
}

// An export's text of a layout image, the layout file named in its opening comment.
using Exporter = std::string (*)(const uint8_t* image, const std::string& sourceName);

struct Command {
    const char* name;
    // What follows the name in its usage line, nullptr when another's line shows it.
    const char* usage;
    // Runs the command on the words after its name and gives the exit code.
    int (*run)(const Command& command, int count, char** words);
    Exporter exporter;  // for an export, what it makes
};

// import TABLE OUT.KBD
int Import(const Command&, int count, char** words)
{
    if (count != 2) UsageFault("import needs a table and a layout file, and nothing else");
    std::string tablePath = words[0];
    std::string outPath = words[1];
    std::string table = ReadTableOrFail(tablePath, outPath);
    uint8_t image[kLayoutBytes];
    TableFault fault;
    if (!LayoutFromText(table, image, &fault)) {
        std::string where = tablePath + ":" + std::to_string(fault.line > 0 ? fault.line : 1) + ": ";
        if (!fault.key.empty()) where += fault.key + ": ";
        Fail(kExitBadTable, where + fault.reason + "; " + outPath + " not written");
    }
    WriteLayoutOrFail(outPath, image);
    return kExitDone;
}

// An export: [-o OUT] [FILE.KBD], in either order.
int Export(const Command& command, int count, char** words)
{
    std::string layoutPath;
    std::string outPath;
    bool layoutNamed = false;
    for (int i = 0; i < count; ++i) {
        std::string word = words[i];
        if (word == "-o") {
            if (!outPath.empty()) UsageFault("-o given twice");
            if (i + 1 == count || words[i + 1][0] == 0) UsageFault("-o needs a file name");
            outPath = words[++i];
        } else {
            if (layoutNamed) UsageFault(word + ": one layout file only");
            layoutPath = word;
            layoutNamed = true;
        }
    }
    if (!layoutNamed) layoutPath = LayoutOrDefault();
    uint8_t image[kLayoutBytes];
    ReadLayoutOrFail(layoutPath, image);
    std::string text = command.exporter(image, CommentName(layoutPath));
    if (outPath.empty()) Output(text);
    else WriteExportOrFail(outPath, text);
    return kExitDone;
}

// --system first: for every user rather than for this one. Takes it off the words.
bool EveryUser(int* count, char*** words)
{
    if (*count == 0 || strcmp((*words)[0], "--system") != 0) return false;
    --*count;
    ++*words;
    return true;
}

// install [--system] [FILE.KBD]
int Install(const Command&, int count, char** words)
{
    bool everyUser = EveryUser(&count, &words);
    if (count > 1) UsageFault(std::string(words[1]) + ": one layout file only");
    std::string folder = XkbInstallFolder(everyUser);
    std::string path = count == 1 ? words[0] : LayoutOrDefault();
    uint8_t image[kLayoutBytes];
    ReadLayoutOrFail(path, image);
    return InstallXkbLayout(folder, XkbSymbols(image, CommentName(path)));
}

// uninstall [--system]
int Uninstall(const Command&, int count, char** words)
{
    bool everyUser = EveryUser(&count, &words);
    if (count > 0) UsageFault(std::string(words[0]) + ": uninstall takes no layout file");
    return UninstallXkbLayout(XkbInstallFolder(everyUser));
}

int Help(const Command& command, int count, char** words)
{
    if (count > 0) UsageFault(std::string(words[0]) + ": " + command.name + " stands alone");
    Output(Usage());
    return kExitDone;
}

int Version(const Command& command, int count, char** words)
{
    if (count > 0) UsageFault(std::string(words[0]) + ": " + command.name + " stands alone");
    Output(std::string(kProgramName) + " (ZUV utilities) " + kZuvVersion + "\n");
    return kExitDone;
}

// In the order of the usage.
const Command kCommands[] = {
    {"xkb", " [-o OUT] [FILE.KBD]      XKB symbols file", Export, XkbSymbols},
    {"console", " [-o OUT] [FILE.KBD]  Linux console keymap (loadkeys)", Export, ConsoleKeymap},
    {"text", " [-o OUT] [FILE.KBD]     the layout as a table", Export, LayoutText},
    {"import", " TABLE OUT.KBD         the layout file made from a table", Import, nullptr},
    {"install", " [--system] [FILE.KBD]  the XKB layout zuv where libxkbcommon reads it", Install, nullptr},
    {"uninstall", " [--system]           that layout taken away again", Uninstall, nullptr},
    {"--help", " | --version", Help, nullptr},
    {"--version", nullptr, Version, nullptr},
};

std::string Usage()
{
    std::string text;
    for (const Command& command : kCommands) {
        if (command.usage == nullptr) continue;
        text += std::string(text.empty() ? "usage: " : "       ") + kProgramName + " " + command.name;
        text += std::string(command.usage) + "\n";
    }
    return text + kUsageEnd;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) UsageFault("no command given");
    for (const Command& command : kCommands)
        if (strcmp(argv[1], command.name) == 0) return command.run(command, argc - 2, argv + 2);
    UsageFault(std::string(argv[1]) + ": no such command");
}
