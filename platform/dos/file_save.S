// FileSaveWhole for DOS (platform.h): a file written anew through a scratch
// file beside it. DOS cannot rename over an existing file, so the target is
// erased first: only once the scratch file is known to hold every byte,
// since a full disk may take a write without saying so. A disk without room
// for the scratch file gets the bytes written over the start of the file
// itself, which needs no new cluster: the layout lies in the first sector,
// so a stop anywhere leaves the old or the new one readable, and the old
// first bytes go back on any failure.
//
// In assembly for its size: compiled for a 16-bit segment the same steps
// took over 800 bytes. Called as the compiled code calls (32-bit return
// address and argument slots); EBX, ESI, EDI and EBP are kept. Inside, the
// routines give a DOS error code in AX with the carry set, or AX=0.

    .intel_syntax noprefix
    .code16

#include "platform_contracts.h"     // kFileIncomplete, from platform.h
// It comes back in AX beside DOS's error codes, which are bytes.
#if kFileIncomplete <= 0xFF || kFileIncomplete > 0xFFFF
#error "kFileIncomplete no longer tells itself from a DOS error code in a word"
#endif
#define FILE_NOT_FOUND 2
#define PATH_NOT_FOUND 3
#define ACCESS_DENIED 5
#define FILE_EXISTS 0x50
#define LONGEST_SAVE 512            // a layout's first sector
#define LONGEST_FOLDER 255
#define SCRATCH_TRIES 256
#define NO_SUCH_DRIVE 0xFFFF

    .section .text.zuvFileSaveWhole, "ax"
    .globl FileSaveWhole
// extern "C" uint16_t FileSaveWhole(const char* target, const void* bytes, uint16_t count)
FileSaveWhole:
    push    ebp
    push    ebx
    push    esi
    push    edi
    mov     bp, sp
    push    ds                  // ES:DI for the string steps and the rename
    pop     es
    cld
    mov     ax, [bp + 20]
    mov     [saveTarget], ax
    mov     ax, [bp + 24]
    mov     [saveBytes], ax
    mov     ax, [bp + 28]
    mov     [saveCount], ax
    call    SaveWhole
    movzx   eax, ax
    pop     edi
    pop     esi
    pop     ebx
    pop     ebp
    .byte   0x66, 0xC3          // retl: the caller pushed a 32-bit return address

SaveWhole:
    mov     ax, kFileIncomplete
    cmp     word ptr [saveCount], LONGEST_SAVE
    ja      .Lfailed
    call    RoomFor
    jc      InPlace
    // The folder part: up to the last '\', '/' or ':'.
    mov     si, [saveTarget]
    xor     cx, cx
    mov     bx, si
.Lscan:
    lodsb
    test    al, al
    jz      .Lscanned
    cmp     al, '\\'
    je      .Lmark
    cmp     al, '/'
    je      .Lmark
    cmp     al, ':'
    jne     .Lscan
.Lmark:
    mov     cx, si
    sub     cx, bx
    jmp     .Lscan
.Lscanned:
    mov     ax, PATH_NOT_FOUND
    cmp     cx, LONGEST_FOLDER
    ja      .Lfailed
    mov     si, bx
    mov     di, offset scratchName
    rep movsb
    mov     si, offset scratchPattern
    mov     cx, scratchPatternEnd - scratchPattern
    rep movsb
    sub     di, scratchPatternEnd - scratchPattern - 6   // the last two of the five digits
    // ZUV00000.$$$, ZUV00001.$$$, ...: created only where no file of that
    // name is, so no one's file is ever taken. A file or a folder of the
    // name: the next one (DOS denies access where a folder has the name,
    // DOSBox says it finds no file there).
    xor     bp, bp
.Ltry:
    mov     ax, bp
    aam     16                  // AH the high digit, AL the low one
    cmp     al, 10
    sbb     al, 0x69
    das
    mov     [di + 1], al
    mov     al, ah
    cmp     al, 10
    sbb     al, 0x69
    das
    mov     [di], al
    mov     ah, 0x5B            // create a new file, CX attributes
    xor     cx, cx
    mov     dx, offset scratchName
    int     0x21
    jnc     .Lcreated
    cmp     ax, FILE_EXISTS
    je      .Lnext
    cmp     ax, ACCESS_DENIED
    je      .Lnext
    cmp     ax, FILE_NOT_FOUND
    jne     .Lfailed
.Lnext:
    inc     bp
    cmp     bp, SCRATCH_TRIES
    jb      .Ltry
.Lfailed:
    stc
    ret
.Lcreated:
    xchg    bx, ax
    mov     si, [saveBytes]
    xor     dl, dl
    call    WriteClose
    jc      .LdropScratch
    mov     dx, offset scratchName
    call    HoldsExactly
    jc      .LdropScratch
    mov     ah, 0x41            // erase the target
    mov     dx, [saveTarget]
    int     0x21
    jnc     .LonlyCopy
    cmp     ax, FILE_NOT_FOUND
    jne     .LdropScratch
    call    Rename
    jc      .LdropScratch
    ret
.LonlyCopy:
    // With the target gone the scratch file is the only copy left: a failed
    // rename keeps it.
Rename:
    mov     ah, 0x56            // DS:DX old name, ES:DI new name
    mov     dx, offset scratchName
    mov     di, [saveTarget]
    int     0x21
    jmp     Result
.LdropScratch:
    push    ax
    mov     ah, 0x41
    mov     dx, offset scratchName
    int     0x21
    pop     ax
    // No room for the scratch file after all (the disk took fewer bytes).
    cmp     ax, kFileIncomplete
    stc
    jne     Done

// The target rewritten in place: its first count bytes kept, the new bytes
// written over them, the file cut after them and read back.
InPlace:
    mov     ax, 0x3D02          // open for reading and writing
    mov     dx, [saveTarget]
    int     0x21
    jc      Done
    xchg    bx, ax
    mov     cx, [saveCount]
    mov     dx, offset originalBytes
    mov     ah, 0x3F
    int     0x21
    call    CheckCount
    call    CloseWith
    jc      Done
    mov     si, [saveBytes]
    mov     dl, 1
    call    WriteOver
    jc      .Lrestore
    mov     dx, [saveTarget]
    call    HoldsExactly
    jnc     Done
.Lrestore:
    push    ax
    mov     si, offset originalBytes
    xor     dl, dl
    call    WriteOver
    pop     ax
    stc
    ret

// SI the bytes written over the start of the target, DL 1 to cut it after them.
WriteOver:
    push    dx
    mov     ax, 0x3D02
    mov     dx, [saveTarget]
    int     0x21
    pop     dx
    jc      Done
    xchg    bx, ax
// BX the file, SI the bytes, DL 1 to cut the file after them; closes it.
WriteClose:
    push    dx
    mov     cx, [saveCount]
    mov     dx, si
    mov     ah, 0x40
    int     0x21
    pop     dx
    call    CheckCount
    jc      CloseWith
    test    dl, dl
    jz      CloseWith
    xor     cx, cx              // a write of no bytes sets the end of the file
    mov     ah, 0x40
    int     0x21
    jc      CloseWith
    xor     ax, ax
// Closes the file BX; AX an earlier error (with the carry) or 0, which
// comes before the close's own.
CloseWith:
    jnc     .Lclose
    push    ax
    mov     ah, 0x3E
    int     0x21
    pop     ax
    stc
    ret
.Lclose:
    mov     ah, 0x3E
    int     0x21
Result:
    jc      Done
    xor     ax, ax
Done:
    ret

// After a read or a write: a DOS error as it came, kFileIncomplete when AX
// is not the count, else AX=0.
CheckCount:
    jc      Done
    cmp     ax, [saveCount]
    mov     ax, kFileIncomplete
    stc
    jne     Done
    xor     ax, ax
    ret

// Whether the file DX holds exactly the count bytes: one read asks for a
// byte more, which a file gives when it has it.
HoldsExactly:
    mov     ax, 0x3D00
    int     0x21
    jc      Done
    xchg    bx, ax
    mov     cx, [saveCount]
    inc     cx
    mov     dx, offset readBack
    mov     ah, 0x3F
    int     0x21
    call    CheckCount
    jc      CloseWith
    mov     cx, [saveCount]
    mov     si, offset readBack
    mov     di, [saveBytes]
    repe cmpsb
    je      CloseWith           // the carry is clear, AX=0
    mov     ax, kFileIncomplete
    stc
    jmp     CloseWith

// The carry set when the target's drive has no room for count more bytes.
// A drive DOS does not know is left to the create to report.
RoomFor:
    mov     si, [saveTarget]
    xor     dx, dx              // DL 0: the current drive
    mov     al, [si]
    test    al, al
    jz      .Lasked
    cmp     byte ptr [si + 1], ':'
    jne     .Lasked
    and     al, 0xDF
    sub     al, 'A' - 1
    mov     dl, al
.Lasked:
    mov     ah, 0x36            // AX sectors a cluster, BX free clusters, CX bytes a sector
    int     0x21
    cmp     ax, NO_SUCH_DRIVE
    je      .Lroom
    mul     cx
    mov     cx, ax
    test    dx, dx              // a cluster larger than any save: one is enough
    jnz     .Lone
    jcxz    .Lroom
    mov     ax, [saveCount]     // the clusters needed: rounded up
    add     ax, cx
    adc     dx, 0
    sub     ax, 1
    sbb     dx, 0
    div     cx
    cmp     bx, ax
    ret
.Lone:
    cmp     word ptr [saveCount], 0
    je      .Lroom
    cmp     bx, 1
    ret
.Lroom:
    clc
    ret

    .section .rodata.zuvFileSaveWhole, "a"
scratchPattern:
    .asciz  "ZUV00000.$$$"
scratchPatternEnd:

    .section .bss.zuvFileSaveWhole, "aw", @nobits
saveTarget:
    .skip   2
saveBytes:
    .skip   2
saveCount:
    .skip   2
scratchName:
    .skip   LONGEST_FOLDER + (scratchPatternEnd - scratchPattern)
readBack:
    .skip   LONGEST_SAVE + 1
originalBytes:
    .skip   LONGEST_SAVE

    .section .note.GNU-stack, "", @progbits
