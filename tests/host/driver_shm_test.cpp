// The driver's block in a shared memory object, under a name of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/driver_block.h"
#include "platform/host/driver_shm.h"

namespace {

class DriverShm : public ::testing::Test {
protected:
    std::string name = "/zuv-test-" + std::to_string(getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    int fd = -1;
    DriverView view = {nullptr, 0};

    void TearDown() override
    {
        CloseDriverView(&view);
        if (fd >= 0) close(fd);
        shm_unlink(name.c_str());
    }

    // An object of size bytes holding 1, 2, 3, ...
    void Publish(size_t size, mode_t mode = 0600)
    {
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
        if (size > 0) ASSERT_EQ(pwrite(fd, bytes.data(), size, 0), static_cast<ssize_t>(size));
    }
};

TEST_F(DriverShm, MissingObjectIsAbsent)
{
    EXPECT_FALSE(OpenDriverView(name.c_str(), kDriverBlockBytes, &view));
    EXPECT_EQ(DriverViewByte(view, 0), 0);
}

TEST_F(DriverShm, ObjectShorterThanTheBlockIsAbsent)
{
    for (size_t size : {size_t{0}, size_t{1}, size_t{kDriverBlockBytes - 1}}) {
        Publish(size);
        EXPECT_FALSE(OpenDriverView(name.c_str(), kDriverBlockBytes, &view)) << size;
        EXPECT_EQ(DriverViewByte(view, 0), 0) << size;
        close(fd);
        fd = -1;
        shm_unlink(name.c_str());
    }
}

TEST_F(DriverShm, UnreadableObjectIsAbsent)
{
    if (geteuid() == 0) GTEST_SKIP() << "root reads every object";
    Publish(kDriverBlockBytes, 0200);
    EXPECT_FALSE(OpenDriverView(name.c_str(), kDriverBlockBytes, &view));
}

TEST_F(DriverShm, BlockIsReadUpToItsEndAndNoFurther)
{
    for (size_t size : {size_t{kDriverBlockBytes}, size_t{5000}}) {
        Publish(size);
        ASSERT_TRUE(OpenDriverView(name.c_str(), kDriverBlockBytes, &view)) << size;
        EXPECT_EQ(DriverViewByte(view, 0), 1);
        EXPECT_EQ(DriverViewByte(view, 5), 6);
        EXPECT_EQ(DriverViewByte(view, 179), 180);
        EXPECT_EQ(DriverViewByte(view, static_cast<uint16_t>(size - 1)), static_cast<uint8_t>(size));
        EXPECT_EQ(DriverViewByte(view, static_cast<uint16_t>(size)), 0);
        EXPECT_EQ(DriverViewByte(view, 0xFFFF), 0);
        close(fd);
        fd = -1;
        shm_unlink(name.c_str());
    }
}

// The driver goes on counting while the program reads its block.
TEST_F(DriverShm, ChangesByTheDriverShowAtOnce)
{
    Publish(kDriverBlockBytes);
    ASSERT_TRUE(OpenDriverView(name.c_str(), kDriverBlockBytes, &view));
    uint8_t count = 77;
    ASSERT_EQ(pwrite(fd, &count, 1, 7), 1);
    EXPECT_EQ(DriverViewByte(view, 7), 77);
}

// The view is only for reading: the block cannot be changed through it.
TEST_F(DriverShm, ViewIsReadOnly)
{
    Publish(kDriverBlockBytes);
    ASSERT_TRUE(OpenDriverView(name.c_str(), kDriverBlockBytes, &view));
    EXPECT_EQ(mprotect(const_cast<uint8_t*>(view.bytes), view.size, PROT_READ | PROT_WRITE), -1);
}

TEST_F(DriverShm, TheDriversObjectName)
{
    EXPECT_STREQ(kDriverObjectName, "/zuv-driver");
    EXPECT_EQ(kDriverBlockBytes, 180u);
}

}  // namespace
