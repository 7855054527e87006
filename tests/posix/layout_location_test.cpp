// Where the Linux programs find the layout when none is named.
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/layout_location.h"
#include "tests/support/files.h"
#include "tests/support/layouts.h"

namespace {

// An environment variable set for one case, and put back after it.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name)
    {
        const char* before = getenv(name);
        had_ = before != nullptr;
        if (had_) before_ = before;
        if (value == nullptr) unsetenv(name);
        else setenv(name, value, 1);
    }
    ~Variable()
    {
        if (had_) setenv(name_, before_.c_str(), 1);
        else unsetenv(name_);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* name_;
    bool had_;
    std::string before_;
};

TEST(UserLayoutPath, FollowsTheXdgBaseDirectoryRules)
{
    struct passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    std::string passwordHome = entry->pw_dir;
    struct Case {
        const char* what;
        const char* config;  // XDG_CONFIG_HOME, nullptr: unset
        const char* home;    // HOME, nullptr: unset
        std::string path;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME set", "/x/settings", "/home/u", "/x/settings/zuv/ZUV.KBD"},
        {"XDG_CONFIG_HOME with a slash at its end", "/x/settings/", "/home/u", "/x/settings/zuv/ZUV.KBD"},
        {"XDG_CONFIG_HOME unset", nullptr, "/home/u", "/home/u/.config/zuv/ZUV.KBD"},
        {"XDG_CONFIG_HOME empty", "", "/home/u/", "/home/u/.config/zuv/ZUV.KBD"},
        {"XDG_CONFIG_HOME relative: ignored", "settings", "/home/u", "/home/u/.config/zuv/ZUV.KBD"},
        {"home at the root", nullptr, "/", "/.config/zuv/ZUV.KBD"},
        {"HOME unset: the password file's", nullptr, nullptr, passwordHome + "/.config/zuv/ZUV.KBD"},
        {"HOME relative: the password file's", nullptr, "home/u", passwordHome + "/.config/zuv/ZUV.KBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variable config("XDG_CONFIG_HOME", c.config);
        Variable home("HOME", c.home);
        EXPECT_EQ(UserLayoutPath(), c.path);
    }
}

// ZUV.KBD in the current folder keeps its meaning, whatever it is; only
// without that name does the user's own layout count.
TEST(LayoutWhenNoneNamed, IsZuvKbdHereOrElseTheUsersOwn)
{
    std::string folder = MakeTempFolder();
    Variable config("XDG_CONFIG_HOME", "/x/settings");
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    EXPECT_EQ(LayoutWhenNoneNamed(), "/x/settings/zuv/ZUV.KBD");
    ASSERT_EQ(symlink("nowhere.kbd", "ZUV.KBD"), 0);
    EXPECT_EQ(LayoutWhenNoneNamed(), "ZUV.KBD");
    unlink("ZUV.KBD");
    WriteFileBytes(folder + "/ZUV.KBD", SampleLayout());
    EXPECT_EQ(LayoutWhenNoneNamed(), "ZUV.KBD");
    ASSERT_EQ(chdir(before), 0);
}

struct ProgramRun {
    int exitCode;
    std::string output;
    std::string errors;
};

// Runs program with words in folder, with no terminal, and the user's
// folders under home.
ProgramRun RunWithoutTerminal(const std::string& program, const std::vector<std::string>& words, const std::string& folder,
                       const std::string& home)
{
    int output[2], errors[2];
    if (pipe(output) != 0 || pipe(errors) != 0) abort();
    pid_t child = fork();
    if (child == 0) {
        setsid();  // no controlling terminal: the editor says so and ends
        dup2(output[1], STDOUT_FILENO);
        dup2(errors[1], STDERR_FILENO);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        if (chdir(folder.c_str()) != 0) _exit(127);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(output[1]);
    close(errors[1]);
    ProgramRun run{-1, ReadToEnd(output[0]), ReadToEnd(errors[0])};
    close(output[0]);
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

mode_t ModeOf(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The programs as installed: PREFIX/bin beside PREFIX/share/zuv/ZUV.KBD.
class InstalledPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = MakeTempFolder();
        prefix = root + "/prefix";
        home = root + "/home";
        work = root + "/work";
        for (const std::string& made : {prefix, prefix + "/bin", prefix + "/share", prefix + "/share/zuv", home, work})
            ASSERT_EQ(mkdir(made.c_str(), 0755), 0);
        for (const char* program : {"zuvkbd", "zuvkeymap"}) {
            std::string to = prefix + "/bin/" + program;
            WriteFileBytes(to, ReadFileBytes(std::string(ZUV_BUILD_DIR) + "/" + program));
            ASSERT_EQ(chmod(to.c_str(), 0755), 0);
        }
        WriteFileBytes(prefix + "/share/zuv/ZUV.KBD", ShippedLayout());
    }
    std::string root, prefix, home, work;
};

// zuvkbd in a fresh home makes the user's layout from the installed one the
// first time, saying so in one line; from then on it is the user's.
TEST_F(InstalledPrograms, TheEditorMakesTheUsersLayoutTheFirstTime)
{
    const int kNoTerminal = 6;  // ENXIO: the editor got as far as the screen
    std::string layout = home + "/.config/zuv/ZUV.KBD";
    ProgramRun first = RunWithoutTerminal(prefix + "/bin/zuvkbd", {}, work, home);
    EXPECT_EQ(first.exitCode, kNoTerminal);
    EXPECT_EQ(first.errors.substr(0, first.errors.find('\n') + 1),
              "zuvkbd: your layout is " + layout + ", made now from " + prefix + "/share/zuv/ZUV.KBD\n");
    EXPECT_EQ(ReadFileBytes(layout), ShippedLayout());
    EXPECT_EQ(ModeOf(home + "/.config"), 0700u);
    EXPECT_EQ(ModeOf(home + "/.config/zuv"), 0700u);

    // Edited since: kept, and nothing said.
    WriteFileBytes(layout, SampleLayout());
    ProgramRun again = RunWithoutTerminal(prefix + "/bin/zuvkbd", {}, work, home);
    EXPECT_EQ(again.errors.find("your layout"), std::string::npos) << again.errors;
    EXPECT_EQ(ReadFileBytes(layout), SampleLayout());

    // A layout here, or one named, is the one edited; the user's is not made.
    std::string otherHome = root + "/other-home";
    ASSERT_EQ(mkdir(otherHome.c_str(), 0755), 0);
    WriteFileBytes(work + "/ZUV.KBD", "not a layout");
    ProgramRun here = RunWithoutTerminal(prefix + "/bin/zuvkbd", {}, work, otherHome);
    EXPECT_EQ(here.exitCode, 100);  // the short file of this folder
    ProgramRun named = RunWithoutTerminal(prefix + "/bin/zuvkbd", {"ZUV.KBD"}, work, otherHome);
    EXPECT_EQ(named.exitCode, 100);
    EXPECT_EQ(ModeOf(otherHome + "/.config"), 0u);
}

TEST_F(InstalledPrograms, WithoutTheInstalledLayoutTheEditorSaysWhy)
{
    unlink((prefix + "/share/zuv/ZUV.KBD").c_str());
    ProgramRun run = RunWithoutTerminal(prefix + "/bin/zuvkbd", {}, work, home);
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n') + 1),
              "zuvkbd: cannot make your layout " + home + "/.config/zuv/ZUV.KBD: " + prefix +
                  "/share/zuv/ZUV.KBD: No such file or directory\n");
    EXPECT_EQ(ModeOf(home + "/.config"), 0u);
}

// Root without a layout of its own installs the default one for every user.
TEST_F(InstalledPrograms, ZuvkeymapInstallsTheDefaultLayoutWithoutALayoutOfTheUsers)
{
    std::string system = root + "/etc-xkb";
    setenv("XKB_CONFIG_EXTRA_PATH", system.c_str(), 1);
    ProgramRun installed = RunWithoutTerminal(prefix + "/bin/zuvkeymap", {"install", "--system"}, work, home);
    unsetenv("XKB_CONFIG_EXTRA_PATH");
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    EXPECT_EQ(installed.errors, "zuvkeymap: no layout of yours at " + home +
                                    "/.config/zuv/ZUV.KBD; using the installed default layout " + prefix +
                                    "/share/zuv/ZUV.KBD\n");
    EXPECT_EQ(installed.output, "written: " + system + "/symbols/zuv\nwritten: " + system + "/rules/evdev.xml\n");
    std::string symbols = ReadFileBytes(system + "/symbols/zuv");
    EXPECT_EQ(symbols.substr(0, symbols.find('\n') + 1),
              "// The ZUV keyboard layout " + prefix + "/share/zuv/ZUV.KBD, written by zuvkeymap.\n");
    EXPECT_EQ(ModeOf(home + "/.config"), 0u);
}

// zuvkeymap reads the same layout the editor edits, and never makes one:
// without it, the installed default layout, said in one line.
TEST_F(InstalledPrograms, ZuvkeymapReadsTheUsersLayoutWhenNoneIsHere)
{
    std::string layout = home + "/.config/zuv/ZUV.KBD";
    ProgramRun missing = RunWithoutTerminal(prefix + "/bin/zuvkeymap", {"text"}, work, home);
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_EQ(missing.errors, "zuvkeymap: no layout of yours at " + layout + "; using the installed default layout " +
                                  prefix + "/share/zuv/ZUV.KBD\n");
    EXPECT_EQ(missing.output.substr(0, missing.output.find('\n') + 1),
              "# The ZUV keyboard layout " + prefix + "/share/zuv/ZUV.KBD, written by zuvkeymap text;\n");
    EXPECT_EQ(ModeOf(home + "/.config"), 0u);

    ASSERT_EQ(mkdir((home + "/.config").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((home + "/.config/zuv").c_str(), 0755), 0);
    WriteFileBytes(layout, ShippedLayout());
    ProgramRun user = RunWithoutTerminal(prefix + "/bin/zuvkeymap", {"text"}, work, home);
    EXPECT_EQ(user.exitCode, 0) << user.errors;
    EXPECT_EQ(user.output.substr(0, user.output.find('\n') + 1),
              "# The ZUV keyboard layout " + layout + ", written by zuvkeymap text;\n");

    WriteFileBytes(work + "/ZUV.KBD", ShippedLayout());
    ProgramRun here = RunWithoutTerminal(prefix + "/bin/zuvkeymap", {"text"}, work, home);
    EXPECT_EQ(here.output.substr(0, here.output.find('\n') + 1),
              "# The ZUV keyboard layout ZUV.KBD, written by zuvkeymap text;\n");
}

}  // namespace
