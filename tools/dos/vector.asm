; VECTOR.COM: writes the address an interrupt vector holds, as SSSS:OOOO
; and CR LF on standard output.
;
;   VECTOR NN      (NN: the interrupt, two hexadecimal digits)

        cpu     8086
%include "usage.inc"
%include "hex_digits.inc"
        org     100h

        mov     si, 81h
.blank:
        lodsb
        cmp     al, ' '
        je      .blank
        call    hex_digit
        mov     cl, 4
        shl     al, cl
        mov     ah, al
        lodsb
        call    hex_digit
        or      al, ah
        mov     ah, 35h
        int     21h
        mov     di, text
        mov     ax, es
        call    hex_word
        inc     di                 ; past the colon
        mov     ax, bx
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

usageText       db 'Usage: VECTOR NN (the interrupt in hexadecimal)', 13, 10, '$'
text            db '0000:0000', 13, 10
textEnd:
