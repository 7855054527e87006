; BLKDUMP.COM: writes the ZUV driver's statistics block (INT 10h AX=7788h)
; into a file. Exit code 1 when the driver does not answer or FILE cannot
; be made.
;
;   BLKDUMP FILE

        cpu     8086
        org     100h

%include "contracts.inc"
%include "file_word.inc"
%include "usage.inc"

        FILE_WORD_OR_USAGE
        mov     [nameAt], dx
        mov     ax, kDriverRequest
        xor     bx, bx
        int     10h
        cmp     bx, kDriverAnswer
        jne     usage
        push    ds
        push    es
        pop     ds
        mov     si, di
        push    cs
        pop     es
        mov     di, copy
        mov     cx, kDriverBlockBytes
        rep     movsb
        pop     ds
        SAVE_TO_NAME_AND_EXIT copy, kDriverBlockBytes

        USAGE_AND_FAIL

usageText       db 'Usage: BLKDUMP FILE (ZUV loaded)', 13, 10, '$'
nameAt          dw 0
copy:
