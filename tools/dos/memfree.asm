; MEMFREE.COM: writes the size of the largest free memory block that DOS
; can give, in paragraphs, as a decimal number and CR LF.

        cpu     8086
        org     100h

        mov     ah, 4Ah            ; keep only this program's own 64K
        mov     bx, 1000h
        int     21h
        mov     ah, 48h
        mov     bx, 0FFFFh
        int     21h                ; fails, and says what the largest block is
        mov     ax, bx
        mov     di, digitsEnd
        mov     cx, 10
.digit:
        xor     dx, dx
        div     cx
        add     dl, '0'
        dec     di
        mov     [di], dl
        test    ax, ax
        jnz     .digit
        mov     ah, 40h
        mov     bx, 1
        mov     cx, digitsEnd + 2
        sub     cx, di
        mov     dx, di
        int     21h
        mov     ax, 4C00h
        int     21h

digits          times 5 db 0
digitsEnd       db 13, 10
