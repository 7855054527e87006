// libxkbcommon 1.5 loses some strings it formats (through libc) while it
// reads $XDG_CONFIG_HOME/xkb, also for a layout of its own data such as us.
// Only the slow unwinder gets past libc's frames to libxkbcommon's. Both are
// said here, for the test's own process: the programs it runs are not linked
// with libxkbcommon and keep the fast unwinder, a third of their time under
// the sanitizers.
extern "C" const char* __lsan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libxkbcommon.so\n";
}
