# DOS: each program is a .COM linked by GNU ld from our own start-up code, the
# program's libraries and the DOS machine, with no C library and no libgcc.
enable_language(ASM)

option(ZUV_DOS_USAGE_REPORT "DOS programs write ZUVUSAGE.TXT (heap and stack use) when they end" OFF)

# Code for a 16-bit segment. Given as compile options, after CMAKE_CXX_FLAGS,
# so that neither flags given on the command line nor a build type's -O2 can
# take them away: the programs must fit one segment.
#   -Oz: the smallest code, speed aside (a key-driven program waits anyway).
#   -fno-pie: Debian builds PIE by default, which wants a GOT.
#   --param=min-pagesize=0: fixed low addresses (the command tail at 80h) are
#     fine here; without it GCC 12 warns about them as out of bounds.
#   -ffunction-sections -fdata-sections: ld --gc-sections drops what no
#     program calls.
#   -flto: the whole program is optimised at the link, across the libraries;
#     -malign-data=abi pads data only as the ABI needs, not for speed. Both
#     only to make the .COM files smaller.
#   -fno-thread-jumps -fno-tree-dominator-opts: jump threading copies code to
#     skip a repeated test; the copies cost more room than the tests.
#   -fno-tree-loop-im -fno-move-loop-invariants: values hoisted out of loops
#     hold registers, of which the 386 has few; the spills cost more.
#     -fno-tree-loop-ivcanon likewise: a loop's added counter takes one more.
set(ZUV_DOS_CODE_OPTIONS
    -m16 -march=i386 -Oz -fno-pie -fomit-frame-pointer
    -fno-asynchronous-unwind-tables -fno-stack-protector -fcf-protection=none
    --param=min-pagesize=0 -mpreferred-stack-boundary=2
    -ffunction-sections -fdata-sections -flto -malign-data=abi
    -fno-thread-jumps -fno-tree-dominator-opts -fno-tree-loop-im -fno-move-loop-invariants
    -fno-tree-loop-ivcanon)
add_compile_options(${ZUV_DOS_CODE_OPTIONS})

set(ZUV_DOS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZUV_DOS_LINK_SCRIPT ${ZUV_DOS_DIR}/link.ld)
add_subdirectory(${ZUV_DOS_DIR} ${PROJECT_BINARY_DIR}/platform/dos)

# The g++ driver links, so that the link-time optimisation runs with the same
# code options; GNU ld does the linking, with no start files, no C library
# and no libgcc. Archives come after the objects, so ld takes from them only
# the members something needs.
find_program(ZUV_OBJCOPY NAMES objcopy REQUIRED)
string(REPLACE ";" " " zuv_dos_link_options "${ZUV_DOS_CODE_OPTIONS}")
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> ${zuv_dos_link_options} -nostdlib -nostartfiles -static -Wl,--build-id=none -Wl,-m,elf_i386 -Wl,-T,${ZUV_DOS_LINK_SCRIPT} -Wl,--orphan-handling=error -Wl,--gc-sections -Wl,-z,noexecstack -Wl,--no-warn-rwx-segments <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

# The sizes we aim the .COM files at, printed beside their sizes after each
# link as a benchmark; a larger file still builds and runs.
set(ZUV_DOS_SIZE_GOAL_ZUVKBD 8192)
set(ZUV_DOS_SIZE_GOAL_ZUVSTAT 5120)

function(zuv_program name dos_name entry)
    # The start-up code first, built for each program: it names the program.
    add_library(${name}_startup OBJECT ${ZUV_DOS_DIR}/crt0.S)
    target_compile_definitions(${name}_startup PRIVATE ZUV_DOS_PROGRAM=${dos_name})
    add_executable(${name} ${entry} $<TARGET_OBJECTS:${name}_startup>)
    target_compile_options(${name} PRIVATE ${ZUV_FREESTANDING_OPTIONS})
    target_link_libraries(${name} PRIVATE ${ARGN} zuv_platform_dos)
    set(link_dir ${PROJECT_BINARY_DIR}/link)
    set(com ${PROJECT_BINARY_DIR}/${dos_name}.COM)
    set_target_properties(${name} PROPERTIES
        OUTPUT_NAME ${dos_name}
        SUFFIX .elf
        RUNTIME_OUTPUT_DIRECTORY ${link_dir}
        LINK_DEPENDS ${ZUV_DOS_LINK_SCRIPT}
        LINK_FLAGS "-Wl,-Map=${link_dir}/${dos_name}.map")
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${ZUV_OBJCOPY} -O binary $<TARGET_FILE:${name}> ${com}
        COMMAND ${CMAKE_COMMAND} -DCOM=${com} -DMAP=${link_dir}/${dos_name}.map -DGOAL=${ZUV_DOS_SIZE_GOAL_${dos_name}} -P ${ZUV_DOS_DIR}/report_size.cmake
        VERBATIM)
endfunction()
