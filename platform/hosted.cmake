# The Linux side: each program is linked twice, for the terminal (ncursesw on
# /dev/tty) and for the headless platform the tests drive.
# The driver here keeps whole counts past its block (platform/platform.h).
add_compile_definitions(ZUV_WHOLE_COUNTS=1)
add_subdirectory(${PROJECT_SOURCE_DIR}/platform/posix ${PROJECT_BINARY_DIR}/platform/posix)
add_subdirectory(${PROJECT_SOURCE_DIR}/platform/host ${PROJECT_BINARY_DIR}/platform/host)
add_subdirectory(${PROJECT_SOURCE_DIR}/platform/headless ${PROJECT_BINARY_DIR}/platform/headless)

function(zuv_program name dos_name entry)
    add_executable(${name} ${entry} ${PROJECT_SOURCE_DIR}/platform/host/usage_${name}.cpp)
    target_compile_options(${name} PRIVATE ${ZUV_FREESTANDING_OPTIONS})
    target_link_libraries(${name} PRIVATE ${ARGN} zuv_platform_host)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

    add_executable(${name}_headless ${entry})
    target_compile_options(${name}_headless PRIVATE ${ZUV_FREESTANDING_OPTIONS})
    target_link_libraries(${name}_headless PRIVATE ${ARGN} zuv_platform_headless_main)
    set_target_properties(${name}_headless PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()
