// Files and folders for the tests, in any code page.
#ifndef ZUV_TESTS_SUPPORT_FILES_H
#define ZUV_TESTS_SUPPORT_FILES_H

#include <string>
#include <vector>

// Bytes of a file, and writing one.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Everything read from fd until its end (a pipe's writers gone, a
// pseudo-terminal's program ended) or an error.
std::string ReadToEnd(int fd);

// A new empty folder under the test's temporary directory, taken away with
// everything in it when the test process ends.
std::string MakeTempFolder();

// The names in folder but . and .., in the order the folder gives them.
std::vector<std::string> FolderEntries(const std::string& folder);

#endif
