#include "keymap/text_form.h"

#include "codepage/cp866.h"
#include "keymap/characters.h"
#include "keymap/keys.h"
#include "layout/layout_file.h"
#include "layout/modes.h"

namespace zuv {

namespace {

const uint8_t kHeaderReservedBytes = kFirstRecord - kSignatureBytes;

std::string Quoted(uint8_t code) { return "'" + Utf8(Cp866Glyph(code)) + "'"; }

std::string Character(uint8_t code) { return Quoted(code) + " " + HexByte(code); }

std::string Switch(const char* mode, bool on) { return std::string(mode) + (on ? ":yes" : ":no"); }

// kind: "key" for the record the editor shows for its key, "unused" for one
// it never shows (no key's cap, or a key whose record came before).
std::string RecordLine(const char* kind, const uint8_t* record)
{
    uint8_t flags = record[kCapsFlags];
    std::string out = kind + (" " + Character(record[kKeyCap]));
    for (const ModeFields& mode : kModes)
        out += std::string(" ") + mode.word + " " + Character(record[mode.lower]) + " " + Character(record[mode.upper]);
    out += " caps";
    for (const ModeFields& mode : kModes)
        if (mode.capsBit != 0) out += " " + Switch(mode.word, flags & mode.capsBit);
    return out + " reserved " + HexByte(record[kReserved1]) + " " + HexByte(record[kReserved9]) + " flags " +
           HexByte(flags & ~kCapsSwitchBits) + "\n";
}

// ---------------------------------------------------------------- reading

// A line read token by token: words end at blanks, a character in quotes is
// one token whatever it is (a blank or a quote too).
struct LineReader {
    const std::string& text;
    size_t at;
};

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

bool AtEnd(LineReader& in)
{
    while (in.at < in.text.size() && IsBlank(in.text[in.at])) ++in.at;
    return in.at >= in.text.size();
}

// The next word, or "" at the end of the line.
std::string Word(LineReader& in)
{
    if (AtEnd(in)) return "";
    size_t start = in.at;
    while (in.at < in.text.size() && !IsBlank(in.text[in.at])) ++in.at;
    return in.text.substr(start, in.at - start);
}

bool ExpectWord(LineReader& in, const char* word, std::string* reason)
{
    std::string got = Word(in);
    if (got == word) return true;
    *reason = got.empty() ? std::string("missing field \"") + word + "\""
                          : std::string("expected \"") + word + "\", found \"" + got + "\"";
    return false;
}

bool HexDigit(char ch, uint8_t* value)
{
    if (ch >= '0' && ch <= '9') *value = static_cast<uint8_t>(ch - '0');
    else if (ch >= 'A' && ch <= 'F') *value = static_cast<uint8_t>(ch - 'A' + 10);
    else if (ch >= 'a' && ch <= 'f') *value = static_cast<uint8_t>(ch - 'a' + 10);
    else return false;
    return true;
}

bool Hex(LineReader& in, const std::string& field, uint8_t* value, std::string* reason)
{
    std::string got = Word(in);
    uint8_t high;
    uint8_t low;
    if (got.empty()) {
        *reason = "missing field: " + field;
        return false;
    }
    if (got.size() != 2 || !HexDigit(got[0], &high) || !HexDigit(got[1], &low)) {
        *reason = "bad hex byte \"" + got + "\" for " + field;
        return false;
    }
    *value = static_cast<uint8_t>(high << 4 | low);
    return true;
}

// 'glyph' HH: the code, which must be the glyph's. *glyph, when asked for,
// is the character in quotes as soon as there is one (0 before).
bool CharacterField(LineReader& in, const std::string& field, uint8_t* code, std::string* reason,
                    char32_t* glyphSeen = nullptr)
{
    if (AtEnd(in)) {
        *reason = "missing field: " + field;
        return false;
    }
    char32_t glyph;
    size_t at = in.at + 1;
    if (in.text[in.at] != '\'' || !DecodeUtf8(in.text, &at, &glyph) || at >= in.text.size() ||
        in.text[at] != '\'') {
        *reason = "expected a character in quotes for " + field + ", found \"" + Word(in) + "\"";
        return false;
    }
    if (glyphSeen != nullptr) *glyphSeen = glyph;
    in.at = at + 1;
    if (in.at < in.text.size() && !IsBlank(in.text[in.at])) {
        *reason = "no blank between the character in quotes and the code of the " + field;
        return false;
    }
    if (Cp866Code(glyph) == kNoCp866Code) {
        *reason = "character '" + Utf8(glyph) + "' (" + field + ") has no code in code page 866";
        return false;
    }
    if (!Hex(in, "the code of the " + field, code, reason)) return false;
    if (Cp866Glyph(*code) != glyph) {
        *reason = "character '" + Utf8(glyph) + "' (" + field + ") is not code " + HexByte(*code) + " (that is " +
                  Quoted(*code) + ")";
        return false;
    }
    return true;
}

bool SwitchField(LineReader& in, const std::string& mode, bool* on, std::string* reason)
{
    std::string got = Word(in);
    if (got == mode + ":yes" || got == mode + ":no") {
        *on = got == mode + ":yes";
        return true;
    }
    *reason = got.empty() ? "missing field: the " + mode + " Caps Lock switch"
                          : "expected " + mode + ":yes or " + mode + ":no, found \"" + got + "\"";
    return false;
}

// The switch bits as a message names them: "01 or 02".
std::string SwitchBitsText()
{
    std::string text;
    for (const ModeFields& mode : kModes)
        if (mode.capsBit != 0) text += (text.empty() ? "" : " or ") + HexByte(mode.capsBit);
    return text;
}

// The fields after the key cap.
bool RecordFields(LineReader& in, uint8_t* record, std::string* reason)
{
    for (const ModeFields& mode : kModes) {
        if (!ExpectWord(in, mode.word, reason)) return false;
        std::string name = std::string(mode.name) + " ";
        if (!CharacterField(in, name + "lower case", &record[mode.lower], reason)) return false;
        if (!CharacterField(in, name + "upper case", &record[mode.upper], reason)) return false;
    }
    if (!ExpectWord(in, "caps", reason)) return false;
    uint8_t switches = 0;
    for (const ModeFields& mode : kModes) {
        bool on;
        if (mode.capsBit == 0) continue;
        if (!SwitchField(in, mode.word, &on, reason)) return false;
        if (on) switches = static_cast<uint8_t>(switches | mode.capsBit);
    }
    uint8_t otherBits;
    if (!ExpectWord(in, "reserved", reason) || !Hex(in, "reserved byte 1", &record[kReserved1], reason) ||
        !Hex(in, "reserved byte 9", &record[kReserved9], reason) || !ExpectWord(in, "flags", reason) ||
        !Hex(in, "the flags", &otherBits, reason))
        return false;
    if (otherBits & kCapsSwitchBits) {
        *reason = "flags " + HexByte(otherBits) + " hold a Caps Lock switch bit (" + SwitchBitsText() +
                  "); give the switches as words";
        return false;
    }
    record[kCapsFlags] = static_cast<uint8_t>(otherBits | switches);
    std::string extra = Word(in);
    if (!extra.empty()) {
        *reason = "unexpected \"" + extra + "\" after the flags";
        return false;
    }
    return true;
}

struct Reading {
    uint8_t* image;
    int headerLine;
    int keyLine[kKeyCount];  // 0: not seen yet
    uint16_t records;
};

bool ReadHeaderLine(LineReader& in, Reading& reading, int line, TableFault* fault)
{
    if (reading.headerLine != 0) {
        fault->reason = "a second header line (the first is line " + std::to_string(reading.headerLine) + ")";
        return false;
    }
    reading.headerLine = line;
    for (uint8_t i = 0; i < kHeaderReservedBytes; ++i)
        if (!Hex(in, "header byte " + std::to_string(kSignatureBytes + i), &reading.image[kSignatureBytes + i],
                 &fault->reason))
            return false;
    std::string extra = Word(in);
    if (!extra.empty()) {
        fault->reason = "unexpected \"" + extra + "\" after the header bytes";
        return false;
    }
    return true;
}

// A key line or an unused line: the next record of the file.
bool ReadRecordLine(const std::string& kind, LineReader& in, Reading& reading, int line, TableFault* fault)
{
    uint8_t record[kRecordBytes];
    // A fault in the key cap's own field is named by the character in quotes.
    char32_t cap = 0;
    bool capRead = CharacterField(in, "key cap", &record[kKeyCap], &fault->reason, &cap);
    if (cap != 0) fault->key = kind + " '" + Utf8(cap) + "'";
    if (!capRead) return false;
    if (reading.records == kRecordCount) {
        fault->reason = "a record more than the " + std::to_string(kRecordCount) + " of a layout";
        return false;
    }
    uint8_t key = KeyOfCap(record[kKeyCap]);
    bool keyLine = kind == "key";
    if (keyLine && key == kNoKey) {
        fault->reason = "unknown key cap " + HexByte(record[kKeyCap]) +
                        " (no key of the layout; a record of another cap is an unused line)";
        return false;
    }
    if (keyLine && reading.keyLine[key] != 0) {
        fault->reason = "repeated key (first on line " + std::to_string(reading.keyLine[key]) +
                        "; a later record of a key is an unused line)";
        return false;
    }
    // The editor shows a key's first record: that one is the key line.
    if (!keyLine && key != kNoKey && reading.keyLine[key] == 0) {
        fault->reason = "a record of a key before its key line (the key's first record is its key line)";
        return false;
    }
    if (!RecordFields(in, record, &fault->reason)) return false;
    if (keyLine) reading.keyLine[key] = line;
    uint8_t* out = reading.image + kFirstRecord + reading.records * kRecordBytes;
    for (uint8_t i = 0; i < kRecordBytes; ++i) out[i] = record[i];
    ++reading.records;
    return true;
}

// A table is text: UTF-8 without control characters but the tab (a control
// would also reach the terminal in a message). Everything said about the line
// later may then show its words as they are.
bool IsTextLine(const std::string& text, std::string* reason)
{
    for (size_t at = 0; at < text.size();) {
        char32_t c;
        uint8_t byte = static_cast<uint8_t>(text[at]);
        if (!DecodeUtf8(text, &at, &c)) {
            *reason = "byte " + HexByte(byte) + " is no UTF-8 character here (not a text table)";
            return false;
        }
        if (c == '\t' || !IsControlCharacter(c)) continue;
        // The ASCII controls are single bytes; the others are named by their code point.
        *reason = c < 0x80 ? "control byte " + HexByte(byte) + " in the line (not a text table)"
                           : "control character " + CodePoint(c) + " in the line (not a text table)";
        return false;
    }
    return true;
}

}  // namespace

std::string LayoutText(const uint8_t* image, const std::string& sourceName)
{
    std::string out;
    out += "# The ZUV keyboard layout " + sourceName + ", written by zuvkeymap text;\n";
    out += "# zuvkeymap import makes the layout file from it again, byte for byte.\n";
    out += "# A line per record in file order (\"unused\" for one the editor never shows):\n";
    out += "# key cap; lower and upper case in the normal, Russian and frame modes, each\n";
    out += "# as the character in quotes and its code; whether Caps Lock applies in the\n";
    out += "# normal and the Russian mode; reserved bytes 1 and 9; the other switch bits.\n";
    out += "header";
    for (uint8_t i = kSignatureBytes; i < kFirstRecord; ++i) out += " " + HexByte(image[i]);
    out += "\n";
    bool shown[kKeyCount] = {};
    for (uint16_t r = 0; r < kRecordCount; ++r) {
        const uint8_t* record = image + kFirstRecord + r * kRecordBytes;
        uint8_t key = KeyOfCap(record[kKeyCap]);
        bool first = key != kNoKey && !shown[key];
        if (first) shown[key] = true;
        out += RecordLine(first ? "key" : "unused", record);
    }
    return out;
}

bool LayoutFromText(const std::string& table, uint8_t* image, TableFault* fault)
{
    Reading reading = {image, 0, {}, 0};
    for (uint8_t i = 0; i < kSignatureBytes; ++i) image[i] = static_cast<uint8_t>(kLayoutSignature[i]);
    // An editor's mark, not a character of the table: said as such rather
    // than as a line of neither kind.
    if (table.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        fault->line = 1;
        fault->key.clear();
        fault->reason = "the table begins with a UTF-8 byte-order mark (save it without one)";
        return false;
    }
    int line = 0;
    size_t start = 0;
    while (start < table.size()) {
        size_t end = table.find('\n', start);
        if (end == std::string::npos) end = table.size();
        std::string text = table.substr(start, end - start);
        start = end + 1;
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        fault->line = line;
        fault->key.clear();
        if (!IsTextLine(text, &fault->reason)) return false;
        LineReader in = {text, 0};
        if (AtEnd(in) || text[in.at] == '#') continue;
        std::string kind = Word(in);
        if (kind == "header") {
            if (!ReadHeaderLine(in, reading, line, fault)) return false;
        } else if (kind == "key" || kind == "unused") {
            if (!ReadRecordLine(kind, in, reading, line, fault)) return false;
        } else {
            fault->reason = "a line of neither header, key nor unused: \"" + kind + "\"";
            return false;
        }
    }
    fault->line = line;
    fault->key.clear();
    if (reading.headerLine == 0) {
        fault->reason = "no header line";
        return false;
    }
    if (reading.records == kRecordCount) return true;
    // Each key line is a record of its own, so a table short of records lacks
    // the line of a key.
    uint8_t missing = 0;
    while (reading.keyLine[missing] != 0) ++missing;
    fault->key = "key " + Quoted(kKeys[missing].cap);
    fault->reason = "missing key (no line for it in the table)";
    return false;
}

}  // namespace zuv
