#include "keymap/xkb_registry.h"

#include <vector>

#include "keymap/registry_reading.h"

namespace zuv {

namespace {

// The entry's first comment says where it went, so that uninstall knows what
// to give back: into a list there, into a list that was <layoutList/>, into
// a list made for it, into a registry that was an empty element, into a
// registry file made for it.
const char kMarkInList[] = " zuvkeymap: layout zuv ";
const char kMarkInEmptyList[] = " zuvkeymap: layout zuv, in the list that was empty ";
const char kMarkInNewList[] = " zuvkeymap: layout zuv, in a list of its own ";
const char kMarkInEmptyRegistry[] = " zuvkeymap: layout zuv, in the registry that was empty ";
const char kMarkInOwnFile[] = " zuvkeymap: layout zuv, in a registry of its own ";

// The layout element, a line each at this depth (inside the list, inside
// the registry).
const char* const kEntryLines[] = {
    "<layout>",
    "  <configItem>",
    "    <name>zuv</name>",
    "    <shortDescription>zuv</shortDescription>",
    "    <description>ZUV (normal, Russian letters and frame drawing on Right Ctrl and Right Alt)</description>",
    "    <languageList>",
    "      <iso639Id>rus</iso639Id>",
    "    </languageList>",
    "  </configItem>",
    "  <variantList>",
    "    <variant>",
    "      <configItem>",
    "        <name>russian</name>",
    "        <shortDescription>ru</shortDescription>",
    "        <description>ZUV (Russian letters, to combine with other layouts)</description>",
    "      </configItem>",
    "    </variant>",
    "    <variant>",
    "      <configItem>",
    "        <name>frames</name>",
    "        <description>ZUV (frame drawing, to combine with other layouts)</description>",
    "      </configItem>",
    "    </variant>",
    "  </variantList>",
    "</layout>",
};
const char kEntryIndent[] = "    ";
const char kListIndent[] = "  ";

std::string Comment(const char* mark)
{
    return std::string("<!--") + mark + "-->";
}

// Whole lines, each line end newline, the last one's too.
std::string EntryLines(const char* mark, const std::string& newline)
{
    std::string out = kEntryIndent + Comment(mark) + newline;
    for (const char* line : kEntryLines) out += kEntryIndent + std::string(line) + newline;
    return out + kEntryIndent + Comment(kEntryEndMark) + newline;
}

// For a file whose list shares a line with what is around it.
std::string EntryInline(const char* mark)
{
    std::string out = Comment(mark);
    for (const char* line : kEntryLines) {
        std::string text = line;
        out += text.substr(text.find_first_not_of(' '));
    }
    return out + Comment(kEntryEndMark);
}

std::string OwnRegistry()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
           "<!DOCTYPE xkbConfigRegistry SYSTEM \"xkb.dtd\">\n"
           "<xkbConfigRegistry version=\"1.1\">\n"
           "  <layoutList>\n" +
           EntryLines(kMarkInOwnFile, "\n") +
           "  </layoutList>\n"
           "</xkbConfigRegistry>\n";
}

// The line end at, or "".
std::string LineEndAt(const std::string& text, size_t at)
{
    if (text.compare(at, 2, "\r\n") == 0) return "\r\n";
    if (text.compare(at, 1, "\n") == 0) return "\n";
    return "";
}

// Where the line of at begins when only blanks stand before at on it, else npos.
size_t LineStartBefore(const std::string& text, size_t at)
{
    size_t i = at;
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
    return i > 0 && text[i - 1] == '\n' ? i : std::string::npos;
}

// The line end that ends the line before lineStart.
std::string LineEndBefore(const std::string& text, size_t lineStart)
{
    return lineStart >= 2 && text[lineStart - 2] == '\r' ? "\r\n" : "\n";
}

std::string Spliced(const std::string& text, size_t begin, size_t end, const std::string& with)
{
    return text.substr(0, begin) + with + text.substr(end);
}

// The entry put into a registry that has none (read as reading).
std::string Inserted(const std::string& text, const RegistryReading& reading)
{
    if (reading.hasList && !reading.list.empty) {
        size_t at = reading.list.openEnd + 1;
        std::string newline = LineEndAt(text, at);
        if (newline.empty()) return Spliced(text, at, at, EntryInline(kMarkInList));
        at += newline.size();
        return Spliced(text, at, at, EntryLines(kMarkInList, newline));
    }
    if (reading.hasList) {
        // "/>" becomes ">", the entry and the end tag.
        size_t slash = reading.list.openEnd;
        std::string newline = LineEndAt(text, slash + 2);
        size_t lineStart = LineStartBefore(text, reading.list.openBegin);
        std::string with;
        if (!newline.empty() && lineStart != std::string::npos)
            with = ">" + newline + EntryLines(kMarkInEmptyList, newline) +
                   text.substr(lineStart, reading.list.openBegin - lineStart) + "</layoutList>";
        else
            with = ">" + EntryInline(kMarkInEmptyList) + "</layoutList>";
        return Spliced(text, slash, slash + 2, with);
    }
    if (!reading.root.empty) {
        size_t at = reading.listPlace;
        size_t lineStart = LineStartBefore(text, at);
        if (lineStart != std::string::npos) {
            std::string newline = LineEndBefore(text, lineStart);
            std::string list = kListIndent + std::string("<layoutList>") + newline +
                               EntryLines(kMarkInNewList, newline) + kListIndent + "</layoutList>" + newline;
            return Spliced(text, lineStart, lineStart, list);
        }
        return Spliced(text, at, at, "<layoutList>" + EntryInline(kMarkInNewList) + "</layoutList>");
    }
    size_t slash = reading.root.openEnd;
    return Spliced(text, slash, slash + 2,
                   "><layoutList>" + EntryInline(kMarkInEmptyRegistry) + "</layoutList></xkbConfigRegistry>");
}

// What the registry may have been before the entry went in, one for each form.
std::vector<std::string> Originals(const std::string& text, const RegistryReading& reading)
{
    std::vector<std::string> out;
    const char* const marks[] = {kMarkInList, kMarkInEmptyList, kMarkInNewList, kMarkInEmptyRegistry};
    for (const char* mark : marks) {
        if (reading.entryMark != mark) continue;
        size_t indent = sizeof kEntryIndent - 1;
        for (const char* newline : {"\n", "\r\n"}) {
            std::string lines = EntryLines(mark, newline);
            size_t begin = reading.entryBegin - indent;
            if (reading.entryBegin >= indent && text.compare(begin, lines.size(), lines) == 0)
                out.push_back(Spliced(text, begin, begin + lines.size(), ""));
        }
        std::string oneLine = EntryInline(mark);
        if (text.compare(reading.entryBegin, oneLine.size(), oneLine) == 0)
            out.push_back(Spliced(text, reading.entryBegin, reading.entryBegin + oneLine.size(), ""));
    }
    const ElementBytes& list = reading.list;
    if (reading.entryMark == kMarkInEmptyList) out.push_back(Spliced(text, list.openEnd, list.closeEnd, "/>"));
    if (reading.entryMark == kMarkInNewList) {
        out.push_back(Spliced(text, list.openBegin, list.closeEnd, ""));
        size_t lineStart = LineStartBefore(text, list.openBegin);
        std::string newline = LineEndAt(text, list.closeEnd);
        if (lineStart != std::string::npos && !newline.empty())
            out.push_back(Spliced(text, lineStart, list.closeEnd + newline.size(), ""));
    }
    if (reading.entryMark == kMarkInEmptyRegistry)
        out.push_back(Spliced(text, reading.root.openEnd, reading.root.closeEnd, "/>"));
    return out;
}

// The entry alone taken out, for a registry changed by hand since: its
// comments and what lies between, with their lines when they stand alone.
std::string WithoutEntryAlone(const std::string& text, const RegistryReading& reading)
{
    size_t begin = reading.entryBegin;
    size_t end = reading.entryEnd;
    size_t lineStart = LineStartBefore(text, begin);
    std::string newline = LineEndAt(text, end);
    if (lineStart != std::string::npos && !newline.empty()) {
        begin = lineStart;
        end += newline.size();
    }
    return Spliced(text, begin, end, "");
}

// The text without the entry, the file's absence ("" with *keepFile false)
// included, or false when the entry cannot be taken out as a whole.
bool Removed(const std::string& text, const RegistryReading& reading, std::string* result, bool* keepFile,
             std::string* fault)
{
    *keepFile = true;
    if (reading.entryMark == kMarkInOwnFile && text == OwnRegistry()) {
        *keepFile = false;
        result->clear();
        return true;
    }
    // The form that puts the entry back into it as it is now is the one it had.
    for (const std::string& original : Originals(text, reading)) {
        RegistryReading before;
        ReadRegistry(original, &before);
        if (before.fault.empty() && !before.hasEntry && before.zuvLayouts == 0 && Inserted(original, before) == text) {
            *result = original;
            return true;
        }
    }
    std::string rest = WithoutEntryAlone(text, reading);
    RegistryReading after;
    ReadRegistry(rest, &after);
    if (!after.fault.empty() || after.hasEntry || after.zuvLayouts != 0) {
        *fault = "zuvkeymap's entry in it was changed by hand and cannot be taken out whole";
        return false;
    }
    *result = rest;
    return true;
}

}  // namespace

bool WithRegistryEntry(const std::string& registry, bool hadFile, std::string* result, std::string* fault)
{
    std::string before;
    bool keepFile = hadFile;
    if (hadFile) {
        RegistryReading reading;
        ReadRegistry(registry, &reading);
        if (!reading.fault.empty()) {
            *fault = reading.fault;
            return false;
        }
        if (reading.zuvLayouts != reading.zuvLayoutsInEntry) {
            *fault = "it lists a layout zuv of its own";
            return false;
        }
        before = registry;
        if (reading.hasEntry && !Removed(registry, reading, &before, &keepFile, fault)) return false;
    }
    if (!keepFile) {
        *result = OwnRegistry();
    } else {
        RegistryReading reading;
        ReadRegistry(before, &reading);
        *result = Inserted(before, reading);
    }
    // Checked as libxkbcommon will read it, and that uninstall gives the
    // registry back as it was.
    RegistryReading after;
    ReadRegistry(*result, &after);
    std::string back;
    bool backKeepFile;
    std::string unused;
    if (!after.fault.empty() || !after.hasEntry || after.zuvLayouts != 1 || after.zuvLayoutsInEntry != 1 ||
        !Removed(*result, after, &back, &backKeepFile, &unused) || backKeepFile != keepFile ||
        (keepFile && back != before)) {
        *fault = "the registry with the entry did not read back as it must (" +
                 (after.fault.empty() ? std::string("entry misplaced") : after.fault) + ")";
        return false;
    }
    return true;
}

bool WithoutRegistryEntry(const std::string& registry, std::string* result, bool* keepFile, std::string* fault)
{
    RegistryReading reading;
    ReadRegistry(registry, &reading);
    *keepFile = true;
    if (!reading.fault.empty()) {
        *fault = reading.fault;
        return false;
    }
    if (!reading.hasEntry) {
        *result = registry;
        return true;
    }
    return Removed(registry, reading, result, keepFile, fault);
}

}  // namespace zuv
