; HOOK09.COM: a resident program that takes INT 09h after the ones loaded
; before it and passes every key on: another TSR over the ZUV driver.

        cpu     8086
        org     100h

        jmp     install

old09   dd 0
int09_hook:
        jmp     far [cs:old09]
residentEnd:

install:
        mov     ax, 3509h
        int     21h
        mov     [old09], bx
        mov     [old09 + 2], es
        mov     ax, 2509h
        mov     dx, int09_hook
        int     21h
        mov     ah, 09h
        mov     dx, takenText
        int     21h
        mov     dx, (residentEnd - $$ + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

takenText       db 'HOOK09: INT 09h taken', 13, 10, '$'
