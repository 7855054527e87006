; VECTOR.COM: writes the address an interrupt vector holds, as SSSS:OOOO
; and CR LF on standard output.
;
;   VECTOR NN      (NN: the interrupt, two hexadecimal digits)

        cpu     8086
%include "usage.inc"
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

; In: AL = a hexadecimal digit. Out: AL = its value; a bad digit ends the
; program with the usage.
hex_digit:
        sub     al, '0'
        jb      usage
        cmp     al, 9
        jbe     .done
        and     al, 0DFh           ; upper case, past the digits
        sub     al, 'A' - '0' - 10
        cmp     al, 10
        jb      usage
        cmp     al, 15
        ja      usage
.done:
        ret

; In: AX, DI = where its four digits go. Out: DI past them.
hex_word:
        mov     cx, 4
.digit:
        push    cx
        mov     cl, 4
        rol     ax, cl
        pop     cx
        mov     dl, al
        and     dl, 0Fh
        add     dl, '0'
        cmp     dl, '9'
        jbe     .store
        add     dl, 'A' - '9' - 1
.store:
        mov     [di], dl
        inc     di
        loop    .digit
        ret

        USAGE_AND_FAIL

usageText       db 'Usage: VECTOR NN (the interrupt in hexadecimal)', 13, 10, '$'
text            db '0000:0000', 13, 10
textEnd:
