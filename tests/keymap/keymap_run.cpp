#include "tests/keymap/keymap_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

CommandResult RunCommand(const std::string& folder, const std::vector<std::string>& words)
{
    // Outputs go to files of their own folder, so the folder worked in only
    // holds what the command makes. Spawned, not forked: a fork of the test
    // process copies its page tables, the sanitizers' shadow among them, and
    // makes every later write of the test a copy.
    std::string capture = MakeTempFolder();
    std::string outPath = capture + "/out";
    std::string errPath = capture + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    fflush(nullptr);
    pid_t child;
    int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A command that could not start is one that ended with 127, as a shell
    // says it.
    int status = 0;
    if (error != 0) status = 127 << 8;
    else waitpid(child, &status, 0);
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

