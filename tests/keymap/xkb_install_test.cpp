// zuvkeymap install and uninstall: the files where libxkbcommon reads them,
// checked with xkbcli list and a keymap compiled by the layout names alone.
// Every folder is a temporary one: HOME, XDG_CONFIG_HOME and
// XKB_CONFIG_EXTRA_PATH (the system folder, /etc/xkb without it) point there.
#include <gtest/gtest.h>

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

#include "tests/keymap/keymap_run.h"

namespace {

const char* const kSettings[] = {"HOME", "XDG_CONFIG_HOME", "XKB_CONFIG_EXTRA_PATH"};

const char kRussianListed[] =
    "- layout: 'zuv'\n"
    "  variant: 'russian'\n"
    "  brief: 'ru'\n"
    "  description: ZUV (Russian letters, to combine with other layouts)\n";
const char kWholeListed[] =
    "- layout: 'zuv'\n"
    "  variant: ''\n"
    "  brief: 'zuv'\n"
    "  description: ZUV (normal, Russian letters and frame drawing on Right Ctrl and Right Alt)\n";
const char kFramesListed[] =
    "- layout: 'zuv'\n"
    "  variant: 'frames'\n"
    "  brief: 'zuv'\n"
    "  description: ZUV (frame drawing, to combine with other layouts)\n";

// A registry of the user's own, with a layout of theirs.
const char kOwnRegistry[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE xkbConfigRegistry SYSTEM \"xkb.dtd\">\n"
    "<xkbConfigRegistry version=\"1.1\">\n"
    "  <layoutList>\n"
    "    <layout>\n"
    "      <configItem>\n"
    "        <name>banana</name>\n"
    "        <shortDescription>ban</shortDescription>\n"
    "        <description>Banana</description>\n"
    "      </configItem>\n"
    "    </layout>\n"
    "  </layoutList>\n"
    "</xkbConfigRegistry>\n";
const char kBananaListed[] =
    "- layout: 'banana'\n"
    "  variant: ''\n"
    "  brief: 'ban'\n"
    "  description: Banana\n";
const char kOwnSymbols[] = "default partial alphanumeric_keys\nxkb_symbols \"basic\" { key <AD01> { [ b, B ] }; };\n";

bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class KeymapInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeTempFolder();
        home = folder + "/home";
        mkdir(home.c_str(), 0755);
        for (const char* name : kSettings) unsetenv(name);
        setenv("HOME", home.c_str(), 1);
        // Never the machine's /etc/xkb, even for a run that forgets --system.
        setenv("XKB_CONFIG_EXTRA_PATH", (folder + "/etc-xkb").c_str(), 1);
        WriteFileBytes(folder + "/ZUV.KBD", ShippedLayout());
    }
    void TearDown() override
    {
        for (const char* name : kSettings) unsetenv(name);
    }

    std::string Listed() { return RunCommand(folder, {"xkbcli", "list"}).output; }

    // q w e r t y typed in the second layout of us and the variant, by a
    // keymap libxkbcommon finds by the names alone.
    std::string TypedBesideUs(const char* variant)
    {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        std::string variants = std::string(",") + variant;
        xkb_rule_names names = {"evdev", "pc105", "us,zuv", variants.c_str(), ""};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        std::string typed = "(no keymap)";
        if (keymap != nullptr) {
            xkb_state* state = xkb_state_new(keymap);
            xkb_state_update_mask(state, 0, 0, 0, 0, 0, 1);
            typed.clear();
            for (int key : {16, 17, 18, 19, 20, 21}) {
                char text[16] = "";
                xkb_state_key_get_utf8(state, key + 8, text, sizeof text);
                typed += text;
            }
            xkb_state_unref(state);
            xkb_keymap_unref(keymap);
        }
        xkb_context_unref(context);
        return typed;
    }

    std::string folder;
    std::string home;
};

TEST_F(KeymapInstall, ForOneUserListedAndTypedThenTakenAway)
{
    std::string xkb = home + "/.config/xkb";
    CommandResult installed = RunKeymap(folder, {"install"});
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\nwritten: " + xkb + "/rules/evdev.xml\n");
    EXPECT_EQ(installed.errors, "");
    EXPECT_EQ(ReadFileBytes(xkb + "/symbols/zuv"), RunKeymap(folder, {"xkb"}).output);
    std::string listed = Listed();
    EXPECT_TRUE(Has(listed, kWholeListed)) << listed;
    EXPECT_TRUE(Has(listed, kRussianListed));
    EXPECT_TRUE(Has(listed, kFramesListed));
    EXPECT_EQ(TypedBesideUs("russian"), "йцукен");
    EXPECT_EQ(TypedBesideUs("frames"), "┌┬┐─╒╤");

    // Again: the entry replaced, not doubled, and the registry left as it is.
    installed = RunKeymap(folder, {"install", "ZUV.KBD"});
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\n");
    std::string registry = ReadFileBytes(xkb + "/rules/evdev.xml");
    EXPECT_EQ(registry.find("<name>zuv</name>"), registry.rfind("<name>zuv</name>"));

    CommandResult removed = RunKeymap(folder, {"uninstall"});
    EXPECT_EQ(removed.exitCode, 0) << removed.errors;
    EXPECT_EQ(removed.output, "removed: " + xkb + "/symbols/zuv\nremoved: " + xkb + "/rules/evdev.xml\n");
    EXPECT_FALSE(Exists(xkb + "/symbols/zuv"));
    EXPECT_FALSE(Exists(xkb + "/rules/evdev.xml"));
    EXPECT_FALSE(Has(Listed(), "layout: 'zuv'"));
    EXPECT_EQ(TypedBesideUs("russian"), "(no keymap)");
    // Nothing left to take away.
    removed = RunKeymap(folder, {"uninstall"});
    EXPECT_EQ(removed.exitCode, 0) << removed.errors;
    EXPECT_EQ(removed.output, "");
}

TEST_F(KeymapInstall, IntoXdgConfigHome)
{
    std::string config = folder + "/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    CommandResult installed = RunKeymap(folder, {"install"});
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    EXPECT_TRUE(Exists(config + "/xkb/symbols/zuv"));
    EXPECT_FALSE(Exists(home + "/.config"));
    EXPECT_TRUE(Has(Listed(), kRussianListed));
    EXPECT_EQ(TypedBesideUs("russian"), "йцукен");
    EXPECT_EQ(RunKeymap(folder, {"uninstall"}).exitCode, 0);
    EXPECT_FALSE(Exists(config + "/xkb/symbols/zuv"));
}

TEST_F(KeymapInstall, TheUsersOwnRegistryAndLayoutsStayAsTheyWere)
{
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules", "/.config/xkb/symbols"})
        mkdir((home + part).c_str(), 0755);
    WriteFileBytes(xkb + "/rules/evdev.xml", kOwnRegistry);
    chmod((xkb + "/rules/evdev.xml").c_str(), 0600);
    WriteFileBytes(xkb + "/symbols/banana", kOwnSymbols);

    CommandResult installed = RunKeymap(folder, {"install"});
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\nchanged: " + xkb + "/rules/evdev.xml\n");
    std::string listed = Listed();
    EXPECT_TRUE(Has(listed, kBananaListed)) << listed;
    EXPECT_TRUE(Has(listed, kRussianListed));
    struct stat status;
    ASSERT_EQ(stat((xkb + "/rules/evdev.xml").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    CommandResult removed = RunKeymap(folder, {"uninstall"});
    EXPECT_EQ(removed.exitCode, 0) << removed.errors;
    EXPECT_EQ(removed.output, "removed: " + xkb + "/symbols/zuv\nchanged: " + xkb + "/rules/evdev.xml\n");
    EXPECT_EQ(ReadFileBytes(xkb + "/rules/evdev.xml"), kOwnRegistry);
    EXPECT_EQ(ReadFileBytes(xkb + "/symbols/banana"), kOwnSymbols);
}

// Registries without a layout list of their own get one, in its place
// among the others.
TEST_F(KeymapInstall, RegistriesOfEveryShape)
{
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules"}) mkdir((home + part).c_str(), 0755);
    const char* const head = "<?xml version=\"1.0\"?>\n<xkbConfigRegistry version=\"1.1\">\n";
    const std::vector<std::string> registries = {
        std::string(head) + "</xkbConfigRegistry>\n",
        std::string(head) + "  <layoutList/>\n</xkbConfigRegistry>\n",
        std::string(head) + "  <optionList>\n  </optionList>\n</xkbConfigRegistry>\n",
        std::string(head) + "  <modelList>\n  </modelList>\n</xkbConfigRegistry>\n",
    };
    for (const std::string& registry : registries) {
        WriteFileBytes(xkb + "/rules/evdev.xml", registry);
        CommandResult installed = RunKeymap(folder, {"install"});
        EXPECT_EQ(installed.exitCode, 0) << installed.errors;
        EXPECT_TRUE(Has(Listed(), kRussianListed)) << registry << ReadFileBytes(xkb + "/rules/evdev.xml");
        EXPECT_EQ(RunKeymap(folder, {"uninstall"}).exitCode, 0);
        EXPECT_FALSE(Has(ReadFileBytes(xkb + "/rules/evdev.xml"), "zuv")) << registry;
    }
}

TEST_F(KeymapInstall, AnothersFilesAreLeftAlone)
{
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules", "/.config/xkb/symbols"})
        mkdir((home + part).c_str(), 0755);
    WriteFileBytes(xkb + "/symbols/zuv", kOwnSymbols);
    CommandResult refused = RunKeymap(folder, {"install"});
    EXPECT_EQ(refused.exitCode, 7);
    EXPECT_EQ(refused.errors,
              "zuvkeymap: " + xkb + "/symbols/zuv: not written by zuvkeymap; left alone (take it away to install)\n");
    EXPECT_EQ(ReadFileBytes(xkb + "/symbols/zuv"), kOwnSymbols);
    EXPECT_FALSE(Exists(xkb + "/rules/evdev.xml"));
    refused = RunKeymap(folder, {"uninstall"});
    EXPECT_EQ(refused.exitCode, 7);
    EXPECT_EQ(refused.errors, "zuvkeymap: " + xkb + "/symbols/zuv: not written by zuvkeymap; left alone\n");
    EXPECT_EQ(ReadFileBytes(xkb + "/symbols/zuv"), kOwnSymbols);

    unlink((xkb + "/symbols/zuv").c_str());
    WriteFileBytes(xkb + "/rules/evdev.xml", "! include %S/evdev\n");
    refused = RunKeymap(folder, {"install"});
    EXPECT_EQ(refused.exitCode, 7);
    EXPECT_EQ(refused.errors, "zuvkeymap: " + xkb +
                                  "/rules/evdev.xml: no XKB rules registry (no xkbConfigRegistry element); left alone\n");
    EXPECT_FALSE(Exists(xkb + "/symbols/zuv"));
    EXPECT_EQ(ReadFileBytes(xkb + "/rules/evdev.xml"), "! include %S/evdev\n");
}

TEST_F(KeymapInstall, ForEveryUserInTheSystemFolder)
{
    std::string system = folder + "/etc-xkb";
    ASSERT_EQ(getenv("XKB_CONFIG_EXTRA_PATH"), system);
    // Readable by every user's programs whatever the umask of the one installing.
    mode_t before = umask(077);
    CommandResult installed = RunKeymap(folder, {"install", "--system", "ZUV.KBD"});
    umask(before);
    struct stat status;
    for (const char* file : {"/symbols/zuv", "/rules/evdev.xml"}) {
        ASSERT_EQ(stat((system + file).c_str(), &status), 0) << file;
        EXPECT_EQ(status.st_mode & 07777, 0644u) << file;
    }
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    EXPECT_EQ(installed.output,
              "written: " + system + "/symbols/zuv\nwritten: " + system + "/rules/evdev.xml\n");
    EXPECT_FALSE(Exists(home + "/.config"));
    EXPECT_TRUE(Has(Listed(), kRussianListed));
    EXPECT_EQ(TypedBesideUs("russian"), "йцукен");
    CommandResult removed = RunKeymap(folder, {"uninstall", "--system"});
    EXPECT_EQ(removed.exitCode, 0) << removed.errors;
    EXPECT_FALSE(Exists(system + "/symbols/zuv"));
    EXPECT_FALSE(Has(Listed(), "layout: 'zuv'"));
}

// A registry kept elsewhere (with the user's other settings) and linked
// into place is changed where it is; the link stays.
TEST_F(KeymapInstall, ARegistryBehindASymbolicLinkIsWrittenWhereItPoints)
{
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules"}) mkdir((home + part).c_str(), 0755);
    WriteFileBytes(folder + "/kept.xml", kOwnRegistry);
    ASSERT_EQ(symlink((folder + "/kept.xml").c_str(), (xkb + "/rules/evdev.xml").c_str()), 0);
    CommandResult installed = RunKeymap(folder, {"install"});
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\nchanged: " + xkb + "/rules/evdev.xml\n");
    struct stat status;
    ASSERT_EQ(lstat((xkb + "/rules/evdev.xml").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_TRUE(Has(ReadFileBytes(folder + "/kept.xml"), "<name>zuv</name>"));
    EXPECT_TRUE(Has(Listed(), kRussianListed));
}

// HOME unset: the password file's home folder, as for the user's layout. A
// run of its own has a folder of ours mounted over that home, so the real
// one is never touched.
TEST_F(KeymapInstall, WithoutHomeIntoThePasswordFilesHomeFolder)
{
    struct passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    std::string passwordHome = entry->pw_dir;
    if (RunCommand(folder, {"unshare", "--mount", "mount", "--bind", home, passwordHome}).exitCode != 0)
        GTEST_SKIP() << "no mount namespace of our own here (not root?)";
    unsetenv("HOME");
    std::string keymap = std::string(ZUV_BUILD_DIR) + "/zuvkeymap";
    CommandResult installed = RunCommand(
        folder, {"unshare", "--mount", "sh", "-c", "mount --bind \"$1\" \"$2\" && exec \"$3\" install", "sh", home,
                 passwordHome, keymap});
    std::string xkb = passwordHome + "/.config/xkb";
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\nwritten: " + xkb + "/rules/evdev.xml\n");
    EXPECT_EQ(ReadFileBytes(home + "/.config/xkb/symbols/zuv"), RunKeymap(folder, {"xkb"}).output);
}

TEST_F(KeymapInstall, WrongCommandLines)
{
    const std::vector<std::vector<std::string>> wrong = {
        {"install", "a.kbd", "b.kbd"},
        {"install", "--system", "a.kbd", "b.kbd"},
        {"uninstall", "ZUV.KBD"},
        {"uninstall", "--system", "--system"},
    };
    for (const std::vector<std::string>& words : wrong) {
        CommandResult result = RunKeymap(folder, words);
        EXPECT_EQ(result.exitCode, 2) << words[0];
        EXPECT_EQ(result.output, "");
    }
    CommandResult missing = RunKeymap(folder, {"install", "--system", "none.kbd"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(Exists(folder + "/etc-xkb"));
}

}  // namespace
