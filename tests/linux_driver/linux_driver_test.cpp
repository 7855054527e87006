// zuvdrv, the Linux driver: its counting and start fields, and whole runs
// under object names of the tests' own.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <dirent.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/driver_shm.h"
#include "platform/posix/ticks.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"
#include "linux_driver/block_image.h"
#include "linux_driver/event_loop.h"
#include "linux_driver/key_devices.h"
#include "linux_driver/key_counting.h"
#include "linux_driver/tick_clock.h"

namespace zuv {
namespace {

typedef std::vector<uint8_t> Bytes;

// A block whose bytes all differ, so that a change in the wrong place shows.
Bytes PatternBlock()
{
    Bytes block(kBlockImageBytes);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
    return block;
}

TEST(LinuxDriverCounting, OnlyPressesOfMakeCodesCount)
{
    struct Case {
        uint16_t type, code;
        int32_t value;
        int changedOffset;  // -1: nothing changes
    };
    const Case cases[] = {
        {EV_KEY, 30, 1, 63},          // A pressed
        {EV_KEY, 1, 1, 5},            // Esc, the first counter
        {EV_KEY, 88, 1, 179},         // F12, the last counter
        {EV_KEY, 30, 2, -1},          // autorepeat
        {EV_KEY, 30, 0, -1},          // release
        {EV_KEY, 0, 1, -1},           // KEY_RESERVED
        {EV_KEY, 89, 1, -1},          // past F12
        {EV_KEY, 256 + 30, 1, -1},    // BTN_* codes do not fold onto keys
        {EV_MSC, 30, 1, -1},          // a scan code report, not a press
        {EV_SYN, 30, 1, -1},
    };
    for (const Case& c : cases) {
        Bytes block = PatternBlock();
        Bytes expected = block;
        if (c.changedOffset >= 0) ++expected[c.changedOffset];
        CountKeyEvent(block.data(), c.type, c.code, c.value);
        EXPECT_EQ(block, expected) << c.type << " " << c.code << " " << c.value;
    }
}

TEST(LinuxDriverCounting, CounterStopsAt255)
{
    Bytes block(kBlockImageBytes, 0);
    block[KeyCountOffset(57)] = 253;
    Bytes expected = block;
    const uint8_t seen[] = {254, 255, 255};
    for (uint8_t count : seen) {
        CountKeyEvent(block.data(), EV_KEY, 57, 1);
        expected[KeyCountOffset(57)] = count;
        EXPECT_EQ(block, expected);  // the byte after it gets no carry
    }
}

TEST(LinuxDriverStart, TicksGoLowWordFirstThenTheNextByte)
{
    struct Case {
        uint32_t ticks;
        uint8_t bytes[3];
    };
    const Case cases[] = {
        {0, {0x00, 0x00, 0x00}},
        {0x012345, {0x45, 0x23, 0x01}},
        {0x1800AF, {0xAF, 0x00, 0x18}},  // the last tick of a day
    };
    for (const Case& c : cases) {
        Bytes block = PatternBlock();
        Bytes expected = block;
        for (int i = 0; i < 3; ++i) expected[i] = c.bytes[i];
        SetStartTicks(block.data(), c.ticks);
        EXPECT_EQ(block, expected) << c.ticks;
    }
}

TEST(LinuxDriverStart, AgeGoesBackPastMidnight)
{
    struct Case {
        uint32_t now, age, start;
    };
    const Case cases[] = {
        {5000, 0, 5000},
        {5000, 1092, 3908},
        {5000, 5000, 0},
        {5000, 5001, 0x1800AF},            // one tick before midnight
        {1000, 10920, 0x1800B0 - 9920},    // ten minutes, across midnight
        {5000, 0x1800B0, 5000},            // a whole day
        {5000, 0x1800B0 + 1092, 3908},
    };
    for (const Case& c : cases) EXPECT_EQ(TicksBefore(c.now, c.age), c.start) << c.now << " " << c.age;
}

// Far longer than any run takes; only a hung driver gets there.
const unsigned kLongestRunSeconds = 60;
// Far longer than any line takes to come.
const int kLongestWaitSeconds = 20;

// How a driver is started besides its command line.
struct Launch {
    // Standard output a pipe whose reader has gone before the driver starts;
    // standard error is read as ever.
    bool closedOutput = false;
    // Not 0: the driver runs as that user in its own group and groups.
    uid_t user = 0;
    std::vector<gid_t> groups;
    // Another copy of zuvdrv to run instead of the build's.
    std::string program;
    // A scratch object under the driver's own process number is there first,
    // as a driver killed outright leaves it.
    bool scratchLeftBehind = false;
};

// The scratch name of a driver of that process number.
std::string ScratchName(pid_t pid) { return "/.zuvdrv-" + std::to_string(pid); }

// What Zuvdrv::Finish gives for a driver that a signal ended.
int KilledBy(int signalNumber) { return -signalNumber; }

// zuvdrv run as a child, its standard output and error read through one pipe.
class Zuvdrv {
public:
    ~Zuvdrv()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
    }

    void Start(const std::vector<std::string>& options, const Launch& launch = Launch())
    {
        int pipeEnds[2], closedEnds[2];
        ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(closedEnds, O_CLOEXEC), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            umask(077);  // the object must be readable by everyone all the same
            alarm(kLongestRunSeconds);  // a driver that hangs fails the test instead
            // A driver ended by SIGQUIT or SIGSEGV leaves no core in the build folder.
            struct rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            close(closedEnds[0]);
            dup2(launch.closedOutput ? closedEnds[1] : pipeEnds[1], STDOUT_FILENO);
            dup2(pipeEnds[1], STDERR_FILENO);
            if (launch.scratchLeftBehind) {
                int left = shm_open(ScratchName(getpid()).c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
                if (left < 0 || ftruncate(left, 5) != 0) _exit(125);
                close(left);
            }
            uid_t user = launch.user;
            if (user != 0 && (setgroups(launch.groups.size(), launch.groups.data()) != 0 ||
                              setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0))
                _exit(126);
            std::string program = launch.program.empty() ? std::string(ZUV_BUILD_DIR) + "/zuvdrv" : launch.program;
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        close(closedEnds[0]);
        close(closedEnds[1]);
        output_ = pipeEnds[0];
    }

    // Reads until the output holds text, after the first from bytes; false
    // when the output ends first.
    bool WaitFor(const std::string& text, size_t from = 0)
    {
        while (text_.find(text, from) == std::string::npos) {
            if (!ReadMore()) return false;
        }
        return true;
    }

    // Waits for the end, after a signal when one is given; the exit code, or
    // KilledBy the signal that ended it.
    int Finish(int signalNumber = 0)
    {
        if (signalNumber != 0) kill(pid_, signalNumber);
        while (ReadMore()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) ? KilledBy(WTERMSIG(status)) : WEXITSTATUS(status);
    }

    pid_t Pid() const { return pid_; }

    const std::string& Output() const { return text_; }

private:
    // False at the end of the output, or when nothing comes for a long time.
    bool ReadMore()
    {
        struct pollfd wait = {output_, POLLIN, 0};
        if (poll(&wait, 1, kLongestWaitSeconds * 1000) <= 0) return false;
        char chunk[256];
        ssize_t length;
        do {
            length = read(output_, chunk, sizeof(chunk));
        } while (length < 0 && errno == EINTR);
        if (length <= 0) return false;
        text_.append(chunk, static_cast<size_t>(length));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string text_;
};

class LinuxDriverRun : public ::testing::Test {
protected:
    std::string folder = MakeTempFolder();
    std::string name = "/zuv-test-drv-" + std::to_string(getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();

    void TearDown() override { shm_unlink(name.c_str()); }

    std::string WriteFile(const std::string& leaf, const void* bytes, size_t size)
    {
        std::string path = folder + "/" + leaf;
        FILE* file = fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return path;
        EXPECT_EQ(fwrite(bytes, 1, size, file), size);
        fclose(file);
        return path;
    }

    // The object's bytes as a reader sees them, and its mode; empty when
    // it cannot be opened read-only.
    Bytes ReadObject(mode_t* mode = nullptr)
    {
        Bytes bytes;
        int fd = shm_open(name.c_str(), O_RDONLY, 0);
        if (fd < 0) return bytes;
        struct stat status;
        if (fstat(fd, &status) == 0) {
            if (mode != nullptr) *mode = status.st_mode & 0777;
            bytes.resize(static_cast<size_t>(status.st_size));
            if (!bytes.empty() && pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
                bytes.clear();
            }
        }
        close(fd);
        return bytes;
    }

    bool ObjectExists()
    {
        int fd = shm_open(name.c_str(), O_RDONLY, 0);
        if (fd >= 0) close(fd);
        return fd >= 0;
    }
};

TEST_F(LinuxDriverRun, PublishesTheImageUntilSignalledThenRemovesIt)
{
    Bytes image(200);  // shorter than the block: the rest is zero
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i + 1);
    std::string file = WriteFile("block.bin", image.data(), image.size());
    for (int signalNumber : {SIGTERM, SIGINT}) {
        Zuvdrv driver;
        driver.Start({"--block", file, "--name", name});
        ASSERT_TRUE(driver.WaitFor("\n")) << driver.Output();
        mode_t mode = 0;
        Bytes expected = image;
        expected.resize(256, 0);
        EXPECT_EQ(ReadObject(&mode), expected);
        EXPECT_EQ(mode, 0644u);
        EXPECT_EQ(driver.Finish(signalNumber), KilledBy(signalNumber)) << driver.Output();
        EXPECT_FALSE(ObjectExists());
    }
}

TEST_F(LinuxDriverRun, AgeSetsTheStartBeforeNow)
{
    const uint32_t kTenMinutes = 10920;
    Bytes image(256, 0);
    image[KeyCountOffset(30)] = 9;
    std::string file = WriteFile("block.bin", image.data(), image.size());
    Zuvdrv driver;
    uint32_t before = TicksNow();
    driver.Start({"--block", file, "--age", std::to_string(kTenMinutes), "--name", name});
    ASSERT_TRUE(driver.WaitFor("\n")) << driver.Output();
    uint32_t after = TicksNow();
    Bytes block = ReadObject();
    ASSERT_EQ(block.size(), 256u);
    uint32_t start = block[0] | block[1] << 8 | block[2] << 16;
    // start + age lies between the two readings of the clock, midnight or not.
    uint32_t sinceBefore = (start + kTenMinutes + kBiosTicksPerDay - before) % kBiosTicksPerDay;
    EXPECT_LE(sinceBefore, (after + kBiosTicksPerDay - before) % kBiosTicksPerDay) << start;
    EXPECT_EQ(block[KeyCountOffset(30)], 9);
    EXPECT_EQ(driver.Finish(SIGTERM), KilledBy(SIGTERM));
}

TEST_F(LinuxDriverRun, RefusesToInstallTwice)
{
    Bytes first(256, 11), second(256, 22);
    std::string firstFile = WriteFile("first.bin", first.data(), first.size());
    std::string secondFile = WriteFile("second.bin", second.data(), second.size());
    Zuvdrv running;
    running.Start({"--block", firstFile, "--name", name});
    ASSERT_TRUE(running.WaitFor("\n")) << running.Output();

    Zuvdrv again;
    again.Start({"--block", secondFile, "--name", name});
    EXPECT_EQ(again.Finish(), 1);
    EXPECT_NE(again.Output().find("already"), std::string::npos) << again.Output();
    EXPECT_EQ(ReadObject(), first);

    EXPECT_EQ(running.Finish(SIGTERM), KilledBy(SIGTERM));
    EXPECT_FALSE(ObjectExists());
}

// --remove takes away only what a driver killed outright left behind.
TEST_F(LinuxDriverRun, RemoveRefusesWhileTheDriverRunsAndTakesAwayWhatItLeft)
{
    Bytes image(256, 11);
    std::string file = WriteFile("block.bin", image.data(), image.size());
    Zuvdrv running;
    running.Start({"--block", file, "--name", name});
    ASSERT_TRUE(running.WaitFor("\n")) << running.Output();

    Zuvdrv refused;
    refused.Start({"--remove", "--name", name});
    EXPECT_EQ(refused.Finish(), 3);
    EXPECT_EQ(refused.Output(), "zuvdrv: " + name + ": its driver is running; stop it instead (it removes the object)\n");
    EXPECT_EQ(ReadObject(), image);

    EXPECT_EQ(running.Finish(SIGKILL), KilledBy(SIGKILL));
    EXPECT_EQ(ReadObject(), image) << "left behind";
    Zuvdrv remove;
    remove.Start({"--remove", "--name", name});
    EXPECT_EQ(remove.Finish(), 0) << remove.Output();
    EXPECT_EQ(remove.Output(), "zuvdrv: " + name + " removed\n");
    EXPECT_FALSE(ObjectExists());

    Zuvdrv removeMissing;
    removeMissing.Start({"--remove", "--name", name});
    EXPECT_EQ(removeMissing.Finish(), 1);
    EXPECT_EQ(removeMissing.Output(), "zuvdrv: " + name + ": No such file or directory\n");
}

// A driver whose object was removed from outside leaves alone the one that
// took its name.
TEST_F(LinuxDriverRun, TheOldDriverLeavesTheObjectOfTheNewOne)
{
    Bytes first(256, 11), second(256, 22);
    std::string firstFile = WriteFile("first.bin", first.data(), first.size());
    std::string secondFile = WriteFile("second.bin", second.data(), second.size());
    Zuvdrv old;
    old.Start({"--block", firstFile, "--name", name});
    ASSERT_TRUE(old.WaitFor("\n")) << old.Output();
    ASSERT_EQ(shm_unlink(name.c_str()), 0);

    Zuvdrv current;
    current.Start({"--block", secondFile, "--name", name});
    ASSERT_TRUE(current.WaitFor("\n")) << current.Output();
    EXPECT_EQ(old.Finish(SIGTERM), KilledBy(SIGTERM));
    EXPECT_EQ(ReadObject(), second);
    EXPECT_EQ(current.Finish(SIGTERM), KilledBy(SIGTERM));
    EXPECT_FALSE(ObjectExists());
}

// Run by a member of the group the readers trust, the driver gives the
// object that group; run by anyone else, the object keeps the user's own.
TEST_F(LinuxDriverRun, TheObjectOfAMemberOfTheTrustedGroupHasThatGroup)
{
    if (geteuid() != 0) GTEST_SKIP() << "only root can run the driver as another user";
    const uid_t kUser = 65533;
    Bytes image(256, 5);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    std::string file = WriteFile("block.bin", image.data(), image.size());
    // The build folder may lie where other users cannot go (a checkout in
    // /root): the user runs a copy of the driver beside the block.
    std::string program = folder + "/zuvdrv";
    WriteFileBytes(program, ReadFileBytes(std::string(ZUV_BUILD_DIR) + "/zuvdrv"));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    struct Case {
        std::vector<gid_t> groups;
        gid_t objectGroup;
    };
    std::vector<Case> cases = {{{}, kUser}};
    if (struct group* trusted = getgrnam(kDriverObjectGroup)) cases.push_back({{trusted->gr_gid}, trusted->gr_gid});
    for (const Case& c : cases) {
        Zuvdrv driver;
        Launch launch;
        launch.user = kUser;
        launch.groups = c.groups;
        launch.program = program;
        driver.Start({"--block", file, "--name", name}, launch);
        ASSERT_TRUE(driver.WaitFor("\n")) << driver.Output();
        struct stat status = {};
        EXPECT_EQ(stat(("/dev/shm" + name).c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, kUser);
        EXPECT_EQ(status.st_gid, c.objectGroup);
        EXPECT_EQ(status.st_mode & 07777, 0644u);
        EXPECT_EQ(driver.Finish(SIGTERM), KilledBy(SIGTERM)) << driver.Output();
        EXPECT_FALSE(ObjectExists());
    }
}

// In a child: zuvstat started in folder on a terminal of type term,
// ZUV_DRIVER_OBJECT naming the object.
[[noreturn]] void ExecStatistics(const std::string& folder, const std::string& object, const char* term)
{
    alarm(kLongestRunSeconds);
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("TERM", term, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("ZUV_DRIVER_OBJECT", object.c_str(), 1);
    std::string program = std::string(ZUV_BUILD_DIR) + "/zuvstat";
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// zuvstat on a pseudo-terminal of its own, ZUV_DRIVER_OBJECT naming the
// object: everything it sent there, Esc pressed once the report shows.
std::string RunStatistics(const std::string& folder, const std::string& object)
{
    const char kReportShown[] = u8"Всего нажато клавиш";
    int master = -1;
    struct winsize size = {25, 80, 0, 0};
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) return std::string("no pseudo-terminal: ") + strerror(errno);
    if (child == 0) ExecStatistics(folder, object, "xterm-256color");
    std::string shown;
    for (int quiet = 0; quiet < kLongestWaitSeconds * 10;) {
        struct pollfd wait = {master, POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) {
            ++quiet;
            if (shown.find(kReportShown) != std::string::npos && write(master, "\x1b", 1) != 1) break;
            continue;
        }
        char chunk[4096];
        ssize_t length = read(master, chunk, sizeof(chunk));
        if (length <= 0) break;  // EIO: the program has ended
        shown.append(chunk, static_cast<size_t>(length));
    }
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    return shown + (WIFEXITED(status) ? "\nexit " + std::to_string(WEXITSTATUS(status)) : "\nno exit");
}

// zuvstat reads the object zuvdrv was told to publish under another name.
TEST_F(LinuxDriverRun, ZuvstatReadsTheObjectNamedInItsEnvironment)
{
    Bytes image(256, 0);
    image[KeyCountOffset(KEY_A)] = 7;
    std::string file = WriteFile("block.bin", image.data(), image.size());
    Zuvdrv driver;
    driver.Start({"--block", file, "--age", "10920", "--name", name});
    ASSERT_TRUE(driver.WaitFor("\n")) << driver.Output();
    std::string shown = RunStatistics(folder, name);
    EXPECT_NE(shown.find(u8"Всего нажато клавиш: 7"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 7), "\nexit 0") << shown;
    EXPECT_EQ(driver.Finish(SIGTERM), KilledBy(SIGTERM)) << driver.Output();
    shown = RunStatistics(folder, name);
    EXPECT_NE(shown.find("ZUV not loaded\r\r\n\nexit 0"), std::string::npos) << shown;
}

// How zuvstat is left without the screen it shows its report on.
enum class NoScreen { NoTerminal, UnsuitableTerminal, HungUpUnderNohup };

struct ScreenlessRun {
    std::string said;  // standard output and error, or all that reached the terminal
    int exitCode;      // -1: it did not exit
};

// zuvstat, ZUV_DRIVER_OBJECT naming the object, without a controlling
// terminal, on a pseudo-terminal of a type that cannot place the cursor, or
// on one that hangs up once the report shows while hang-ups are ignored.
ScreenlessRun RunStatisticsWithoutScreen(const std::string& folder, const std::string& object, NoScreen how)
{
    const char kReportShown[] = u8"Всего нажато клавиш";
    int ends[2] = {-1, -1};
    int master = -1;
    pid_t child;
    if (how == NoScreen::NoTerminal) {
        if (pipe(ends) != 0) return {strerror(errno), -1};
        child = fork();
    } else {
        struct winsize size = {25, 80, 0, 0};
        child = forkpty(&master, nullptr, nullptr, &size);
    }
    if (child < 0) return {strerror(errno), -1};
    if (child == 0) {
        if (how == NoScreen::NoTerminal) {
            setsid();
            int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
            dup2(ends[1], STDOUT_FILENO);
            dup2(ends[1], STDERR_FILENO);
        }
        if (how == NoScreen::HungUpUnderNohup) signal(SIGHUP, SIG_IGN);
        ExecStatistics(folder, object, how == NoScreen::UnsuitableTerminal ? "dumb" : "xterm-256color");
    }
    if (ends[1] >= 0) close(ends[1]);
    int from = master >= 0 ? master : ends[0];
    ScreenlessRun run{"", -1};
    for (;;) {
        struct pollfd wait = {from, POLLIN, 0};
        if (poll(&wait, 1, kLongestWaitSeconds * 1000) <= 0) break;
        char chunk[4096];
        ssize_t length = read(from, chunk, sizeof(chunk));
        if (length <= 0) break;  // the end, or EIO: the program has ended
        run.said.append(chunk, static_cast<size_t>(length));
        if (how == NoScreen::HungUpUnderNohup && run.said.find(kReportShown) != std::string::npos) break;
    }
    close(from);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// The report is made to be shown: when the screen cannot be had, or is
// lost, the stop leaves no report behind.
TEST_F(LinuxDriverRun, ZuvstatWithoutItsScreenLeavesNoReport)
{
    struct Case {
        NoScreen how;
        const char* what;
        int exitCode;
        std::string said;  // the line it ends with; hung up, what the terminal showed
    };
    const Case cases[] = {
        {NoScreen::NoTerminal, "no terminal", ENXIO,
         "zuvstat: no terminal to show the screen on (No such device or address)\n"},
        {NoScreen::UnsuitableTerminal, "TERM=dumb", 1,
         "zuvstat: TERM=dumb: this terminal cannot place the cursor, which the screen needs\r\n"},
        {NoScreen::HungUpUnderNohup, "hung up, hang-ups ignored", 128 + SIGHUP, u8"Всего нажато клавиш: 7"},
    };
    Bytes image(256, 0);
    image[KeyCountOffset(KEY_A)] = 7;
    std::string file = WriteFile("block.bin", image.data(), image.size());
    Zuvdrv driver;
    driver.Start({"--block", file, "--age", "10920", "--name", name});
    ASSERT_TRUE(driver.WaitFor("\n")) << driver.Output();
    std::string report = folder + "/zuvstat.prn";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(report.c_str());
        ScreenlessRun run = RunStatisticsWithoutScreen(folder, name, c.how);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.said;
        ASSERT_GE(run.said.size(), c.said.size()) << run.said;
        if (c.how == NoScreen::HungUpUnderNohup)
            EXPECT_NE(run.said.find(c.said), std::string::npos) << run.said;
        else
            EXPECT_EQ(run.said.substr(run.said.size() - c.said.size()), c.said) << run.said;
        EXPECT_NE(access(report.c_str(), F_OK), 0) << "the report was left behind";
    }
    EXPECT_EQ(driver.Finish(SIGTERM), KilledBy(SIGTERM)) << driver.Output();
}

// Readers open the object while drivers come and go: whoever finds it finds
// the whole block, never one made but not yet filled.
TEST_F(LinuxDriverRun, ReadersFindTheBlockWholeOrNotAtAll)
{
    Bytes image = PatternBlock();
    std::string file = WriteFile("block.bin", image.data(), image.size());
    int results[2];
    ASSERT_EQ(pipe(results), 0);
    pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        // Counts the opens that found a block, and those that found it wrong.
        alarm(kLongestRunSeconds);
        uint32_t found = 0, wrong = 0;
        for (int64_t end = time(nullptr) + 2; time(nullptr) < end;) {
            DriverView view;
            if (!OpenDriverView(name.c_str(), kDriverBlockBytes, kDriverObjectGroup, &view)) continue;
            ++found;
            for (uint16_t offset = 0; offset < kDriverBlockBytes; ++offset) {
                if (DriverViewByte(view, offset) != image[offset]) {
                    ++wrong;
                    break;
                }
            }
            CloseDriverView(&view);
        }
        uint32_t counts[2] = {found, wrong};
        _exit(write(results[1], counts, sizeof(counts)) == sizeof(counts) ? 0 : 1);
    }
    close(results[1]);
    int starts = 0;
    for (struct pollfd wait = {results[0], POLLIN, 0}; poll(&wait, 1, 0) == 0; ++starts) {
        Zuvdrv driver;
        driver.Start({"--block", file, "--name", name});
        ASSERT_TRUE(driver.WaitFor("\n")) << driver.Output();
        driver.Finish(starts % 2 == 0 ? SIGTERM : SIGKILL);
        shm_unlink(name.c_str());
    }
    uint32_t counts[2] = {};
    ASSERT_EQ(read(results[0], counts, sizeof(counts)), static_cast<ssize_t>(sizeof(counts)));
    close(results[0]);
    waitpid(reader, nullptr, 0);
    printf("[ BENCH    ] %d driver starts, %u opens found the block\n", starts, counts[0]);
    EXPECT_GT(counts[0], 0u);
    EXPECT_EQ(counts[1], 0u) << "of " << counts[0];
}

// Standard output a pipe nobody reads: the driver stays up all the same and
// ends as ever.
TEST_F(LinuxDriverRun, StaysUpWhenItsOutputHasNoReader)
{
    Bytes image(256, 5);
    std::string file = WriteFile("block.bin", image.data(), image.size());
    Zuvdrv driver;
    driver.Start({"--block", file, "--name", name}, Launch{true});
    for (int i = 0; i < 200 && !ObjectExists(); ++i) usleep(10000);
    ASSERT_TRUE(ObjectExists());
    usleep(100000);  // past its line on standard output
    EXPECT_EQ(driver.Finish(SIGTERM), KilledBy(SIGTERM)) << driver.Output();
    EXPECT_FALSE(ObjectExists());
}

// Without --device it watches for keyboards, there being none yet or some.
TEST_F(LinuxDriverRun, CountsEveryKeyboardWhenNoneIsNamed)
{
    Zuvdrv driver;
    driver.Start({"--name", name});
    ASSERT_TRUE(driver.WaitFor(" until stopped\n")) << driver.Output();
    EXPECT_EQ(driver.Output().rfind("zuvdrv: counting key presses from ", 0), 0u) << driver.Output();
    Bytes block = ReadObject();
    ASSERT_EQ(block.size(), kBlockImageBytes);
    EXPECT_EQ(Bytes(block.begin() + 3, block.end()), Bytes(kBlockImageBytes - 3, 0));
    EXPECT_EQ(driver.Finish(SIGTERM), KilledBy(SIGTERM)) << driver.Output();
    EXPECT_FALSE(ObjectExists());
}

// A hold ends by itself, with exit code 0, and the first line says how long it is.
TEST_F(LinuxDriverRun, HoldEndsByItselfAndLeavesNothing)
{
    Bytes image(256, 5);
    std::string file = WriteFile("block.bin", image.data(), image.size());
    const struct {
        const char* hold;
        const char* says;
    } cases[] = {{"0", " for 0 seconds\n"}, {"1", " for 1 second\n"}};
    for (const auto& c : cases) {
        Zuvdrv driver;
        driver.Start({"--block", file, "--hold", c.hold, "--name", name});
        EXPECT_EQ(driver.Finish(), 0) << driver.Output();
        EXPECT_EQ(driver.Output(), "zuvdrv: block " + file + " in " + name + c.says);
        EXPECT_FALSE(ObjectExists());
    }
}

// Only a regular file is a saved block: a FIFO is refused at once, where
// opening it would wait for a writer.
TEST_F(LinuxDriverRun, BadImagesAreRefusedAndPublishNothing)
{
    Bytes tooLong(257, 1);
    std::string file = WriteFile("long.bin", tooLong.data(), tooLong.size());
    std::string fifo = folder + "/block.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path, says;
    } cases[] = {
        {file, ": longer than a block (256 bytes)"},
        {folder + "/missing.bin", ": No such file or directory"},
        {fifo, ": not a regular file (a saved block is one)"},
        {folder, ": not a regular file (a saved block is one)"},
        {"/dev/zero", ": not a regular file (a saved block is one)"},
    };
    for (const auto& c : cases) {
        Zuvdrv driver;
        driver.Start({"--block", c.path, "--name", name});
        EXPECT_EQ(driver.Finish(), 1) << c.path;
        EXPECT_EQ(driver.Output(), "zuvdrv: " + c.path + c.says + "\n");
        EXPECT_FALSE(ObjectExists()) << c.path;
    }
}

// A name shm_open would refuse is a wrong command line, with the name it
// wants when a slash is all that is missing.
TEST_F(LinuxDriverRun, AnObjectNameWithoutItsSlashIsAUsageError)
{
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"zuv-x", "zuvdrv: --name zuv-x: an object's name is a slash and a name without one "
                  "(did you mean --name /zuv-x?)\n"},
        {"/zuv/x", "zuvdrv: --name /zuv/x: an object's name is a slash and a name without one (as /zuv-driver)\n"},
        {"/", "zuvdrv: --name /: an object's name is a slash and a name without one (as /zuv-driver)\n"},
        {"", "zuvdrv: --name : an object's name is a slash and a name without one (as /zuv-driver)\n"},
    };
    for (const auto& c : cases) {
        for (const char* mode : {"--hold", "--remove"}) {
            std::vector<std::string> words = {"--name", c.name, mode};
            if (std::string(mode) == "--hold") words.push_back("0");
            Zuvdrv driver;
            driver.Start(words);
            EXPECT_EQ(driver.Finish(), 2) << c.name << " " << mode;
            std::string output = driver.Output();
            EXPECT_EQ(output.substr(0, output.find('\n') + 1), c.says) << mode;
            EXPECT_NE(output.find("\nusage: zuvdrv "), std::string::npos) << output;
        }
    }
}

// A driver killed outright leaves its scratch object; the next driver that
// gets the same process number takes it away and starts all the same.
TEST_F(LinuxDriverRun, AScratchObjectLeftUnderItsProcessNumberIsTakenAway)
{
    Bytes image(256, 9);
    std::string file = WriteFile("block.bin", image.data(), image.size());
    Zuvdrv driver;
    Launch launch;
    launch.scratchLeftBehind = true;
    driver.Start({"--block", file, "--name", name}, launch);
    std::string scratch = "/dev/shm" + ScratchName(driver.Pid());
    EXPECT_TRUE(driver.WaitFor(" until stopped\n")) << driver.Output();
    EXPECT_EQ(ReadObject(), image);
    EXPECT_EQ(access(scratch.c_str(), F_OK), -1) << scratch;
    EXPECT_EQ(driver.Finish(SIGTERM), KilledBy(SIGTERM)) << driver.Output();
    unlink(scratch.c_str());
}

// A recording of events read as a device: the loop counts what the device
// gives, whatever comes in between, and goes on after the device has ended.
TEST_F(LinuxDriverRun, CountsPressesReadFromADevice)
{
    std::vector<struct input_event> events;
    auto add = [&events](uint16_t type, uint16_t code, int32_t value) {
        struct input_event event = {};
        event.type = type;
        event.code = code;
        event.value = value;
        events.push_back(event);
    };
    for (int i = 0; i < 3; ++i) {
        add(EV_MSC, MSC_SCAN, 30);
        add(EV_KEY, KEY_A, 1);
        add(EV_SYN, SYN_REPORT, 0);
        add(EV_KEY, KEY_A, 2);
        add(EV_KEY, KEY_A, 0);
    }
    add(EV_KEY, KEY_ESC, 1);
    add(EV_KEY, KEY_F12, 1);
    add(EV_KEY, KEY_F13, 1);
    add(EV_KEY, KEY_ESC, 0);
    for (int i = 0; i < 300; ++i) add(EV_KEY, KEY_SPACE, 1);  // more than one read, and past the limit
    std::string recording = WriteFile("events.bin", events.data(), events.size() * sizeof(events[0]));

    std::vector<KeyDevice> devices(1);
    ASSERT_TRUE(OpenKeyDevice(recording, &devices[0]));
    int neverStopped[2];
    ASSERT_EQ(pipe(neverStopped), 0);
    Bytes block(kBlockImageBytes, 0);
    EXPECT_EQ(RunUntilStopped(neverStopped[0], nullptr, &devices, block.data(), true, 1), kHoldOver);
    close(neverStopped[0]);
    close(neverStopped[1]);
    Bytes expected(kBlockImageBytes, 0);
    expected[KeyCountOffset(KEY_A)] = 3;
    expected[KeyCountOffset(KEY_ESC)] = 1;
    expected[KeyCountOffset(KEY_F12)] = 1;
    expected[KeyCountOffset(KEY_SPACE)] = 255;
    EXPECT_EQ(block, expected);
    EXPECT_TRUE(devices.empty()) << "the ended device is dropped";
}

// Only an event device with keys counts anything: a file, /dev/null, a FIFO
// or a folder given as the device is refused, and nothing is published.
TEST_F(LinuxDriverRun, WhatIsNoKeyDeviceIsRefused)
{
    struct input_event press = {};
    press.type = EV_KEY;
    press.code = KEY_A;
    press.value = 1;
    std::string recording = WriteFile("events.bin", &press, sizeof press);
    std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {recording, std::string("/dev/null"), fifo, folder}) {
        Zuvdrv driver;
        driver.Start({"--device", path, "--name", name});
        EXPECT_EQ(driver.Finish(), 1) << path;
        EXPECT_EQ(driver.Output(), "zuvdrv: " + path + ": not an event device that reports key presses\n");
        EXPECT_FALSE(ObjectExists()) << path;
    }
}

// Whatever signal ends the driver, it takes its object away first and then
// ends by that signal, as a service manager tells a stop (SIGTERM, SIGINT,
// SIGHUP) from a failure (SIGQUIT, SIGABRT, a SIGSEGV sent with kill, ...).
TEST_F(LinuxDriverRun, EverySignalThatEndsItRemovesTheObjectThenEndsIt)
{
    Bytes image(256, 5);
    std::string file = WriteFile("block.bin", image.data(), image.size());
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGUSR1,
                             SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR, SIGSYS, SIGTRAP,
                             SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(strsignal(signalNumber));
        Zuvdrv driver;
        driver.Start({"--block", file, "--name", name});
        ASSERT_TRUE(driver.WaitFor("\n")) << driver.Output();
        ASSERT_TRUE(ObjectExists());
        EXPECT_EQ(driver.Finish(signalNumber), KilledBy(signalNumber)) << driver.Output();
        EXPECT_FALSE(ObjectExists());
        shm_unlink(name.c_str());
    }
}

// A device opened by two names is one device: a symlink, a hard link or a
// second node of the same device number; other devices and files are not.
TEST_F(LinuxDriverRun, OneDeviceByAnyNameIsHeldOnce)
{
    if (geteuid() != 0) GTEST_SKIP() << "only root makes device nodes";
    std::string file = WriteFile("a.bin", "a", 1);
    std::string other = WriteFile("b.bin", "b", 1);
    std::string nullCopy = folder + "/null";
    ASSERT_EQ(mknod(nullCopy.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    ASSERT_EQ(symlink(file.c_str(), (folder + "/a-link").c_str()), 0);
    ASSERT_EQ(link(file.c_str(), (folder + "/a-hard").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (folder + "/null-link").c_str()), 0);
    struct Case {
        std::string held, opened;
        bool same;
    };
    const Case cases[] = {
        {file, file, true},
        {file, folder + "/a-link", true},
        {file, folder + "/a-hard", true},
        {file, other, false},
        {"/dev/null", nullCopy, true},
        {"/dev/null", folder + "/null-link", true},
        {"/dev/null", "/dev/zero", false},
        {"/dev/null", file, false},
    };
    for (const Case& c : cases) {
        std::vector<KeyDevice> held(1);
        KeyDevice opened;
        ASSERT_TRUE(OpenKeyDevice(c.held, &held[0])) << c.held;
        ASSERT_TRUE(OpenKeyDevice(c.opened, &opened)) << c.opened;
        EXPECT_EQ(HoldsDevice(held, opened), c.same) << c.held << " " << c.opened;
        CloseKeyDevice(&held[0]);
        EXPECT_FALSE(HoldsDevice(held, opened)) << "closed, " << c.held << " " << c.opened;
        CloseKeyDevice(&opened);
    }
}

// A keyboard of the kernel's own, made through uinput and gone again when
// the object ends; its node appears in and leaves /dev/input.
class VirtualKeyboard {
public:
    ~VirtualKeyboard() { Unplug(); }

    // False when this kernel has no uinput.
    bool Plug()
    {
        fd_ = open("/dev/uinput", O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) return false;
        bool made = ioctl(fd_, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(fd_, UI_SET_EVBIT, EV_SYN) == 0;
        for (int code = KEY_ESC; made && code <= KEY_F12; ++code) made = ioctl(fd_, UI_SET_KEYBIT, code) == 0;
        struct uinput_setup setup = {};
        setup.id.bustype = BUS_VIRTUAL;
        snprintf(setup.name, sizeof(setup.name), "zuvdrv test keyboard %d", static_cast<int>(getpid()));
        made = made && ioctl(fd_, UI_DEV_SETUP, &setup) == 0 && ioctl(fd_, UI_DEV_CREATE) == 0;
        char input[64] = {};
        made = made && ioctl(fd_, UI_GET_SYSNAME(sizeof(input)), input) >= 0;
        EXPECT_TRUE(made) << strerror(errno);
        // The kernel names its event device in sysfs; devtmpfs makes the node.
        std::string sys = std::string("/sys/devices/virtual/input/") + input;
        for (int tries = 0; made && path_.empty() && tries < 500; ++tries) {
            if (DIR* folder = opendir(sys.c_str())) {
                while (struct dirent* entry = readdir(folder)) {
                    std::string leaf = entry->d_name;
                    if (leaf.rfind("event", 0) == 0 && access(("/dev/input/" + leaf).c_str(), F_OK) == 0)
                        path_ = "/dev/input/" + leaf;
                }
                closedir(folder);
            }
            if (path_.empty()) usleep(10000);
        }
        EXPECT_FALSE(path_.empty()) << sys;
        return true;
    }

    void Unplug()
    {
        if (fd_ < 0) return;
        ioctl(fd_, UI_DEV_DESTROY);
        close(fd_);
        fd_ = -1;
    }

    void Press(uint16_t code)
    {
        for (int32_t value : {1, 0}) {
            struct input_event events[2] = {};
            events[0].type = EV_KEY;
            events[0].code = code;
            events[0].value = value;
            events[1].type = EV_SYN;
            events[1].code = SYN_REPORT;
            EXPECT_EQ(write(fd_, events, sizeof(events)), static_cast<ssize_t>(sizeof(events)));
        }
    }

    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

class LinuxDriverKeyboards : public LinuxDriverRun {
protected:
    // The counter of code as the object holds it, once it has stopped
    // changing or has reached want.
    int CountOf(uint16_t code, int want)
    {
        int count = -1;
        for (int tries = 0; tries < 200; ++tries) {
            Bytes block = ReadObject();
            count = block.size() == kBlockImageBytes ? block[KeyCountOffset(code)] : -1;
            if (count == want) break;
            usleep(10000);
        }
        return count;
    }
};

TEST_F(LinuxDriverKeyboards, KeyboardsPluggedInLaterCountAndThoseGoneAreDropped)
{
    VirtualKeyboard early;
    if (!early.Plug()) GTEST_SKIP() << "no /dev/uinput: " << strerror(errno);
    Zuvdrv driver;
    driver.Start({"--name", name});
    ASSERT_TRUE(driver.WaitFor(" until stopped\n")) << driver.Output();
    EXPECT_NE(driver.Output().find(" " + early.Path() + " "), std::string::npos) << driver.Output();
    early.Press(KEY_Q);
    EXPECT_EQ(CountOf(KEY_Q, 1), 1);

    VirtualKeyboard later;
    ASSERT_TRUE(later.Plug());
    ASSERT_TRUE(driver.WaitFor("zuvdrv: counting key presses from " + later.Path() + " too\n")) << driver.Output();
    later.Press(KEY_W);
    later.Press(KEY_W);
    EXPECT_EQ(CountOf(KEY_W, 2), 2);

    // The next keyboard may well get the number of the one gone.
    std::string gone = later.Path();
    size_t seen = driver.Output().size();
    later.Unplug();
    ASSERT_TRUE(driver.WaitFor("zuvdrv: " + gone + ": ", seen)) << driver.Output();
    seen = driver.Output().size();
    VirtualKeyboard again;
    ASSERT_TRUE(again.Plug());
    ASSERT_TRUE(driver.WaitFor("zuvdrv: counting key presses from " + again.Path() + " too\n", seen))
        << driver.Output();
    again.Press(KEY_E);
    early.Press(KEY_Q);
    EXPECT_EQ(CountOf(KEY_E, 1), 1);
    EXPECT_EQ(CountOf(KEY_Q, 2), 2);
    EXPECT_EQ(driver.Finish(SIGTERM), KilledBy(SIGTERM)) << driver.Output();
}

TEST_F(LinuxDriverKeyboards, ADeviceNamedTwiceCountsOnce)
{
    VirtualKeyboard keyboard;
    if (!keyboard.Plug()) GTEST_SKIP() << "no /dev/uinput: " << strerror(errno);
    std::string link = folder + "/keyboard";
    ASSERT_EQ(symlink(keyboard.Path().c_str(), link.c_str()), 0);
    Zuvdrv driver;
    driver.Start({"--device", keyboard.Path(), "--device", link, "--device", keyboard.Path(), "--name", name});
    ASSERT_TRUE(driver.WaitFor("\n")) << driver.Output();
    EXPECT_EQ(driver.Output(), "zuvdrv: counting key presses from " + keyboard.Path() + " in " + name +
                                   " until stopped\n");
    keyboard.Press(KEY_A);
    keyboard.Press(KEY_A);
    EXPECT_EQ(CountOf(KEY_A, 2), 2);
    usleep(100000);
    EXPECT_EQ(CountOf(KEY_A, 2), 2) << "and no more";
    EXPECT_EQ(driver.Finish(SIGTERM), KilledBy(SIGTERM)) << driver.Output();
}

TEST_F(LinuxDriverRun, MissingDeviceIsRefusedAndPublishesNothing)
{
    Zuvdrv driver;
    driver.Start({"--device", folder + "/no-such-device", "--name", name});
    EXPECT_EQ(driver.Finish(), 1);
    EXPECT_FALSE(ObjectExists());
}

}  // namespace
}  // namespace zuv
