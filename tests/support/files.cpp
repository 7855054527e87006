#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The folders this test process made, taken away when it ends. Children
// forked for whole runs end too, and must leave them alone.
std::vector<std::string>* MadeFolders;
pid_t FolderOwner;

void RemoveMadeFolders()
{
    if (getpid() != FolderOwner) return;
    for (const std::string& folder : *MadeFolders) {
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
}

}  // namespace

std::string ReadFileBytes(const std::string& path)
{
    // Whole blocks at a time: a character at a time through a stream takes
    // seconds over the largest files in the sanitized build.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string all;
    std::vector<char> buffer(1 << 16);
    ssize_t n;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0) all.append(buffer.data(), static_cast<size_t>(n));
    close(fd);
    return all;
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadToEnd(int fd)
{
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
    return all;
}

std::string MakeTempFolder()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/zuv-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data()) == nullptr) abort();
    if (MadeFolders == nullptr) {
        MadeFolders = new std::vector<std::string>;
        FolderOwner = getpid();
        atexit(RemoveMadeFolders);
    }
    MadeFolders->push_back(name.data());
    return std::string(name.data());
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
    closedir(dir);
    return names;
}
