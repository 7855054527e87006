// The safe save: a layout saved through links, over bind mounts, on full
// disks, through signals and faults, and left whole whatever fails.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "layout/layout_image.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/posix/file_save.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"
#include "tests/support/layout_folder.h"
#include "tests/support/layouts.h"
#include "tests/support/run_error_line.h"

using namespace zuv;

namespace {

ShortString Name(const std::string& path) { return Text(path.c_str()); }

class FileSave : public LayoutFolder {};

TEST_F(FileSave, ASaveThroughASymbolicLinkWritesWhereItPoints)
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

// The bytes of SampleLayout after the edit every save below makes.
std::string Edited()
{
    std::string edited = SampleLayout();
    edited[20] = static_cast<char>(edited[20] ^ 0xFF);
    return edited;
}

ino_t Inode(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

const uid_t kNobody = 65534;

int Shell(const std::string& command) { return system(command.c_str()); }

// Every extended attribute of the file, the access list among them, as
// getfattr shows them.
std::string AttributesOf(const std::string& path)
{
    FILE* pipe = popen(("getfattr --absolute-names -d -m - '" + path + "' 2>&1").c_str(), "r");
    std::string text;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    pclose(pipe);
    return text;
}

// Loads name, makes the edit and saves, in a child whose setup runs first.
HeadlessResult EditAndSave(const std::string& name, const std::function<void()>& setup = [] {})
{
    return RunHeadless(setup, [name] {
        if (LoadLayout(Name(name)) != LoadOutcome::Loaded) _exit(99);
        LayoutImage[20] ^= 0xFF;
        SaveLayout(Name(name));
    });
}

struct Fault {
    FileOperation operation;
    unsigned nth;
    uint16_t error;
};

TEST_F(FileSave, AFailedSaveLeavesTheOriginalByteForByte)
{
    struct Case {
        const char* what;
        bool linked;  // a second name: the file is rewritten in place
        std::vector<Fault> faults;  // the load reads and closes once
        int exitCode;
    };
    // Where the new file finds no room, the file itself is rewritten: the
    // second write is the rewrite's.
    const Case cases[] = {
        {"no room for the new file, nor in place", false,
         {{FileOperation::Write, 1, ENOSPC}, {FileOperation::Write, 2, ENOSPC}}, 101},
        {"over the quota", false, {{FileOperation::Write, 1, EDQUOT}, {FileOperation::Write, 2, EDQUOT}}, 101},
        {"short writes", false, {{FileOperation::Write, 1, kShortTransfer}, {FileOperation::Write, 2, kShortTransfer}},
         101},
        {"no room at the sync, nor in place", false,
         {{FileOperation::Sync, 1, ENOSPC}, {FileOperation::Write, 2, ENOSPC}}, 101},
        {"failed sync", false, {{FileOperation::Sync, 1, EIO}}, EIO},
        {"failed close", false, {{FileOperation::Close, 2, EIO}}, EIO},
        {"in place: disk full at the write", true, {{FileOperation::Write, 1, ENOSPC}}, 101},
        {"in place: short write", true, {{FileOperation::Write, 1, kShortTransfer}}, 101},
        {"in place: failed sync", true, {{FileOperation::Sync, 1, EIO}}, EIO},
        {"in place: the original cannot be read", true, {{FileOperation::Read, 2, EIO}}, EIO},
    };
    std::string original = SampleLayout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink((folder + "/other.kbd").c_str());
        WriteFileBytes(path, original);
        if (c.linked) {
            ASSERT_EQ(link(path.c_str(), (folder + "/other.kbd").c_str()), 0);
        }
        ino_t inode = Inode(path);
        HeadlessResult run = EditAndSave(path, [&] {
            for (const Fault& f : c.faults) HeadlessFailFile(f.operation, f.nth, f.error);
        });
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(IsRunErrorLine(run.output, c.exitCode));
        EXPECT_EQ(ReadFileBytes(path), original);
        EXPECT_EQ(Inode(path), inode);
        std::vector<std::string> expected = {"ZUV.KBD"};
        if (c.linked) {
            expected.push_back("other.kbd");
            EXPECT_EQ(ReadFileBytes(folder + "/other.kbd"), original);
        }
        std::vector<std::string> entries = FolderEntries(folder);
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, expected);
    }
}

// What a failed save reports it left: the original, or the new content when
// only the folder's sync after the rename failed.
TEST_F(FileSave, AFailedSaveTellsWhatItLeft)
{
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        std::string left;
        FailedSaveLeft told;
    };
    const Case cases[] = {
        {"the file's sync", {{FileOperation::Sync, 1, EIO}}, SampleLayout(), FailedSaveLeft::Original},
        {"the rename, then the rewrite in place",
         {{FileOperation::Replace, 1, EIO}, {FileOperation::Sync, 2, EIO}}, SampleLayout(), FailedSaveLeft::Original},
        {"the folder's sync", {{FileOperation::Sync, 2, EIO}}, Edited(), FailedSaveLeft::NewContent},
        // The rewrite's sync fails, and so does the write that puts the original back.
        {"the rename, the rewrite in place and its undoing",
         {{FileOperation::Replace, 1, EIO}, {FileOperation::Sync, 2, EIO}, {FileOperation::Write, 3, EIO}}, Edited(),
         FailedSaveLeft::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, SampleLayout());
        HeadlessResult run = RunHeadless([&] {
            for (const Fault& f : c.faults) HeadlessFailFile(f.operation, f.nth, f.error);
        },
                                         [&] {
                                             std::string edited = Edited();
                                             if (FileSaveWhole(path.c_str(), edited.data(), kLayoutBytes) != EIO) _exit(98);
                                             _exit(static_cast<int>(LastFailedSaveLeft()));
                                         });
        EXPECT_EQ(run.exitCode, static_cast<int>(c.told));
        EXPECT_EQ(ReadFileBytes(path), c.left);
    }
}

// Rewritten in place, the original is kept in memory first; a file far
// larger than any layout is refused instead.
TEST_F(FileSave, AHugeFileIsNotRewrittenInPlace)
{
    std::string huge = SampleLayout() + std::string(1 << 20, 'h');
    WriteFileBytes(path, huge);
    ASSERT_EQ(link(path.c_str(), (folder + "/other.kbd").c_str()), 0);
    HeadlessResult run = EditAndSave(path);
    EXPECT_EQ(run.exitCode, EFBIG);
    EXPECT_EQ(ReadFileBytes(path), huge);
}

// Where no new file can take the layout's place (no free inode, a folder that
// takes no new file, a bind-mounted file, another file system), the file
// itself is rewritten.
TEST_F(FileSave, WhereNoNewFileCanTakeItsPlaceTheFileItselfIsRewritten)
{
    struct Case {
        const char* what;
        FileOperation operation;
        uint16_t error;
    };
    const Case cases[] = {
        {"no free inode", FileOperation::Create, ENOSPC},
        {"the folder takes no new file", FileOperation::Create, EACCES},
        {"a bind-mounted file", FileOperation::Replace, EBUSY},
        {"another file system", FileOperation::Replace, EXDEV},
        {"no room for the new bytes", FileOperation::Write, ENOSPC},
        {"the new bytes cut short", FileOperation::Write, kShortTransfer},
        {"over the quota", FileOperation::Write, EDQUOT},
        {"no room found at the sync", FileOperation::Sync, ENOSPC},
        {"attributes the new file cannot take", FileOperation::Attributes, EPERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, SampleLayout() + "and more");
        ino_t inode = Inode(path);
        HeadlessResult run = EditAndSave(path, [&] { HeadlessFailFile(c.operation, 1, c.error); });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(ReadFileBytes(path), Edited());
        EXPECT_EQ(Inode(path), inode);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"ZUV.KBD"});
    }
}

// A file bind-mounted over the layout's name cannot be renamed over (EBUSY):
// the file that is mounted there is rewritten. Needs a mount namespace of
// its own (root or a user namespace); the case above covers the fallback
// everywhere.
TEST_F(FileSave, ABindMountedFileIsRewrittenWhereItIs)
{
    std::string mounted = folder + "/mounted.kbd";
    WriteFileBytes(mounted, SampleLayout());
    WriteFileBytes(path, "under the mount");
    const int kNoMounts = 77;
    HeadlessResult run = EditAndSave(path, [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(mounted.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
            _exit(kNoMounts);
    });
    if (run.exitCode == kNoMounts) GTEST_SKIP() << "no mount namespace for this user";
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFileBytes(mounted), Edited());
    EXPECT_EQ(ReadFileBytes(path), "under the mount");
    std::vector<std::string> entries = FolderEntries(folder);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"ZUV.KBD", "mounted.kbd"}));
}

// On a file system with no free inode no scratch file can be made: the
// layout itself is rewritten. A small tmpfs in a mount namespace of the
// test's own; what the save left is judged inside it.
TEST_F(FileSave, WithNoFreeInodeTheFileIsRewrittenInPlace)
{
    std::string small = folder + "/small";
    ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
    std::string layout = small + "/ZUV.KBD";
    const int kNoMounts = 77, kInodesLeft = 96, kWrongFile = 1;
    HeadlessResult run = RunHeadless(
        [&] {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("zuv-test", small.c_str(), "tmpfs", 0, "nr_inodes=2,size=64k") != 0)
                _exit(kNoMounts);
            WriteFileBytes(layout, SampleLayout());
            if (open((small + "/probe").c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600) >= 0 || errno != ENOSPC)
                _exit(kInodesLeft);
        },
        [&] {
            if (LoadLayout(Name(layout)) != LoadOutcome::Loaded) _exit(99);
            LayoutImage[20] ^= 0xFF;
            SaveLayout(Name(layout));
            bool right = ReadFileBytes(layout) == Edited() && FolderEntries(small) == std::vector<std::string>{"ZUV.KBD"};
            _exit(right ? 0 : kWrongFile);
        });
    if (run.exitCode == kNoMounts) GTEST_SKIP() << "no mount namespace for this user";
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// A save changes the bytes and nothing else that the file is: its other
// names, its owner and its mode, wherever it stands.
TEST_F(FileSave, ASaveKeepsWhatTheFileIs)
{
    bool root = geteuid() == 0;
    struct Case {
        const char* what;
        std::string name;
        std::function<void()> before;  // in the test, after the file is written
        std::function<void()> setup;   // in the saving child
        bool sameInode;
    };
    std::string other = folder + "/other.kbd";
    // Within 7 bytes of the system's name limit: no room for a scratch name.
    std::string longName = std::string(NAME_MAX - 7, 'n') + ".KBD";
    const Case cases[] = {
        {"a second name", path, [&] { ASSERT_EQ(link(path.c_str(), other.c_str()), 0); }, [] {}, true},
        {"a name near the limit", longName, [] {},
         [&] {
             if (chdir(folder.c_str()) != 0) _exit(98);
         },
         false},
        {"extended attributes and an access list", path,
         [&] {
             ASSERT_EQ(Shell("setfattr -n user.zuv -v kept '" + path + "' && setfacl -m u:nobody:rw '" + path + "'"), 0);
         },
         [] {}, false},
        // A new file gets the folder's default list; the layout had none.
        {"a folder's default access list", path,
         [&] { ASSERT_EQ(Shell("setfacl -d -m u:nobody:r '" + folder + "'"), 0); }, [] {}, false},
        // Root saves a file of nobody's: the new file is nobody's again.
        {"another user's file", path,
         [&] {
             if (root) {
                 ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
             }
         },
         [] {}, false},
        // A user who may write the file but not its folder.
        {"a folder the user cannot write", path,
         [&] {
             if (root) {
                 ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
             }
             ASSERT_EQ(chmod(path.c_str(), 0660), 0);
             ASSERT_EQ(chmod(folder.c_str(), root ? 0755 : 0555), 0);
         },
         [&] {
             if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(97);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = c.name == path ? path : folder + "/" + c.name;
        chmod(folder.c_str(), 0700);
        for (const std::string& name : FolderEntries(folder)) unlink((folder + "/" + name).c_str());
        WriteFileBytes(file, SampleLayout());
        ASSERT_EQ(chmod(file.c_str(), 0640), 0);
        c.before();
        struct stat before;
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        std::vector<std::string> entries = FolderEntries(folder);
        std::string attributes = AttributesOf(file);
        HeadlessResult run = EditAndSave(c.name, c.setup);
        chmod(folder.c_str(), 0700);
        Shell("setfacl -b '" + folder + "'");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadFileBytes(file), Edited());
        struct stat after;
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(AttributesOf(file), attributes);
        if (c.sameInode) {
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        if (after.st_nlink == 2) {
            EXPECT_EQ(ReadFileBytes(other), Edited());
        }
        EXPECT_EQ(FolderEntries(folder), entries);
    }
}

TEST_F(FileSave, AFileMadeReadOnlyAfterTheLoadIsNotSaved)
{
    WriteFileBytes(path, SampleLayout());
    HeadlessResult run = RunHeadless([] {}, [this] {
        if (LoadLayout(Name(path)) != LoadOutcome::Loaded) _exit(99);
        LayoutImage[20] ^= 0xFF;
        if (chmod(path.c_str(), 0444) != 0) _exit(98);
        SaveLayout(Name(path));
    });
    EXPECT_EQ(run.exitCode, EACCES);
    EXPECT_TRUE(IsRunErrorLine(run.output, 13));
    EXPECT_EQ(ReadFileBytes(path), SampleLayout());
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"ZUV.KBD"});
}

// The file is synced before it takes the layout's place, and the folder after
// the rename: a failure of either is reported.
TEST_F(FileSave, EverySaveSyncsTheFileAndAfterARenameItsFolder)
{
    struct Case {
        const char* what;
        unsigned nth;
        std::string left;
    };
    const Case cases[] = {{"the file", 1, SampleLayout()}, {"the folder", 2, Edited()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, SampleLayout());
        HeadlessResult run = EditAndSave(path, [&] { HeadlessFailFile(FileOperation::Sync, c.nth, EIO); });
        EXPECT_EQ(run.exitCode, EIO);
        EXPECT_EQ(ReadFileBytes(path), c.left);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"ZUV.KBD"});
    }
    HeadlessResult saved = EditAndSave(path, [] { HeadlessFailFile(FileOperation::Sync, 3, EIO); });
    EXPECT_EQ(saved.exitCode, 0) << "two syncs in all";
}

// ulimit -f: the write past the limit fails with EFBIG instead of the signal
// ending the program half-way through the save.
TEST_F(FileSave, AWritePastTheFileSizeLimitIsAnOrdinaryFailedWrite)
{
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "by rename");
        unlink((folder + "/other.kbd").c_str());
        WriteFileBytes(path, SampleLayout());
        if (linked) {
            ASSERT_EQ(link(path.c_str(), (folder + "/other.kbd").c_str()), 0);
        }
        HeadlessResult run = EditAndSave(path, [] {
            struct rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 0;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(98);
        });
        EXPECT_EQ(run.exitCode, EFBIG);
        EXPECT_TRUE(IsRunErrorLine(run.output, 27));
        EXPECT_EQ(ReadFileBytes(path), SampleLayout());
        EXPECT_EQ(FolderEntries(folder).size(), linked ? 2u : 1u);
    }
}

// A new file whose name leaves no room for the scratch name's ending: the
// scratch name is cut to the system's limit instead.
TEST_F(FileSave, ANewFileWithANameUpToTheLimitIsMade)
{
    for (int length : {NAME_MAX - 7, NAME_MAX - 6, NAME_MAX - 1, NAME_MAX}) {
        SCOPED_TRACE(length);
        std::string name = std::string(length - 4, 'n') + ".KBD";
        for (const std::string& entry : FolderEntries(folder)) unlink((folder + "/" + entry).c_str());
        HeadlessResult run = RunHeadless([] {}, [&] {
            if (chdir(folder.c_str()) != 0) _exit(98);
            std::string edited = Edited();
            for (uint16_t i = 0; i < kLayoutBytes; ++i) LayoutImage[i] = static_cast<uint8_t>(edited[i]);
            SaveLayout(Name(name));
        });
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadFileBytes(folder + "/" + name), Edited());
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{name});
    }
}

// A signal that ends the program during a save takes the scratch file away
// and leaves the original; then it ends the program as it would have, through
// the handler that was there before (the terminal's, in the editor).
TEST_F(FileSave, ASignalDuringASaveTakesTheScratchFileAway)
{
    struct Case {
        const char* what;
        int signal;
        FileOperation operation;
        unsigned nth;
    };
    const Case cases[] = {
        {"hang-up at the write", SIGHUP, FileOperation::Write, 1},
        {"terminate at the sync", SIGTERM, FileOperation::Sync, 1},
        {"interrupt before the rename", SIGINT, FileOperation::Replace, 1},
        {"quit at the close", SIGQUIT, FileOperation::Close, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, SampleLayout());
        HeadlessResult run = EditAndSave(path, [&] {
            struct rlimit noCore = {0, 0};  // SIGQUIT would leave one
            setrlimit(RLIMIT_CORE, &noCore);
            HeadlessSignalAtFile(c.operation, c.nth, c.signal);
        });
        EXPECT_EQ(run.signal, c.signal);
        EXPECT_EQ(ReadFileBytes(path), SampleLayout());
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"ZUV.KBD"});
    }
    // The program's own handler still runs, after the scratch file is gone.
    static std::string marker;
    marker = folder + "/handled";
    HeadlessResult run = EditAndSave(path, [] {
        signal(SIGTERM, [](int) {
            WriteFileBytes(marker, "handled");
            _exit(3);
        });
        HeadlessSignalAtFile(FileOperation::Sync, 1, SIGTERM);
    });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(ReadFileBytes(path), SampleLayout());
    std::vector<std::string> entries = FolderEntries(folder);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"ZUV.KBD", "handled"}));
    // A signal after the save is the program's alone: nothing is erased.
    unlink(marker.c_str());
    HeadlessResult after = EditAndSave(path, [] {});
    EXPECT_EQ(after.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(path), Edited());
}

// A link to a file not there yet is saved through, as a link to a file is:
// the file is made where the link points, and the link stays.
TEST_F(FileSave, ASaveThroughALinkToNoFileMakesTheFileItPointsTo)
{
    ASSERT_EQ(mkdir((folder + "/keep").c_str(), 0755), 0);
    ASSERT_EQ(symlink("keep/hop", path.c_str()), 0);                         // relative to its folder
    ASSERT_EQ(symlink((folder + "/keep/new.kbd").c_str(), (folder + "/keep/hop").c_str()), 0);  // absolute
    HeadlessResult run = RunHeadless([] {}, [&] {
        std::string edited = Edited();
        for (uint16_t i = 0; i < kLayoutBytes; ++i) LayoutImage[i] = static_cast<uint8_t>(edited[i]);
        SaveLayout(Name(path));
    });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFileBytes(folder + "/keep/new.kbd"), Edited());
    struct stat status;
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    std::vector<std::string> entries = FolderEntries(folder + "/keep");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"hop", "new.kbd"}));

    // Links in a circle lead to no file: nothing is made.
    std::string circle = folder + "/circle.kbd";
    ASSERT_EQ(symlink("circle.kbd", circle.c_str()), 0);
    HeadlessResult loop = RunHeadless([] {}, [&] { SaveLayout(Name(circle)); });
    EXPECT_EQ(loop.exitCode, ELOOP);
    ASSERT_EQ(lstat(circle.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// On a full disk the new file finds no room, and the layout is rewritten in
// place over its own bytes; a new layout finds no room at all and is error
// 101, as on DOS. A small tmpfs filled up, in a mount namespace of the test's
// own; what the save left is judged inside it.
TEST_F(FileSave, OnAFullDiskTheFileIsRewrittenInPlace)
{
    std::string small = folder + "/small";
    ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
    const int kNoMounts = 77, kRoomLeft = 96, kWrongFile = 1;
    struct Case {
        const char* what;
        std::string before;  // empty: no layout yet
    };
    const Case cases[] = {
        {"a layout of 479 bytes", SampleLayout()},
        {"a layout of 1000 bytes", SampleLayout() + std::string(521, 'x')},
        {"a new layout", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string layout = small + "/ZUV.KBD";
        HeadlessResult run = RunHeadless(
            [&] {
                if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    mount("zuv-test", small.c_str(), "tmpfs", 0, "size=64k") != 0)
                    _exit(kNoMounts);
                if (!c.before.empty()) WriteFileBytes(layout, c.before);
                int filler = open((small + "/filler").c_str(), O_CREAT | O_WRONLY, 0600);
                std::string block(4096, 'f');
                while (write(filler, block.data(), block.size()) > 0) {
                }
                if (errno != ENOSPC || write(filler, "f", 1) >= 0) _exit(kRoomLeft);
                close(filler);
            },
            [&] {
                std::string edited = Edited();
                uint16_t error = FileSaveWhole(layout.c_str(), edited.data(), kLayoutBytes);
                std::vector<std::string> entries = FolderEntries(small);
                std::sort(entries.begin(), entries.end());
                bool right = c.before.empty()
                                 ? error == kFileIncomplete && entries == std::vector<std::string>{"filler"}
                                 : error == 0 && ReadFileBytes(layout) == Edited() &&
                                       entries == (std::vector<std::string>{"ZUV.KBD", "filler"});
                _exit(right ? 0 : kWrongFile);
            });
        if (run.exitCode == kNoMounts) GTEST_SKIP() << "no mount namespace for this user";
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
}

}  // namespace
