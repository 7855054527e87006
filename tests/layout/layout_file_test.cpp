// Loading and saving layout files: what the layout's routines make of each
// file and of each fault (the safe save beneath them is tested in
// tests/posix/file_save_test.cpp).
#include <errno.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "layout/layout_image.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"
#include "tests/support/layout_folder.h"
#include "tests/support/layouts.h"
#include "tests/support/run_error_line.h"

using namespace zuv;

namespace {

// LoadLayout and SaveLayout take the file name as a ShortString, while ReadLayoutFile and
// WriteLayoutFile take the C string itself, so only tests of the first pair go through here.
ShortString Name(const std::string& path) { return Text(path.c_str()); }

// Copies by length, not up to a NUL, because an image may hold zero bytes anywhere.
std::string Image() { return std::string(reinterpret_cast<const char*>(LayoutImage), kLayoutBytes); }

// The fixture supplies folder and path. The file at path is ZUV.KBD, the one name the folder
// listings below accept, and each test writes it before using it.
class LayoutFile : public LayoutFolder {};

// The image is compared in the rejected cases too: the bytes reach LayoutImage before the
// signature is judged, so after BadSignature it holds the refused file and not the previous
// layout.
TEST_F(LayoutFile, LoadTakesTheFirst479BytesAndTestsTheSignatureExactly)
{
    struct Case {
        const char* what;
        std::string bytes;
        LoadOutcome outcome;
    };
    std::string valid = SampleLayout();
    std::string lower = valid;
    lower.replace(0, 6, "zuvkbd");
    std::string other = valid;
    // Index 5 is the last letter of the signature, so a comparison that stopped one byte early
    // would accept this file.
    other[5] = 'C';
    const Case cases[] = {
        {"479 bytes", valid, LoadOutcome::Loaded},
        {"1000 bytes", valid + std::string(521, '\x55'), LoadOutcome::Loaded},
        {"signature in lower case", lower, LoadOutcome::BadSignature},
        {"one letter off", other, LoadOutcome::BadSignature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(LoadLayout(Name(path)), c.outcome);
        // For the 1000-byte file this cuts off the 521 bytes of 0x55, which must neither reach the
        // image nor make the load fail.
        EXPECT_EQ(Image(), c.bytes.substr(0, kLayoutBytes));
    }
}

// LoadLayout gives one outcome for a missing file, a folder and a file it may not write. Refusing
// the read-only file at load means that edits are not begun on a layout that could not be saved.
TEST_F(LayoutFile, WhatCannotBeOpenedForWritingIsNotFound)
{
    EXPECT_EQ(LoadLayout(Name(folder + "/missing.kbd")), LoadOutcome::NotFound);
    EXPECT_EQ(LoadLayout(Name(folder)), LoadOutcome::NotFound);  // a folder
    WriteFileBytes(path, SampleLayout());
    chmod(path.c_str(), 0444);
    EXPECT_EQ(LoadLayout(Name(path)), LoadOutcome::NotFound);  // read-only, though readable
}

// Length is judged before content: the six-byte file is nothing but a correct signature and still
// ends in error 100, not in BadSignature. The error ends the program, so each load needs its own
// RunHeadless, whose exit code and output are then examined.
TEST_F(LayoutFile, AShortFileIsRunTimeError100WhateverItsContent)
{
    for (std::string bytes : {SampleLayout().substr(0, 478), std::string(), std::string("ZUVKBD")}) {
        WriteFileBytes(path, bytes);
        HeadlessResult run = RunHeadless([] {}, [this] { LoadLayout(Name(path)); });
        EXPECT_EQ(run.exitCode, 100) << bytes.size();
        EXPECT_TRUE(IsRunErrorLine(run.output, 100));
    }
}

// The first function arms the fault and the second meets it. A failed close counts as much as a
// failed read, even though all the bytes have arrived by then.
TEST_F(LayoutFile, AFailedReadOrCloseStopsWithTheSystemsCode)
{
    WriteFileBytes(path, SampleLayout());
    for (FileOperation op : {FileOperation::Read, FileOperation::Close}) {
        HeadlessResult run = RunHeadless([op] { HeadlessFailFile(op, 1, EIO); }, [this] { LoadLayout(Name(path)); });
        EXPECT_EQ(run.exitCode, EIO);
        EXPECT_TRUE(IsRunErrorLine(run.output, EIO));
    }
}

// The reporting routines under LoadLayout and SaveLayout: each fault an
// outcome and the system's code, the program going on.
TEST_F(LayoutFile, ReadingReportsEachFault)
{
    std::string readOnly = folder + "/ro.kbd";
    WriteFileBytes(readOnly, SampleLayout());
    chmod(readOnly.c_str(), 0444);
    std::string shortFile = folder + "/short.kbd";
    // One byte less than a whole image, the longest file that is still too short.
    WriteFileBytes(shortFile, SampleLayout().substr(0, 478));
    std::string lower = folder + "/lower.kbd";
    WriteFileBytes(lower, "zuvkbd" + SampleLayout().substr(6));
    WriteFileBytes(path, SampleLayout());
    struct Case {
        const char* what;
        std::string name;
        LayoutOpen open;
        FileOperation failing;  // Count: none
        LayoutOutcome outcome;
        uint16_t error;
    } cases[] = {
        {"read-only file, for reading", readOnly, LayoutOpen::ForReading, FileOperation::Count, LayoutOutcome::Done, 0},
        {"read-only file, for editing", readOnly, LayoutOpen::ForEditing, FileOperation::Count,
         LayoutOutcome::CannotOpen, EACCES},
        {"no file", folder + "/none.kbd", LayoutOpen::ForReading, FileOperation::Count, LayoutOutcome::CannotOpen,
         ENOENT},
        {"a folder", folder, LayoutOpen::ForReading, FileOperation::Count, LayoutOutcome::CannotOpen, EISDIR},
        {"478 bytes", shortFile, LayoutOpen::ForReading, FileOperation::Count, LayoutOutcome::TooShort, 0},
        {"signature in lower case", lower, LayoutOpen::ForReading, FileOperation::Count, LayoutOutcome::BadSignature,
         0},
        {"failed read", path, LayoutOpen::ForReading, FileOperation::Read, LayoutOutcome::Failed, EIO},
        {"failed close", path, LayoutOpen::ForEditing, FileOperation::Close, LayoutOutcome::Failed, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the fault armed for the case before, which would otherwise spill into this one.
        HeadlessReset();
        if (c.failing != FileOperation::Count) HeadlessFailFile(c.failing, 1, EIO);
        uint8_t image[kLayoutBytes];
        // A value no case expects, so a routine that leaves the error unset cannot pass by luck.
        uint16_t error = 0xFFFF;
        EXPECT_EQ(ReadLayoutFile(c.name.c_str(), c.open, image, &error), c.outcome);
        // The code is compared only where the system supplied one; the zeros beside Done, TooShort
        // and BadSignature merely fill the table.
        if (c.outcome == LayoutOutcome::CannotOpen || c.outcome == LayoutOutcome::Failed) EXPECT_EQ(error, c.error);
        if (c.outcome == LayoutOutcome::Done)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(image), kLayoutBytes), SampleLayout());
    }
    HeadlessReset();
}

TEST_F(LayoutFile, WritingReportsEachFaultAndKeepsTheFile)
{
    const std::string kept = SampleLayout();
    std::string changed = kept;
    // One changed byte is enough to tell the new contents from the old when the file is read back.
    changed[SampleRecord('q') + kNormalLower] = 'X';
    struct Case {
        const char* what;
        FileOperation failing;  // Count: none
        uint16_t fault;
        unsigned failingWrites;  // from the first on
        LayoutOutcome outcome;
        uint16_t error;
    } cases[] = {
        {"written", FileOperation::Count, 0, 0, LayoutOutcome::Done, 0},
        {"failed write", FileOperation::Write, EIO, 1, LayoutOutcome::Failed, EIO},
        // No room for a second copy: the file is rewritten in its own place.
        {"half the bytes taken beside it", FileOperation::Write, kShortTransfer, 1, LayoutOutcome::Done, 0},
        {"half the bytes taken in place too", FileOperation::Write, kShortTransfer, 2, LayoutOutcome::NoRoom,
         kFileIncomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have written the changed layout, so each starts again from the kept
        // one.
        WriteFileBytes(path, kept);
        HeadlessReset();
        // With failingWrites 0 nothing is armed, and Count is never passed on as an operation.
        // With 2, both the write beside the file and the one in place fall short.
        for (unsigned nth = 1; nth <= c.failingWrites; ++nth) HeadlessFailFile(c.failing, nth, c.fault);
        uint16_t error = 0xFFFF;
        EXPECT_EQ(WriteLayoutFile(path.c_str(), reinterpret_cast<const uint8_t*>(changed.data()), &error), c.outcome);
        // Unlike in the reading test, the code is checked for success too: WriteLayoutFile must
        // set it to 0, not leave the 0xFFFF.
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ReadFileBytes(path), c.outcome == LayoutOutcome::Done ? changed : kept);
        // No second copy may stay behind in the folder, whether the write succeeded or failed.
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"ZUV.KBD"});
    }
    HeadlessReset();
}

// The image is edited directly in memory, as the editor would leave it. Saving shortens the
// 1000-byte file to 479 bytes and must carry its permissions over.
TEST_F(LayoutFile, SaveWritesTheWholeImageAndKeepsEveryUninterpretedByte)
{
    std::string original = SampleLayout() + std::string(521, '\x55');
    WriteFileBytes(path, original);
    chmod(path.c_str(), 0640);
    ASSERT_EQ(LoadLayout(Name(path)), LoadOutcome::Loaded);
    LayoutImage[SampleRecord('q') + kRussianLower] = 0xA9;
    SaveLayout(Name(path));
    std::string expected = original.substr(0, kLayoutBytes);
    expected[SampleRecord('q') + kRussianLower] = '\xA9';
    EXPECT_EQ(ReadFileBytes(path), expected);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"ZUV.KBD"});
}

// FindRecord returns an offset into the image, not an index: records are ten bytes long and start
// at 9, so "/", the 46th, is at 9 + 45 * 10 = 459. The search for "q" must stop at 19, before its
// own record at 139, and "1" has no record once its cap is overwritten.
TEST(FindRecord, TakesTheFirstRecordWithTheCapOrNone)
{
    std::string layout = SampleLayout();
    layout[19] = 'q';   // the record of "1" now also carries "q"
    layout[469] = '~';  // the last record, "\\", carries a cap no key has
    for (uint16_t i = 0; i < kLayoutBytes; ++i) LayoutImage[i] = static_cast<uint8_t>(layout[i]);
    struct Case {
        char cap;
        uint16_t record;
    };
    const Case cases[] = {
        {'`', 9}, {'q', 19}, {'w', 149}, {'~', 469}, {'/', 459}, {'\\', kNoRecord}, {'1', kNoRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        EXPECT_EQ(FindRecord(static_cast<uint8_t>(c.cap)), c.record);
    }
    LayoutImage[9] = 0;  // a NUL cap is found like any other, never confused with kNoRecord
    EXPECT_EQ(FindRecord(0), 9);
}

TEST(ShippedLayout, IsTheStandardRussianLayout)
{
    HeadlessReset();
    std::string folder = MakeTempFolder();
    WriteFileBytes(folder + "/ZUV.KBD", ShippedLayout());
    ASSERT_EQ(LoadLayout(Text((folder + "/ZUV.KBD").c_str())), LoadOutcome::Loaded);
    struct Case {
        char cap;
        uint8_t normalLower, normalUpper, russianLower, russianUpper, caps;
    };
    // In the last column "q" and "f", letters in both layouts, have 0x03. Keys with a letter only
    // in the Russian one have 0x02, such as ";" with 0xA6 ("ж"), and "3" and "/" have 0.
    const Case cases[] = {
        {'q', 'q', 'Q', 0xA9, 0x89, 0x03},  {'`', '`', '~', 0xF1, 0xF0, 0x02}, {'[', '[', '{', 0xE5, 0x95, 0x02},
        {';', ';', ':', 0xA6, 0x86, 0x02},  {',', ',', '<', 0xA1, 0x81, 0x02}, {'3', '3', '#', '3', 0xFC, 0x00},
        {'/', '/', '?', '.', ',', 0x00},   {'f', 'f', 'F', 0xA0, 0x80, 0x03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        uint16_t record = FindRecord(static_cast<uint8_t>(c.cap));
        // Has to stop the test here, since kNoRecord is no offset and must not index the image
        // below.
        ASSERT_NE(record, kNoRecord);
        EXPECT_EQ(LayoutImage[record + kNormalLower], c.normalLower);
        EXPECT_EQ(LayoutImage[record + kNormalUpper], c.normalUpper);
        EXPECT_EQ(LayoutImage[record + kRussianLower], c.russianLower);
        EXPECT_EQ(LayoutImage[record + kRussianUpper], c.russianUpper);
        EXPECT_EQ(LayoutImage[record + kCapsFlags], c.caps);
    }
}

}  // namespace
