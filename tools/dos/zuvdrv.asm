; ZUVDRV.COM: a resident ZUV driver for running ZUVSTAT for real. It counts
; the key presses that reach INT 09h and hands out its statistics block.
;
;   ZUVDRV [/F:BLOCK] [/A:TICKS]
;
;   /F:BLOCK  start from the block in file BLOCK (its start ticks included)
;   /A:TICKS  counting began TICKS timer ticks ago, whatever start ticks
;             the /F block holds; without /F and /A it begins now
;
; INT 10h AX=7788h: BX=7788h, ES:DI = the block. Every other INT 10h call
; goes on to the BIOS as it came. The block: word at 0 the start ticks' low
; word (0040:006C), byte at 2 the low byte of their high word (0040:006E),
; the presses of make code s (1 to 88) at 2*s+3, each stopping at 255.

        cpu     386
        org     100h

DRIVER_REQUEST  equ 7788h
BLOCK_BYTES     equ 256
FIRST_MAKE      equ 1
LAST_MAKE       equ 88
EXTENDED_PREFIX equ 0E0h           ; one code follows that is not counted
PAUSE_PREFIX    equ 0E1h           ; two codes follow that are not counted
RELEASE_BIT     equ 80h
KEYBOARD_DATA   equ 60h
BIOS_DATA       equ 0040h
TICKS_LOW       equ 006Ch
TICKS_HIGH      equ 006Eh
TICKS_PER_DAY   equ 1800B0h
ALREADY_EXIT    equ 1
FAILURE_EXIT    equ 2

        jmp     install

; ---------------------------------------------------------------- resident
old10           dd 0
old09           dd 0
codesToSkip     db 0

int10_hook:
        pushf
        cmp     ax, DRIVER_REQUEST
        je      .answer
        popf
        jmp     far [cs:old10]
.answer:
        popf
        mov     bx, DRIVER_REQUEST
        push    cs
        pop     es
        mov     di, block
        iret

; The code is read before the BIOS runs: once the BIOS has taken it and
; acknowledged the interrupt, port 60h may already hold the next one.
int09_hook:
        push    ax
        push    bx
        in      al, KEYBOARD_DATA
        cmp     byte [cs:codesToSkip], 0
        je      .fresh
        dec     byte [cs:codesToSkip]
        jmp     .done
.fresh:
        cmp     al, EXTENDED_PREFIX
        je      .skip_one
        cmp     al, PAUSE_PREFIX
        je      .skip_two
        cmp     al, FIRST_MAKE
        jb      .done
        cmp     al, LAST_MAKE
        ja      .done              ; releases too: they have bit 7 set
        movzx   bx, al
        add     bx, bx
        cmp     byte [cs:block + bx + 3], 255
        je      .done
        inc     byte [cs:block + bx + 3]
        jmp     .done
.skip_two:
        mov     byte [cs:codesToSkip], 2
        jmp     .done
.skip_one:
        mov     byte [cs:codesToSkip], 1
.done:
        pop     bx
        pop     ax
        jmp     far [cs:old09]

block           times BLOCK_BYTES db 0
residentEnd:

; ---------------------------------------------------------------- installer
install:
        mov     ax, DRIVER_REQUEST
        xor     bx, bx
        push    es
        int     10h
        pop     es
        cmp     bx, DRIVER_REQUEST
        je      already_loaded

        call    read_ticks
        mov     [block], ax
        mov     [block + 2], dl

        mov     si, 81h
.option:
        lodsb
        cmp     al, ' '
        je      .option
        cmp     al, 09h
        je      .option
        cmp     al, 0Dh
        je      .options_done
        cmp     al, '/'
        jne     usage
        lodsb
        and     al, 0DFh           ; upper case
        mov     ah, al
        lodsb
        cmp     al, ':'
        jne     usage
        cmp     ah, 'F'
        je      .file
        cmp     ah, 'A'
        je      .age
        jmp     usage
.file:
        call    load_block
        jmp     .option
.age:
        call    read_number
        mov     [age], ebx
        mov     byte [ageGiven], 1
        jmp     .option
.options_done:
        cmp     byte [ageGiven], 0
        je      .started
        call    read_ticks
        shl     edx, 16
        mov     dx, ax
        sub     edx, [age]
        jns     .aged
        add     edx, TICKS_PER_DAY ; it began before midnight
.aged:
        mov     [block], dx
        shr     edx, 16
        mov     [block + 2], dl
.started:

        mov     ax, 3510h
        int     21h
        mov     [old10], bx
        mov     [old10 + 2], es
        mov     ax, 3509h
        int     21h
        mov     [old09], bx
        mov     [old09 + 2], es
        mov     ax, 2510h
        mov     dx, int10_hook
        int     21h
        mov     ax, 2509h
        mov     dx, int09_hook
        int     21h

        mov     ah, 09h
        mov     dx, loadedText
        int     21h
        mov     es, [2Ch]          ; the environment is not needed
        mov     ah, 49h
        int     21h
        mov     dx, (residentEnd - $$ + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

; Out: AX = the tick count's low word, DX = its high word.
read_ticks:
        push    es
        mov     ax, BIOS_DATA
        mov     es, ax
        cli
        mov     ax, [es:TICKS_LOW]
        mov     dx, [es:TICKS_HIGH]
        sti
        pop     es
        ret

; In: SI = a decimal number. Out: EBX = its value, SI past it.
read_number:
        xor     ebx, ebx
        xor     cx, cx
.digit:
        movzx   eax, byte [si]
        sub     al, '0'
        jb      .end
        cmp     al, 9
        ja      .end
        imul    ebx, ebx, 10
        add     ebx, eax
        inc     si
        inc     cx
        jmp     .digit
.end:
        jcxz    usage
        ret

; In: SI = a file name. Reads the block from it; SI past the name.
load_block:
        mov     dx, si
.name:
        lodsb
        cmp     al, ' '
        ja      .name
        dec     si
        mov     bl, [si]
        mov     byte [si], 0
        push    bx
        mov     ax, 3D00h
        int     21h
        jc      cannot_read
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, BLOCK_BYTES
        mov     dx, block
        int     21h
        jc      cannot_read
        mov     ah, 3Eh
        int     21h
        pop     bx
        mov     [si], bl
        ret

already_loaded:
        mov     dx, alreadyText
        mov     al, ALREADY_EXIT
        jmp     fail
usage:
        mov     dx, usageText
        mov     al, FAILURE_EXIT
        jmp     fail
cannot_read:
        mov     dx, cannotReadText
        mov     al, FAILURE_EXIT
fail:
        push    ax
        mov     ah, 09h
        int     21h
        pop     ax
        mov     ah, 4Ch
        int     21h

loadedText      db 'ZUV driver loaded', 13, 10, '$'
alreadyText     db 'ZUV driver is already loaded', 13, 10, '$'
usageText       db 'Usage: ZUVDRV [/F:BLOCK] [/A:TICKS]', 13, 10, '$'
cannotReadText  db 'ZUVDRV: cannot read the block file', 13, 10, '$'
age             dd 0
ageGiven        db 0
