// The folders of an XKB install: made open to every user whatever the umask,
// each one made remembered so that uninstall takes away those (and only
// those) when they are empty, and the lock that keeps two installs or
// uninstalls at once apart.
#ifndef ZUV_KEYMAP_INSTALL_FOLDERS_H
#define ZUV_KEYMAP_INSTALL_FOLDERS_H

#include <string>
#include <vector>

namespace zuv {

// Every missing folder on the way to folder, made from the top down with mode
// 0755 and added to *made. "" or why not (naming the folder), with the
// system's error in *error (ENOTDIR: something else is in a folder's place).
std::string MakeFoldersOpen(const std::string& folder, std::vector<std::string>* made, int* error);

// Takes away the folders of made that are empty, the deepest first; adds
// those taken away to *removed.
void RemoveEmptyFolders(const std::vector<std::string>& made, std::vector<std::string>* removed);

// An exclusive lock (flock) on the folder itself, held until the program
// ends; waits for another's. When the folder is missing: with make, it is
// made first (into *made), else -1. A folder taken away while waiting is
// locked again where it is now. Ends the program when it cannot.
int LockFolder(const std::string& folder, bool make, std::vector<std::string>* made);

// The lines that record made folders at the end of the symbols file, and
// the folders such lines record.
std::string MadeFoldersRecord(const std::vector<std::string>& made);
std::vector<std::string> RecordedFolders(const std::string& symbols);

}  // namespace zuv

#endif
