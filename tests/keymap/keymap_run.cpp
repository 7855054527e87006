#include "tests/keymap/keymap_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

CommandResult RunCommand(const std::string& folder, const std::vector<std::string>& words)
{
    // Outputs go to files of their own folder, so the folder worked in only
    // holds what the command makes.
    std::string capture = MakeTempFolder();
    std::string outPath = capture + "/out";
    std::string errPath = capture + "/err";
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int none = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || none < 0 || chdir(folder.c_str()) != 0) _exit(127);
        dup2(none, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(outPath),
                         ReadFileBytes(errPath)};
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(capture.c_str());
    return result;
}

CommandResult RunKeymap(const std::string& folder, const std::vector<std::string>& words)
{
    std::vector<std::string> all = {std::string(ZUV_BUILD_DIR) + "/zuvkeymap"};
    all.insert(all.end(), words.begin(), words.end());
    return RunCommand(folder, all);
}

std::string MakeTempFolder()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/zuv-keymap-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data()) == nullptr) abort();
    return std::string(name.data());
}

void RemoveFolder(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ShippedLayout() { return ReadFileBytes(std::string(ZUV_SOURCE_DIR) + "/layouts/ZUV.KBD"); }

std::string SampleLayout()
{
    const char kCaps[] = "`1234567890-=qwertyuiop[]asdfghjkl;'zxcvbnm,./\\";
    std::string image = "ZUVKBD\xA1\xB2\xC3";
    for (size_t k = 0; k < 47; ++k) {
        image.push_back(kCaps[k]);
        for (int b = 1; b < 10; ++b) image.push_back(static_cast<char>(0x20 + 2 * k + b * 3));
    }
    return image;
}
