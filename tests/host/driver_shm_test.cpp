// The driver's block in a shared memory object, under a name of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/driver_block.h"
#include "platform/host/driver_shm.h"

namespace {

// The account of a user without rights, who owns nothing of the test's, and
// one more with no name, in no group but its own.
const uid_t kNobody = 65534;
const gid_t kNogroup = 65534;
const uid_t kStranger = 65533;
// The programs trust objects of the input group; the test, of one it knows.
const char kNoGroupTrusted[] = "";
// Far longer than an open takes; only one that blocks gets there.
const unsigned kLongestOpenSeconds = 20;

// Whether a reader running as user finds the block, trusting group: asked
// in a child that drops root's rights, so that the case means the same
// whoever runs the test. 1 found, 0 not found, -1 the child could not drop
// its rights.
int FoundAs(uid_t user, const std::string& name, const char* group = kNoGroupTrusted)
{
    pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0)
            _exit(2);
        DriverView view;
        _exit(OpenDriverView(name.c_str(), kDriverBlockBytes, group, &view) ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 2 ? -1 : WEXITSTATUS(status);
}

class DriverShm : public ::testing::Test {
protected:
    std::string name = "/zuv-test-" + std::to_string(getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    int fd = -1;
    DriverView view;

    void TearDown() override
    {
        CloseDriverView(&view);
        Remove();
    }

    void Remove()
    {
        if (fd >= 0) close(fd);
        fd = -1;
        shm_unlink(name.c_str());
    }

    // An object of size bytes holding 1, 2, 3, ...
    void Publish(size_t size, mode_t mode = 0600)
    {
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(fchmod(fd, mode), 0);  // whatever the umask
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
        if (size > 0) ASSERT_EQ(pwrite(fd, bytes.data(), size, 0), static_cast<ssize_t>(size));
    }

    // The object's file in the shared memory folder.
    std::string Path() const { return "/dev/shm" + name; }
};

TEST_F(DriverShm, MissingObjectIsAbsent)
{
    EXPECT_FALSE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view));
    EXPECT_EQ(DriverViewByte(view, 0), 0);
}

TEST_F(DriverShm, ObjectShorterThanTheBlockIsAbsent)
{
    for (size_t size : {size_t{0}, size_t{1}, size_t{kDriverBlockBytes - 1}}) {
        Publish(size);
        EXPECT_FALSE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view)) << size;
        EXPECT_EQ(DriverViewByte(view, 0), 0) << size;
        Remove();
    }
}

// Read as a user without rights: root would read it anyway.
TEST_F(DriverShm, UnreadableObjectIsAbsent)
{
    Publish(kDriverBlockBytes, 0600);
    if (geteuid() == 0) {
        ASSERT_EQ(FoundAs(kNobody, name), 0);
    } else {
        ASSERT_EQ(fchmod(fd, 0200), 0);
        EXPECT_FALSE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view));
    }
}

// Anyone can put an object under the driver's name; only root's, the
// reader's own and those of the trusted group are the driver's.
TEST_F(DriverShm, ObjectOfAnotherUserIsAbsent)
{
    if (geteuid() != 0) GTEST_SKIP() << "only root can give an object to another user";
    Publish(kDriverBlockBytes, 0644);
    ASSERT_TRUE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view)) << "root's own";
    EXPECT_EQ(FoundAs(kNobody, name), 1) << "root's, read by another user";
    ASSERT_EQ(fchown(fd, kNobody, kNogroup), 0);
    EXPECT_FALSE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view)) << "nobody's, read by root";
    EXPECT_EQ(FoundAs(kNobody, name), 1) << "nobody's, read by nobody";
    EXPECT_EQ(FoundAs(kStranger, name), 0) << "nobody's, read by another";
    const char* nogroup = getgrgid(kNogroup)->gr_name;
    EXPECT_EQ(FoundAs(kStranger, name, nogroup), 1) << "nobody's of the trusted group " << nogroup;
    EXPECT_EQ(FoundAs(kStranger, name, "root"), 0) << "nobody's, another group trusted";
    EXPECT_EQ(FoundAs(kStranger, name, "no-such-group-here"), 0) << "a trusted group that does not exist";
}

// A FIFO or a folder in the object's place is no block, and the FIFO does not
// keep the reader waiting for a writer. The folder holds enough names to be
// as large as a block, so that only its kind tells it from one.
TEST_F(DriverShm, ObjectThatIsNoFileIsAbsentAtOnce)
{
    ASSERT_EQ(mkfifo(Path().c_str(), 0666), 0);
    alarm(kLongestOpenSeconds);
    EXPECT_FALSE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view));
    alarm(0);
    ASSERT_EQ(unlink(Path().c_str()), 0);
    ASSERT_EQ(mkdir(Path().c_str(), 0755), 0);
    std::vector<std::string> entries;
    struct stat status;
    while (stat(Path().c_str(), &status) == 0 && static_cast<size_t>(status.st_size) < kDriverBlockBytes) {
        entries.push_back(Path() + "/entry-" + std::to_string(entries.size()));
        ASSERT_EQ(mkdir(entries.back().c_str(), 0755), 0);
    }
    EXPECT_FALSE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view)) << status.st_size;
    for (const std::string& entry : entries) rmdir(entry.c_str());
    ASSERT_EQ(rmdir(Path().c_str()), 0);
}

TEST_F(DriverShm, BlockIsReadUpToItsEndAndNoFurther)
{
    for (size_t size : {size_t{kDriverBlockBytes}, size_t{5000}}) {
        Publish(size);
        ASSERT_TRUE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view)) << size;
        EXPECT_EQ(DriverViewByte(view, 0), 1);
        EXPECT_EQ(DriverViewByte(view, 5), 6);
        EXPECT_EQ(DriverViewByte(view, 179), 180);
        EXPECT_EQ(DriverViewByte(view, static_cast<uint16_t>(size - 1)), static_cast<uint8_t>(size));
        EXPECT_EQ(DriverViewByte(view, static_cast<uint16_t>(size)), 0);
        EXPECT_EQ(DriverViewByte(view, 0xFFFF), 0);
        Remove();
    }
}

// The driver goes on counting while the program reads its block.
TEST_F(DriverShm, ChangesByTheDriverShowAtOnce)
{
    Publish(kDriverBlockBytes);
    ASSERT_TRUE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view));
    uint8_t count = 77;
    ASSERT_EQ(pwrite(fd, &count, 1, 7), 1);
    EXPECT_EQ(DriverViewByte(view, 7), 77);
}

// A block cut short while it is read reads as zeros past its new end.
TEST_F(DriverShm, BlockThatShrinksReadsAsZeros)
{
    Publish(kDriverBlockBytes);
    ASSERT_TRUE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view));
    EXPECT_EQ(DriverViewByte(view, 100), 101);
    ASSERT_EQ(ftruncate(fd, 50), 0);
    EXPECT_EQ(DriverViewByte(view, 49), 50);
    EXPECT_EQ(DriverViewByte(view, 50), 0);
    EXPECT_EQ(DriverViewByte(view, 179), 0);
    ASSERT_EQ(ftruncate(fd, 0), 0);
    EXPECT_EQ(DriverViewByte(view, 0), 0);
}

// The view is only for reading: the block cannot be changed through it.
TEST_F(DriverShm, ViewIsReadOnly)
{
    Publish(kDriverBlockBytes);
    ASSERT_TRUE(OpenDriverView(name.c_str(), kDriverBlockBytes, kNoGroupTrusted, &view));
    uint8_t byte = 99;
    EXPECT_EQ(pwrite(view.fd, &byte, 1, 7), -1);
    EXPECT_EQ(DriverViewByte(view, 7), 8);
}

}  // namespace
