// The rules registry entry (rules/evdev.xml) that makes the layout zuv and
// its variants known to layout lists read through libxkbcommon (xkbcli list,
// desktop settings), beside whatever else the file lists.
#ifndef ZUV_KEYMAP_XKB_REGISTRY_H
#define ZUV_KEYMAP_XKB_REGISTRY_H

#include <string>

namespace zuv {

// The registry with the entry in its layout list, in place of the entry it
// had; a registry of the entry alone for an empty one (no file). False when
// the text is no registry (no xkbConfigRegistry element).
bool WithRegistryEntry(const std::string& registry, std::string* result);

// The registry without the entry; empty when nothing else is left of it (a
// registry this program wrote alone). False when it has no entry.
bool WithoutRegistryEntry(const std::string& registry, std::string* result);

}  // namespace zuv

#endif
