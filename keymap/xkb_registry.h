// The rules registry entry (rules/evdev.xml) that makes the layout zuv and
// its variants known to layout lists read through libxkbcommon (xkbcli list,
// desktop settings), beside whatever else the file lists. The entry goes in
// as a splice the parser placed, in one of a few forms whose first comment
// says how the registry was, so that taking it out gives back the file byte
// for byte.
#ifndef ZUV_KEYMAP_XKB_REGISTRY_H
#define ZUV_KEYMAP_XKB_REGISTRY_H

#include <string>

namespace zuv {

// The registry with the entry (once, in place of an entry it had); a
// registry of the entry alone when there was no file (hadFile false). False
// with the reason when the text is no registry that may be changed, or when
// the result did not read back as the registry with the entry.
bool WithRegistryEntry(const std::string& registry, bool hadFile, std::string* result, std::string* fault);

// The registry without the entry, as it was before install when nothing
// else changed since; *keepFile false when the file was the entry's alone.
// Without an entry the result is the registry itself. False with the reason
// when the text is no registry that may be changed.
bool WithoutRegistryEntry(const std::string& registry, std::string* result, bool* keepFile, std::string* fault);

}  // namespace zuv

#endif
