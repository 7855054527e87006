# After each link: the .COM's size and how its segment is shared, and a stop
# when the file is larger than DOS can load as a .COM. (link.ld stops the link
# when code, data and BSS leave too little room for heap and stack.)
# With GOAL, a benchmark line says how the size compares with that goal.
#   cmake -DCOM=<file.COM> -DMAP=<ld map> [-DGOAL=<bytes>] -P report_size.cmake
file(SIZE ${COM} com_bytes)
get_filename_component(com_name ${COM} NAME)

# 64 KiB less the PSP and the word DOS pushes on the stack.
set(largest_com 65278)
if(com_bytes GREATER largest_com)
    message(FATAL_ERROR "${com_name} is ${com_bytes} bytes; a .COM holds at most ${largest_com}")
endif()

function(map_symbol symbol out)
    file(STRINGS ${MAP} line REGEX "^ +0x[0-9a-f]+ +${symbol} = ")
    string(REGEX MATCH "0x[0-9a-f]+" value "${line}")
    math(EXPR value "${value}" OUTPUT_FORMAT DECIMAL)
    set(${out} ${value} PARENT_SCOPE)
endfunction()
map_symbol(__heap_start heap_start)
map_symbol(__stack_reserve stack_reserve)
map_symbol(__segment_top segment_top)
math(EXPR heap_bytes "${segment_top} - ${stack_reserve} - ${heap_start}")
math(EXPR heap_start_hex "${heap_start}" OUTPUT_FORMAT HEXADECIMAL)
message(STATUS "${com_name}: ${com_bytes} bytes; code, data and BSS end at ${heap_start_hex}, "
               "then at most ${heap_bytes} bytes of heap and a ${stack_reserve}-byte stack reserve")
if(GOAL)
    math(EXPR goal_margin "${GOAL} - ${com_bytes}")
    if(goal_margin LESS 0)
        math(EXPR goal_margin "0 - ${goal_margin}")
        set(goal_verdict "${goal_margin} bytes over")
    else()
        set(goal_verdict "${goal_margin} bytes to spare")
    endif()
    message(STATUS "benchmark: ${com_name} ${com_bytes} bytes against a goal of at most ${GOAL}: ${goal_verdict}")
endif()
