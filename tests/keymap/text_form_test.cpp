// zuvkeymap text and import: the table of a layout, the layout made back
// from it byte for byte, bad tables refused; and how every command takes a
// layout file the editor would refuse.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/keymap/keymap_run.h"

namespace {

const size_t kLayoutBytes = 479;
const size_t kRecordBytes = 10;
const size_t kRecords = 47;

std::string Record(const std::string& image, size_t r) { return image.substr(9 + r * kRecordBytes, kRecordBytes); }

std::string ReversedRecords(const std::string& image)
{
    std::string out = image.substr(0, 9);
    for (size_t r = kRecords; r-- > 0;) out += Record(image, r);
    return out;
}

// Odd bytes wherever the editor does not look.
std::string UnusualReservedBytes(const std::string& image)
{
    std::string out = image;
    out[6] = '\x00';
    out[7] = '\xFF';
    out[8] = '\x7F';
    for (size_t r = 0; r < kRecords; ++r) {
        size_t at = 9 + r * kRecordBytes;
        out[at + 1] = static_cast<char>(0xFF - r);
        out[at + 8] = static_cast<char>((out[at + 8] & 3) | (r * 4));
        out[at + 9] = static_cast<char>(r * 5 + 0x80);
    }
    return out;
}

// The six characters of the records run through all 256 codes.
std::string EveryCharacterCode(const std::string& image)
{
    std::string out = image;
    for (size_t r = 0; r < kRecords; ++r)
        for (size_t i = 0; i < 6; ++i) out[9 + r * kRecordBytes + 2 + i] = static_cast<char>((r * 6 + i) % 256);
    return out;
}

class KeymapText : public ::testing::Test {
protected:
    void SetUp() override { folder = MakeTempFolder(); }
    void TearDown() override { RemoveFolder(folder); }
    std::string Path(const std::string& name) { return folder + "/" + name; }
    std::string folder;
};

TEST_F(KeymapText, DefaultLayoutLines)
{
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    CommandResult result = RunKeymap(folder, {"text"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < result.output.size()) {
        size_t end = result.output.find('\n', start);
        lines.push_back(result.output.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 6u + 1u + 47u);
    EXPECT_EQ(lines[6], "header 00 00 00");
    EXPECT_EQ(lines[7], u8"key '`' 60 normal '`' 60 '~' 7E russian 'ё' F1 'Ё' F0 frame '`' 60 '~' 7E "
                        u8"caps normal:no russian:yes reserved 00 00 flags 00");
    EXPECT_EQ(lines[7 + 13], u8"key 'q' 71 normal 'q' 71 'Q' 51 russian 'й' A9 'Й' 89 frame '┌' DA '╔' C9 "
                             u8"caps normal:yes russian:yes reserved 00 00 flags 00");
    EXPECT_EQ(lines[7 + 45], u8"key '/' 2F normal '/' 2F '?' 3F russian '.' 2E ',' 2C frame '/' 2F '?' 3F "
                             u8"caps normal:no russian:no reserved 00 00 flags 00");
}

TEST_F(KeymapText, GlyphsOfControlCodesAndOtherBytes)
{
    std::string image = ShippedLayout();
    // Record 1 (`): 00h, 01h, 20h, 27h (a quote), 7Fh, FFh; switches off; odd bits.
    const char kOdd[] = {'`', '\x5A', '\x00', '\x01', '\x20', '\x27', '\x7F', '\xFF', '\xA4', '\xC3'};
    image.replace(9, kRecordBytes, kOdd, kRecordBytes);
    WriteFileBytes(Path("odd.kbd"), image);
    CommandResult result = RunKeymap(folder, {"text", "odd.kbd"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.output.find(u8"\nkey '`' 60 normal ' ' 00 '☺' 01 russian ' ' 20 ''' 27 frame '⌂' 7F "
                                 u8"'\xC2\xA0' FF caps normal:no russian:no reserved 5A C3 flags A4\n"),
              std::string::npos)
        << result.output;
}

TEST_F(KeymapText, RoundTripsByteForByte)
{
    std::string shipped = ShippedLayout();
    std::string longer = shipped + std::string(521, 'x');
    struct Case {
        const char* name;
        std::string layout;
        std::string expected;
    } cases[] = {
        {"default layout", shipped, shipped},
        {"records in another order", ReversedRecords(SampleLayout()), ReversedRecords(SampleLayout())},
        {"unusual reserved bytes", UnusualReservedBytes(shipped), UnusualReservedBytes(shipped)},
        {"every character code", EveryCharacterCode(shipped), EveryCharacterCode(shipped)},
        {"1000-byte file: its first 479 bytes", longer, shipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(Path("in.kbd"), c.layout);
        CommandResult text = RunKeymap(folder, {"text", "in.kbd"});
        ASSERT_EQ(text.exitCode, 0) << text.errors;
        WriteFileBytes(Path("table.txt"), text.output);
        CommandResult import = RunKeymap(folder, {"import", "table.txt", "out.kbd"});
        ASSERT_EQ(import.exitCode, 0) << import.errors;
        EXPECT_EQ(import.output, "");
        EXPECT_EQ(import.errors, "");
        std::string written = ReadFileBytes(Path("out.kbd"));
        ASSERT_EQ(written.size(), kLayoutBytes);
        EXPECT_EQ(written, c.expected);
    }
}

TEST_F(KeymapText, TableEditedByHandIsTaken)
{
    // Blank lines, comments, CR LF line ends, lower-case hex, several blanks.
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    std::string table = RunKeymap(folder, {"text"}).output;
    std::string edited;
    for (size_t start = 0; start < table.size();) {
        size_t end = table.find('\n', start);
        edited += table.substr(start, end - start) + "\r\n\r\n# a note\r\n";
        start = end + 1;
    }
    std::string from = u8"russian 'й' A9";
    edited.replace(edited.find(from), from.size(), u8"russian   'ё'   f1");
    WriteFileBytes(Path("table.txt"), edited);
    CommandResult import = RunKeymap(folder, {"import", "table.txt", "out.kbd"});
    ASSERT_EQ(import.exitCode, 0) << import.errors;
    std::string expected = ShippedLayout();
    expected[9 + 13 * kRecordBytes + 4] = '\xF1';
    EXPECT_EQ(ReadFileBytes(Path("out.kbd")), expected);
}

// Line 7 is the header, line 8 + k the record of the k-th key (q: line 21).
TEST_F(KeymapText, BadTablesAreRefusedNamingLineAndKey)
{
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    const std::string table = RunKeymap(folder, {"text"}).output;
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string out = table;
        size_t at = out.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return out.replace(at, from.size(), to);
    };
    auto lineCut = [&](int line) {
        std::string out = table;
        size_t start = 0;
        for (int i = 1; i < line; ++i) start = out.find('\n', start) + 1;
        return out.erase(start, out.find('\n', start) + 1 - start);
    };
    std::string qLine = u8"key 'q' 71 normal 'q' 71 'Q' 51 russian 'й' A9 'Й' 89 frame '┌' DA '╔' C9 "
                        u8"caps normal:yes russian:yes reserved 00 00 flags 00\n";
    const std::string tail = "; out.kbd not written\n";
    struct Case {
        const char* name;
        std::string table;
        std::string message;
    } cases[] = {
        {"unknown key cap", replaced("key 'q' 71", "key 'Q' 51"),
         "t.txt:21: key 'Q': unknown key cap 51 (no key of the layout)"},
        {"repeated key cap", replaced("key 'w' 77", "key 'q' 71"),
         "t.txt:22: key 'q': repeated key (first on line 21)"},
        {"missing key", lineCut(21), "t.txt:53: key 'q': missing key (no line for it in the table)"},
        {"character without a CP866 code", replaced(u8"'й' A9", u8"'€' A9"),
         u8"t.txt:21: key 'q': character '€' (Russian lower case) has no code in code page 866"},
        {"bad hex byte", replaced(u8"'й' A9", u8"'й' AZ"),
         "t.txt:21: key 'q': bad hex byte \"AZ\" for the code of the Russian lower case"},
        {"hex of three digits", replaced("reserved 00 00 flags 00\nkey 'w'", "reserved 000 00 flags 00\nkey 'w'"),
         "t.txt:21: key 'q': bad hex byte \"000\" for reserved byte 1"},
        {"glyph and code disagree", replaced(u8"'й' A9", u8"'й' AA"),
         u8"t.txt:21: key 'q': character 'й' (Russian lower case) is not code AA (that is 'к')"},
        {"missing character", replaced(u8"'й' A9 'Й' 89 frame", u8"'й' A9 frame"),
         u8"t.txt:21: key 'q': expected a character in quotes for Russian upper case, found \"frame\""},
        {"missing fields at the end", replaced(qLine, u8"key 'q' 71 normal 'q' 71 'Q' 51 russian 'й' A9\n"),
         "t.txt:21: key 'q': missing field: Russian upper case"},
        {"missing mode word", replaced(u8"'Q' 51 russian", u8"'Q' 51"),
         u8"t.txt:21: key 'q': expected \"russian\", found \"'й'\""},
        {"switch not a word", replaced("caps normal:yes russian:yes reserved 00 00 flags 00\nkey 'w'",
                                       "caps normal:maybe russian:yes reserved 00 00 flags 00\nkey 'w'"),
         "t.txt:21: key 'q': expected normal:yes or normal:no, found \"normal:maybe\""},
        {"switch bits in the flags", replaced("reserved 00 00 flags 00\nkey 'w'", "reserved 00 00 flags 01\nkey 'w'"),
         "t.txt:21: key 'q': flags 01 hold a Caps Lock switch bit (01 or 02); give the switches as words"},
        {"more after the flags", replaced("reserved 00 00 flags 00\nkey 'w'", "reserved 00 00 flags 00 00\nkey 'w'"),
         "t.txt:21: key 'q': unexpected \"00\" after the flags"},
        {"no header", lineCut(7), "t.txt:53: no header line"},
        {"two headers", replaced("header 00 00 00\n", "header 00 00 00\nheader 00 00 00\n"),
         "t.txt:8: a second header line (the first is line 7)"},
        {"short header", replaced("header 00 00 00\n", "header 00 00\n"),
         "t.txt:7: missing field: header byte 8"},
        {"line of another kind", replaced("key 'w' 77", "kex 'w' 77"),
         "t.txt:22: a line of neither header nor key: \"kex\""},
        {"empty table", "", "t.txt:1: no header line"},
        {"NUL byte", replaced("header 00 00 00\n", std::string("header 00 00 00\0\n", 17)),
         "t.txt:7: control byte 00 in the line (not a text table)"},
        {"escape sequence", replaced("key 'w' 77", "kex\x1B]0;x\x07 'w' 77"),
         "t.txt:22: control byte 1B in the line (not a text table)"},
    };
    const std::string kept = "the old file, which must stay";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(Path("t.txt"), c.table);
        WriteFileBytes(Path("out.kbd"), kept);
        CommandResult result = RunKeymap(folder, {"import", "t.txt", "out.kbd"});
        EXPECT_EQ(result.exitCode, 5);
        EXPECT_EQ(result.errors, "zuvkeymap: " + c.message + tail);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(ReadFileBytes(Path("out.kbd")), kept);
    }
}

// A table read from a pipe is taken; an endless device is refused, not read
// until the memory runs out.
TEST_F(KeymapText, TablesThatAreNoPlainFiles)
{
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    WriteFileBytes(Path("t.txt"), RunKeymap(folder, {"text"}).output);
    CommandResult piped = RunCommand(
        folder, {"sh", "-c", "cat t.txt | " + std::string(ZUV_BUILD_DIR) + "/zuvkeymap import /dev/stdin out.kbd"});
    EXPECT_EQ(piped.exitCode, 0) << piped.errors;
    EXPECT_EQ(ReadFileBytes(Path("out.kbd")), ShippedLayout());
    CommandResult endless = RunKeymap(folder, {"import", "/dev/zero", "zero.kbd"});
    EXPECT_EQ(endless.exitCode, 5);
    EXPECT_EQ(endless.errors, "zuvkeymap: /dev/zero: larger than 1 MiB, not a table; zero.kbd not written\n");
    struct stat status;
    EXPECT_NE(stat(Path("zero.kbd").c_str(), &status), 0);
}

TEST_F(KeymapText, ImportThatCannotWriteLeavesNothing)
{
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    WriteFileBytes(Path("t.txt"), RunKeymap(folder, {"text"}).output);
    CommandResult result = RunKeymap(folder, {"import", "t.txt", "no-such-folder/out.kbd"});
    EXPECT_EQ(result.exitCode, 6);
    EXPECT_EQ(result.errors,
              "zuvkeymap: no-such-folder/out.kbd: cannot write: No such file or directory; the file is unchanged\n");
    CommandResult missing = RunKeymap(folder, {"import", "none.txt", "out.kbd"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.errors, "zuvkeymap: none.txt: cannot open: No such file or directory\n");
}

TEST_F(KeymapText, LayoutFilesTheEditorRefusesAreRefused)
{
    std::string shipped = ShippedLayout();
    std::string lowerSignature = shipped;
    lowerSignature.replace(0, 6, "zuvkbd");
    mkdir(Path("folder.kbd").c_str(), 0755);
    mkfifo(Path("fifo.kbd").c_str(), 0644);
    // Without ZUV.KBD here the default is the user's own layout.
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    struct Case {
        const char* name;
        const char* file;  // nullptr: the default name
        std::string bytes;
        bool make;
        int exitCode;
        std::string message;
    } cases[] = {
        {"no file, default name", nullptr, "", false, 1,
         "zuvkeymap: " + Path("config") + "/zuv/ZUV.KBD: cannot open: No such file or directory\n"},
        {"no file", "none.kbd", "", false, 1, "zuvkeymap: none.kbd: cannot open: No such file or directory\n"},
        {"a folder", "folder.kbd", "", false, 1, "zuvkeymap: folder.kbd: cannot open: Is a directory\n"},
        {"a FIFO", "fifo.kbd", "", false, 1,
         "zuvkeymap: fifo.kbd: cannot open: not a regular file (a FIFO or a device is no layout)\n"},
        {"a device", "/dev/null", "", false, 1,
         "zuvkeymap: /dev/null: cannot open: not a regular file (a FIFO or a device is no layout)\n"},
        {"478 bytes", "short.kbd", shipped.substr(0, 478), true, 4,
         "zuvkeymap: short.kbd: shorter than 479 bytes, not a layout file\n"},
        {"empty", "empty.kbd", "", true, 4, "zuvkeymap: empty.kbd: shorter than 479 bytes, not a layout file\n"},
        {"signature in lower case", "lower.kbd", lowerSignature, true, 3,
         "zuvkeymap: lower.kbd: not a layout file (it does not begin with \"ZUVKBD\")\n"},
    };
    for (const char* command : {"xkb", "console", "text"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + ": " + c.name);
            if (c.make) WriteFileBytes(Path(c.file), c.bytes);
            std::vector<std::string> words = {command};
            if (c.file) words.push_back(c.file);
            CommandResult result = RunKeymap(folder, words);
            EXPECT_EQ(result.exitCode, c.exitCode);
            EXPECT_EQ(result.errors, c.message);
            EXPECT_EQ(result.output, "");
        }
    unsetenv("XDG_CONFIG_HOME");
}

// The name goes into a comment line; a newline in it must not end the comment.
TEST_F(KeymapText, FileNameWithANewlineStaysInTheComment)
{
    const std::string name = "x\nkeycode 28 = U+0041.kbd";
    WriteFileBytes(Path(name), ShippedLayout());
    struct Case {
        const char* command;
        std::string firstLine;
    } cases[] = {
        {"text", "# The ZUV keyboard layout x?keycode 28 = U+0041.kbd, written by zuvkeymap text;\n"},
        {"xkb", "// The ZUV keyboard layout x?keycode 28 = U+0041.kbd, written by zuvkeymap.\n"},
        {"console",
         "# The ZUV keyboard layout x?keycode 28 = U+0041.kbd for the Linux console, written by zuvkeymap.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CommandResult result = RunKeymap(folder, {c.command, name});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output.substr(0, result.output.find('\n') + 1), c.firstLine);
    }
    WriteFileBytes(Path("t.txt"), RunKeymap(folder, {"text", name}).output);
    CommandResult back = RunKeymap(folder, {"import", "t.txt", "back.kbd"});
    EXPECT_EQ(back.exitCode, 0) << back.errors;
    EXPECT_EQ(ReadFileBytes(Path("back.kbd")), ShippedLayout());
}

TEST_F(KeymapText, ReadOnlyLayoutIsRefusedAsByTheEditor)
{
    WriteFileBytes(Path("ro.kbd"), ShippedLayout());
    chmod(Path("ro.kbd").c_str(), 0444);
    CommandResult result = RunKeymap(folder, {"xkb", "ro.kbd"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, "zuvkeymap: ro.kbd: cannot open: read-only file (layouts are opened for reading and writing)\n");
}

TEST_F(KeymapText, CommandLineAndOutputFaults)
{
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
             {}, {"svg"}, {"xkb", "a.kbd", "b.kbd"}, {"import", "t.txt"}}) {
        CommandResult result = RunKeymap(folder, words);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.errors.substr(0, 22), "usage: zuvkeymap xkb [");
    }
    CommandResult full = RunCommand(folder, {"sh", "-c", std::string(ZUV_BUILD_DIR) + "/zuvkeymap text > /dev/full"});
    EXPECT_EQ(full.exitCode, 6);
    EXPECT_EQ(full.errors, "zuvkeymap: standard output: No space left on device\n");
}

}  // namespace
