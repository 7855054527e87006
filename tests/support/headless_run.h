// Running code that may end the program (ExitProgram, a run-time error stop,
// a script that runs out) in a child process, and reading back what it left.
#ifndef ZUV_TESTS_SUPPORT_HEADLESS_RUN_H
#define ZUV_TESTS_SUPPORT_HEADLESS_RUN_H

#include <functional>
#include <string>
#include <vector>

struct HeadlessResult {
    int exitCode;                    // -1 when the child did not end with an exit code
    std::string output;              // standard output
    std::string finalScreen;         // a dump at the end
    std::vector<std::string> dumps;  // the dumps at the script's marks
    int blink;                       // the blink switch at the end
    int signal;                      // the signal that ended the child, or 0
};

// Runs body on a fresh headless machine in a child process; setup runs there
// first (to give it keys, a driver block, faults).
HeadlessResult RunHeadless(const std::function<void()>& setup, const std::function<void()>& body);

// Runs a headless program (zuvkbd_headless, zuvstat_headless) in folder with
// the given words; options go before the words.
struct ProgramResult {
    int exitCode;
    std::string output;
};
ProgramResult RunProgram(const std::string& program, const std::string& folder,
                         const std::vector<std::string>& options, const std::vector<std::string>& words);


#endif
