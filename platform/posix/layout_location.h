// Where a program on Linux finds the layout when it is given none: ZUV.KBD
// in the current folder when that name is there, as on DOS; otherwise the
// user's own layout, $XDG_CONFIG_HOME/zuv/ZUV.KBD.
#ifndef ZUV_PLATFORM_POSIX_LAYOUT_LOCATION_H
#define ZUV_PLATFORM_POSIX_LAYOUT_LOCATION_H

#include <string>

// The layout's name in the current folder, as on DOS.
extern const char kLayoutInCurrentFolder[];

// kLayoutInCurrentFolder when that name is there (or the user has no home
// folder), otherwise UserLayoutPath().
std::string LayoutWhenNoneNamed();

// zuv/ZUV.KBD in UserConfigFolder (folders.h): $XDG_CONFIG_HOME/zuv/ZUV.KBD.
// Empty when the user has no home folder at all.
std::string UserLayoutPath();

// The default layout installed with the program: share/zuv/ZUV.KBD beside
// the bin/ folder the running program lies in.
std::string InstalledLayoutPath();

// Makes the user's layout at path as a copy of the installed one at from,
// with the folders it needs (readable by the user alone). Returns "" or why
// it could not.
std::string MakeUserLayout(const std::string& path, const std::string& from);

#endif
