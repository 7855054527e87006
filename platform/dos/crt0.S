// The first bytes of every .COM: DOS jumps here at 100h with CS=DS=ES=SS
// pointing at the PSP and SP near the top of the segment. ZUV_DOS_PROGRAM
// names the program in the message of a processor too old for it.
#define ZUV_STRING_(x) #x
#define ZUV_STRING(x) ZUV_STRING_(x)

// The exit code when the processor is older than a 386 (documented in README.md).
#define ZUV_EXIT_NEEDS_386 1

    .section .startup, "ax"
    .globl _start
_start:
    // The compiled code needs a 386. Tell it by FLAGS bits 12-15 before
    // anything else, in 8086 instructions only: an 8086 or 186 keeps them
    // all set, a 286 in real mode all clear; a 386 keeps bit 15 clear and
    // takes some of IOPL and NT (bits 12-14) as written (under a V86
    // monitor IOPL may stay as it was, NT still follows).
    .code16
    pushf
    movw    $0x7000, %ax
    pushw   %ax
    popf
    pushf
    popw    %ax
    popf
    andb    $0xF0, %ah          // ZF: a 286; SF (bit 15): an 8086 or 186
    jg      3f
    movw    $needs_386, %dx
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4C00 + ZUV_EXIT_NEEDS_386, %ax
    int     $0x21
needs_386:
    .ascii  ZUV_STRING(ZUV_DOS_PROGRAM), " needs an 80386 or later.\r\n$"

3:  .code16gcc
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
