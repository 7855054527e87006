; SCRNDUMP.COM: writes the text screen to SCREEN.BIN in the current folder, as
; the key feeder's dumps are: 80x25 cells (character, attribute) from
; B800:0000, then the cursor's column and row (BIOS data 0040:0050). 8086
; code: it shows what a program wrote on any processor, with no redirection.
; SCRNDUMP /C clears the screen instead, through the BIOS alone (no write
; to the DOS console), and puts the cursor at the top left.

        cpu     8086
        org     100h

SCREEN_SEGMENT  equ     0B800h
SCREEN_BYTES    equ     80 * 25 * 2
BIOS_SEGMENT    equ     0040h
CURSOR_OFFSET   equ     0050h      ; page 0: column, row

        cmp     byte [80h], 0      ; a command tail: /C
        jne     clear
        mov     ah, 3Ch            ; create
        xor     cx, cx
        mov     dx, fileName
        int     21h
        jc      failed
        xchg    bx, ax
        mov     si, SCREEN_SEGMENT
        xor     dx, dx
        mov     cx, SCREEN_BYTES
        call    writeFrom
        mov     si, BIOS_SEGMENT
        mov     dx, CURSOR_OFFSET
        mov     cx, 2
        call    writeFrom
        mov     ah, 3Eh
        int     21h
        mov     ax, 4C00h
        int     21h

; Writes CX bytes from SI:DX to the file BX; ends the program on a failure.
writeFrom:
        push    ds
        mov     ds, si
        mov     ah, 40h
        int     21h
        pop     ds
        jc      failed
        cmp     ax, cx
        jne     failed
        ret

failed:
        mov     ax, 4C01h
        int     21h

clear:
        mov     ax, 0600h          ; scroll the whole window blank, in 07h
        mov     bh, 07h
        xor     cx, cx
        mov     dx, 184Fh          ; row 24, column 79
        int     10h
        mov     ah, 02h            ; cursor of page 0 to row 0, column 0
        xor     bh, bh
        xor     dx, dx
        int     10h
        mov     ax, 4C00h
        int     21h

fileName db     "SCREEN.BIN", 0
