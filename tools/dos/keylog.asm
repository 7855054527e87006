; KEYLOG.COM: writes what INT 16h gives for each key into a file, until Esc.
;
;   KEYLOG FILE
;
; Each key read (INT 16h AH=10h) adds three bytes: its character, its scan
; code, and the shift flags (INT 16h AH=02h) right after it was read. Esc
; itself is not written. Exit code 1 when FILE cannot be made.

        cpu     8086
        org     100h

%include "contracts.inc"
%include "file_word.inc"
%include "usage.inc"

ESC_SCAN        equ 01h
ESC_KEY         equ (ESC_SCAN << 8) | kKeyEsc  ; the BIOS word: scan code, character

        FILE_WORD_OR_USAGE
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      usage
        mov     [handle], ax
.key:
        mov     ah, 10h
        int     16h
        cmp     ax, ESC_KEY
        je      .done
        mov     [entry], ax
        mov     ah, 02h
        int     16h
        mov     [entry + 2], al
        mov     ah, 40h
        mov     bx, [handle]
        mov     cx, 3
        mov     dx, entry
        int     21h
        jmp     .key
.done:
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        mov     ax, 4C00h
        int     21h

        USAGE_AND_FAIL

usageText       db 'Usage: KEYLOG FILE (cannot make it)', 13, 10, '$'
handle          dw 0
entry           times 3 db 0
