; KEYPROBE.COM: a check of KEYFEED.COM's two ways in. It peeks at the first
; key through the BIOS (INT 16h AH=11h) and writes the word it saw in
; hexadecimal, then reads keys through DOS (INT 21h AH=08h, which reads the
; console through INT 16h itself) for ever, writing each character to
; standard output and to the top row of the screen.

        cpu     386
        org     100h

SCREEN_SEGMENT  equ 0B800h
PROBE_ATTR      equ 1Eh

        mov     ah, 11h
        int     16h
        mov     di, text
        mov     cx, 4
.digit:
        rol     ax, 4
        push    ax
        and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     .decimal
        add     al, 'A' - '0' - 10
.decimal:
        stosb
        pop     ax
        loop    .digit
        mov     cx, 4
        call    write_text
        mov     ax, SCREEN_SEGMENT
        mov     es, ax
        xor     di, di
.key:
        mov     ah, 08h
        int     21h
        mov     [text], al
        mov     ah, PROBE_ATTR
        stosw
        mov     cx, 1
        call    write_text
        jmp     .key

; In: CX = bytes of text to write to standard output.
write_text:
        mov     ah, 40h
        mov     bx, 1
        mov     dx, text
        int     21h
        ret

text    times 4 db 0
