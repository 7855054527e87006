// The layout installed where libxkbcommon and the layout lists read by it
// look: symbols/zuv and the entry of rules/evdev.xml in a folder of XKB files.
#ifndef ZUV_KEYMAP_XKB_INSTALL_H
#define ZUV_KEYMAP_XKB_INSTALL_H

#include <string>

namespace zuv {

// The folder for one user, $XDG_CONFIG_HOME/xkb (~/.config/xkb without it),
// or for every user, $XKB_CONFIG_EXTRA_PATH or /etc/xkb, as libxkbcommon
// reads them. Ends the program when there is none (no home folder).
std::string XkbInstallFolder(bool everyUser);

// Writes the symbols file and the registry entry (each file with the safe
// save), saying on standard output which files were
// written; ends the program when a file of another's is in the way.
int InstallXkbLayout(const std::string& folder, const std::string& symbols);

// Takes away the symbols file and the registry entry, leaving the rest of
// the registry and every other file as it was.
int UninstallXkbLayout(const std::string& folder);

}  // namespace zuv

#endif
