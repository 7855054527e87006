; TICKS.COM: the BIOS tick count (INT 1Ah), read or set, in hexadecimal.
;
;   TICKS            writes the count as eight digits and CR LF on standard output
;   TICKS HHHHHH     sets it (up to eight digits; below 1800B0h, one day)

        cpu     8086
%include "usage.inc"
%include "hex_digits.inc"
        org     100h

TICKS_PER_DAY   equ 1800B0h

        mov     si, 81h
.blank:
        lodsb
        cmp     al, ' '
        je      .blank
        cmp     al, 0Dh
        je      show
        xor     dx, dx             ; DX:BX = the count read so far
        xor     bx, bx
        mov     cx, 8
.digit:
        call    hex_digit
        push    cx
        mov     cx, 4
.shift:
        shl     bx, 1
        rcl     dx, 1
        loop    .shift
        pop     cx
        or      bl, al
        lodsb
        cmp     al, ' '
        jbe     .number_end
        loop    .digit
        jmp     usage              ; a ninth digit
.number_end:
        cmp     al, 0Dh
        jne     usage
        cmp     dx, TICKS_PER_DAY >> 16
        jb      .set
        ja      usage
        cmp     bx, TICKS_PER_DAY & 0FFFFh
        jae     usage
.set:
        mov     cx, dx
        mov     dx, bx
        mov     ah, 01h
        int     1Ah
        mov     ax, 4C00h
        int     21h

show:
        xor     ah, ah
        int     1Ah
        mov     di, text
        mov     ax, cx
        call    hex_word
        mov     ax, dx
        call    hex_word
        mov     ah, 40h
        mov     bx, 1
        mov     cx, textEnd - text
        mov     dx, text
        int     21h
        mov     ax, 4C00h
        int     21h

        HEX_DIGIT_ROUTINES

        USAGE_AND_FAIL

usageText       db 'Usage: TICKS [HHHHHH] (the BIOS tick count in hexadecimal, below 1800B0)', 13, 10, '$'
text            db '00000000', 13, 10
textEnd:
