// zuvkeymap install and uninstall: the files where libxkbcommon reads them,
// checked with xkbcli list and a keymap compiled by the layout names alone.
// Every folder is a temporary one: HOME, XDG_CONFIG_HOME and
// XKB_CONFIG_EXTRA_PATH (the system folder, /etc/xkb without it) point there.
#include <gtest/gtest.h>

#include <algorithm>

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

#include "tests/keymap/keymap_run.h"

namespace {

// Runs the install and uninstall commands against throwaway folders and compares their exit codes,
// messages and files with exact expected texts. The fixture points the environment at a fresh
// folder before each test, and the commands and libxkbcommon both take their paths from it. Most
// tests go through the same cycle: put a registry or symbols file in place, install, look at the
// bytes and at what xkbcli lists, then uninstall and look for the bytes from before. EntryLines
// and EntryInline build the text install is expected to insert, so a change of that text has to be
// made there as well. The later tests cover refusals, links, file modes, the size limit, parallel
// runs and a write that fails.
const char* const kSettings[] = {"HOME", "XDG_CONFIG_HOME", "XKB_CONFIG_EXTRA_PATH"};

// Searched for as one piece in the output of xkbcli list, so the four lines must follow each other
// exactly. The brief 'ru' comes from the variant's own shortDescription in the entry.
const char kRussianListed[] =
    "- layout: 'zuv'\n"
    "  variant: 'russian'\n"
    "  brief: 'ru'\n"
    "  description: ZUV (Russian letters, to combine with other layouts)\n";
// The layout itself, which xkbcli lists with an empty variant. Its description is the same text as
// in EntryLines and EntryInline; the three have to change together.
const char kWholeListed[] =
    "- layout: 'zuv'\n"
    "  variant: ''\n"
    "  brief: 'zuv'\n"
    "  description: ZUV (normal, Russian letters and frame drawing on Right Ctrl and Right Alt)\n";
// The frames variant has no shortDescription in the entry, so its brief is the layout's 'zuv',
// where the russian one shows 'ru'.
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
// What xkbcli prints for the layout in kOwnRegistry, and for kBananaLayout, which holds the same
// three texts on one line.
const char kBananaListed[] =
    "- layout: 'banana'\n"
    "  variant: ''\n"
    "  brief: 'ban'\n"
    "  description: Banana\n";
// A symbols file with no sign of zuvkeymap in it. It serves as the user's banana file, which has
// to survive, and as a symbols/zuv of someone else's, which install and uninstall must refuse to
// touch.
const char kOwnSymbols[] = "default partial alphanumeric_keys\nxkb_symbols \"basic\" { key <AD01> { [ b, B ] }; };\n";

// Uses lstat, so a symbolic link counts as existing even when its target is gone; a link left
// behind by uninstall would be noticed. Any failure of lstat reads as "does not exist".
bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// An empty part is found in every text, so the expected pieces must not be empty.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Gives each test a folder of its own and the environment that leads there. The variables are set
// in the test process itself, because TypedBesideUs calls libxkbcommon in this process while the
// commands inherit them; both therefore see the same configuration.
class KeymapInstall : public ::testing::Test {
protected:
    // Clears the three variables first, so that an XDG_CONFIG_HOME from the developer's session
    // cannot lead an install into real settings, and then sets the two that every test needs. The
    // folder etc-xkb is only named here, not made: some tests check that install makes it, or that
    // a failed install does not.
    void SetUp() override
    {
        folder = MakeTempFolder();
        home = folder + "/home";
        mkdir(home.c_str(), 0755);
        for (const char* name : kSettings) unsetenv(name);
        setenv("HOME", home.c_str(), 1);
        // Never the machine's /etc/xkb, even for a run that forgets --system.
        setenv("XKB_CONFIG_EXTRA_PATH", (folder + "/etc-xkb").c_str(), 1);
        // The keyboard file lies in the folder the commands run in, so a test can name it simply
        // as ZUV.KBD; a plain install with no file named gives the same symbols file.
        WriteFileBytes(folder + "/ZUV.KBD", ShippedLayout());
    }
    // Leaves the variables unset and does not bring back the values from before the test. A test
    // in the same process that needs HOME has to set it.
    void TearDown() override
    {
        for (const char* name : kSettings) unsetenv(name);
    }

    // Returns standard output alone; an error message or a failed exit code of xkbcli shows up
    // only as a layout missing from the text.
    std::string Listed() { return RunCommand(folder, {"xkbcli", "list"}).output; }

    // q w e r t y typed in the second layout of us and the variant, by a
    // keymap libxkbcommon finds by the names alone.
    std::string TypedBesideUs(const char* variant)
    {
        // The flag makes the context ignore the XKB_DEFAULT_ variables, which could otherwise
        // replace the names given below. The search folders still come from HOME, XDG_CONFIG_HOME
        // and XKB_CONFIG_EXTRA_PATH.
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        // Variants are matched to layouts by position. For "russian" this gives ",russian": an
        // empty variant for us, the first layout, and russian for zuv, the second.
        std::string variants = std::string(",") + variant;
        xkb_rule_names names = {"evdev", "pc105", "us,zuv", variants.c_str(), ""};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        std::string typed = "(no keymap)";
        if (keymap != nullptr) {
            xkb_state* state = xkb_state_new(keymap);
            // The last argument is the locked layout, counted from 0, so 1 chooses zuv. The
            // modifiers stay 0, which gives the unshifted characters.
            xkb_state_update_mask(state, 0, 0, 0, 0, 0, 1);
            typed.clear();
            // These are the evdev codes of the keys Q to Y. XKB keycodes are higher by 8, so Q is
            // 16 + 8 = 24.
            for (int key : {16, 17, 18, 19, 20, 21}) {
                // Starts empty for each key, so a key without a character adds nothing. The call
                // ends the text with a zero byte, and 16 bytes are ample for the single characters
                // expected here.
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

    // The root of everything a test writes, and the working folder of the commands it runs.
    std::string folder;
    // Made by SetUp but left empty, so an install into it has to make .config and all below it,
    // unless the test has made them first.
    std::string home;
};

TEST_F(KeymapInstall, ForOneUserListedAndTypedThenTakenAway)
{
    std::string xkb = home + "/.config/xkb";
    CommandResult installed = RunKeymap(folder, {"install"});
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    // "written" stands for a file that install made or wrote anew, "changed" for a registry that
    // was there before and got the entry. The symbols file comes first.
    EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\nwritten: " + xkb + "/rules/evdev.xml\n");
    EXPECT_EQ(installed.errors, "");
    // The export, and which folders this install made, for uninstall.
    std::string record;
    // Outermost folder first, the order in which they have to be made. The expected file is the
    // plain export with these comment lines after it.
    for (const std::string& made : {home + "/.config", xkb, xkb + "/symbols", xkb + "/rules"})
        record += "// made by zuvkeymap install: " + made + "\n";
    EXPECT_EQ(ReadFileBytes(xkb + "/symbols/zuv"), RunKeymap(folder, {"xkb"}).output + record);
    std::string listed = Listed();
    EXPECT_TRUE(Has(listed, kWholeListed)) << listed;
    EXPECT_TRUE(Has(listed, kRussianListed));
    EXPECT_TRUE(Has(listed, kFramesListed));
    EXPECT_EQ(TypedBesideUs("russian"), "йцукен");
    EXPECT_EQ(TypedBesideUs("frames"), "┌┬┐─╒╤");

    // Again: the entry replaced, not doubled, and the registry left as it is.
    installed = RunKeymap(folder, {"install", "ZUV.KBD"});
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    // The symbols file is written each time, but the registry is not mentioned, because it already
    // holds the same entry.
    EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\n");
    std::string registry = ReadFileBytes(xkb + "/rules/evdev.xml");
    // The first and the last place of the name are the same, so it does not occur twice.
    EXPECT_EQ(registry.find("<name>zuv</name>"), registry.rfind("<name>zuv</name>"));

    // The second install made no folder, yet the record of the first must still be there. If it
    // were lost, the uninstall below would leave the four folders behind.
    EXPECT_EQ(ReadFileBytes(xkb + "/symbols/zuv"), RunKeymap(folder, {"xkb"}).output + record);

    CommandResult removed = RunKeymap(folder, {"uninstall"});
    EXPECT_EQ(removed.exitCode, 0) << removed.errors;
    // The folders go in the reverse of the order they were made, innermost first, since a folder
    // can only be removed once it is empty.
    EXPECT_EQ(removed.output, "removed: " + xkb + "/symbols/zuv\nremoved: " + xkb + "/rules/evdev.xml\nremoved: " +
                                  xkb + "/symbols/\nremoved: " + xkb + "/rules/\nremoved: " + xkb +
                                  "/\nremoved: " + home + "/.config/\n");
    // The home folder is empty again, as SetUp left it.
    EXPECT_FALSE(Exists(home + "/.config"));
    EXPECT_FALSE(Has(Listed(), "layout: 'zuv'"));
    EXPECT_EQ(TypedBesideUs("russian"), "(no keymap)");
    // Nothing left to take away.
    removed = RunKeymap(folder, {"uninstall"});
    EXPECT_EQ(removed.exitCode, 0) << removed.errors;
    // A repeated uninstall is a success with nothing to say, not an error.
    EXPECT_EQ(removed.output, "");
}

TEST_F(KeymapInstall, IntoXdgConfigHome)
{
    // Not made beforehand, so install must make this folder too. HOME stays set, and the check
    // below that home has no .config shows that XDG_CONFIG_HOME wins over it.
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
    // mkdir makes one level at a time, so parents stand before their children. As all four exist
    // before install, none of them is recorded as made by it, and uninstall must leave them all.
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules", "/.config/xkb/symbols"})
        mkdir((home + part).c_str(), 0755);
    WriteFileBytes(xkb + "/rules/evdev.xml", kOwnRegistry);
    // A mode that differs from the 0644 a newly made registry gets in the system folder. If
    // install wrote a new file without carrying the mode over, the check below would see it.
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
    // No folder is named here: they were the user's. The registry is "changed" rather than
    // "removed", since it was there before install.
    EXPECT_EQ(removed.output, "removed: " + xkb + "/symbols/zuv\nchanged: " + xkb + "/rules/evdev.xml\n");
    EXPECT_EQ(ReadFileBytes(xkb + "/rules/evdev.xml"), kOwnRegistry);
    EXPECT_EQ(ReadFileBytes(xkb + "/symbols/banana"), kOwnSymbols);
}

// The entry as install writes it into a registry: its first comment says
// how the list was before, the lines end as the file's do.
std::string EntryLines(const std::string& mark, const std::string& newline = "\n")
{
    // The lines are written with plain line ends and a fixed indentation of four spaces. The mark
    // goes into the opening comment; the closing comment is the same for every mark, and a
    // registry where it is missing is refused.
    std::string lines = "    <!--" + mark + "-->\n"
        "    <layout>\n"
        "      <configItem>\n"
        "        <name>zuv</name>\n"
        "        <shortDescription>zuv</shortDescription>\n"
        "        <description>ZUV (normal, Russian letters and frame drawing on Right Ctrl and Right Alt)</description>\n"
        "        <languageList>\n"
        "          <iso639Id>rus</iso639Id>\n"
        "        </languageList>\n"
        "      </configItem>\n"
        "      <variantList>\n"
        "        <variant>\n"
        "          <configItem>\n"
        "            <name>russian</name>\n"
        "            <shortDescription>ru</shortDescription>\n"
        "            <description>ZUV (Russian letters, to combine with other layouts)</description>\n"
        "          </configItem>\n"
        "        </variant>\n"
        "        <variant>\n"
        "          <configItem>\n"
        "            <name>frames</name>\n"
        "            <description>ZUV (frame drawing, to combine with other layouts)</description>\n"
        "          </configItem>\n"
        "        </variant>\n"
        "      </variantList>\n"
        "    </layout>\n"
        "    <!-- zuvkeymap: end of layout zuv -->\n";
    std::string out;
    // Replaces each line end and copies every other character. With "\r\n" as newline,
    // "</layout>\n" becomes "</layout>\r\n".
    for (char c : lines) out += c == '\n' ? newline : std::string(1, c);
    return out;
}

// The same on the line of what is around it.
std::string EntryInline(const std::string& mark)
{
    // The same elements and texts as EntryLines without the indentation and line ends, for
    // registries where the list's tags share a line with their neighbours. Extra white space here
    // would break the byte comparison.
    return "<!--" + mark + "--><layout><configItem><name>zuv</name><shortDescription>zuv</shortDescription>"
           "<description>ZUV (normal, Russian letters and frame drawing on Right Ctrl and Right Alt)</description>"
           "<languageList><iso639Id>rus</iso639Id></languageList></configItem><variantList><variant><configItem>"
           "<name>russian</name><shortDescription>ru</shortDescription>"
           "<description>ZUV (Russian letters, to combine with other layouts)</description></configItem></variant>"
           "<variant><configItem><name>frames</name>"
           "<description>ZUV (frame drawing, to combine with other layouts)</description></configItem></variant>"
           "</variantList></layout><!-- zuvkeymap: end of layout zuv -->";
}

// For a list that already had an opening and a closing tag, even with no layout between them.
// Taking the entry out is enough to get the old bytes back.
const char kInList[] = " zuvkeymap: layout zuv ";
// For a list written as <layoutList/>. Install has to split it into two tags to put the entry
// inside, and the mark is how the file itself shows that uninstall should join them again.
const char kInEmptyList[] = " zuvkeymap: layout zuv, in the list that was empty ";
// For a registry with no layoutList. The tags around the entry came with it and have to go with
// it.
const char kInNewList[] = " zuvkeymap: layout zuv, in a list of its own ";
// For a root element written as <xkbConfigRegistry/>. Both the root's closing tag and the list
// were added, so both are taken back to the single empty tag.
const char kInEmptyRegistry[] = " zuvkeymap: layout zuv, in the registry that was empty ";

// A layout of the user's on one line, put into the registries that are built from pieces. The
// texts have to match kBananaListed.
const char kBananaLayout[] =
    "<layout><configItem><name>banana</name><shortDescription>ban</shortDescription>"
    "<description>Banana</description></configItem></layout>";

// One registry to try. The text before is both what install starts from and what uninstall must
// bring back, byte for byte.
struct Shape {
    // Shown by SCOPED_TRACE with a failure, to tell which shape it was.
    const char* name;
    std::string before;
    std::string after;  // what install makes of it
};

// Every shape of registry install takes: the entry goes where the parser
// found the list (or where a list belongs), and uninstall gives back every
// byte of the file, which stays even when it was an empty registry.
TEST_F(KeymapInstall, EveryShapeOfRegistryBeforeAndAfter)
{
    std::string xkb = home + "/.config/xkb";
    // The symbols folder is left out on purpose: install makes it in each round and uninstall
    // removes it, while the rules folder made here stays.
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules"}) mkdir((home + part).c_str(), 0755);
    const std::string head = "<?xml version=\"1.0\"?>\n<xkbConfigRegistry version=\"1.1\">\n";
    const std::string crlfHead = "<?xml version=\"1.0\"?>\r\n<xkbConfigRegistry version=\"1.1\">\r\n";
    const std::string own = kOwnRegistry;
    // Cuts the registry just after the line that opens the list. "  <layoutList>\n" has 15
    // characters: 2 spaces, 12 for the tag and 1 line end. The entry is expected at that point,
    // ahead of the user's layouts.
    const std::string ownHead = own.substr(0, own.find("  <layoutList>\n") + 15);
    const std::string ownRest = own.substr(ownHead.size());
    // The cases differ in where the list is, how its tags are written and how lines end. A new
    // list goes after modelList and before optionList, the order the registry's DTD asks for. The
    // entry keeps its own four spaces even in the last shape, where the file is indented with a
    // tab; only the new closing tag of the list takes over the tab.
    const Shape shapes[] = {
        {"a list with the user's layout", own, ownHead + EntryLines(kInList) + ownRest},
        {"an empty registry", head + "  <layoutList>\n  </layoutList>\n</xkbConfigRegistry>\n",
         head + "  <layoutList>\n" + EntryLines(kInList) + "  </layoutList>\n</xkbConfigRegistry>\n"},
        // What an earlier zuvkeymap took for its own and removed.
        {"exactly an empty registry",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xkbConfigRegistry SYSTEM \"xkb.dtd\">\n"
         "<xkbConfigRegistry version=\"1.1\">\n  <layoutList>\n  </layoutList>\n</xkbConfigRegistry>\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xkbConfigRegistry SYSTEM \"xkb.dtd\">\n"
         "<xkbConfigRegistry version=\"1.1\">\n  <layoutList>\n" + EntryLines(kInList) +
             "  </layoutList>\n</xkbConfigRegistry>\n"},
        {"<layoutList/>", head + "  <modelList/>\n  <layoutList/>\n</xkbConfigRegistry>\n",
         head + "  <modelList/>\n  <layoutList>\n" + EntryLines(kInEmptyList) + "  </layoutList>\n</xkbConfigRegistry>\n"},
        {"no list, an option list", head + "  <modelList>\n  </modelList>\n  <optionList>\n  </optionList>\n</xkbConfigRegistry>\n",
         head + "  <modelList>\n  </modelList>\n  <layoutList>\n" + EntryLines(kInNewList) +
             "  </layoutList>\n  <optionList>\n  </optionList>\n</xkbConfigRegistry>\n"},
        {"no list at all", head + "</xkbConfigRegistry>\n",
         head + "  <layoutList>\n" + EntryLines(kInNewList) + "  </layoutList>\n</xkbConfigRegistry>\n"},
        {"one line", std::string("<xkbConfigRegistry version=\"1.1\"><layoutList>") + kBananaLayout + "</layoutList></xkbConfigRegistry>",
         std::string("<xkbConfigRegistry version=\"1.1\"><layoutList>") + EntryInline(kInList) + kBananaLayout +
             "</layoutList></xkbConfigRegistry>"},
        {"one line without a list", "<xkbConfigRegistry><modelList/><optionList/></xkbConfigRegistry>",
         "<xkbConfigRegistry><modelList/><layoutList>" + EntryInline(kInNewList) +
             "</layoutList><optionList/></xkbConfigRegistry>"},
        {"one line, <layoutList/>", "<xkbConfigRegistry><layoutList/></xkbConfigRegistry>\n",
         "<xkbConfigRegistry><layoutList>" + EntryInline(kInEmptyList) + "</layoutList></xkbConfigRegistry>\n"},
        {"an empty root element", "<xkbConfigRegistry version=\"1.1\"/>\n",
         "<xkbConfigRegistry version=\"1.1\"><layoutList>" + EntryInline(kInEmptyRegistry) +
             "</layoutList></xkbConfigRegistry>\n"},
        {"CR LF", crlfHead + "  <layoutList>\r\n    " + kBananaLayout + "\r\n  </layoutList>\r\n</xkbConfigRegistry>\r\n",
         crlfHead + "  <layoutList>\r\n" + EntryLines(kInList, "\r\n") + "    " + kBananaLayout +
             "\r\n  </layoutList>\r\n</xkbConfigRegistry>\r\n"},
        {"CR LF without a list", crlfHead + "  <optionList/>\r\n</xkbConfigRegistry>\r\n",
         crlfHead + "  <layoutList>\r\n" + EntryLines(kInNewList, "\r\n") +
             "  </layoutList>\r\n  <optionList/>\r\n</xkbConfigRegistry>\r\n"},
        // Legal XML that a search of the text would take for the list.
        {"the tag named in a comment, CDATA and an attribute; <layoutList >",
         "<?xml version=\"1.0\"?>\n<!-- put layouts into <layoutList> -->\n<xkbConfigRegistry version=\"1.1\" >\n"
         "  <modelList><!-- <layoutList> --></modelList>\n  <layoutList >\n    <layout><configItem><name>b</name>"
         "<description><![CDATA[<layoutList>]]></description></configItem></layout>\n  </layoutList >\n"
         "</xkbConfigRegistry>\n",
         "<?xml version=\"1.0\"?>\n<!-- put layouts into <layoutList> -->\n<xkbConfigRegistry version=\"1.1\" >\n"
         "  <modelList><!-- <layoutList> --></modelList>\n  <layoutList >\n" + EntryLines(kInList) +
         "    <layout><configItem><name>b</name>"
         "<description><![CDATA[<layoutList>]]></description></configItem></layout>\n  </layoutList >\n"
         "</xkbConfigRegistry>\n"},
        {"a byte-order mark, the document type, no line end at the end",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xkbConfigRegistry SYSTEM \"xkb.dtd\">\n"
         "<xkbConfigRegistry version=\"1.1\">\n\t<layoutList/>\n</xkbConfigRegistry>",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xkbConfigRegistry SYSTEM \"xkb.dtd\">\n"
         "<xkbConfigRegistry version=\"1.1\">\n\t<layoutList>\n" + EntryLines(kInEmptyList) +
         "\t</layoutList>\n</xkbConfigRegistry>"},
    };
    std::string registry = xkb + "/rules/evdev.xml";
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // Each round writes the whole registry afresh, so a failed round does not spoil the next
        // one.
        WriteFileBytes(registry, shape.before);
        // Taken before install, so that the comparison at the end of the round covers every layout
        // xkbcli lists, the system's included.
        std::string listedBefore = Listed();
        CommandResult installed = RunKeymap(folder, {"install"});
        EXPECT_EQ(installed.exitCode, 0) << installed.errors;
        EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\nchanged: " + registry + "\n");
        EXPECT_EQ(ReadFileBytes(registry), shape.after);
        std::string listed = Listed();
        EXPECT_TRUE(Has(listed, kRussianListed)) << listed;
        // Only some shapes hold the user's layout; for those it must stay listed next to the new
        // one.
        if (Has(shape.before, "banana")) EXPECT_TRUE(Has(listed, kBananaListed));
        // Installed again: nothing to change.
        installed = RunKeymap(folder, {"install"});
        EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\n");
        // The second install must recognise its own entry in every shape, whatever the mark, and
        // not insert another.
        EXPECT_EQ(ReadFileBytes(registry), shape.after);
        CommandResult removed = RunKeymap(folder, {"uninstall"});
        EXPECT_EQ(removed.exitCode, 0) << removed.errors;
        // symbols/ was made by this round's install and goes. The rules folder and the ones above
        // it were made by the test and are not named.
        EXPECT_EQ(removed.output, "removed: " + xkb + "/symbols/zuv\nchanged: " + registry + "\nremoved: " + xkb +
                                      "/symbols/\n");
        EXPECT_EQ(ReadFileBytes(registry), shape.before);
        EXPECT_EQ(Listed(), listedBefore);
    }
}

// xkb-data's own registry, copied as a start for one's own: the entry after
// the line of its layout list, every other byte kept.
TEST_F(KeymapInstall, ACopyOfTheSystemsRegistryIsGivenBackByteForByte)
{
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules"}) mkdir((home + part).c_str(), 0755);
    // Needs xkb-data installed on the machine. The file is only read; the copy under home is what
    // gets changed.
    std::string system = ReadFileBytes("/usr/share/X11/xkb/rules/evdev.xml");
    // The place of the entry is computed from this line further down, so a file without it has to
    // stop the test here.
    ASSERT_NE(system.find("\n  <layoutList>\n"), std::string::npos);
    std::string registry = xkb + "/rules/evdev.xml";
    WriteFileBytes(registry, system);
    CommandResult installed = RunKeymap(folder, {"install"});
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    std::string after = system;
    // The searched text is 16 characters long, the line end before the tag included, so the entry
    // lands at the start of the line after <layoutList>.
    after.insert(system.find("\n  <layoutList>\n") + 16, EntryLines(kInList));
    EXPECT_EQ(ReadFileBytes(registry), after);
    std::string listed = Listed();
    EXPECT_TRUE(Has(listed, kRussianListed));
    // The large registry must still be readable as a whole: the system's own layouts are listed
    // along with the new one.
    EXPECT_TRUE(Has(listed, "- layout: 'us'\n  variant: ''\n"));
    EXPECT_EQ(RunKeymap(folder, {"uninstall"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(registry), system);
}

// A registry the user changed after install: the entry alone goes, the
// user's changes stay.
TEST_F(KeymapInstall, ARegistryChangedSinceInstallKeepsTheChanges)
{
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules"}) mkdir((home + part).c_str(), 0755);
    std::string registry = xkb + "/rules/evdev.xml";
    const std::string head = "<?xml version=\"1.0\"?>\n<xkbConfigRegistry version=\"1.1\">\n";
    // Starts from <layoutList/>, the form uninstall would normally restore. That makes this the
    // case where putting the old form back would throw away what the user added.
    WriteFileBytes(registry, head + "  <layoutList/>\n</xkbConfigRegistry>\n");
    ASSERT_EQ(RunKeymap(folder, {"install"}).exitCode, 0);
    std::string installed = ReadFileBytes(registry);
    std::string edited = installed;
    // The layout goes in right before the closing tag, after the end comment of the entry, so it
    // is inside the list but outside what install wrote.
    edited.insert(edited.find("  </layoutList>"), std::string("    ") + kBananaLayout + "\n");
    WriteFileBytes(registry, edited);
    CommandResult removed = RunKeymap(folder, {"uninstall"});
    EXPECT_EQ(removed.exitCode, 0) << removed.errors;
    // The list keeps its two tags, though it was <layoutList/> before install, because it now
    // holds a layout of the user's.
    EXPECT_EQ(ReadFileBytes(registry),
              head + "  <layoutList>\n    " + kBananaLayout + "\n  </layoutList>\n</xkbConfigRegistry>\n");
    EXPECT_TRUE(Has(Listed(), kBananaListed));
}

// Whatever is not a registry libxkbcommon reads, or holds a layout zuv of
// another's, is left as it is: exit code 7, no file written, no folder made.
TEST_F(KeymapInstall, WhatIsNoRegistryIsRefusedAndLeftAsItIs)
{
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules"}) mkdir((home + part).c_str(), 0755);
    std::string registry = xkb + "/rules/evdev.xml";
    // A registry text and the reason expected in the message. Several reasons quote the XML
    // parser's own wording, so a parser library that words its errors differently would fail these
    // cases.
    struct Refused {
        std::string text;
        std::string why;
        // Uninstall refuses the same files, except the last one. That is a valid registry whose
        // layout zuv carries no mark of zuvkeymap, so there is nothing to take out and uninstall
        // succeeds.
        int uninstallExitCode = 7;  // 0: nothing of ours to take away
    } cases[] = {
        {"! include %S/evdev\n",
         "not well-formed XML (line 1: Start tag expected, '<' not found)"},
        {"<xkbConfigRegistry><layoutList></xkbConfigRegistry>",
         "not well-formed XML (line 1: Premature end of data in tag xkbConfigRegistry line 1)"},
        {"<xkbConfigRegistryList><layoutList/></xkbConfigRegistryList>",
         "no XKB rules registry (its root element is xkbConfigRegistryList, not xkbConfigRegistry)"},
        {"<x:xkbConfigRegistry xmlns:x=\"urn:x\"><layoutList/></x:xkbConfigRegistry>",
         "no XKB rules registry (its root element is xkbConfigRegistry, not xkbConfigRegistry)"},
        {"<xkbConfigRegistry><![CDATA[<layoutList>]]></xkbConfigRegistry>",
         "not a registry libxkbcommon reads: Element xkbConfigRegistry content does not follow the DTD, expecting "
         "(modelList? , layoutList? , optionList?), got (CDATA)"},
        {"<xkbConfigRegistry><layoutList/><layoutList/></xkbConfigRegistry>",
         "not a registry libxkbcommon reads: Element xkbConfigRegistry content does not follow the DTD, expecting "
         "(modelList? , layoutList? , optionList?), got (layoutList layoutList)"},
        {"<xkbConfigRegistry><optionList/><layoutList/></xkbConfigRegistry>",
         "not a registry libxkbcommon reads: Element xkbConfigRegistry content does not follow the DTD, expecting "
         "(modelList? , layoutList? , optionList?), got (optionList layoutList)"},
        {"<!DOCTYPE xkbConfigRegistry [<!ENTITY l \"<layoutList/>\">]><xkbConfigRegistry>&l;</xkbConfigRegistry>",
         "it has entities of its own"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xkbConfigRegistry><layoutList/></xkbConfigRegistry>",
         "not in UTF-8"},
        {"<xkbConfigRegistry><layoutList><!-- zuvkeymap: layout zuv --></layoutList></xkbConfigRegistry>",
         "zuvkeymap's entry in it has lost its end"},
        {"<xkbConfigRegistry><layoutList><layout><configItem><name>zuv</name></configItem></layout></layoutList>"
         "</xkbConfigRegistry>",
         "it lists a layout zuv of its own", 0},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFileBytes(registry, c.text);
        CommandResult refused = RunKeymap(folder, {"install"});
        EXPECT_EQ(refused.exitCode, 7);
        EXPECT_EQ(refused.output, "");
        // The whole of standard error is compared, so no second message may come with the refusal.
        EXPECT_EQ(refused.errors, "zuvkeymap: " + registry + ": " + c.why + "; left alone\n");
        EXPECT_EQ(ReadFileBytes(registry), c.text);
        // The symbols folder was not made by the test. Its absence shows that the registry is
        // judged before anything is written; otherwise a refused install would leave a symbols
        // file that no registry lists.
        EXPECT_FALSE(Exists(xkb + "/symbols"));
        refused = RunKeymap(folder, {"uninstall"});
        EXPECT_EQ(refused.exitCode, c.uninstallExitCode);
        EXPECT_EQ(ReadFileBytes(registry), c.text);
    }
}

TEST_F(KeymapInstall, AnothersFilesAreLeftAlone)
{
    // Here both folders exist and the registry does not, so the only obstacle is the foreign
    // symbols file.
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules", "/.config/xkb/symbols"})
        mkdir((home + part).c_str(), 0755);
    WriteFileBytes(xkb + "/symbols/zuv", kOwnSymbols);
    CommandResult refused = RunKeymap(folder, {"install"});
    EXPECT_EQ(refused.exitCode, 7);
    EXPECT_EQ(refused.errors,
              "zuvkeymap: " + xkb + "/symbols/zuv: not written by zuvkeymap; left alone (take it away to install)\n");
    EXPECT_EQ(ReadFileBytes(xkb + "/symbols/zuv"), kOwnSymbols);
    // A foreign symbols file stops the registry from being written too; an entry would otherwise
    // announce a layout whose symbols are someone else's.
    EXPECT_FALSE(Exists(xkb + "/rules/evdev.xml"));
    refused = RunKeymap(folder, {"uninstall"});
    EXPECT_EQ(refused.exitCode, 7);
    // Uninstall treats the two files as one unit: when it may not remove the symbols file, it does
    // not touch the registry either, and the message names both.
    EXPECT_EQ(refused.errors, "zuvkeymap: " + xkb + "/symbols/zuv: not written by zuvkeymap; left alone, and so is " +
                                  xkb + "/rules/evdev.xml\n");
    EXPECT_EQ(ReadFileBytes(xkb + "/symbols/zuv"), kOwnSymbols);

}

TEST_F(KeymapInstall, ForEveryUserInTheSystemFolder)
{
    std::string system = folder + "/etc-xkb";
    // Checked before the first run with --system, because without this variable the command would
    // go for the machine's /etc/xkb. An ASSERT ends the test before that can happen.
    ASSERT_EQ(getenv("XKB_CONFIG_EXTRA_PATH"), system);
    // Readable by every user's programs whatever the umask of the one installing.
    mode_t before = umask(077);
    CommandResult installed = RunKeymap(folder, {"install", "--system", "ZUV.KBD"});
    // Put back before the checks, because an ASSERT that fails leaves the function at once and the
    // umask would stay in force for later tests.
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
    // The listing covers the user's and the system folder, so this also shows that no copy was
    // left in either.
    EXPECT_FALSE(Has(Listed(), "layout: 'zuv'"));
}

// A registry kept elsewhere (with the user's other settings) and linked
// into place is changed where it is; the link stays.
TEST_F(KeymapInstall, ARegistryBehindASymbolicLinkIsWrittenWhereItPoints)
{
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules"}) mkdir((home + part).c_str(), 0755);
    WriteFileBytes(folder + "/kept.xml", kOwnRegistry);
    // The link stands in the place of the registry, and the real file lies outside the xkb folder.
    ASSERT_EQ(symlink((folder + "/kept.xml").c_str(), (xkb + "/rules/evdev.xml").c_str()), 0);
    CommandResult installed = RunKeymap(folder, {"install"});
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    // The message names the path of the link, not the file it leads to.
    EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\nchanged: " + xkb + "/rules/evdev.xml\n");
    struct stat status;
    // lstat looks at the link itself, where stat would follow it. Replacing the registry by
    // renaming a new file over this path would have turned the link into a plain file.
    ASSERT_EQ(lstat((xkb + "/rules/evdev.xml").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    // The entry has to arrive in the file the link leads to; a link that stays but points at an
    // unchanged file would not be enough.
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
    // Copied at once, since getpwuid returns a pointer into storage that a later call may
    // overwrite.
    std::string passwordHome = entry->pw_dir;
    // A trial of the same mount that the real run needs. It happens in a mount namespace of its
    // own, which ends with the command, so nothing stays mounted. Without the rights for it the
    // test is skipped, and no install is run.
    if (RunCommand(folder, {"unshare", "--mount", "mount", "--bind", home, passwordHome}).exitCode != 0)
        GTEST_SKIP() << "no mount namespace of our own here (not root?)";
    // Only now, after the trial, is HOME removed. From here on an install outside the namespace
    // would go to the real home folder.
    unsetenv("HOME");
    std::string keymap = std::string(ZUV_BUILD_DIR) + "/zuvkeymap";
    // The word after the script becomes $0, so home is $1, passwordHome $2 and the program $3.
    // Passing the paths as arguments keeps them whole whatever characters they hold. The && stops
    // the install when the mount fails, and exec makes the exit code that of zuvkeymap itself.
    CommandResult installed = RunCommand(
        folder, {"unshare", "--mount", "sh", "-c", "mount --bind \"$1\" \"$2\" && exec \"$3\" install", "sh", home,
                 passwordHome, keymap});
    std::string xkb = passwordHome + "/.config/xkb";
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    // The program sees the password file's path and reports it, although the files land in the
    // test's home folder, which is mounted there.
    EXPECT_EQ(installed.output, "written: " + xkb + "/symbols/zuv\nwritten: " + xkb + "/rules/evdev.xml\n");
    std::string symbols = RunKeymap(folder, {"xkb"}).output;
    // Read through home, because the mount does not exist outside the namespace. Only the
    // beginning is compared, since the record of made folders follows the export.
    EXPECT_EQ(ReadFileBytes(home + "/.config/xkb/symbols/zuv").substr(0, symbols.size()), symbols);
}

TEST_F(KeymapInstall, WrongCommandLines)
{
    // Too many files, a file for uninstall, which takes none, and an option given twice.
    const std::vector<std::vector<std::string>> wrong = {
        {"install", "a.kbd", "b.kbd"},
        {"install", "--system", "a.kbd", "b.kbd"},
        {"uninstall", "ZUV.KBD"},
        {"uninstall", "--system", "--system"},
    };
    for (const std::vector<std::string>& words : wrong) {
        CommandResult result = RunKeymap(folder, words);
        // Exit code 2 stands for a command line that is wrong in itself, apart from 1 below for a
        // file that cannot be found.
        EXPECT_EQ(result.exitCode, 2) << words[0];
        EXPECT_EQ(result.output, "");
    }
    CommandResult missing = RunKeymap(folder, {"install", "--system", "none.kbd"});
    EXPECT_EQ(missing.exitCode, 1);
    // The keyboard file is read before the system folder is made, so a mistyped name leaves no
    // trace.
    EXPECT_FALSE(Exists(folder + "/etc-xkb"));
}

// A registry of 16 MiB is read, one byte more is not; nor is a registry
// written that would pass that size with the entry, which uninstall could
// then not read.
TEST_F(KeymapInstall, RegistriesUpTo16MiB)
{
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules"}) mkdir((home + part).c_str(), 0755);
    std::string registry = xkb + "/rules/evdev.xml";
    // 16 << 20 is 16777216 bytes. The limit itself is still allowed.
    const size_t kLimit = 16 << 20;
    std::string large = "<?xml version=\"1.0\"?>\n<xkbConfigRegistry>\n  <layoutList/>\n</xkbConfigRegistry>\n";
    while (large.size() < kLimit) {
        // The registry is 79 bytes long, so fifteen comments of 1 MiB follow and a last one of
        // 1048576 - 79 = 1048497 bytes fills the rest.
        size_t room = std::min<size_t>(kLimit - large.size(), 1 << 20);
        // The marks of a comment and its line end take 8 bytes. With less room than that, room - 8
        // would wrap around to a huge unsigned number.
        ASSERT_GE(room, 8u);
        // 4 bytes for the opening, room - 8 for the filling and 4 for "-->" with its line end,
        // which makes exactly room bytes. XML allows comments after the root element, so the
        // registry stays valid.
        large += "<!--" + std::string(room - 8, 'x') + "-->\n";
    }
    ASSERT_EQ(large.size(), kLimit);
    WriteFileBytes(registry, large);
    // Uninstall serves as the reading test: it has to read and parse the file to know that there
    // is nothing to remove, and it writes nothing.
    CommandResult read = RunKeymap(folder, {"uninstall"});
    EXPECT_EQ(read.exitCode, 0) << read.errors;
    EXPECT_EQ(read.output, "");
    CommandResult refused = RunKeymap(folder, {"install"});
    EXPECT_EQ(refused.exitCode, 7);
    // The words "with the entry" tell this case from the next, where the file is already too large
    // by itself.
    EXPECT_EQ(refused.errors, "zuvkeymap: " + registry + ": larger than 16 MiB with the entry; left alone\n");
    EXPECT_FALSE(Exists(xkb + "/symbols"));
    EXPECT_EQ(ReadFileBytes(registry).size(), kLimit);

    // One line end more makes the limit plus 1 byte. Now uninstall refuses it too, where it
    // accepted the file before.
    WriteFileBytes(registry, large + "\n");
    for (const char* command : {"install", "uninstall"}) {
        refused = RunKeymap(folder, {command});
        EXPECT_EQ(refused.exitCode, 7) << command;
        EXPECT_EQ(refused.errors, "zuvkeymap: " + registry + ": larger than 16 MiB; left alone\n");
    }
    EXPECT_FALSE(Exists(xkb + "/symbols"));
}

// Installs and uninstalls run at once, each waiting for the other's lock:
// every one succeeds, and the last, an uninstall, leaves the user's
// registry as it was.
TEST_F(KeymapInstall, InstallsAndUninstallsAtOnceEndConsistent)
{
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules"}) mkdir((home + part).c_str(), 0755);
    WriteFileBytes(xkb + "/rules/evdev.xml", kOwnRegistry);
    std::string keymap = std::string(ZUV_BUILD_DIR) + "/zuvkeymap";
    // Eight loops in the background, each with ten rounds, make 80 installs and 80 uninstalls. The
    // exit codes of the loops are lost, so each failure adds a line to the file failed in the
    // working folder, and the messages go to errors. Every loop ends with an uninstall, so the
    // last command of all is one as well.
    std::string script =
        "for w in 1 2 3 4 5 6 7 8; do (for i in 1 2 3 4 5 6 7 8 9 10; do "
        "\"$1\" install >/dev/null 2>>errors || echo install $? >>failed; "
        "\"$1\" uninstall >/dev/null 2>>errors || echo uninstall $? >>failed; done) & done; wait";
    CommandResult run = RunCommand(folder, {"sh", "-c", script, "sh", keymap});
    EXPECT_EQ(run.exitCode, 0);
    // The two files are read only when the check fails, as gtest evaluates the streamed message
    // just then.
    EXPECT_FALSE(Exists(folder + "/failed")) << ReadFileBytes(folder + "/failed") << ReadFileBytes(folder + "/errors");
    EXPECT_EQ(ReadFileBytes(xkb + "/rules/evdev.xml"), kOwnRegistry);
    // The folder was made and removed many times over; the record of it has to survive the races,
    // or the folder would be left at the end.
    EXPECT_FALSE(Exists(xkb + "/symbols"));
    // And installs alone at once: one entry.
    script = "for w in 1 2 3 4 5 6 7 8; do \"$1\" install >/dev/null & done; wait";
    RunCommand(folder, {"sh", "-c", script, "sh", keymap});
    std::string installed = ReadFileBytes(xkb + "/rules/evdev.xml");
    // With eight installs racing, two that both read the registry before either wrote it would put
    // the entry in twice or lose a change; one entry means they took turns.
    EXPECT_EQ(installed.find("<name>zuv</name>"), installed.rfind("<name>zuv</name>"));
    EXPECT_EQ(RunKeymap(folder, {"uninstall"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(xkb + "/rules/evdev.xml"), kOwnRegistry);

    // From nothing: the folders made and taken away again while others wait
    // (a folder above the install folder may stay when an install was making
    // it while an uninstall took it away: nothing removes what is not known
    // to be ours).
    std::string other = folder + "/other-home";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    // HOME now leads to an empty folder, with no rules folder or registry to hold on to, so the
    // folders themselves come and go during the race.
    setenv("HOME", other.c_str(), 1);
    script =
        "for w in 1 2 3 4 5 6 7 8; do (for i in 1 2 3 4 5 6 7 8 9 10; do "
        "\"$1\" install >/dev/null 2>>errors || echo install $? >>failed; "
        "\"$1\" uninstall >/dev/null 2>>errors || echo uninstall $? >>failed; done) & done; wait";
    RunCommand(folder, {"sh", "-c", script, "sh", keymap});
    EXPECT_FALSE(Exists(folder + "/failed")) << ReadFileBytes(folder + "/failed") << ReadFileBytes(folder + "/errors");
    // Only the xkb folder is checked, because .config above it may rightly stay.
    EXPECT_FALSE(Exists(other + "/.config/xkb"));
}

// The symbols file and the registry change together: when the registry
// cannot be written (its folder read-only, in a mount namespace of the
// run's own), the symbols file is put back as it was.
TEST_F(KeymapInstall, AFailedRegistryWriteUndoesTheSymbolsFile)
{
    if (RunCommand(folder, {"unshare", "--mount", "true"}).exitCode != 0)
        GTEST_SKIP() << "no mount namespace of our own here (not root?)";
    std::string xkb = home + "/.config/xkb";
    for (const char* part : {"/.config", "/.config/xkb", "/.config/xkb/rules"}) mkdir((home + part).c_str(), 0755);
    std::string registry = xkb + "/rules/evdev.xml";
    std::string symbols = xkb + "/symbols/zuv";
    WriteFileBytes(registry, kOwnRegistry);
    std::string keymap = std::string(ZUV_BUILD_DIR) + "/zuvkeymap";
    // Binds the rules folder over itself read-only and runs one command there. A chmod would not
    // do, since root, who is needed for the mount namespace, writes past permission bits, while a
    // read-only mount stops root as well. The mount is gone when the command ends, so the checks
    // afterwards see the plain folder.
    auto withRulesReadOnly = [&](const char* command) {
        return RunCommand(folder, {"unshare", "--mount", "sh", "-c",
                                   "mount --bind -o ro \"$1\" \"$1\" && exec \"$2\" \"$3\"", "sh", xkb + "/rules",
                                   keymap, command});
    };
    CommandResult failed = withRulesReadOnly("install");
    // Exit code 6 is a write that failed, apart from 7 for files that are refused.
    EXPECT_EQ(failed.exitCode, 6);
    EXPECT_EQ(failed.output, "");
    EXPECT_EQ(failed.errors, "zuvkeymap: " + registry + ": cannot write: Read-only file system; the file is unchanged; " +
                                 symbols + " is taken away again\n");
    EXPECT_EQ(ReadFileBytes(registry), kOwnRegistry);
    // There was no symbols file before, so putting things back means removing the new file and the
    // folder that was made for it.
    EXPECT_FALSE(Exists(xkb + "/symbols"));

    // A normal install, outside the read-only mount, to give the failing uninstall something to
    // work on.
    ASSERT_EQ(RunKeymap(folder, {"install"}).exitCode, 0);
    std::string installedSymbols = ReadFileBytes(symbols);
    std::string installedRegistry = ReadFileBytes(registry);
    failed = withRulesReadOnly("uninstall");
    EXPECT_EQ(failed.exitCode, 6);
    EXPECT_EQ(failed.output, "");
    EXPECT_EQ(failed.errors, "zuvkeymap: " + registry + ": cannot write: Read-only file system; the file is unchanged; " +
                                 symbols + " is as it was\n");
    // Uninstall must leave the complete installed state, record lines included, as the next
    // uninstall depends on it.
    EXPECT_EQ(ReadFileBytes(symbols), installedSymbols);
    EXPECT_EQ(ReadFileBytes(registry), installedRegistry);
    // The failed attempt has not spoiled anything: the same command works once the folder can be
    // written.
    EXPECT_EQ(RunKeymap(folder, {"uninstall"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(registry), kOwnRegistry);
}

// --system under root's umask 077: the folders it makes are 0755, and
// uninstall takes away those, never one that was there before.
TEST_F(KeymapInstall, SystemFoldersAreOpenAndOnlyThoseMadeAreTakenAway)
{
    std::string system = folder + "/etc-xkb";
    // Gives the permission bits, or 0 when the path cannot be read. None of the modes expected
    // below is 0, so a missing folder fails the comparison.
    auto modeOf = [](const std::string& path) {
        struct stat status;
        return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0u;
    };
    mode_t before = umask(077);
    CommandResult installed = RunKeymap(folder, {"install", "--system", "ZUV.KBD"});
    umask(before);
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    // The empty string stands for the system folder itself. Under the umask of 077 a plain mkdir
    // would have made 0700, which other users could not enter.
    for (const char* made : {"", "/symbols", "/rules"}) EXPECT_EQ(modeOf(system + made), 0755u) << made;
    CommandResult removed = RunKeymap(folder, {"uninstall", "--system"});
    EXPECT_EQ(removed.exitCode, 0) << removed.errors;
    // Install made this folder too, so uninstall takes away the whole tree.
    EXPECT_FALSE(Exists(system));

    // A rules folder of the user's, empty and private: kept as it is.
    ASSERT_EQ(mkdir(system.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((system + "/rules").c_str(), 0750), 0);
    // mkdir takes the umask of the test run off the mode; chmod sets the exact bits, so the
    // comparison does not depend on who runs the tests.
    chmod((system + "/rules").c_str(), 0750);
    chmod(system.c_str(), 0700);
    before = umask(077);
    installed = RunKeymap(folder, {"install", "--system", "ZUV.KBD"});
    umask(before);
    EXPECT_EQ(installed.exitCode, 0) << installed.errors;
    // Opening the folders is only for those install makes. The modes the user chose are kept, even
    // though 0700 keeps other users out.
    EXPECT_EQ(modeOf(system), 0700u);
    EXPECT_EQ(modeOf(system + "/rules"), 0750u);
    EXPECT_EQ(modeOf(system + "/symbols"), 0755u);
    removed = RunKeymap(folder, {"uninstall", "--system"});
    EXPECT_EQ(removed.exitCode, 0) << removed.errors;
    // Only symbols/ was made this time. The rules folder is empty again after the registry is
    // gone, and still it stays: being empty is no proof that install made it.
    EXPECT_EQ(removed.output, "removed: " + system + "/symbols/zuv\nremoved: " + system + "/rules/evdev.xml\nremoved: " +
                                  system + "/symbols/\n");
    EXPECT_EQ(modeOf(system + "/rules"), 0750u);
    EXPECT_FALSE(Exists(system + "/symbols"));

    // The record is a comment anyone may edit: a folder it names that is
    // not one of the install's stays.
    std::string others = folder + "/empty-of-the-users";
    ASSERT_EQ(mkdir(others.c_str(), 0755), 0);
    ASSERT_EQ(RunKeymap(folder, {"install", "--system", "ZUV.KBD"}).exitCode, 0);
    std::string symbols = ReadFileBytes(system + "/symbols/zuv");
    // Adds a line in the form install writes, naming a folder that exists and is empty. Nothing
    // but the check of where it lies keeps uninstall from removing it.
    WriteFileBytes(system + "/symbols/zuv", symbols + "// made by zuvkeymap install: " + others + "\n");
    // The extra line is passed over without an error.
    EXPECT_EQ(RunKeymap(folder, {"uninstall", "--system"}).exitCode, 0);
    EXPECT_TRUE(Exists(others));
}

}  // namespace
