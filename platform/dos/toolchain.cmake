# Real-mode DOS: g++ -m16 makes 386 code for a 16-bit segment; GNU ld links
# it into a .COM with our own start-up (program.cmake). There is no C library
# and no libgcc for this machine, so CMake must never try to link a test
# program.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -fno-pie: Debian builds PIE by default, which wants a GOT.
# --param=min-pagesize=0: fixed low addresses (the command tail at 80h) are
# fine here; without it GCC 12 warns about them as out of bounds.
set(ZUV_DOS_MACHINE_FLAGS
    "-m16 -march=i386 -fno-pie -fno-asynchronous-unwind-tables -fno-stack-protector \
-fcf-protection=none --param=min-pagesize=0 -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections \
-fomit-frame-pointer")
set(CMAKE_CXX_FLAGS_INIT "${ZUV_DOS_MACHINE_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "-m16")

