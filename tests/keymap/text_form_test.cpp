// zuvkeymap text and import: the table of a layout, the layout made back
// from it byte for byte, bad tables refused; and how every command takes a
// layout file the editor would refuse.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/keymap/keymap_run.h"

namespace {

// Runs the built zuvkeymap as a child process and compares its exit code, its two outputs and the
// files it leaves. Layout images are made or bent in memory, written into the fixture's folder,
// turned into a table by text and back into bytes by import, so a round trip checks both commands
// at once. The remaining tests feed in bad tables, unusable files, odd names and wrong command
// lines. Expected messages are compared in full, so a change to a message, the table format or the
// usage text must be made here too.
const size_t kLayoutBytes = 479;
// A record is the key cap (byte 0), a reserved byte (1), six characters (2 to 7: normal, Russian
// and frame, lower before upper case), the flags (8) and a second reserved byte (9). The offsets
// added to 9 + r * 10 in the tests rest on this order.
const size_t kRecordBytes = 10;
// With the 9 bytes before the records, the 6 of the signature and 3 header bytes, this gives the
// file size: 9 + 47 * 10 = 479.
const size_t kRecords = 47;

// r counts from 0, so record 13 starts at byte 139. Messages of the program that name a table line
// count differently, from 1 and with the comment lines included.
std::string Record(const std::string& image, size_t r) { return image.substr(9 + r * kRecordBytes, kRecordBytes); }

std::string ReversedRecords(const std::string& image)
{
    std::string out = image.substr(0, 9);
    // r is unsigned, so the test comes before the decrement: the body sees 46 down to 0 and the
    // loop ends without ever using a wrapped value.
    for (size_t r = kRecords; r-- > 0;) out += Record(image, r);
    return out;
}

// Odd bytes wherever the editor does not look.
std::string UnusualReservedBytes(const std::string& image)
{
    std::string out = image;
    // Bytes 6 to 8 are the header bytes behind the signature; the table shows them in its header
    // line.
    out[6] = '\x00';
    out[7] = '\xFF';
    out[8] = '\x7F';
    for (size_t r = 0; r < kRecords; ++r) {
        size_t at = 9 + r * kRecordBytes;
        // Each record gets values of its own, here FFh down to D1h, so a reserved byte that import
        // put into the wrong record would show in the comparison.
        out[at + 1] = static_cast<char>(0xFF - r);
        // Bits 0 and 1 are the Caps Lock switches and keep their values. r * 4 leaves those two
        // bits clear and fills the upper six: record 46 gets B8h beside its switches.
        out[at + 8] = static_cast<char>((out[at + 8] & 3) | (r * 4));
        // Wraps past FFh for the later records: record 46 gives 230 + 128 = 358, stored as 66h.
        out[at + 9] = static_cast<char>(r * 5 + 0x80);
    }
    return out;
}

// The six characters of the records run through all 256 codes.
std::string EveryCharacterCode(const std::string& image)
{
    std::string out = image;
    // 47 * 6 is 282, so all 256 codes occur and the first 26 come a second time: record 42 holds
    // FCh to FFh, then 00h and 01h. The key caps stay as they were, so every key still has its
    // record.
    for (size_t r = 0; r < kRecords; ++r)
        for (size_t i = 0; i < 6; ++i) out[9 + r * kRecordBytes + 2 + i] = static_cast<char>((r * 6 + i) % 256);
    return out;
}

// Each test gets a folder of its own, which is also the working folder of the commands it runs. A
// command is therefore given bare names such as out.kbd, and the messages show those bare names,
// while the test itself reaches the same file through Path.
class KeymapText : public ::testing::Test {
protected:
    void SetUp() override { folder = MakeTempFolder(); }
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
    // Start moves to just behind each newline, so the newline that ends the output adds no empty
    // last line and the count below is exact.
    while (start < result.output.size()) {
        size_t end = result.output.find('\n', start);
        lines.push_back(result.output.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 6u + 1u + 47u);
    EXPECT_EQ(lines[6], "header 00 00 00");
    // The codes are code page 866 while the characters in quotes are UTF-8, so ё stands beside F1.
    // This key has the same pair in frame drawing as in normal, and its Caps Lock switch is set
    // for Russian only.
    EXPECT_EQ(lines[7], u8"key '`' 60 normal '`' 60 '~' 7E russian 'ё' F1 'Ё' F0 frame '`' 60 '~' 7E "
                        u8"caps normal:no russian:yes reserved 00 00 flags 00");
    EXPECT_EQ(lines[7 + 13], u8"key 'q' 71 normal 'q' 71 'Q' 51 russian 'й' A9 'Й' 89 frame '┌' DA '╔' C9 "
                             u8"caps normal:yes russian:yes reserved 00 00 flags 00");
    EXPECT_EQ(lines[7 + 45], u8"key '/' 2F normal '/' 2F '?' 3F russian '.' 2E ',' 2C frame '/' 2F '?' 3F "
                             u8"caps normal:no russian:no reserved 00 00 flags 00");
}

TEST_F(KeymapText, GlyphsOfControlCodesAndOtherBytes)
{
    // Codes without a printable character still need something between the quotes. 00h and 20h
    // both show as a blank and only the hex tells them apart, a quote stands unescaped between
    // quotes, and FFh is the no-break space, C2 A0 in UTF-8. Import has to accept these same
    // forms.
    std::string image = ShippedLayout();
    // Record 1 (`): 00h, 01h, 20h, 27h (a quote), 7Fh, FFh; switches off; odd bits.
    const char kOdd[] = {'`', '\x5A', '\x00', '\x01', '\x20', '\x27', '\x7F', '\xFF', '\xA4', '\xC3'};
    // The length is passed because the record holds a 00h, at which a plain C string would end.
    // The flags A4h are 10100100 in binary: both switch bits are clear, hence the two no's, and
    // the table still prints the whole byte.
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
    // 479 + 521 = 1000 bytes. What follows the last record is no part of the layout, so it must
    // neither be refused nor come back.
    std::string longer = shipped + std::string(521, 'x');
    // The expected bytes are kept apart from the input because the 1000-byte file comes back
    // shorter than it went in. The reversed layout shows that records keep their order in the file
    // and are not sorted by key on the way through the table.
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
        // All cases write the same out.kbd. The exit code is asserted first, so a failed import
        // ends the test before the file of the case before it could be compared.
        CommandResult import = RunKeymap(folder, {"import", "table.txt", "out.kbd"});
        ASSERT_EQ(import.exitCode, 0) << import.errors;
        EXPECT_EQ(import.output, "");
        EXPECT_EQ(import.errors, "");
        std::string written = ReadFileBytes(Path("out.kbd"));
        // The length is asserted ahead of the bytes, so an import that carried the 521 extra bytes
        // along would stop here.
        ASSERT_EQ(written.size(), kLayoutBytes);
        EXPECT_EQ(written, c.expected);
    }
}

// layouts/ZUV.KBD is made from layouts/zuv.txt (make layout).
TEST_F(KeymapText, ShippedLayoutIsWhatImportMakesOfItsTable)
{
    // The table is the source of the shipped layout: a change to either of the two alone fails
    // here until they are made to agree again.
    CommandResult import = RunKeymap(folder, {"import", std::string(ZUV_SOURCE_DIR) + "/layouts/zuv.txt", "out.kbd"});
    ASSERT_EQ(import.exitCode, 0) << import.errors;
    EXPECT_EQ(ReadFileBytes(Path("out.kbd")), ShippedLayout()) << "layouts/ZUV.KBD differs from its table: make layout";
}

// Records the editor never shows, a second q and a cap of no key, are unused
// lines; the keys they leave out have no line.
TEST_F(KeymapText, RecordsTheEditorNeverShowsAreUnusedLines)
{
    std::string image = ShippedLayout();
    // SampleRecord serves as the byte offset of a record, whose first byte is the cap. Only the
    // cap changes, so the record keeps the characters of w, and these show up again in the unused
    // 'q' line below.
    image[SampleRecord('w')] = 'q';
    // 9Bh is Ы in code page 866, a character that is no key's cap. This record is unused for its
    // cap and the one above for repeating a key; both get the same kind of line.
    image[SampleRecord('e')] = '\x9B';
    WriteFileBytes(Path("odd.kbd"), image);
    CommandResult text = RunKeymap(folder, {"text", "odd.kbd"});
    ASSERT_EQ(text.exitCode, 0) << text.errors;
    EXPECT_NE(text.output.find(u8"\nkey 'q' 71 normal 'q' 71 'Q' 51 russian 'й' A9 "), std::string::npos);
    EXPECT_NE(text.output.find(u8"\nunused 'q' 71 normal 'w' 77 'W' 57 russian 'ц' E6 'Ц' 96 frame '┬' C2 '╦' CB "
                               u8"caps normal:yes russian:yes reserved 00 00 flags 00\n"),
              std::string::npos)
        << text.output;
    EXPECT_NE(text.output.find(u8"\nunused 'Ы' 9B normal 'e' 65 "), std::string::npos) << text.output;
    EXPECT_EQ(text.output.find("key 'w'"), std::string::npos);
    WriteFileBytes(Path("table.txt"), text.output);
    CommandResult import = RunKeymap(folder, {"import", "table.txt", "out.kbd"});
    ASSERT_EQ(import.exitCode, 0) << import.errors;
    // Two keys have no line in this table and import takes it all the same, since the unused lines
    // bring it to 47 records. A table that is short of records is refused instead, as the missing
    // key cases show.
    EXPECT_EQ(ReadFileBytes(Path("out.kbd")), image);
}

// Every layout the editor opens (479 bytes after the signature, whatever
// they are) has a table that import makes back into it, byte for byte. In
// batches of their own seeds, which the test runner runs side by side.
class RandomLayouts : public KeymapText, public ::testing::WithParamInterface<int> {};

// With 8 seeds of 20 layouts this makes 160 round trips. The ASSERTs stop a batch at its first bad
// layout, which leaves that layout and its table in the folder's files.
TEST_P(RandomLayouts, RoundTrip)
{
    // The seed is fixed for each batch, so a layout that fails comes up again in the next run
    // under the same batch and number.
    std::mt19937 random(20261221 + GetParam());
    const int kLayouts = 20;
    for (int n = 0; n < kLayouts; ++n) {
        // The signature is the one part that cannot be random, as a file without it is refused.
        // The 473 bytes behind it can hold anything, header, reserved and flag bytes included.
        std::string image = "ZUVKBD";
        for (size_t i = 6; i < kLayoutBytes; ++i) image.push_back(static_cast<char>(random() & 0xFF));
        // Most records keep a key's cap, in some order, so that some layouts
        // have every key and others repeat or lose one.
        if (n % 3 != 0) {
            std::string caps = kKeyCaps;
            std::shuffle(caps.begin(), caps.end(), random);
            // n % 3 chooses the kind of layout. At 0 the caps stay random bytes, so many records
            // belong to no key; at 1 every key has exactly one record, in shuffled order; at 2
            // about one record in sixteen draws a cap anew, which may repeat one key and lose
            // another.
            for (size_t r = 0; r < kRecords; ++r)
                if (random() % 16 != 0 || n % 3 == 1) image[9 + r * kRecordBytes] = caps[r];
                else image[9 + r * kRecordBytes] = caps[random() % kRecords];
        }
        SCOPED_TRACE("layout " + std::to_string(n));
        WriteFileBytes(Path("in.kbd"), image);
        CommandResult text = RunKeymap(folder, {"text", "-o", "table.txt", "in.kbd"});
        ASSERT_EQ(text.exitCode, 0) << text.errors;
        CommandResult import = RunKeymap(folder, {"import", "table.txt", "out.kbd"});
        // The table is added to the failure message because import names a line of it.
        ASSERT_EQ(import.exitCode, 0) << import.errors << ReadFileBytes(Path("table.txt"));
        ASSERT_EQ(ReadFileBytes(Path("out.kbd")), image);
    }
}

// GetParam runs from 0 to 7, the end of Range being left out. A batch shares no files with
// another, since SetUp makes a folder for each, so they can run at the same time.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomLayouts, ::testing::Range(0, 8));

TEST_F(KeymapText, TableEditedByHandIsTaken)
{
    // Blank lines, comments, CR LF line ends, lower-case hex, several blanks.
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    std::string table = RunKeymap(folder, {"text"}).output;
    std::string edited;
    for (size_t start = 0; start < table.size();) {
        size_t end = table.find('\n', start);
        // Each table line gets a CR LF end, an empty line that also ends in CR LF, and a comment.
        // The CR must count as part of the line end: taken as text it would be a control byte, for
        // which import refuses a table.
        edited += table.substr(start, end - start) + "\r\n\r\n# a note\r\n";
        start = end + 1;
    }
    std::string from = u8"russian 'й' A9";
    // Character and code change together, as import refuses a pair that disagrees. The replacement
    // also tries three blanks in a row and a hex digit in lower case.
    edited.replace(edited.find(from), from.size(), u8"russian   'ё'   f1");
    WriteFileBytes(Path("table.txt"), edited);
    CommandResult import = RunKeymap(folder, {"import", "table.txt", "out.kbd"});
    ASSERT_EQ(import.exitCode, 0) << import.errors;
    std::string expected = ShippedLayout();
    // q is record 13 and the Russian lower case is byte 4 of a record, so byte 9 + 130 + 4 = 143
    // is the only one that differs from the shipped layout.
    expected[9 + 13 * kRecordBytes + 4] = '\xF1';
    EXPECT_EQ(ReadFileBytes(Path("out.kbd")), expected);
}

// Line 7 is the header, line 8 + k the record of the k-th key (q: line 21).
TEST_F(KeymapText, BadTablesAreRefusedNamingLineAndKey)
{
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    const std::string table = RunKeymap(folder, {"text"}).output;
    // Changes the first match only. Where the wanted text occurs in many lines, such as the
    // reserved bytes and flags, the cases let it run over the line end into "key 'w'", which pins
    // it to the line of q just before.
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
    // The whole line of q as text prints it. One case swaps it for a shorter line; another takes
    // it from byte 10 on, behind "key 'q' 71", and puts an unused cap in front to make a valid
    // 48th record.
    std::string qLine = u8"key 'q' 71 normal 'q' 71 'Q' 51 russian 'й' A9 'Й' 89 frame '┌' DA '╔' C9 "
                        u8"caps normal:yes russian:yes reserved 00 00 flags 00\n";
    const std::string tail = "; out.kbd not written\n";
    // The byte cases need care with literals: the length 17 keeps the NUL inside the string, and a
    // literal is split after \x9B so that the digits 31 do not join the escape. C0 9B and C1 B1
    // are overlong forms of Esc and q, and ED A0 80 is the surrogate D800h; a lax decoder would
    // let them through.
    struct Case {
        const char* name;
        std::string table;
        std::string message;
    } cases[] = {
        {"unknown key cap", replaced("key 'q' 71", "key 'Q' 51"),
         "t.txt:21: key 'Q': unknown key cap 51 (no key of the layout; a record of another cap is an unused line)"},
        {"repeated key cap", replaced("key 'w' 77", "key 'q' 71"),
         "t.txt:22: key 'q': repeated key (first on line 21; a later record of a key is an unused line)"},
        {"missing key", lineCut(21), "t.txt:53: key 'q': missing key (no line for it in the table)"},
        {"missing first key", lineCut(8), "t.txt:53: key '`': missing key (no line for it in the table)"},
        {"the first record of a key as unused", replaced("key 'q' 71", "unused 'q' 71"),
         "t.txt:21: unused 'q': a record of a key before its key line (the key's first record is its key line)"},
        {"a 48th record", table + "unused 'Q' 51" + qLine.substr(10),
         "t.txt:55: unused 'Q': a record more than the 47 of a layout"},
        {"no blank before the key cap's code", replaced("key 'q' 71", "key 'q'71"),
         "t.txt:21: key 'q': no blank between the character in quotes and the code of the key cap"},
        {"no blank before a code", replaced(u8"'й' A9", u8"'й'A9"),
         "t.txt:21: key 'q': no blank between the character in quotes and the code of the Russian lower case"},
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
         "t.txt:22: a line of neither header, key nor unused: \"kex\""},
        {"empty table", "", "t.txt:1: no header line"},
        {"NUL byte", replaced("header 00 00 00\n", std::string("header 00 00 00\0\n", 17)),
         "t.txt:7: control byte 00 in the line (not a text table)"},
        {"escape sequence", replaced("key 'w' 77", "kex\x1B]0;x\x07 'w' 77"),
         "t.txt:22: control byte 1B in the line (not a text table)"},
        {"DEL byte", replaced("key 'w' 77", "key 'w' 77\x7F"), "t.txt:22: control byte 7F in the line (not a text table)"},
        {"DEL in a comment", "# \x7F\n" + table, "t.txt:1: control byte 7F in the line (not a text table)"},
        {"overlong escape", replaced("key 'w' 77", "kex\xC0\x9B]0;x 'w' 77"),
         "t.txt:22: byte C0 is no UTF-8 character here (not a text table)"},
        {"overlong key cap", replaced("key 'q' 71", "key '\xC1\xB1' 71"),
         "t.txt:21: byte C1 is no UTF-8 character here (not a text table)"},
        {"surrogate", replaced(u8"'й' A9", "'\xED\xA0\x80' A9"),
         "t.txt:21: byte ED is no UTF-8 character here (not a text table)"},
        {"sequence cut short at the line end", replaced("flags 00\nkey 'w'", "flags 00\xD0\nkey 'w'"),
         "t.txt:21: byte D0 is no UTF-8 character here (not a text table)"},
        {"C1 control (CSI)", replaced("key 'w' 77", "kex\xC2\x9B" "31m 'w' 77"),
         "t.txt:22: control character U+009B in the line (not a text table)"},
    };
    const std::string kept = "the old file, which must stay";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(Path("t.txt"), c.table);
        // Written anew for each case, so a case that damaged the file cannot affect the next, and
        // the last check below shows that a refused table leaves an existing layout untouched.
        WriteFileBytes(Path("out.kbd"), kept);
        CommandResult result = RunKeymap(folder, {"import", "t.txt", "out.kbd"});
        EXPECT_EQ(result.exitCode, 5);
        // Compared whole, so exactly one fault is reported even where a change causes several:
        // with the line of q cut, for instance, only the missing key is named.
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
    // A pipe has no size to ask for beforehand, so the table has to be read until its end. The
    // shell is there only to build the pipe.
    CommandResult piped = RunCommand(
        folder, {"sh", "-c", "cat t.txt | " + std::string(ZUV_BUILD_DIR) + "/zuvkeymap import /dev/stdin out.kbd"});
    EXPECT_EQ(piped.exitCode, 0) << piped.errors;
    EXPECT_EQ(ReadFileBytes(Path("out.kbd")), ShippedLayout());
    // Every byte of this device is a NUL, which would also be refused as a control byte. The
    // expected message shows that the size limit speaks first.
    CommandResult endless = RunKeymap(folder, {"import", "/dev/zero", "zero.kbd"});
    EXPECT_EQ(endless.exitCode, 5);
    EXPECT_EQ(endless.errors, "zuvkeymap: /dev/zero: larger than 1 MiB, not a table; zero.kbd not written\n");
    // Checks that stat fails: no zero.kbd may exist, not even an empty one.
    struct stat status;
    EXPECT_NE(stat(Path("zero.kbd").c_str(), &status), 0);
}

TEST_F(KeymapText, ImportThatCannotWriteLeavesNothing)
{
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    WriteFileBytes(Path("t.txt"), RunKeymap(folder, {"text"}).output);
    // The table is good, so the fault lies in the output alone and gives code 6. A table that
    // cannot be opened gives code 1 below, and a bad one gives 5.
    CommandResult result = RunKeymap(folder, {"import", "t.txt", "no-such-folder/out.kbd"});
    EXPECT_EQ(result.exitCode, 6);
    EXPECT_EQ(result.errors,
              "zuvkeymap: no-such-folder/out.kbd: cannot write: No such file or directory; no file was made\n");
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
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would wait for ever.
    // The refusal has to come without such a wait, or the test hangs.
    mkfifo(Path("fifo.kbd").c_str(), 0644);
    // Without ZUV.KBD here the default is the user's own layout, and without
    // that the installed one, of which the build folder has none.
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    std::string build = ZUV_BUILD_DIR;
    // The installed layout is looked for beside the program's folder: for a program in
    // /x/build/host this gives /x/build/share/zuv/ZUV.KBD.
    std::string installed = build.substr(0, build.rfind('/')) + "/share/zuv/ZUV.KBD";
    // make is false where the file is missing on purpose, was made above or is a device. The
    // signature case has its full 479 bytes, so it gets past the length check, and its code 3 is
    // told apart from the 4 of a short file.
    struct Case {
        const char* name;
        const char* file;  // nullptr: the default name
        std::string bytes;
        bool make;
        int exitCode;
        std::string message;
    } cases[] = {
        {"no file, default name", nullptr, "", false, 1,
         "zuvkeymap: no layout of yours at " + Path("config") + "/zuv/ZUV.KBD; using the installed default layout " +
             installed + "\nzuvkeymap: " + installed + ": cannot open: No such file or directory\n"},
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
    // The three exporting commands must refuse a file with the same code and the same words, and
    // print nothing to standard output that could pass for an export.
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
    // The variable belongs to the whole test process and its children inherit it, so it must not
    // outlive this test. The loop above uses EXPECT, not ASSERT, so that this line is reached
    // after a failure too.
    unsetenv("XDG_CONFIG_HOME");
}

// A name in a message line reaches the terminal: its control characters and
// bytes that are no UTF-8 are written as \xNN, its letters as they are.
TEST_F(KeymapText, FileNamesInMessagesAreEscaped)
{
    // C2 9B is valid UTF-8 but encodes the control character U+009B, so it is escaped like the raw
    // bytes, while the Cyrillic name stays readable. A check for valid UTF-8 alone would not be
    // enough.
    struct Case {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"text", "a\x1B]0;x\x07.kbd"}, "zuvkeymap: a\\x1B]0;x\\x07.kbd: cannot open: No such file or directory\n"},
        {{"xkb", "\xFF\xC0\x9B.kbd"}, "zuvkeymap: \\xFF\\xC0\\x9B.kbd: cannot open: No such file or directory\n"},
        {{"import", "\xC2\x9B" "31m.txt", "out.kbd"},
         "zuvkeymap: \\xC2\\x9B31m.txt: cannot open: No such file or directory\n"},
        {{"console", u8"нет.kbd"}, u8"zuvkeymap: нет.kbd: cannot open: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        CommandResult result = RunKeymap(folder, c.words);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.errors, c.message);
    }
}

// The name goes into a comment line; a newline in it must not end the comment.
TEST_F(KeymapText, FileNameWithANewlineStaysInTheComment)
{
    // Left as it is, the newline would end the comment and the rest would stand in the console map
    // as a line of its own, giving key code 28, Enter, a new meaning.
    const std::string name = "x\nkeycode 28 = U+0041.kbd";
    WriteFileBytes(Path(name), ShippedLayout());
    struct Case {
        const char* command;
        std::string firstLine;
    } cases[] = {
        {"text", "# The ZUV keyboard layout x\\x0Akeycode 28 = U+0041.kbd, written by zuvkeymap text;\n"},
        {"xkb", "// The ZUV keyboard layout x\\x0Akeycode 28 = U+0041.kbd, written by zuvkeymap.\n"},
        {"console",
         "# The ZUV keyboard layout x\\x0Akeycode 28 = U+0041.kbd for the Linux console, written by zuvkeymap.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CommandResult result = RunKeymap(folder, {c.command, name});
        EXPECT_EQ(result.exitCode, 0);
        // The output is cut at its first newline. If the name's own newline came through, the cut
        // would fall right after the x and the comparison would fail.
        EXPECT_EQ(result.output.substr(0, result.output.find('\n') + 1), c.firstLine);
    }
    WriteFileBytes(Path("t.txt"), RunKeymap(folder, {"text", name}).output);
    CommandResult back = RunKeymap(folder, {"import", "t.txt", "back.kbd"});
    EXPECT_EQ(back.exitCode, 0) << back.errors;
    EXPECT_EQ(ReadFileBytes(Path("back.kbd")), ShippedLayout());
}

// Exporting only reads: root's 0644 layout exports for another user, into
// the user's own file and to standard output.
TEST_F(KeymapText, LayoutTheUserCannotWriteIsExported)
{
    // Only root can give up its user id for that of nobody, and only root's file shows the case of
    // a layout that is readable but not writable.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of root's and to run as nobody";
    // Lets nobody enter the folder and read in it, but not write. The export therefore goes to a
    // second folder, open to everyone.
    chmod(folder.c_str(), 0755);
    WriteFileBytes(Path("root.kbd"), ShippedLayout());
    chmod(Path("root.kbd").c_str(), 0644);
    std::string scratch = MakeTempFolder();
    chmod(scratch.c_str(), 0777);
    const std::string asNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    const std::string keymap = std::string(ZUV_BUILD_DIR) + "/zuvkeymap";
    std::string expected = RunKeymap(folder, {"xkb", "root.kbd"}).output;
    // Without this, an export that failed for root as well would be empty and equal to an empty
    // result of nobody's.
    ASSERT_NE(expected, "");
    CommandResult piped = RunCommand(folder, {"sh", "-c", asNobody + keymap + " xkb root.kbd"});
    EXPECT_EQ(piped.exitCode, 0) << piped.errors;
    EXPECT_EQ(piped.errors, "");
    EXPECT_EQ(piped.output, expected);
    CommandResult written = RunCommand(folder, {"sh", "-c", asNobody + keymap + " xkb -o " + scratch + "/zuv root.kbd"});
    EXPECT_EQ(written.exitCode, 0) << written.errors;
    EXPECT_EQ(ReadFileBytes(scratch + "/zuv"), expected);
    EXPECT_EQ(ReadFileBytes(Path("root.kbd")), ShippedLayout());
    // Reading is what it needs: a file it may not read is refused.
    chmod(Path("root.kbd").c_str(), 0600);
    // With mode 0600 the owner alone may read, so the same user who could export before is now
    // refused when the file is opened.
    CommandResult denied = RunCommand(folder, {"sh", "-c", asNobody + keymap + " text root.kbd"});
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_EQ(denied.errors, "zuvkeymap: root.kbd: cannot open: Permission denied\n");
    EXPECT_EQ(denied.output, "");
}

// -o writes the export whole into the file, and nothing when the layout is
// refused or the file cannot be written; standard output stays empty.
TEST_F(KeymapText, ExportIntoAFile)
{
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    const std::string kept = "the old file, which must stay";
    for (const char* command : {"xkb", "console", "text"}) {
        SCOPED_TRACE(command);
        std::string expected = RunKeymap(folder, {command}).output;
        // The option may stand before the layout name, after it, or without one, where ZUV.KBD of
        // the folder is the default. All three must write exactly what standard output would have
        // received.
        for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
                 {command, "-o", "out"}, {command, "ZUV.KBD", "-o", "out"}, {command, "-o", "out", "ZUV.KBD"}}) {
            WriteFileBytes(Path("out"), kept);
            CommandResult result = RunKeymap(folder, words);
            EXPECT_EQ(result.exitCode, 0) << result.errors;
            EXPECT_EQ(result.output, "");
            EXPECT_EQ(result.errors, "");
            EXPECT_EQ(ReadFileBytes(Path("out")), expected);
        }
        // From here on the export fails, and the old contents must survive. This holds only if OUT
        // is left alone until the layout has been read and accepted.
        WriteFileBytes(Path("out"), kept);
        WriteFileBytes(Path("short.kbd"), ShippedLayout().substr(0, 100));
        CommandResult refused = RunKeymap(folder, {command, "-o", "out", "short.kbd"});
        EXPECT_EQ(refused.exitCode, 4);
        EXPECT_EQ(refused.errors, "zuvkeymap: short.kbd: shorter than 479 bytes, not a layout file\n");
        EXPECT_EQ(ReadFileBytes(Path("out")), kept);
        CommandResult missing = RunKeymap(folder, {command, "-o", "out", "none.kbd"});
        EXPECT_EQ(missing.exitCode, 1);
        EXPECT_EQ(ReadFileBytes(Path("out")), kept);
    }
    CommandResult noFolder = RunKeymap(folder, {"xkb", "-o", "no-such-folder/zuv"});
    EXPECT_EQ(noFolder.exitCode, 6);
    EXPECT_EQ(noFolder.errors,
              "zuvkeymap: no-such-folder/zuv: cannot write: No such file or directory; no file was made\n");
    // The end of the message depends on what was there: "no file was made" above, where nothing
    // existed, and "the file is unchanged" here. The FIFO has no reader, so a blocking open for
    // writing would never return.
    mkfifo(Path("fifo").c_str(), 0644);
    CommandResult fifo = RunKeymap(folder, {"text", "-o", "fifo"});
    EXPECT_EQ(fifo.exitCode, 6);
    EXPECT_EQ(fifo.errors,
              "zuvkeymap: fifo: cannot write: not a regular file (a FIFO or a device is no layout); the file is unchanged\n");
}

// Every command's line, as the manual page lists the commands.
const char kUsage[] =
    "usage: zuvkeymap xkb [-o OUT] [FILE.KBD]      XKB symbols file\n"
    "       zuvkeymap console [-o OUT] [FILE.KBD]  Linux console keymap (loadkeys)\n"
    "       zuvkeymap text [-o OUT] [FILE.KBD]     the layout as a table\n"
    "       zuvkeymap import TABLE OUT.KBD         the layout file made from a table\n"
    "       zuvkeymap install [--system] [FILE.KBD]  the XKB layout zuv where libxkbcommon reads it\n"
    "       zuvkeymap uninstall [--system]           that layout taken away again\n"
    "       zuvkeymap --help | --version\n"
    "FILE.KBD defaults to ZUV.KBD in the current folder, or else to your own layout,\n"
    "$XDG_CONFIG_HOME/zuv/ZUV.KBD (~/.config/zuv/ZUV.KBD), which zuvkbd makes, or\n"
    "else to the installed default layout. An export goes to standard output, or\n"
    "with -o to the file OUT, which is written only when it is whole.\n";

TEST_F(KeymapText, HelpAndVersionOnStandardOutput)
{
    CommandResult help = RunKeymap(folder, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.errors, "");
    // Help that was asked for is output and ends with 0. The same text goes to standard error with
    // code 2 when the command line is wrong.
    EXPECT_EQ(help.output, kUsage);
    CommandResult version = RunKeymap(folder, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.errors, "");
    EXPECT_EQ(version.output, "zuvkeymap (ZUV utilities) 3.1\n");
}

TEST_F(KeymapText, CommandLineAndOutputFaults)
{
    // With a good default layout in place, a failure below can only come from the command line or
    // from the output.
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    // The fault named in one line, then the usage.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no command given"},
        {{"frob"}, "frob: no such command"},
        {{"xkb", "a.kbd", "b.kbd"}, "b.kbd: one layout file only"},
        {{"import", "t.txt"}, "import needs a table and a layout file, and nothing else"},
        {{"text", "-o"}, "-o needs a file name"},
        {{"text", "-o", ""}, "-o needs a file name"},
        {{"xkb", "-o", "a", "-o", "b"}, "-o given twice"},
        {{"--version", "x"}, "x: --version stands alone"},
        {{"--help", "x"}, "x: --help stands alone"},
        {{"install", "--system", "a.kbd", "b.kbd"}, "b.kbd: one layout file only"},
        {{"uninstall", "--system", "a.kbd"}, "a.kbd: uninstall takes no layout file"},
        {{"xkb-frob"}, "xkb-frob: no such command"},
    };
    for (const auto& c : cases) {
        CommandResult result = RunKeymap(folder, c.first);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.output, "");
        std::string first = "zuvkeymap: " + c.second + "\n";
        // The fault line is compared alone first, which keeps the report short when only that line
        // is wrong. The full comparison then shows that the usage follows directly and nothing
        // comes after it.
        EXPECT_EQ(result.errors.substr(0, first.size()), first);
        EXPECT_EQ(result.errors, first + kUsage);
    }
    // Every write to /dev/full fails with ENOSPC. The shell does the redirection because
    // RunCommand sends standard output to a file of its own, and sh passes on the exit code of the
    // program.
    CommandResult full = RunCommand(folder, {"sh", "-c", std::string(ZUV_BUILD_DIR) + "/zuvkeymap text > /dev/full"});
    EXPECT_EQ(full.exitCode, 6);
    EXPECT_EQ(full.errors, "zuvkeymap: standard output: No space left on device\n");
}

// A table of a layout whose file name is no UTF-8, or holds a C1 control,
// is one import takes back: the name in its comment is escaped.
TEST_F(KeymapText, NamesThatAreNoTextStillGiveATableImportTakes)
{
    // Each pair is the raw name and how it must read in the table. The raw bytes would make the
    // table useless, since import refuses control bytes and broken UTF-8 in comment lines as well.
    // The second literal is split so that 31 stays text.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"bad\xFF.KBD", "bad\\xFF.KBD"},
        {"csi\xC2\x9B" "31m.KBD", "csi\\xC2\\x9B31m.KBD"},
        {"tab\tand\x7F.KBD", "tab\\x09and\\x7F.KBD"},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.second);
        WriteFileBytes(Path(name.first), ShippedLayout());
        CommandResult table = RunKeymap(folder, {"text", name.first});
        EXPECT_EQ(table.exitCode, 0) << table.errors;
        EXPECT_EQ(table.output.substr(0, table.output.find('\n') + 1),
                  "# The ZUV keyboard layout " + name.second + ", written by zuvkeymap text;\n");
        WriteFileBytes(Path("t.txt"), table.output);
        CommandResult back = RunKeymap(folder, {"import", "t.txt", "back.kbd"});
        EXPECT_EQ(back.exitCode, 0) << back.errors;
        // The name serves the comment only, so escaping it changes none of the layout's bytes.
        EXPECT_EQ(ReadFileBytes(Path("back.kbd")), ShippedLayout());
    }
}

TEST_F(KeymapText, ATableWithAByteOrderMarkIsRefusedSayingSo)
{
    WriteFileBytes(Path("ZUV.KBD"), ShippedLayout());
    // EF BB BF is a valid UTF-8 character, U+FEFF, so the check for broken bytes would not catch
    // it. It would also hide the # of the first line, and hence the fault has a message of its
    // own.
    WriteFileBytes(Path("t.txt"), "\xEF\xBB\xBF" + RunKeymap(folder, {"text"}).output);
    CommandResult refused = RunKeymap(folder, {"import", "t.txt", "out.kbd"});
    EXPECT_EQ(refused.exitCode, 5);
    EXPECT_EQ(refused.errors,
              "zuvkeymap: t.txt:1: the table begins with a UTF-8 byte-order mark (save it without one); "
              "out.kbd not written\n");
    struct stat status;
    EXPECT_NE(stat(Path("out.kbd").c_str(), &status), 0);
}

}  // namespace
