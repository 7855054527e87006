#include "tests/keymap/keymap_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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
    return result;
}

CommandResult RunKeymap(const std::string& folder, const std::vector<std::string>& words)
{
    std::vector<std::string> all = {std::string(ZUV_BUILD_DIR) + "/zuvkeymap"};
    all.insert(all.end(), words.begin(), words.end());
    return RunCommand(folder, all);
}

