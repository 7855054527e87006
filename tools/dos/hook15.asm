; HOOK15.COM: a resident program that takes INT 15h after the ones loaded
; before it and passes every call on: another TSR over the ZUV driver.
;
;   HOOK15       passes every call on
;   HOOK15 /X    answers AH=C0h (the configuration table) as the BIOS of a
;                PC or XT does, with none: a ZUV loaded after it takes the
;                keyboard's codes from port 60h as it does there

        cpu     8086
        org     100h

SYSTEM_CONFIG   equ 0C0h
NOT_SUPPORTED   equ 86h
CARRY_FLAG      equ 01h

        jmp     install

old15   dd 0
noConfig db 0
int15_hook:
        cmp     ah, SYSTEM_CONFIG
        jne     .on
        cmp     byte [cs:noConfig], 0
        jne     .none
.on:
        jmp     far [cs:old15]
.none:
        mov     ah, NOT_SUPPORTED
        push    bp
        mov     bp, sp
        or      byte [bp + 6], CARRY_FLAG
        pop     bp
        iret
residentEnd:

install:
        mov     si, 81h
.blank:
        lodsb
        cmp     al, ' '
        je      .blank
        cmp     al, 0Dh
        je      .hook
        cmp     al, '/'
        jne     usage
        lodsb
        and     al, ~20h & 0FFh     ; either case
        cmp     al, 'X'
        jne     usage
        mov     byte [noConfig], 1
        mov     word [said], noConfigText
.hook:
        mov     ax, 3515h
        int     21h
        mov     [old15], bx
        mov     [old15 + 2], es
        mov     ax, 2515h
        mov     dx, int15_hook
        int     21h
        mov     ah, 09h
        mov     dx, [said]
        int     21h
        mov     dx, (residentEnd - $$ + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

%include "usage.inc"
        USAGE_AND_FAIL

said            dw takenText
takenText       db 'HOOK15: INT 15h taken', 13, 10, '$'
noConfigText    db 'HOOK15: INT 15h taken, no configuration table', 13, 10, '$'
usageText       db 'Usage: HOOK15 [/X]', 13, 10, '$'
