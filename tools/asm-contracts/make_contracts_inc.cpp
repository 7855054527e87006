// Writes the contracts of the C++ headers as a nasm include file, so that the
// DOS driver and the DOS test tools assemble with the very numbers the
// programs are compiled with, and those of platform/platform.h as a header of
// #defines for the DOS machine's own assembly (GNU as through the C
// preprocessor). Built and run on the build machine.
//
//   make_contracts_inc OUTPUT.inc OUTPUT.h
//
// The names are the headers' own. Exit code 1 when an output cannot be
// written or a contract does not have the form the include file gives it.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "layout/key_caps.h"
#include "layout/layout_file.h"
#include "layout/modes.h"
#include "platform/driver_block.h"
#include "platform/platform.h"

namespace {

using namespace zuv;

enum Radix { kDecimal, kHex };

struct Constant {
    const char* name;
    unsigned value;
    Radix radix;
};

#define ZUV_CONSTANT(name, radix) {#name, name, radix}

const Constant kLayoutFile[] = {
    ZUV_CONSTANT(kLayoutBytes, kDecimal),
    ZUV_CONSTANT(kSignatureBytes, kDecimal),
    ZUV_CONSTANT(kFirstRecord, kDecimal),
    ZUV_CONSTANT(kRecordBytes, kDecimal),
    ZUV_CONSTANT(kRecordCount, kDecimal),
    ZUV_CONSTANT(kLastRecord, kDecimal),
    ZUV_CONSTANT(kKeyCap, kDecimal),
    ZUV_CONSTANT(kReserved1, kDecimal),
    ZUV_CONSTANT(kNormalLower, kDecimal),
    ZUV_CONSTANT(kNormalUpper, kDecimal),
    ZUV_CONSTANT(kRussianLower, kDecimal),
    ZUV_CONSTANT(kRussianUpper, kDecimal),
    ZUV_CONSTANT(kFrameLower, kDecimal),
    ZUV_CONSTANT(kFrameUpper, kDecimal),
    ZUV_CONSTANT(kCapsFlags, kDecimal),
    ZUV_CONSTANT(kReserved9, kDecimal),
    ZUV_CONSTANT(kCapsNormal, kHex),
    ZUV_CONSTANT(kCapsRussian, kHex),
};

const Constant kKeyCapsGroup[] = {
    ZUV_CONSTANT(kKeyCount, kDecimal),
    ZUV_CONSTANT(kFirstKeyScanCode, kHex),
    ZUV_CONSTANT(kLastKeyScanCode, kHex),
};

const Constant kDriverBlock[] = {
    ZUV_CONSTANT(kDriverRequest, kHex),
    ZUV_CONSTANT(kDriverAnswer, kHex),
    ZUV_CONSTANT(kStartTicksLowOffset, kDecimal),
    ZUV_CONSTANT(kStartTicksHighOffset, kDecimal),
    ZUV_CONSTANT(kFirstScanCode, kDecimal),
    ZUV_CONSTANT(kLastScanCode, kDecimal),
    ZUV_CONSTANT(kScanCodes, kDecimal),
    ZUV_CONSTANT(kDriverBlockBytes, kDecimal),
    ZUV_CONSTANT(kCounterLimit, kDecimal),
};

const Constant kPlatform[] = {
    ZUV_CONSTANT(kScreenColumns, kDecimal),
    ZUV_CONSTANT(kScreenRows, kDecimal),
    ZUV_CONSTANT(kRowBytes, kDecimal),
    ZUV_CONSTANT(kVisibleScreenBytes, kDecimal),
    ZUV_CONSTANT(kKeyBackspace, kHex),
    ZUV_CONSTANT(kKeyEnter, kHex),
    ZUV_CONSTANT(kKeyEsc, kHex),
    ZUV_CONSTANT(kFirstScanOnlyKey, kHex),
    ZUV_CONSTANT(kKeyCtrlAt, kHex),
    ZUV_CONSTANT(kKeyShiftTab, kHex),
    ZUV_CONSTANT(kKeyF1, kHex),
    ZUV_CONSTANT(kKeyF10, kHex),
    ZUV_CONSTANT(kKeyHome, kHex),
    ZUV_CONSTANT(kKeyUp, kHex),
    ZUV_CONSTANT(kKeyPgUp, kHex),
    ZUV_CONSTANT(kKeyLeft, kHex),
    ZUV_CONSTANT(kKeyRight, kHex),
    ZUV_CONSTANT(kKeyEnd, kHex),
    ZUV_CONSTANT(kKeyDown, kHex),
    ZUV_CONSTANT(kKeyPgDn, kHex),
    ZUV_CONSTANT(kKeyIns, kHex),
    ZUV_CONSTANT(kKeyDel, kHex),
    ZUV_CONSTANT(kKeyF11, kHex),
    ZUV_CONSTANT(kKeyF12, kHex),
    ZUV_CONSTANT(kFileIncomplete, kHex),
};

#undef ZUV_CONSTANT

template <unsigned N>
void WriteGroup(std::FILE* out, const char* header, const Constant (&group)[N])
{
    std::fprintf(out, "\n; %s\n", header);
    for (const Constant& c : group) {
        if (c.radix == kHex)
            std::fprintf(out, "%-22s equ 0x%02X\n", c.name, c.value);
        else
            std::fprintf(out, "%-22s equ %u\n", c.name, c.value);
    }
}

// The key cap of each scan code from kFirstKeyScanCode to kLastKeyScanCode,
// 0 for the codes of other keys between them, as a macro of data lines that
// the driver puts where its table belongs. False when two keys share a code.
bool WriteCapsByScanCode(std::FILE* out)
{
    unsigned char caps[kLastKeyScanCode - kFirstKeyScanCode + 1] = {};
    for (unsigned k = 0; k < kKeyCount; ++k) {
        unsigned char& cap = caps[kKeyScanCodes[k] - kFirstKeyScanCode];
        if (cap != 0) return false;
        cap = static_cast<unsigned char>(kKeyCaps[k]);
    }
    std::fprintf(out, "%%macro KeyCapsByScanCode 0\n");
    const unsigned kPerLine = 14;
    for (unsigned i = 0; i < sizeof caps; ++i)
        std::fprintf(out, "%s0x%02X%s", i % kPerLine == 0 ? "        db " : "", caps[i],
                     i + 1 == sizeof caps || i % kPerLine == kPerLine - 1 ? "\n" : ", ");
    std::fprintf(out, "%%endmacro\n");
    return true;
}

void WriteEqu(std::FILE* out, const char* name, const char* part, unsigned value, Radix radix)
{
    char whole[64];
    std::snprintf(whole, sizeof whole, "%s%s", name, part);
    std::fprintf(out, radix == kHex ? "%-22s equ 0x%02X\n" : "%-22s equ %u\n", whole, value);
}

// Each mode's numbers under its name: kNormalModeLower, kNormalModeUpper and
// kNormalModeCaps (0 when the mode has no Caps Lock switch). False when a
// name is no word of letters.
bool WriteModes(std::FILE* out)
{
    std::fprintf(out, "\n; layout/modes.h\n");
    WriteEqu(out, "kModeCount", "", kModeCount, kDecimal);
    for (const ModeFields& mode : kModes) {
        char name[32];
        size_t length = std::strlen(mode.name);
        if (length == 0 || length + sizeof "kMode" > sizeof name) return false;
        for (size_t i = 0; i < length; ++i)
            if (!std::isalpha(static_cast<unsigned char>(mode.name[i]))) return false;
        std::snprintf(name, sizeof name, "k%c%sMode", std::toupper(static_cast<unsigned char>(mode.name[0])),
                      mode.name + 1);
        WriteEqu(out, name, "Lower", mode.lower, kDecimal);
        WriteEqu(out, name, "Upper", mode.upper, kDecimal);
        WriteEqu(out, name, "Caps", mode.capsBit, kHex);
    }
    return true;
}

// nasm has no functions: KeyCountOffset becomes a macro of its two terms,
// which holds only when the offset is that straight line of the scan code.
bool KeyCountOffsetIsLine(unsigned* step, unsigned* base)
{
    *base = KeyCountOffset(0);
    *step = KeyCountOffset(1) - *base;
    for (unsigned scan = kFirstScanCode; scan <= kLastScanCode; ++scan)
        if (KeyCountOffset(scan) != *base + *step * scan) return false;
    return true;
}

// nullptr when written, else what is wrong with the headers.
const char* WriteContracts(std::FILE* out, unsigned step, unsigned base)
{
    std::fprintf(out,
                 "; Made by tools/asm-contracts from layout/layout_file.h, layout/key_caps.h,\n"
                 "; layout/modes.h, platform/driver_block.h and platform/platform.h: change\n"
                 "; those.\n"
                 "%%ifndef ZUV_CONTRACTS_INC\n"
                 "%%define ZUV_CONTRACTS_INC\n");
    WriteGroup(out, "layout/layout_file.h", kLayoutFile);
    // The size as text, for the messages that name it.
    std::fprintf(out, "%%define kLayoutBytesText '%u'\n", static_cast<unsigned>(kLayoutBytes));
    std::fprintf(out, "%%define kLayoutSignature '%s'\n", kLayoutSignature);
    WriteGroup(out, "layout/key_caps.h", kKeyCapsGroup);
    if (!WriteCapsByScanCode(out)) return "two keys of layout/key_caps.h have one scan code";
    if (!WriteModes(out)) return "a mode of layout/modes.h has a name that is no word of letters";
    WriteGroup(out, "platform/driver_block.h", kDriverBlock);
    std::fprintf(out, "%%define KeyCountOffset(scan) (%u * (scan) + %u)\n", step, base);
    WriteGroup(out, "platform/platform.h", kPlatform);
    std::fprintf(out, "\n%%endif\n");
    return nullptr;
}

// The platform.h group for platform/dos/*.S, which stands below layout/ and
// sees no other header's numbers. The C++ code includes platform.h itself:
// there the #defines would rename its constants.
void WritePlatformDefines(std::FILE* out)
{
    std::fprintf(out,
                 "// Made by tools/asm-contracts from platform/platform.h: change that.\n"
                 "#ifndef ZUV_PLATFORM_CONTRACTS_H\n"
                 "#define ZUV_PLATFORM_CONTRACTS_H\n"
                 "#ifndef __ASSEMBLER__\n"
                 "#error \"for assembly only: C++ takes these from platform/platform.h\"\n"
                 "#endif\n\n");
    for (const Constant& c : kPlatform) {
        if (c.radix == kHex)
            std::fprintf(out, "#define %-22s 0x%02X\n", c.name, c.value);
        else
            std::fprintf(out, "#define %-22s %u\n", c.name, c.value);
    }
    std::fprintf(out, "\n#endif\n");
}

std::FILE* OpenOutput(const char* program, const char* name)
{
    std::FILE* out = std::fopen(name, "w");
    if (!out) std::fprintf(stderr, "%s: %s: %s\n", program, name, std::strerror(errno));
    return out;
}

// Closes out; false, with the file removed, when it was not written whole.
bool CloseOutput(const char* program, const char* name, std::FILE* out)
{
    if (std::ferror(out) | (std::fclose(out) != 0)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, name, std::strerror(errno));
        std::remove(name);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.inc OUTPUT.h\n", argv[0]);
        return 1;
    }
    unsigned step, base;
    if (!KeyCountOffsetIsLine(&step, &base)) {
        std::fprintf(stderr, "%s: KeyCountOffset is no straight line of the scan code\n", argv[0]);
        return 1;
    }
    const char* name = argv[1];
    std::FILE* out = OpenOutput(argv[0], name);
    if (!out) return 1;
    if (const char* fault = WriteContracts(out, step, base)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], fault);
        std::fclose(out);
        std::remove(name);
        return 1;
    }
    if (!CloseOutput(argv[0], name, out)) return 1;
    const char* header = argv[2];
    out = OpenOutput(argv[0], header);
    if (!out) return 1;
    WritePlatformDefines(out);
    return CloseOutput(argv[0], header, out) ? 0 : 1;
}
