; HOOK15.COM: a resident program that takes INT 15h after the ones loaded
; before it and passes every call on: another TSR over the ZUV driver.
;
;   HOOK15       passes every call on
;   HOOK15 /X    answers AH=C0h (the configuration table) as the BIOS of a
;                PC or XT does, with none: a ZUV loaded after it takes the
;                keyboard's codes from port 60h as it does there
;   HOOK15 /K    handles the Z key's make code in the BIOS's AH=4Fh call as
;                a KEYB may: puts the word of Y (scan code 15h, 'y') into
;                the BIOS buffer itself and clears CF, so the BIOS drops it

        cpu     8086
        org     100h

%include "macros.inc"

SYSTEM_CONFIG   equ 0C0h
NOT_SUPPORTED   equ 86h
KEYBOARD_INTERCEPT equ 4Fh
CARRY_FLAG      equ 01h
Z_MAKE          equ 2Ch
Y_WORD          equ 1579h
BIOS_DATA       equ 0040h
BUFFER_HEAD     equ 001Ah
BUFFER_TAIL     equ 001Ch
BUFFER_START    equ 0080h
BUFFER_END      equ 0082h

        jmp     install

old15   dd 0
mode    db 0                       ; 0, 'X' or 'K'
int15_hook:
        cmp     ah, SYSTEM_CONFIG
        je      .config
        cmp     ah, KEYBOARD_INTERCEPT
        jne     .on
        cmp     byte [cs:mode], 'K'
        jne     .on
        cmp     al, Z_MAKE
        je      .z_key
.on:
        jmp     far [cs:old15]
.config:
        cmp     byte [cs:mode], 'X'
        jne     .on
        mov     ah, NOT_SUPPORTED
        push    bp
        mov     bp, sp
        or      byte [bp + 6], CARRY_FLAG
        pop     bp
        iret
.z_key:
        PUSH_REGS bx, si, ds
        mov     bx, BIOS_DATA
        mov     ds, bx
        mov     bx, [BUFFER_TAIL]
        lea     si, [bx + 2]
        cmp     si, [BUFFER_END]
        jb      .in_buffer
        mov     si, [BUFFER_START]
.in_buffer:
        cmp     si, [BUFFER_HEAD]
        je      .full
        mov     word [bx], Y_WORD
        mov     [BUFFER_TAIL], si
.full:
        POP_REGS bx, si, ds
        push    bp
        mov     bp, sp
        and     byte [bp + 6], ~CARRY_FLAG & 0FFh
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
        mov     dx, noConfigText
        cmp     al, 'X'
        je      .mode
        mov     dx, keybText
        cmp     al, 'K'
        jne     usage
.mode:
        mov     [mode], al
        mov     [said], dx
.hook:
        TAKE_VECTOR 15h, old15, int15_hook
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
keybText        db 'HOOK15: INT 15h taken, Z handled as Y', 13, 10, '$'
usageText       db 'Usage: HOOK15 [/X | /K]', 13, 10, '$'
