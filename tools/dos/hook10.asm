; HOOK10.COM: a resident program that takes INT 10h after the ones loaded
; before it and passes every call on: another TSR over the ZUV driver's
; video hook.

        cpu     8086
        org     100h

%include "macros.inc"

        jmp     install

old10   dd 0
int10_hook:
        jmp     far [cs:old10]
residentEnd:

install:
        TAKE_VECTOR 10h, old10, int10_hook
        mov     ah, 09h
        mov     dx, takenText
        int     21h
        mov     ah, 3Eh            ; DOS keeps a resident program's handles open
        mov     bx, 1
        int     21h
        mov     dx, (residentEnd - $$ + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

takenText       db 'HOOK10: INT 10h taken', 13, 10, '$'
