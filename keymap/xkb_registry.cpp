#include "keymap/xkb_registry.h"

namespace zuv {

namespace {

// The entry is whole lines between these two, so that taking it away gives
// back the file as it was.
const char kEntryStart[] = "    <!-- zuvkeymap: layout zuv -->\n";
const char kEntryEnd[] = "    <!-- zuvkeymap: end of layout zuv -->\n";

const char kEntryBody[] =
    "    <layout>\n"
    "      <configItem>\n"
    "        <name>zuv</name>\n"
    "        <shortDescription>zuv</shortDescription>\n"
    "        <description>ZUV (normal, Russian letters and frame drawing on Right Ctrl and Right Alt)"
    "</description>\n"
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
    "    </layout>\n";

const char kRegistryStart[] = "<xkbConfigRegistry";
const char kLayoutListStart[] = "<layoutList>";
const char kLayoutListEmpty[] = "<layoutList/>";
const char kOptionListStart[] = "<optionList";
const char kRegistryEnd[] = "</xkbConfigRegistry>";

std::string Entry()
{
    return std::string(kEntryStart) + kEntryBody + kEntryEnd;
}

// A registry of its own around the layout list's lines.
std::string Registry(const std::string& layouts)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE xkbConfigRegistry SYSTEM \"xkb.dtd\">\n"
           "<xkbConfigRegistry version=\"1.1\">\n"
           "  <layoutList>\n" +
           layouts +
           "  </layoutList>\n"
           "</xkbConfigRegistry>\n";
}

// Where the entry's lines are: [*start, *end), the end line's newline included.
bool FindEntry(const std::string& registry, size_t* start, size_t* end)
{
    size_t from = registry.find(kEntryStart);
    if (from == std::string::npos) return false;
    size_t to = registry.find(kEntryEnd, from);
    if (to == std::string::npos) return false;
    *start = from;
    *end = to + sizeof kEntryEnd - 1;
    return true;
}

}  // namespace

bool WithRegistryEntry(const std::string& registry, std::string* result)
{
    if (registry.empty()) {
        *result = Registry(Entry());
        return true;
    }
    size_t root = registry.find(kRegistryStart);
    if (root == std::string::npos) return false;
    size_t start, end;
    if (FindEntry(registry, &start, &end)) {
        *result = registry.substr(0, start) + Entry() + registry.substr(end);
        return true;
    }
    size_t list = registry.find(kLayoutListStart, root);
    if (list != std::string::npos) {
        size_t at = list + sizeof kLayoutListStart - 1;
        std::string lead = registry.compare(at, 1, "\n") == 0 ? "" : "\n";
        if (lead.empty()) ++at;
        *result = registry.substr(0, at) + lead + Entry() + registry.substr(at);
        return true;
    }
    std::string ownList = std::string("  ") + kLayoutListStart + "\n" + Entry() + "  </layoutList>";
    size_t empty = registry.find(kLayoutListEmpty, root);
    if (empty != std::string::npos) {
        *result = registry.substr(0, empty) + ownList.substr(2) + registry.substr(empty + sizeof kLayoutListEmpty - 1);
        return true;
    }
    // The lists go in the order model, layout, option.
    size_t before = registry.find(kOptionListStart, root);
    if (before == std::string::npos) before = registry.find(kRegistryEnd, root);
    if (before == std::string::npos) return false;
    size_t lineStart = registry.rfind('\n', before);
    bool ownLine = lineStart != std::string::npos &&
                   registry.find_first_not_of(" \t", lineStart + 1) == before;
    if (ownLine) *result = registry.substr(0, lineStart + 1) + ownList + "\n" + registry.substr(lineStart + 1);
    else *result = registry.substr(0, before) + "\n" + ownList + "\n" + registry.substr(before);
    return true;
}

bool WithoutRegistryEntry(const std::string& registry, std::string* result)
{
    size_t start, end;
    if (!FindEntry(registry, &start, &end)) return false;
    std::string rest = registry.substr(0, start) + registry.substr(end);
    *result = rest == Registry("") ? "" : rest;
    return true;
}

}  // namespace zuv
