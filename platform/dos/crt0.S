// The first bytes of every .COM: DOS jumps here at 100h with CS=DS=ES=SS
// pointing at the PSP and SP near the top of the segment.
    .code16gcc
    .section .startup, "ax"
    .globl _start
_start:
    cld
    // Only SP is set; the compiled code addresses the stack through ESP.
    movzwl  %sp, %esp

    // DOS does not clear the memory past the file image.
    movw    $__bss_start, %di
    movw    $__bss_end, %cx
    subw    %di, %cx
    xorw    %ax, %ax
    rep stosb

    // Static constructors, if the program has any (4-byte entries).
    movw    $__init_array_start, %si
1:  cmpw    $__init_array_end, %si
    jae     2f
    call    *(%si)              // ESI survives: callee-saved
    addw    $4, %si
    jmp     1b
2:
    call    DosProgramStart

    movw    $0x4C00, %ax
    int     $0x21

    .section .note.GNU-stack, "", @progbits
