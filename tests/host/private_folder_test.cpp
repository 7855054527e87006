// The folder the terminal programs keep their own files in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/host/private_folder.h"
#include "tests/support/files.h"

namespace {

// Checks how PrivateFolder chooses between a runtime folder, a TMPDIR folder and /tmp for a file
// whose name has a given length. The test first builds real folders, a link and a file under a
// fresh temporary folder, then runs a table of candidates against them. The name length is 18
// throughout, the template without its closing NUL.
const size_t kReportName = sizeof "zuvstat.prn.XXXXXX" - 1;

TEST(PrivateFolder, TakesOnlyAPrivateRuntimeFolderThenTmpdirThenTmp)
{
    std::string base = MakeTempFolder();
    std::string runtime = base + "/runtime";
    std::string tmp = base + "/tmp";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(tmp.c_str(), 01777), 0);
    // The umask can strip write bits from the mode given to mkdir, so it is set again here.
    ASSERT_EQ(chmod(tmp.c_str(), 01777), 0);
    for (const char* shared : {"/group", "/others"}) ASSERT_EQ(mkdir((base + shared).c_str(), 0700), 0);
    ASSERT_EQ(chmod((base + "/group").c_str(), 0710), 0);
    ASSERT_EQ(chmod((base + "/others").c_str(), 0701), 0);
    ASSERT_EQ(mkdir((base + "/theirs").c_str(), 0700), 0);
    // Giving a folder to another user needs root; without it the test stops here.
    ASSERT_EQ(chown((base + "/theirs").c_str(), geteuid() + 1, getegid()), 0);
    // The target is itself acceptable, so only being a link can rule this one out.
    ASSERT_EQ(symlink(runtime.c_str(), (base + "/link").c_str()), 0);
    WriteFileBytes(base + "/file", "");
    ASSERT_EQ(chmod((base + "/file").c_str(), 0600), 0);
    // As deep as a private folder may be and leave room for the name.
    std::string deep = base;
    // Each pass adds 9 bytes, a slash and eight letters; the margin of 9 keeps the last pass from
    // overshooting.
    while (deep.size() + 1 + kReportName < kLongestOwnPlace - 9) {
        deep += "/" + std::string(8, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    // Pads so that folder, slash and the 18-byte name come to exactly kLongestOwnPlace.
    std::string deepest = deep + "/" + std::string(kLongestOwnPlace - 1 - kReportName - deep.size() - 1, 'e');
    ASSERT_EQ(deepest.size() + 1 + kReportName, kLongestOwnPlace);
    ASSERT_EQ(mkdir(deepest.c_str(), 0700), 0);
    std::string tooDeep = deepest + "f";
    ASSERT_EQ(mkdir(tooDeep.c_str(), 0700), 0);

    // Named strings, because the table keeps their c_str() pointers.
    const std::string group = base + "/group", others = base + "/others", theirs = base + "/theirs",
                      link = base + "/link", file = base + "/file", missing = base + "/missing";
    // A null pointer stands for an unset variable, "" for one set but empty.
    struct Case {
        const char* what;
        const char* runtimeDir;
        const char* tmpDir;
        std::string folder;
    };
    // Rows with a runtime folder pair it with a usable tmp, so a refusal shows as tmp; the rest
    // leave it null, so TMPDIR alone decides.
    const Case cases[] = {
        {"private", runtime.c_str(), tmp.c_str(), runtime},
        {"private, as long as fits", deepest.c_str(), tmp.c_str(), deepest},
        {"private, a byte too long for the name", tooDeep.c_str(), tmp.c_str(), tmp},
        {"open to its group", group.c_str(), tmp.c_str(), tmp},
        {"open to others", others.c_str(), tmp.c_str(), tmp},
        {"another user's", theirs.c_str(), tmp.c_str(), tmp},
        {"a link to a private folder", link.c_str(), tmp.c_str(), tmp},
        {"a file", file.c_str(), tmp.c_str(), tmp},
        {"missing", missing.c_str(), tmp.c_str(), tmp},
        {"relative", "runtime", tmp.c_str(), tmp},
        {"empty", "", tmp.c_str(), tmp},
        {"unset", nullptr, tmp.c_str(), tmp},
        {"unset, TMPDIR unset", nullptr, nullptr, "/tmp"},
        {"unset, TMPDIR empty", nullptr, "", "/tmp"},
        {"unset, TMPDIR relative", nullptr, "tmp", "/tmp"},
        {"unset, TMPDIR missing", nullptr, missing.c_str(), "/tmp"},
        {"unset, TMPDIR a file", nullptr, file.c_str(), "/tmp"},
        {"unset, TMPDIR too long", nullptr, tooDeep.c_str(), "/tmp"},
        {"unset, TMPDIR a private folder", nullptr, runtime.c_str(), runtime},
    };
    for (const Case& c : cases) EXPECT_EQ(PrivateFolder(c.runtimeDir, c.tmpDir, kReportName), c.folder) << c.what;
}

}  // namespace
