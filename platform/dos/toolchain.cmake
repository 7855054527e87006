# Real-mode DOS: g++ -m16 makes 386 code for a 16-bit segment; GNU ld links
# it into a .COM with our own start-up (program.cmake, which also sets the
# code generation flags). There is no C library and no libgcc for this
# machine, so CMake must never try to link a test program.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# So that CMake's compiler checks see the 32-bit pointers of the real build.
set(CMAKE_CXX_FLAGS_INIT "-m16")
set(CMAKE_ASM_FLAGS_INIT "-m16")
