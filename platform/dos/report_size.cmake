# After each link: the .COM's size and where its BSS ends, and a stop when a
# .COM file is larger than DOS can load into one segment.
#   cmake -DCOM=<file.COM> -DMAP=<file.map> -P report_size.cmake
file(SIZE ${COM} com_bytes)
get_filename_component(com_name ${COM} NAME)

# DOS loads a .COM of at most 64 KiB less the PSP and a stack word.
set(largest_com 65278)
if(com_bytes GREATER largest_com)
    message(FATAL_ERROR "${com_name} is ${com_bytes} bytes; a .COM holds at most ${largest_com}")
endif()

file(STRINGS ${MAP} bss_line REGEX "^ +0x[0-9a-f]+ +__bss_end = ")
string(REGEX MATCH "0x[0-9a-f]+" bss_end "${bss_line}")
math(EXPR bss_end_value "${bss_end}" OUTPUT_FORMAT DECIMAL)
math(EXPR heap_and_stack "65534 - ${bss_end_value}")
message(STATUS "${com_name}: ${com_bytes} bytes; with its BSS it ends at ${bss_end}, "
               "leaving ${heap_and_stack} bytes for heap and stack")
