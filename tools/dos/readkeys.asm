; READKEYS.COM: reads keys the way DOS programs do and writes what each
; reader gave, one line a key, into a file.
;
;   READKEYS FUNC COUNT FILE [/H]
;
; FUNC names the reader, interrupt and function: 1600 1610 (INT 16h
; AH=00h/10h), 1601 1611 (peek with AH=01h/11h until a key is there, then
; take it with AH=00h/10h), 2101 2106 2107 2108 (INT 21h AH=01h, 06h with
; DL=FFh until a key is there, 07h, 08h) or 210A (INT 21h AH=0Ah, one line).
; /H: 1601 and 1611 halt until the next interrupt between peeks, as a program
; that gives the processor back does. Without it they peek without a pause,
; so that keys arrive inside the BIOS's INT 16h call.
; COUNT is how many keys to read (1-4000), for 210A the size of the line
; buffer (1-255, Enter ends the line). When all are read, FILE is written,
; each line ended by CR LF:
;   INT 16h       the word in 4 upper-case hex digits, scan code first: 2371
;   1601 1611     the word peeked; "!PPPP TTTT" when the word taken (TTTT)
;                 differs from the word peeked (PPPP)
;   INT 21h       each byte returned as 2 hex digits, a line each (a NUL and
;                 the byte after it are two lines of one key)
;   210A          the bytes the line got, in hex separated by blanks
; Exit code 0; 1 with the usage line when told wrong or FILE cannot be made.

        cpu     8086
        org     100h

%include "file_word.inc"
%include "usage.inc"

MAX_KEYS        equ 4000
MAX_LINE        equ 255
WIDEST_LINE     equ 12              ; "!PPPP TTTT", CR, LF

        cld
        mov     si, 81h
        call    next_word
        cmp     cx, 4
        jne     usage
        mov     bx, readers
.reader:
        cmp     byte [bx], 0
        je      usage
        mov     di, dx
        push    si
        mov     si, bx
        mov     cx, 4
        repe    cmpsb
        pop     si
        je      .found
        add     bx, READER_SIZE
        jmp     .reader
.found:
        mov     ax, [bx + 4]
        mov     [handler], ax
        mov     ax, [bx + 6]
        mov     [function], ax
        call    next_word
        call    decimal
        jc      usage
        test    ax, ax
        jz      usage
        mov     [left], ax
        mov     bx, MAX_KEYS
        cmp     word [handler], dos_line
        jne     .limit
        mov     bx, MAX_LINE
.limit:
        cmp     ax, bx
        ja      usage
        call    next_word
        mov     [nameAt], dx
.switch:
        lodsb
        cmp     al, ' '
        je      .switch
        cmp     al, 9
        je      .switch
        cmp     al, 0Dh
        je      .typed
        test    al, al
        jz      .typed
        cmp     al, '/'
        jne     usage
        lodsb
        or      al, 20h
        cmp     al, 'h'
        jne     usage
        mov     byte [halting], 1
.typed:
        mov     di, outBuf
.key:
        call    [handler]
        dec     word [left]
        jnz     .key
        sub     di, outBuf
        mov     [outLen], di
        SAVE_TO_NAME_AND_EXIT outBuf, [outLen]

; INT 16h AH=00h/10h: the word taken.
bios_read:
        mov     ah, [function]
        int     16h
        call    hex_word
        jmp     end_line

; INT 16h AH=01h/11h until a key is there, then AH=00h/10h. Halted between
; peeks (/H), an emulator has nothing to run until the keyboard's or the
; timer's interrupt.
bios_peek:
        jmp     .peek
.wait:
        cmp     byte [halting], 0
        je      .peek
        sti
        hlt
.peek:
        mov     ah, [function + 1]
        int     16h
        jz      .wait
        mov     [peeked], ax
        mov     ah, [function]
        int     16h
        cmp     ax, [peeked]
        je      .same
        push    ax
        mov     al, '!'
        stosb
        mov     ax, [peeked]
        call    hex_word
        mov     al, ' '
        stosb
        pop     ax
.same:
        call    hex_word
        jmp     end_line

; INT 21h AH=01h/06h/07h/08h: one byte, and the one after a NUL.
dos_char:
        call    dos_byte
        push    ax
        call    byte_line
        pop     ax
        test    al, al
        jnz     .done
        call    dos_byte
        call    byte_line
.done:
        ret

dos_byte:
        mov     ah, [function]
        cmp     ah, 06h
        jne     .read
.wait:
        mov     dl, 0FFh
        mov     ah, 06h
        int     21h
        jz      .wait
        ret
.read:
        int     21h
        ret

; INT 21h AH=0Ah: the whole line is the one key of this reader.
dos_line:
        mov     ax, [left]
        mov     [lineBuf], al
        mov     word [left], 1
        mov     dx, lineBuf
        mov     ah, 0Ah
        int     21h
        mov     cl, [lineBuf + 1]
        xor     ch, ch
        mov     si, lineBuf + 2
        jcxz    end_line
.byte:
        lodsb
        call    hex_byte
        dec     cx
        jz      end_line
        mov     al, ' '
        stosb
        jmp     .byte

byte_line:
        call    hex_byte
end_line:
        mov     ax, 0A0Dh
        stosw
        ret

; In: AX. Writes 4 hex digits at DI, AH's first.
hex_word:
        push    ax
        mov     al, ah
        call    hex_byte
        pop     ax
; In: AL. Writes 2 hex digits at DI.
hex_byte:
        push    cx
        push    ax
        mov     cl, 4
        shr     al, cl
        call    hex_digit
        pop     ax
        push    ax
        and     al, 0Fh
        call    hex_digit
        pop     ax
        pop     cx
        ret

hex_digit:
        add     al, '0'
        cmp     al, '9'
        jbe     .put
        add     al, 'A' - '0' - 10
.put:
        stosb
        ret

; In: SI in the command tail. Out: DX = the next word, NUL-terminated in
; place, CX = its length, SI past it. Jumps to usage when none is left.
next_word:
.blank:
        lodsb
        cmp     al, ' '
        je      .blank
        cmp     al, 9
        je      .blank
        cmp     al, 0Dh
        je      usage
        test    al, al
        jz      usage
        lea     dx, [si - 1]
.name:
        lodsb
        cmp     al, ' '
        ja      .name
        mov     byte [si - 1], 0
        mov     cx, si
        sub     cx, dx
        dec     cx
        cmp     al, 0Dh
        jne     .done
        dec     si                  ; the tail ends here: leave SI on the NUL
.done:
        ret

; In: DX = a NUL-terminated word. Out: AX = its decimal value, CF when it is
; not a number below 65536.
decimal:
        push    si
        mov     si, dx
        xor     ax, ax
        mov     bx, 10
.digit:
        mov     cl, [si]
        inc     si
        test    cl, cl
        jz      .done
        sub     cl, '0'
        cmp     cl, 9
        ja      .bad
        mul     bx
        jc      .bad
        xor     ch, ch
        add     ax, cx
        jc      .bad
        jmp     .digit
.bad:
        stc
.done:
        pop     si
        ret

        USAGE_AND_FAIL

; name, handler, AL/AH for it (the read function, the peek function)
READER_SIZE     equ 8
readers:
        db      '1600'
        dw      bios_read, 0000h
        db      '1610'
        dw      bios_read, 0010h
        db      '1601'
        dw      bios_peek, 0100h
        db      '1611'
        dw      bios_peek, 1110h
        db      '2101'
        dw      dos_char, 0001h
        db      '2106'
        dw      dos_char, 0006h
        db      '2107'
        dw      dos_char, 0007h
        db      '2108'
        dw      dos_char, 0008h
        db      '210A'
        dw      dos_line, 000Ah
        db      0

usageText       db 'Usage: READKEYS 1600|1601|1610|1611|2101|2106|2107|2108|210A COUNT FILE [/H]', 13, 10, '$'
handler         dw 0
function        dw 0
left            dw 0
peeked          dw 0
halting         db 0                ; /H
nameAt          dw 0
outLen          dw 0

; Past the end of the file, in the 64 KiB a .COM program gets: the line
; buffer and MAX_KEYS * WIDEST_LINE bytes of lines, well below the stack.
lineBuf         equ $
outBuf          equ lineBuf + MAX_LINE + 3
