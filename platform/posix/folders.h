// The user's folder of settings, and folders made on the way to a file.
#ifndef ZUV_PLATFORM_POSIX_FOLDERS_H
#define ZUV_PLATFORM_POSIX_FOLDERS_H

#include <stdint.h>
#include <sys/types.h>

#include <string>

// name inside the user's folder of settings, as the XDG base directory rules
// have it: $XDG_CONFIG_HOME/name; XDG_CONFIG_HOME unset, empty or relative
// counts as $HOME/.config (the password file's home folder when HOME is
// unset or relative). Empty when the user has no home folder at all.
std::string UserConfigFolder(const char* name);

// The part of the full path before its last '/' ("/" for one in the root).
std::string FolderOf(const std::string& path);

// name in folder (a full path without an end '/'), with one '/' between them.
std::string PathInFolder(const std::string& folder, const std::string& name);

// Every missing folder on the way to folder, made from the top down with
// mode (less the umask). 0, or the error with the folder it was met at in
// *where: ENOTDIR when something else has a folder's place.
uint16_t MakeFolders(const std::string& folder, mode_t mode, std::string* where);

#endif
