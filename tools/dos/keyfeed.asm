; KEYFEED.COM: feeds a key script to the programs that follow it through
; INT 16h and writes the screen at the script's dump marks.
;
;   KEYFEED SCRIPT
;   KEYFEED /U         unload the feeder loaded last
;
; The script is a run of little-endian BIOS key words (scan code * 256 +
; character); FFFFh is a dump mark. A key read (INT 16h AH=00h/10h) takes the
; next word; a peek (AH=01h/11h) shows it and leaves it. Every dump mark met
; before a key makes a dump: the 4000 bytes at B800:0000, then the cursor's
; column and row from 0040:0050, written as DUMP001.BIN, DUMP002.BIN ... in the
; script's folder. Dump marks that the program's end (INT 21h AH=4Ch or
; AH=00h, INT 20h) finds next in the script are dumped then: they show the
; screen it leaves behind. When the script runs out, the reading program ends
; with exit code 250 and the feeder passes every later call on to the BIOS.
;
; Files are written and the program is ended only while no INT 21h call is
; under way: DOS may be reading the console through INT 16h itself, and
; DOSBox keeps no InDOS flag, so the feeder counts the calls it sees. A dump
; met inside DOS is copied at once and written when DOS returns.

        cpu     386
        org     100h

%include "contracts.inc"
%include "macros.inc"

SCREEN_SEGMENT  equ 0B800h
DUMP_BYTES      equ kVisibleScreenBytes + 2
%if kVisibleScreenBytes % 2
%error the screen is copied in words
%endif
BIOS_DATA       equ 0040h
CURSOR_PAGE0    equ 0050h
DUMP_MARK       equ 0FFFFh
EXHAUSTED_EXIT  equ 250
SLOT_COUNT      equ 4              ; dumps that can wait for DOS to return
SLOT_BYTES      equ 2 + DUMP_BYTES ; dump number, then the dump
STACK_BYTES     equ 256
SCRIPT_LIMIT    equ 0F000h         ; the script ends below this offset
ENTER_SCAN      equ 1Ch
ENTER_KEY       equ (ENTER_SCAN << 8) | kKeyEnter ; what a read inside DOS gets past the end
ZERO_FLAG       equ 0040h
RESULT_FLAGS    equ 08D5h          ; OF SF ZF AF PF CF
MAX_DUMP_NUMBER equ 999

        jmp     install

; ---------------------------------------------------------------- resident
old16           dd 0
old21           dd 0
old20           dd 0
scriptNext      dw 0               ; offset of the next script word
scriptEnd       dw 0
dosDepth        db 0               ; INT 21h calls under way
armed           db 1
working         db 0               ; on our own stack, writing or ending
endPending      db 0               ; the script ran out inside DOS
nextDumpNumber  dw 1
slotFirst       db 0               ; oldest waiting dump
slotCount       db 0
savedSS         dw 0
savedSP         dw 0
dumpName        times 80 + 12 db 0 ; the script's folder, then DUMPnnn.BIN
dumpNameTail    dw 0               ; where DUMPnnn.BIN goes in dumpName

int16_hook:
        cmp     byte [cs:armed], 0
        je      .pass
        cmp     byte [cs:working], 0
        jne     .pass
        cmp     ah, 00h
        je      .read
        cmp     ah, 10h
        je      .read
        cmp     ah, 01h
        je      .peek
        cmp     ah, 11h
        je      .peek
.pass:
        jmp     far [cs:old16]

.read:
        call    enter_own_stack
        call    next_word
        jc      .read_none
        add     word [scriptNext], 2
        call    leave_own_stack
        iret
.read_none:
        call    leave_own_stack
        mov     ax, ENTER_KEY
        iret

.peek:
        call    enter_own_stack
        call    next_word
        call    leave_own_stack
        push    bp
        mov     bp, sp
        jc      .peek_none
        and     word [bp + 6], ~ZERO_FLAG
        pop     bp
        iret
.peek_none:
        or      word [bp + 6], ZERO_FLAG
        pop     bp
        iret

; What enter_own_stack keeps of the caller's registers and leave_own_stack
; gives back.
%define CALLER_REGS ds, bx, cx, dx, si, di, es

; Switches to the feeder's stack with DS = CS; every register but AX and the
; flags is kept for the caller. Only called when not already working.
enter_own_stack:
        pop     word [cs:returnAddress]
        mov     [cs:savedSS], ss
        mov     [cs:savedSP], sp
        push    cs
        pop     ss
        mov     sp, stackTop
        mov     byte [cs:working], 1
        PUSH_REGS CALLER_REGS
        push    cs
        pop     ds
        jmp     [cs:returnAddress]

; Back to the caller's stack; keeps AX and the carry flag.
leave_own_stack:
        pop     word [cs:returnAddress]
        POP_REGS CALLER_REGS
        mov     byte [cs:working], 0
        mov     ss, [cs:savedSS]
        mov     sp, [cs:savedSP]
        jmp     [cs:returnAddress]

returnAddress   dw 0

; The next key word after the dump marks in front of it, which are dumped.
; Carry set: the script is used up; outside DOS this ends the program.
; Out: AX = the word, still in the script.
next_word:
        call    dump_marks
        mov     si, [scriptNext]
        cmp     si, [scriptEnd]
        jae     .none
        mov     ax, [si]
        clc
        ret
.none:
        mov     byte [endPending], 1
        call    write_when_idle
        stc
        ret

; Takes the dump marks next in the script. Each is written at once while DOS
; is idle, and waits in a slot otherwise.
dump_marks:
        mov     si, [scriptNext]
        cmp     si, [scriptEnd]
        jae     .done
        cmp     word [si], DUMP_MARK
        jne     .done
        add     word [scriptNext], 2
        call    take_dump
        call    write_when_idle
        jmp     dump_marks
.done:
        ret

; Copies the screen and the cursor into the next free slot. A dump that finds
; every slot taken is lost, and its number with it, so the gap shows.
take_dump:
        mov     ax, [nextDumpNumber]
        inc     word [nextDumpNumber]
        cmp     ax, MAX_DUMP_NUMBER
        ja      .lost
        cmp     byte [slotCount], SLOT_COUNT
        jae     .lost
        mov     bl, [slotFirst]
        add     bl, [slotCount]
        and     bl, SLOT_COUNT - 1
        call    slot_address
        inc     byte [slotCount]
        mov     [di], ax
        add     di, 2
        push    cs
        pop     es
        push    ds
        mov     si, SCREEN_SEGMENT
        mov     ds, si
        xor     si, si
        mov     cx, kVisibleScreenBytes / 2
        cld
        rep     movsw
        mov     si, BIOS_DATA
        mov     ds, si
        mov     ax, [CURSOR_PAGE0]
        stosw
        pop     ds
.lost:
        ret

; In: BL = slot number. Out: DI = the slot.
slot_address:
        xor     bh, bh
        mov     di, bx
        imul    di, di, SLOT_BYTES
        add     di, slots
        ret

; Outside DOS: writes the waiting dumps, then ends the program if the script
; has run out.
write_when_idle:
        cmp     byte [dosDepth], 0
        jne     .busy
        push    ax
.next:
        cmp     byte [slotCount], 0
        je      .written
        mov     bl, [slotFirst]
        call    slot_address
        call    write_dump
        inc     byte [slotFirst]
        and     byte [slotFirst], SLOT_COUNT - 1
        dec     byte [slotCount]
        jmp     .next
.written:
        pop     ax
        cmp     byte [endPending], 0
        jne     end_program
.busy:
        ret

; In: DI = a slot. Writes it to its DUMPnnn.BIN; a failure loses the dump.
write_dump:
        mov     ax, [di]
        mov     bx, [dumpNameTail]
        mov     dword [bx], 'DUMP'
        mov     dword [bx + 7], '.BIN'
        mov     byte [bx + 11], 0
        mov     cl, 10
        div     cl
        add     ah, '0'
        mov     [bx + 6], ah
        xor     ah, ah
        div     cl
        add     ah, '0'
        mov     [bx + 5], ah
        add     al, '0'
        mov     [bx + 4], al
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, dumpName
        int     21h
        jc      .failed
        mov     bx, ax
        mov     ah, 40h
        mov     cx, DUMP_BYTES
        lea     dx, [di + 2]
        int     21h
        mov     ah, 3Eh
        int     21h
.failed:
        ret

end_program:
        mov     byte [armed], 0
        mov     byte [working], 0
        mov     ax, 4C00h + EXHAUSTED_EXIT
        int     21h

; The program is ending, and DOS is idle as long as no call of its own is
; under way: the marks next in the script are dumped before DOS ends it.
; Keeps every register but the flags, and the caller's stack frame.
dump_at_end:
        cmp     byte [cs:armed], 0
        je      .done
        cmp     byte [cs:working], 0
        jne     .done
        cmp     byte [cs:dosDepth], 0
        jne     .done
        push    ax
        call    enter_own_stack
        call    dump_marks
        call    leave_own_stack
        pop     ax
.done:
        ret

int20_hook:
        call    dump_at_end
        jmp     far [cs:old20]

int21_hook:
        ; Calls that do not come back (or run a whole program) are not counted.
        cmp     ah, 00h
        je      .end
        cmp     ah, 31h
        je      .pass
        cmp     ah, 4Bh
        je      .pass
        cmp     ah, 4Ch
        je      .end
        inc     byte [cs:dosDepth]
        CALL_HANDLER [cs:old21]
        ; DOS's result flags go into the caller's, whose IF stays as it was.
        push    bp
        mov     bp, sp
        push    ax
        pushf
        pop     ax
        and     ax, RESULT_FLAGS
        and     word [bp + 6], ~RESULT_FLAGS
        or      [bp + 6], ax
        pop     ax
        pop     bp
        dec     byte [cs:dosDepth]
        jnz     .done
        cmp     byte [cs:working], 0
        jne     .done
        cmp     byte [cs:armed], 0
        je      .done
        cmp     byte [cs:slotCount], 0
        jne     .catch_up
        cmp     byte [cs:endPending], 0
        je      .done
.catch_up:
        push    ax
        call    enter_own_stack
        call    write_when_idle
        call    leave_own_stack
        pop     ax
.done:
        iret
.end:
        call    dump_at_end
.pass:
        jmp     far [cs:old21]

        align 2
ownStack        times STACK_BYTES db 0
stackTop:

; The dump slots and the script follow; the installer below is overwritten
; by the slots once it has run.
slots:

; ---------------------------------------------------------------- installer
install:
        cld
        mov     si, 81h
        call    skip_blanks
        cmp     byte [si], 0Dh
        je      usage
        cmp     byte [si], '/'
        je      unload_switch
        ; The script's name, and its folder as the dumps' folder.
        mov     di, dumpName
        mov     bx, di
.name:
        lodsb
        cmp     al, ' '
        jbe     .named
        cmp     di, dumpName + 80
        jae     usage
        stosb
        cmp     al, '\'
        je      .folder
        cmp     al, ':'
        jne     .name
.folder:
        mov     bx, di
        jmp     .name
.named:
        mov     byte [di], 0
        mov     [dumpNameTail], bx

        mov     ax, 3D00h
        mov     dx, dumpName
        int     21h
        jc      cannot_read
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, SCRIPT_LIMIT - script
        mov     dx, script
        int     21h
        jc      cannot_read
        cmp     ax, cx
        je      too_long
        and     ax, 0FFFEh
        add     ax, script
        mov     [scriptEnd], ax
        mov     word [scriptNext], script
        mov     ah, 3Eh
        int     21h

        SAVE_VECTOR 16h, old16
        SAVE_VECTOR 21h, old21
        SAVE_VECTOR 20h, old20
        SET_VECTOR 16h, int16_hook
        SET_VECTOR 21h, int21_hook
        SET_VECTOR 20h, int20_hook

        mov     ah, 09h
        mov     dx, loadedText
        int     21h
        mov     es, [2Ch]          ; the environment is not needed
        mov     ah, 49h
        int     21h
        mov     dx, [scriptEnd]
        add     dx, 15
        shr     dx, 4
        mov     ax, 3100h
        int     21h

; KEYFEED /U: the vectors go back to what the feeder found, and its memory
; to DOS, when all three are still its own (another program on top keeps it).
unload_switch:
        mov     al, [si + 1]
        or      al, 20h
        cmp     al, 'u'
        jne     usage
        mov     al, [si + 2]
        cmp     al, ' '
        jbe     unload
        jmp     usage
unload:
        GET_VECTOR 16h
        mov     bp, es
        mov     ax, cs
        cmp     bp, ax
        je      not_loaded
        cmp     bx, int16_hook
        jne     not_loaded
        ; The same hook there as here: a feeder of this build.
        mov     si, int16_hook
        mov     di, si
        mov     cx, enter_own_stack - int16_hook
        repe cmpsb
        jne     not_loaded
        GET_VECTOR 21h
        mov     ax, es
        cmp     ax, bp
        jne     taken_over
        cmp     bx, int21_hook
        jne     taken_over
        GET_VECTOR 20h
        mov     ax, es
        cmp     ax, bp
        jne     taken_over
        cmp     bx, int20_hook
        jne     taken_over
        mov     es, bp
        push    ds
        lds     dx, [es:old16]
        SET_VECTOR 16h
        lds     dx, [es:old21]
        SET_VECTOR 21h
        lds     dx, [es:old20]
        SET_VECTOR 20h
        pop     ds
        mov     ah, 49h
        int     21h
        mov     dx, unloadedText
        mov     ah, 09h
        int     21h
        mov     ax, 4C00h
        int     21h
not_loaded:
        mov     dx, notLoadedText
        jmp     fail
taken_over:
        mov     dx, takenOverText
        jmp     fail

skip_blanks:
        cmp     byte [si], ' '
        je      .skip
        cmp     byte [si], 09h
        jne     .done
.skip:
        inc     si
        jmp     skip_blanks
.done:
        ret

usage:
        mov     dx, usageText
        jmp     fail
cannot_read:
        mov     dx, cannotReadText
        jmp     fail
too_long:
        mov     dx, tooLongText
fail:
        mov     ah, 09h
        int     21h
        mov     ax, 4C01h
        int     21h

loadedText      db 'KEYFEED: script loaded', 13, 10, '$'
usageText       db 'Usage: KEYFEED SCRIPT | /U', 13, 10, '$'
unloadedText    db 'KEYFEED: unloaded', 13, 10, '$'
notLoadedText   db 'KEYFEED: not loaded', 13, 10, '$'
takenOverText   db 'KEYFEED: not unloaded: its interrupts are taken over', 13, 10, '$'
cannotReadText  db 'KEYFEED: cannot read the script', 13, 10, '$'
tooLongText     db 'KEYFEED: script too long', 13, 10, '$'

script          equ slots + SLOT_COUNT * SLOT_BYTES
