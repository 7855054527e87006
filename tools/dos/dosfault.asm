; DOSFAULT.COM: a resident program that takes INT 21h and makes one kind of
; DOS call fail, for the tests of what a program does when DOS lets it down.
;
;   DOSFAULT W479   the first write (AH=40h) of exactly 479 bytes puts only
;                   half of them in the file and says that all were written,
;                   as a full disk may
;   DOSFAULT R      every rename (AH=56h) fails with access denied (5)
;   DOSFAULT C      the first create of a new file (AH=5Bh) fails with access
;                   denied, as where a folder has the name
;   DOSFAULT E5     the first erase (AH=41h) fails with the error given: 5
;                   (access denied) as for a read-only file, 32 (sharing
;                   violation) as for a file another program holds open
;   DOSFAULT B      DOS's check for a break, which DOSBox lacks: at each write
;                   to a character device a Ctrl+C waiting in the keyboard
;                   buffer is taken and INT 23h called; a Ctrl+Break word
;                   (0000h) is taken as the key pressed then: INT 1Bh, whose
;                   DOS handler (this one's) makes INT 23h follow
;
; Every other call goes on to DOS. Prints "DOSFAULT: loaded" once resident;
; exit code 1 and a usage line for anything else.

        cpu     8086
%include "macros.inc"
%include "usage.inc"
        org     100h

ACCESS_DENIED   equ     5

        jmp     install

old21           dd 0
fault           db 0               ; 'W', 'R', 'C', 'E', 'B', or 0 once a one-time fault was made
breakPending    db 0               ; INT 1Bh came
shortenSize     dw 0
eraseError      dw 0

int21_hook:
        cmp     ah, 40h
        je      .write
        cmp     ah, 56h
        je      .rename
        cmp     ah, 5Bh
        je      .create
        cmp     ah, 41h
        je      .erase
.pass:
        jmp     far [cs:old21]
.erase:
        cmp     byte [cs:fault], 'E'
        jne     .pass
        mov     byte [cs:fault], 0
        mov     ax, [cs:eraseError]
        jmp     .failed
.create:
        cmp     byte [cs:fault], 'C'
        jne     .pass
        mov     byte [cs:fault], 0
        jmp     .denied
.rename:
        cmp     byte [cs:fault], 'R'
        jne     .pass
.denied:
        mov     ax, ACCESS_DENIED
.failed:
        stc
        sti
        retf    2                  ; the flags as set here: carry for the error
.write:
        cmp     byte [cs:fault], 'B'
        je      .break_check
        cmp     byte [cs:fault], 'W'
        jne     .pass
        cmp     cx, [cs:shortenSize]
        jne     .pass
        mov     byte [cs:fault], 0
        push    cx
        shr     cx, 1
        CALL_HANDLER [cs:old21]
        pop     cx
        jc      .written
        mov     ax, cx             ; all of them, it says
.written:
        sti
        retf    2
.break_check:
        PUSH_REGS ax, dx
        mov     ax, 4400h          ; the handle's device information
        CALL_HANDLER [cs:old21]
        jc      .no_break
        test    dl, 80h            ; a character device
        jz      .no_break
        mov     ah, 01h
        int     16h
        jz      .no_break
        cmp     al, 03h
        je      .take
        test    ax, ax
        jnz     .no_break
        xor     ah, ah
        int     16h
        int     1Bh
        cmp     byte [cs:breakPending], 0
        je      .no_break
        mov     byte [cs:breakPending], 0
        jmp     .break
.take:
        xor     ah, ah
        int     16h
.break:
        POP_REGS ax, dx
        int     23h
        jmp     far [cs:old21]     ; the write, should INT 23h come back
.no_break:
        POP_REGS ax, dx
        jmp     .pass

break_hook:
        mov     byte [cs:breakPending], 1
        iret
residentEnd:

install:
        mov     si, 81h
.blank:
        lodsb
        cmp     al, ' '
        je      .blank
        and     al, 0DFh           ; upper case
        mov     [fault], al
        cmp     al, 'R'
        je      .chosen
        cmp     al, 'C'
        je      .chosen
        cmp     al, 'E'
        je      .number
        cmp     al, 'B'
        je      .chosen
        cmp     al, 'W'
        jne     usage
.number:
        xor     bx, bx             ; the size or the error, in decimal
.digit:
        mov     cl, [si]
        sub     cl, '0'
        cmp     cl, 9
        ja      .sized
        inc     si
        mov     ax, 10
        mul     bx
        xor     ch, ch
        add     ax, cx
        mov     bx, ax
        jmp     .digit
.sized:
        test    bx, bx
        jz      usage
        mov     [shortenSize], bx
        mov     [eraseError], bx
.chosen:
        TAKE_VECTOR 21h, old21, int21_hook
        cmp     byte [fault], 'B'
        jne     .hooked
        SET_VECTOR 1Bh, break_hook
.hooked:
        mov     ah, 09h
        mov     dx, loadedText
        int     21h
        mov     dx, (residentEnd - $$ + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

        USAGE_AND_FAIL

loadedText      db 'DOSFAULT: loaded', 13, 10, '$'
usageText       db 'Usage: DOSFAULT W<bytes> | R | C | E<error> | B', 13, 10, '$'
