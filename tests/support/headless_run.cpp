#include "headless_run.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/headless/headless.h"
#include "tests/support/files.h"

namespace {

int ResultPipe = -1;

void WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n <= 0) return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

void SendString(const std::string& s)
{
    uint64_t size = s.size();
    WriteAll(ResultPipe, &size, sizeof size);
    WriteAll(ResultPipe, s.data(), s.size());
}

void SendStateAndExit(uint8_t code)
{
    SendString(HeadlessStdout());
    SendString(HeadlessScreenDump());
    uint64_t count = HeadlessDumps().size();
    WriteAll(ResultPipe, &count, sizeof count);
    for (const std::string& dump : HeadlessDumps()) SendString(dump);
    uint64_t blink = HeadlessBlink();
    WriteAll(ResultPipe, &blink, sizeof blink);
    _exit(code);
}

bool ReadAll(int fd, void* data, size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReceiveString(int fd, std::string* s)
{
    uint64_t size;
    if (!ReadAll(fd, &size, sizeof size)) return false;
    s->resize(size);
    return ReadAll(fd, &(*s)[0], size);
}

// A child process that runs inChild, which must not return, with the writing
// end of a pipe; the parent keeps the reading end.
pid_t ForkWithPipe(const std::function<void(int writeEnd)>& inChild, int* readEnd)
{
    int fds[2];
    if (pipe(fds) != 0) abort();
    fflush(nullptr);
    pid_t child = fork();
    if (child < 0) abort();
    if (child == 0) {
        close(fds[0]);
        inChild(fds[1]);
        _exit(127);
    }
    close(fds[1]);
    *readEnd = fds[0];
    return child;
}

// Waits for child to end: its exit code, and the signal that ended it.
void AwaitChild(pid_t child, int* exitCode, int* signalNumber)
{
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) *exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) *signalNumber = WTERMSIG(status);
}

}  // namespace

HeadlessResult RunHeadless(const std::function<void()>& setup, const std::function<void()>& body)
{
    int results;
    pid_t child = ForkWithPipe(
        [&](int writeEnd) {
            ResultPipe = writeEnd;
            HeadlessReset();
            HeadlessSetExitHandler(SendStateAndExit);
            setup();
            body();
            SendStateAndExit(0);
        },
        &results);
    HeadlessResult result{-1, {}, {}, {}, -1, 0};
    ReceiveString(results, &result.output);
    ReceiveString(results, &result.finalScreen);
    uint64_t count = 0;
    if (ReadAll(results, &count, sizeof count))
        for (uint64_t i = 0; i < count; ++i) {
            std::string dump;
            if (!ReceiveString(results, &dump)) break;
            result.dumps.push_back(dump);
        }
    uint64_t blink = 0;
    if (ReadAll(results, &blink, sizeof blink)) result.blink = static_cast<int>(blink);
    close(results);
    AwaitChild(child, &result.exitCode, &result.signal);
    return result;
}

ProgramResult RunProgram(const std::string& program, const std::string& folder,
                         const std::vector<std::string>& options, const std::vector<std::string>& words)
{
    int output;
    pid_t child = ForkWithPipe(
        [&](int writeEnd) {
            dup2(writeEnd, STDOUT_FILENO);
            close(writeEnd);
            if (chdir(folder.c_str()) != 0) _exit(127);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& o : options) argv.push_back(const_cast<char*>(o.c_str()));
            argv.push_back(const_cast<char*>("--"));
            for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
        },
        &output);
    ProgramResult result{-1, ReadToEnd(output)};
    close(output);
    int signalNumber = 0;
    AwaitChild(child, &result.exitCode, &signalNumber);
    return result;
}
