// Running zuvkeymap (or another tool) in a folder and reading what it said.
#ifndef ZUV_TESTS_KEYMAP_KEYMAP_RUN_H
#define ZUV_TESTS_KEYMAP_KEYMAP_RUN_H

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/layouts.h"

struct CommandResult {
    int exitCode;  // -1 when it did not end with an exit code
    std::string output;
    std::string errors;
};

// Runs words[0] (a path, or a name looked up in PATH) with the other words
// in folder.
CommandResult RunCommand(const std::string& folder, const std::vector<std::string>& words);

// build/host/zuvkeymap with these words.
CommandResult RunKeymap(const std::string& folder, const std::vector<std::string>& words);

#endif
