; FONTDUMP.COM: writes the 256 glyphs of the first font in the EGA/VGA
; character generator (plane 2), 16 bytes each, into a file.
;
;   FONTDUMP FILE

        cpu     8086
        org     100h

%include "file_word.inc"
%include "usage.inc"

SEQUENCER       equ 3C4h
GRAPHICS        equ 3CEh
GLYPHS          equ 256
GLYPH_BYTES     equ 16
GLYPH_SLOT      equ 32

        FILE_WORD_OR_USAGE
        mov     [nameAt], dx

        cli
        mov     si, fontPlane
        call    set_registers
        push    ds
        mov     ax, 0A000h
        mov     ds, ax
        xor     si, si
        mov     di, glyphs
        mov     dx, GLYPHS
.glyph:
        mov     cx, GLYPH_BYTES
        rep     movsb
        add     si, GLYPH_SLOT - GLYPH_BYTES
        dec     dx
        jnz     .glyph
        pop     ds
        mov     si, textPlanes
        call    set_registers
        sti

        SAVE_TO_NAME_AND_EXIT glyphs, GLYPHS * GLYPH_BYTES

; In: SI = port, index, value triples up to a zero port.
set_registers:
        lodsw
        test    ax, ax
        jz      .done
        mov     dx, ax
        lodsw
        out     dx, ax
        jmp     set_registers
.done:
        ret

        USAGE_AND_FAIL

; Plane 2 alone at A000h, and back to the text mode's odd/even planes at B800h.
fontPlane       dw SEQUENCER, 0402h, SEQUENCER, 0704h
                dw GRAPHICS, 0204h, GRAPHICS, 0005h, GRAPHICS, 0406h, 0
textPlanes      dw SEQUENCER, 0302h, SEQUENCER, 0304h
                dw GRAPHICS, 0004h, GRAPHICS, 1005h, GRAPHICS, 0E06h, 0
usageText       db 'Usage: FONTDUMP FILE', 13, 10, '$'
nameAt          dw 0
glyphs:
