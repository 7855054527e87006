// libxkbcommon 1.5 loses some strings it formats (through libc) while it
// reads $XDG_CONFIG_HOME/xkb, also for a layout of its own data such as us.
// Only the slow unwinder gets past libc's frames to libxkbcommon's. Both are
// said here, for the test's own process: the programs it runs are not linked
// with libxkbcommon and keep the fast unwinder, a third of their time under
// the sanitizers. The slow unwinder costs by the frame at every allocation:
// ten frames reach libxkbcommon's (the third, above malloc and vasprintf)
// with room to spare, and compile a keymap here in less than half the time
// of the default thirty. Only the reports' allocation stacks are shorter.
extern "C" const char* __lsan_default_options()
{
    return "fast_unwind_on_malloc=0:malloc_context_size=10";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libxkbcommon.so\n";
}
