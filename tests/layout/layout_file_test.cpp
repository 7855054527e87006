// Loading and saving layout files.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include "layout/layout_file.h"
#include "platform/headless/headless.h"
#include "tests/support/headless_run.h"
#include "tests/support/layouts.h"
#include "tests/support/run_error_line.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

ShortString Name(const std::string& path) { return Text(path.c_str()); }

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
    return names;
}

std::string Image() { return std::string(reinterpret_cast<const char*>(LayoutImage), kLayoutBytes); }

class LayoutFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        folder = MakeTempFolder();
        path = folder + "/ZUV.KBD";
    }
    std::string folder;
    std::string path;
};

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
        EXPECT_EQ(Image(), c.bytes.substr(0, kLayoutBytes));
    }
}

TEST_F(LayoutFile, WhatCannotBeOpenedForWritingIsNotFound)
{
    EXPECT_EQ(LoadLayout(Name(folder + "/missing.kbd")), LoadOutcome::NotFound);
    EXPECT_EQ(LoadLayout(Name(folder)), LoadOutcome::NotFound);  // a folder
    WriteFileBytes(path, SampleLayout());
    chmod(path.c_str(), 0444);
    EXPECT_EQ(LoadLayout(Name(path)), LoadOutcome::NotFound);  // read-only, though readable
}

TEST_F(LayoutFile, AShortFileIsRunTimeError100WhateverItsContent)
{
    for (std::string bytes : {SampleLayout().substr(0, 478), std::string(), std::string("ZUVKBD")}) {
        WriteFileBytes(path, bytes);
        HeadlessResult run = RunHeadless([] {}, [this] { LoadLayout(Name(path)); });
        EXPECT_EQ(run.exitCode, 100) << bytes.size();
        EXPECT_TRUE(IsRunErrorLine(run.output, 100));
    }
}

TEST_F(LayoutFile, AFailedReadOrCloseStopsWithTheSystemsCode)
{
    WriteFileBytes(path, SampleLayout());
    for (FileOperation op : {FileOperation::Read, FileOperation::Close}) {
        HeadlessResult run = RunHeadless([op] { HeadlessFailFile(op, 1, EIO); }, [this] { LoadLayout(Name(path)); });
        EXPECT_EQ(run.exitCode, EIO);
        EXPECT_TRUE(IsRunErrorLine(run.output, EIO));
    }
}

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

TEST_F(LayoutFile, ASaveThroughASymbolicLinkWritesWhereItPoints)
{
    ASSERT_EQ(mkdir((folder + "/keep").c_str(), 0755), 0);
    std::string real = folder + "/keep/real.kbd";
    WriteFileBytes(real, SampleLayout());
    ASSERT_EQ(symlink("keep/real.kbd", path.c_str()), 0);
    ASSERT_EQ(LoadLayout(Name(path)), LoadOutcome::Loaded);
    LayoutImage[SampleRecord('a') + kFrameLower] = 0xC9;
    SaveLayout(Name(path));
    std::string expected = SampleLayout();
    expected[SampleRecord('a') + kFrameLower] = '\xC9';
    EXPECT_EQ(ReadFileBytes(real), expected);
    struct stat status;
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(FolderEntries(folder + "/keep"), std::vector<std::string>{"real.kbd"});
}

TEST_F(LayoutFile, AFailedSaveLeavesTheOriginalByteForByte)
{
    struct Case {
        const char* what;
        FileOperation operation;
        uint16_t error;
        int exitCode;
    };
    const Case cases[] = {
        {"disk full at the write", FileOperation::Write, ENOSPC, ENOSPC},
        {"short write", FileOperation::Write, kShortTransfer, 101},
        {"failed close", FileOperation::Close, EIO, EIO},
        {"failed create", FileOperation::Create, EACCES, EACCES},
        {"failed replace", FileOperation::Replace, EXDEV, EXDEV},
    };
    std::string original = SampleLayout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, original);
        HeadlessResult run = RunHeadless([&] { HeadlessFailFile(c.operation, 1, c.error); }, [this] {
            if (LoadLayout(Name(path)) != LoadOutcome::Loaded) _exit(99);
            LayoutImage[20] ^= 0xFF;
            SaveLayout(Name(path));
        });
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(IsRunErrorLine(run.output, c.exitCode));
        EXPECT_EQ(ReadFileBytes(path), original);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"ZUV.KBD"});
    }
}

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
    const Case cases[] = {
        {'q', 'q', 'Q', 0xA9, 0x89, 0x03},  {'`', '`', '~', 0xF1, 0xF0, 0x02}, {'[', '[', '{', 0xE5, 0x95, 0x02},
        {';', ';', ':', 0xA6, 0x86, 0x02},  {',', ',', '<', 0xA1, 0x81, 0x02}, {'3', '3', '#', '3', 0xFC, 0x00},
        {'/', '/', '?', '.', ',', 0x00},   {'f', 'f', 'F', 0xA0, 0x80, 0x03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        uint16_t record = FindRecord(static_cast<uint8_t>(c.cap));
        ASSERT_NE(record, kNoRecord);
        EXPECT_EQ(LayoutImage[record + kNormalLower], c.normalLower);
        EXPECT_EQ(LayoutImage[record + kNormalUpper], c.normalUpper);
        EXPECT_EQ(LayoutImage[record + kRussianLower], c.russianLower);
        EXPECT_EQ(LayoutImage[record + kRussianUpper], c.russianUpper);
        EXPECT_EQ(LayoutImage[record + kCapsFlags], c.caps);
    }
}

}  // namespace
