; HOOK09.COM: a resident program that takes INT 09h after the ones loaded
; before it and passes every key on: another TSR over the ZUV driver.

        cpu     8086
        org     100h

%include "macros.inc"

        jmp     install

old09   dd 0
int09_hook:
        jmp     far [cs:old09]
residentEnd:

install:
        TAKE_VECTOR 09h, old09, int09_hook
        mov     ah, 09h
        mov     dx, takenText
        int     21h
        mov     dx, (residentEnd - $$ + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

takenText       db 'HOOK09: INT 09h taken', 13, 10, '$'
