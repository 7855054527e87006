; ZUV.COM: the ZUV keyboard driver. It types the characters of a ZUVKBD
; layout on the 47 character keys of the main block, in three modes, counts
; the key presses for ZUVSTAT and keeps a CP866 font in the EGA/VGA character
; generator.
;
;   ZUV [FILE.KBD] [/N]   install, or load the layout into the loaded driver
;   ZUV /U                unload
;   ZUV /?                usage
;
; Modes: Right Ctrl pressed and released alone switches between the normal
; and the Russian mode; Right Alt alone switches the frame-drawing mode on and
; off. Used with another key they are Ctrl and Alt as ever. The Scroll Lock
; light is on in the Russian mode.
;
; Test options for the statistics (as for installing only):
;   /F:BLOCK  start from the statistics block in file BLOCK
;   /A:TICKS  counting began TICKS timer ticks ago
;
; INT 10h AX=7788h: BX=7788h, ES:DI = the statistics block (the contract of
; platform/driver_block.h). The layout file is the one of
; layout/layout_file.h: "ZUVKBD", 3 bytes, 47 records of 10 bytes found by
; their key cap, the first match winning. Their numbers (the k names) come
; from those headers through contracts.inc.

        cpu     386
        org     100h

%include "contracts.inc"

EXTENDED_PREFIX equ 0E0h           ; one code follows
PAUSE_PREFIX    equ 0E1h           ; two codes follow, never counted
RELEASE_BIT     equ 80h
RIGHT_CTRL_MAKE equ 1Dh            ; after E0h
RIGHT_ALT_MAKE  equ 38h            ; after E0h
KEYBOARD_DATA   equ 60h

BIOS_DATA       equ 0040h
SHIFT_FLAGS     equ 0017h
BUFFER_TAIL     equ 001Ch
VIDEO_MODE      equ 0049h
TICKS_LOW       equ 006Ch
TICKS_HIGH      equ 006Eh
CHAR_HEIGHT     equ 0085h
TICKS_PER_DAY   equ 1800B0h

SHIFT_HELD      equ 03h            ; right or left Shift
CTRL_ALT_HELD   equ 0Ch
MODIFIERS_HELD  equ 0Fh
SCROLL_LOCK_ON  equ 10h
CAPS_LOCK_ON    equ 40h

; The resident key table: one entry per scan code from 02h to 35h.
FIRST_SCAN      equ kFirstKeyScanCode
SCAN_COUNT      equ kLastKeyScanCode - FIRST_SCAN + 1
ENTRY_BYTES     equ 8              ; six characters, the Caps flags, used
ENTRY_SHIFT     equ 3              ; an entry's offset is the index << 3
%if ENTRY_BYTES != 1 << ENTRY_SHIFT
%error the key table entry is no power of two
%endif
ENTRY_FLAGS     equ 6
ENTRY_USED      equ 7
NORMAL_CHARS    equ 0
RUSSIAN_CHARS   equ 2
FRAME_CHARS     equ 4
; An entry is a copy of a record's bytes from its first character to its
; Caps flags; in each mode the upper case follows the lower case.
%if kRussianLower - kNormalLower != RUSSIAN_CHARS || kFrameLower - kNormalLower != FRAME_CHARS || kCapsFlags - kNormalLower != ENTRY_FLAGS
%error the key table entry no longer follows the layout record
%endif
%if kNormalUpper != kNormalLower + 1 || kRussianUpper != kRussianLower + 1 || kFrameUpper != kFrameLower + 1
%error the upper case no longer follows the lower case in the layout record
%endif
%if kCapsNormal > 0FFh || kCapsRussian > 0FFh
%error the Caps flags no longer fit the flag byte of an entry
%endif

; The statistics block: the start ticks' low word, then its high byte; a
; counter byte every two bytes, releases (bit 7) above the last scan code.
%if kStartTicksHighOffset != kStartTicksLowOffset + 2
%error the start ticks are no longer a word and a byte
%endif
%if KeyCountOffset(1) - KeyCountOffset(0) != 2
%error the key counters are no longer two bytes apart
%endif
%if KeyCountOffset(kLastScanCode) >= kDriverBlockBytes
%error the last key counter lies outside the block
%endif
%if kLastScanCode >= RELEASE_BIT || kCounterLimit > 0FFh
%error the counted scan codes or the counter limit no longer fit a byte
%endif
; BX stays 0 when nothing answers the request.
%if kDriverAnswer == 0
%error the answer to the request cannot be told from no answer
%endif

; Armed mode keys
ARMED_NONE      equ 0
ARMED_CTRL      equ 1
ARMED_ALT       equ 2
ARMED_SPOILED   equ 80h            ; used with another key: switches nothing

GLYPH_BYTES     equ 16
GLYPHS          equ 256
LOAD_USER_FONT  equ 1100h          ; without resetting the CRT controller
EGA_INFO        equ 1200h
EGA_INFO_QUERY  equ 10h

FAILURE_EXIT    equ 1
PSP_HANDLES     equ 20             ; the handle table in the PSP
NAME_BYTES      equ 128

        jmp     install

; ---------------------------------------------------------------- resident
; What a second ZUV checks before it trusts the copy that answers.
residentMark    db 'ZUV driver 1', 0
MARK_BYTES      equ $ - residentMark
old09           dd 0
old10           dd 0
russian         db 0               ; the letter mode: 0 normal, 1 Russian
frames          db 0               ; the frame-drawing mode is on
armed           db ARMED_NONE
codesToSkip     db 0               ; prefixed codes still to come
extendedNext    db 0               ; the next code follows E0h
extendedKey     db 0               ; this code followed E0h: a gray key
fontLoaded      db 0               ; the font is ours to keep loaded
block           times kDriverBlockBytes db 0
keyTable        times SCAN_COUNT * ENTRY_BYTES db 0

int10_hook:
        cmp     ax, kDriverRequest
        je      .answer
        test    ah, ah
        jz      .mode_set
        jmp     far [cs:old10]
.answer:
        mov     bx, kDriverAnswer
        push    cs
        pop     es
        mov     di, block
        iret
; A text mode set brings back the ROM font: ours goes in again after it.
.mode_set:
        pushf
        call    far [cs:old10]
        call    load_font
        iret

; Loads the font when there is one and a text mode is on. Keeps every register.
load_font:
        cmp     byte [cs:fontLoaded], 0
        je      .done
        push    ax
        push    bx
        push    cx
        push    dx
        push    bp
        push    es
        mov     ax, BIOS_DATA
        mov     es, ax
        mov     al, [es:VIDEO_MODE]
        cmp     al, 3
        jbe     .text
        cmp     al, 7
        jne     .restore
.text:
        push    cs
        pop     es
        mov     bp, font
        mov     ax, LOAD_USER_FONT
        mov     bx, GLYPH_BYTES << 8
        mov     cx, GLYPHS
        xor     dx, dx
        pushf
        call    far [cs:old10]
.restore:
        pop     es
        pop     bp
        pop     dx
        pop     cx
        pop     bx
        pop     ax
.done:
        ret

; The code is read before the BIOS runs: once the BIOS has acknowledged the
; interrupt, port 60h may already hold the next one. The key that the BIOS
; puts into its buffer is then given the layout's character.
int09_hook:
        push    ax
        push    bx
        push    si
        push    ds
        push    es
        push    cs
        pop     ds
        mov     ax, BIOS_DATA
        mov     es, ax
        in      al, KEYBOARD_DATA
        call    note_code
        ; Set before the BIOS runs: it brings the lights in line with its
        ; flags on its way out.
        call    show_mode_light
        push    word [es:BUFFER_TAIL]
        pushf
        call    far [old09]
        cli
        pop     bx
        cmp     bx, [es:BUFFER_TAIL]
        je      .light
        call    translate_key
.light:
        call    show_mode_light    ; the Scroll Lock key's toggle undone
        pop     es
        pop     ds
        pop     si
        pop     bx
        pop     ax
        iret

; In: AL = a code from the keyboard. Counts make codes and follows the
; Right Ctrl and Right Alt presses that may switch the mode.
note_code:
        mov     byte [extendedKey], 0
        cmp     byte [codesToSkip], 0
        je      .fresh
        dec     byte [codesToSkip]
        cmp     byte [extendedNext], 0
        je      .done
        mov     byte [extendedNext], 0
        mov     byte [extendedKey], 1
        cmp     al, RIGHT_CTRL_MAKE
        je      .arm_ctrl
        cmp     al, RIGHT_ALT_MAKE
        je      .arm_alt
        cmp     al, RIGHT_CTRL_MAKE | RELEASE_BIT
        je      .ctrl_released
        cmp     al, RIGHT_ALT_MAKE | RELEASE_BIT
        je      .alt_released
        jmp     .other
.fresh:
        cmp     al, EXTENDED_PREFIX
        je      .extended
        cmp     al, PAUSE_PREFIX
        je      .pause
        call    count_code
.other:
        test    al, RELEASE_BIT
        jnz     .done
        cmp     byte [armed], ARMED_NONE
        je      .done
        mov     byte [armed], ARMED_SPOILED
.done:
        ret
.extended:
        mov     byte [codesToSkip], 1
        mov     byte [extendedNext], 1
        ret
.pause:
        mov     byte [codesToSkip], 2
        jmp     .other

.arm_ctrl:
        mov     ah, ARMED_CTRL
        jmp     .arm
.arm_alt:
        mov     ah, ARMED_ALT
.arm:
        cmp     [armed], ah
        je      .done              ; the key repeats
        cmp     byte [armed], ARMED_NONE
        jne     .spoil
        test    byte [es:SHIFT_FLAGS], MODIFIERS_HELD
        jnz     .spoil
        mov     [armed], ah
        ret
.spoil:
        mov     byte [armed], ARMED_SPOILED
        ret

.ctrl_released:
        cmp     byte [armed], ARMED_CTRL
        jne     .disarm
        ; Under the frames it switches the letters they cover, as on Linux,
        ; where XKB and the console can only keep the two switches apart.
        xor     byte [russian], 1
        jmp     .disarm
.alt_released:
        cmp     byte [armed], ARMED_ALT
        jne     .disarm
        xor     byte [frames], 1
.disarm:
        mov     byte [armed], ARMED_NONE
        ret

; In: AL = a code that came without a prefix. Keeps AL.
count_code:
        cmp     al, kFirstScanCode
        jb      .done
        cmp     al, kLastScanCode
        ja      .done              ; releases too: they have bit 7 set
        movzx   bx, al
        add     bx, bx
        cmp     byte [block + bx + KeyCountOffset(0)], kCounterLimit
        je      .done
        inc     byte [block + bx + KeyCountOffset(0)]
.done:
        ret

; In: ES:BX = the key word the BIOS has just put into its buffer.
; Ctrl and Alt combinations, the gray keys (the keypad's / has the scan code
; of the main block's) and keys without a record stay as they are.
translate_key:
        cmp     byte [extendedKey], 0
        jne     .done
        test    byte [es:SHIFT_FLAGS], CTRL_ALT_HELD
        jnz     .done
        movzx   si, byte [es:bx + 1]
        sub     si, FIRST_SCAN
        jb      .done
        cmp     si, SCAN_COUNT
        jae     .done
        shl     si, ENTRY_SHIFT
        add     si, keyTable
        cmp     byte [si + ENTRY_USED], 0
        je      .done
        mov     al, [es:SHIFT_FLAGS]
        and     al, SHIFT_HELD
        setnz   al                 ; 1: upper case
        cmp     byte [frames], 0
        jne     .frames
        mov     ah, kCapsNormal
        cmp     byte [russian], 0
        je      .caps
        mov     ah, kCapsRussian
.caps:
        test    [si + ENTRY_FLAGS], ah
        jz      .mode_chars
        test    byte [es:SHIFT_FLAGS], CAPS_LOCK_ON
        jz      .mode_chars
        xor     al, 1
.mode_chars:
        cmp     byte [russian], 0
        je      .pick
        add     si, RUSSIAN_CHARS
        jmp     .pick
.frames:
        add     si, FRAME_CHARS
.pick:
        movzx   ax, al
        add     si, ax
        mov     al, [si]
        mov     [es:bx], al
.done:
        ret

show_mode_light:
        and     byte [es:SHIFT_FLAGS], ~SCROLL_LOCK_ON & 0FFh
        cmp     byte [frames], 0
        jne     .done
        cmp     byte [russian], 0
        je      .done
        or      byte [es:SHIFT_FLAGS], SCROLL_LOCK_ON
.done:
        ret

residentEnd:
font:
        incbin  "font8x16.bin"
fontEnd:

; ---------------------------------------------------------------- installer
install:
        cld
        call    keep_program_folder
        call    read_command_line
        cmp     byte [wantUsage], 0
        jne     show_usage
        call    find_resident
        cmp     byte [wantUnload], 0
        jne     unload
        cmp     word [resident], 0
        jne     reload

        call    read_layout
        push    cs
        pop     es
        mov     di, keyTable
        call    build_key_table
        call    start_block
        call    choose_font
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
        push    ds
        pop     es
        call    load_font
        mov     ax, BIOS_DATA
        mov     es, ax
        and     byte [es:SHIFT_FLAGS], ~SCROLL_LOCK_ON & 0FFh

        mov     dx, loadedText
        call    write_line_start
        mov     dx, layoutName
        call    write_z
        mov     dx, newLine
        call    write_z
        ; DOS closes no handle of a resident program, not even at /U: a
        ; redirected output would stay open and unwritten.
        mov     bx, PSP_HANDLES - 1
.close:
        mov     ah, 3Eh
        int     21h
        dec     bx
        jns     .close
        mov     es, [2Ch]          ; the environment is not needed
        mov     ah, 49h
        int     21h
        mov     word [2Ch], 0
        mov     dx, (residentEnd - $$ + 100h + 15) / 16
        cmp     byte [fontLoaded], 0
        je      .stay
        mov     dx, (fontEnd - $$ + 100h + 15) / 16
.stay:
        mov     ax, 3100h
        int     21h

; The loaded driver takes the layout; nothing else of it changes.
reload:
        cmp     byte [installOnly], 0
        jne     .refuse
        call    read_layout
        push    ds
        pop     es
        mov     di, keyTableCopy
        call    build_key_table
        mov     es, [resident]
        mov     si, keyTableCopy
        mov     di, keyTable
        mov     cx, SCAN_COUNT * ENTRY_BYTES
        cli
        rep     movsb
        sti
        mov     dx, reloadedText
        call    write_line_start
        mov     dx, layoutName
        call    write_z
        mov     dx, newLine
        call    write_z
        mov     ax, 4C00h
        int     21h
.refuse:
        mov     dx, installOnlyText
        jmp     fail

unload:
        cmp     word [resident], 0
        je      .not_loaded
        mov     ax, 3509h
        int     21h
        mov     dx, es
        cmp     dx, [resident]
        jne     .taken
        cmp     bx, int09_hook
        jne     .taken
        mov     ax, 3510h
        int     21h
        mov     dx, es
        cmp     dx, [resident]
        jne     .taken
        cmp     bx, int10_hook
        jne     .taken
        push    ds
        mov     ds, [resident]
        mov     ax, 2509h
        lds     dx, [old09]
        int     21h
        mov     ds, [cs:resident]
        mov     ax, 2510h
        lds     dx, [old10]
        int     21h
        mov     ds, [cs:resident]
        mov     al, [fontLoaded]
        pop     ds
        test    al, al
        jz      .font_done
        call    load_rom_font
.font_done:
        mov     ax, BIOS_DATA
        mov     es, ax
        and     byte [es:SHIFT_FLAGS], ~SCROLL_LOCK_ON & 0FFh
        mov     es, [resident]
        mov     ah, 49h
        int     21h
        mov     dx, unloadedText
        call    write_z
        mov     ax, 4C00h
        int     21h
.not_loaded:
        mov     dx, notLoadedText
        jmp     fail
.taken:
        mov     dx, takenText
        jmp     fail

; The ROM font of the current character height, as a mode set would load it.
load_rom_font:
        mov     ax, BIOS_DATA
        mov     es, ax
        mov     al, [es:VIDEO_MODE]
        cmp     al, 3
        jbe     .text
        cmp     al, 7
        jne     .done
.text:
        mov     bl, 0
        mov     ax, 1104h          ; 8x16
        cmp     byte [es:CHAR_HEIGHT], 16
        je      .load
        mov     al, 01h            ; 8x14
        cmp     byte [es:CHAR_HEIGHT], 14
        je      .load
        mov     al, 02h            ; 8x8
.load:
        int     10h
.done:
        ret

; Sets [resident] to the segment of our loaded copy, or 0. Another driver
; that answers the request is no copy of ours: nothing is done with it.
find_resident:
        mov     ax, kDriverRequest
        xor     bx, bx
        push    es
        int     10h
        mov     ax, es
        pop     es
        cmp     bx, kDriverAnswer
        jne     .none
        cmp     di, block
        jne     .foreign
        push    es
        mov     es, ax
        mov     si, residentMark
        mov     di, si
        mov     cx, MARK_BYTES
        repe    cmpsb
        pop     es
        jne     .foreign
        mov     [resident], ax
.none:
        ret
.foreign:
        mov     dx, foreignText
        jmp     fail

; Start fields: the tick count now, or the /F block's, or /A ticks ago.
start_block:
        call    read_ticks
        mov     [block + kStartTicksLowOffset], ax
        mov     [block + kStartTicksHighOffset], dl
        cmp     word [blockFile], 0
        je      .file_done
        call    load_block
.file_done:
        cmp     byte [ageGiven], 0
        je      .done
        call    read_ticks
        shl     edx, 16
        mov     dx, ax
        sub     edx, [age]
        jns     .aged
        add     edx, TICKS_PER_DAY ; it began before midnight
.aged:
        mov     [block + kStartTicksLowOffset], dx
        shr     edx, 16
        mov     [block + kStartTicksHighOffset], dl
.done:
        ret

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

load_block:
        mov     ax, 3D00h
        mov     dx, [blockFile]
        int     21h
        jc      .cannot
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, kDriverBlockBytes
        mov     dx, block
        int     21h
        jc      .cannot
        cmp     ax, kDriverBlockBytes
        jb      .cannot            ; short: the exit closes the file
        mov     ah, 3Eh
        int     21h
        ret
.cannot:
        mov     dx, cannotReadBlockText
        jmp     fail

; The font stays out unless asked for and an EGA or VGA is there.
choose_font:
        cmp     byte [keepFont], 0
        jne     .done
        mov     ax, EGA_INFO
        mov     bl, EGA_INFO_QUERY
        int     10h
        cmp     bl, EGA_INFO_QUERY
        je      .done
        mov     byte [fontLoaded], 1
.done:
        ret

; ---------------------------------------------------------------- layout
; Reads the layout into layoutImage and names it in layoutName; ends the
; program with one line when there is none, or it is short or no layout.
read_layout:
        cmp     byte [layoutName], 0
        jne     .named
        mov     si, defaultName
        mov     di, layoutName
        call    copy_z
        call    open_layout
        jnc     .read
        mov     si, programFolder
        mov     di, layoutName
        call    copy_z
        dec     di
        mov     si, defaultName
        call    copy_z
        call    open_layout
        jnc     .read
        mov     dx, noLayoutText
        jmp     fail
.named:
        call    open_layout
        jnc     .read
        mov     dx, cannotOpenText
        jmp     fail_naming
.read:
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, kLayoutBytes
        mov     dx, layoutImage
        int     21h
        jc      .cannot_read
        push    ax
        mov     ah, 3Eh
        int     21h
        pop     ax
        cmp     ax, kLayoutBytes
        jb      .short
        mov     si, layoutImage
        mov     di, signature
        mov     cx, kSignatureBytes
        push    ds
        pop     es
        repe    cmpsb
        jne     .not_layout
        ret
.cannot_read:
        mov     dx, cannotReadText
        jmp     fail_naming
.short:
        mov     dx, shortText
        jmp     fail_naming
.not_layout:
        mov     dx, notLayoutText
        jmp     fail_naming

; Out: CF clear and AX = the handle of layoutName opened for reading.
open_layout:
        mov     ax, 3D00h
        mov     dx, layoutName
        int     21h
        ret

; In: ES:DI = a key table to fill from layoutImage.
build_key_table:
        mov     bx, scanCaps
.entry:
        mov     al, [bx]
        xor     cx, cx
        test    al, al
        jz      .write
        mov     si, layoutImage + kFirstRecord
        mov     dx, kRecordCount
.record:
        cmp     [si + kKeyCap], al
        je      .found
        add     si, kRecordBytes
        dec     dx
        jnz     .record
        jmp     .write
.found:
        push    di
        add     si, kNormalLower
        mov     cx, kCapsFlags - kNormalLower + 1
        rep     movsb
        pop     di
        mov     cx, 1
.write:
        mov     [es:di + ENTRY_USED], cl
        add     di, ENTRY_BYTES
        inc     bx
        cmp     bx, scanCaps + SCAN_COUNT
        jb      .entry
        ret

; ---------------------------------------------------------------- command line
; Takes the folder of ZUV.COM from the environment: the layout's last place.
keep_program_folder:
        push    ds
        mov     di, programFolder
        mov     ax, [2Ch]
        test    ax, ax
        jz      .done
        mov     ds, ax
        xor     si, si
.variable:
        lodsb
        test    al, al
        jnz     .variable
        lodsb
        test    al, al
        jnz     .variable
        lodsw                      ; the count of strings that follow
        mov     bx, di             ; just past the last folder sign
        mov     cx, NAME_BYTES - 16
.copy:
        lodsb
        mov     [cs:di], al
        inc     di
        test    al, al
        jz      .cut
        cmp     al, '\'
        je      .folder
        cmp     al, ':'
        jne     .more
.folder:
        mov     bx, di
.more:
        loop    .copy
.cut:
        mov     byte [cs:bx], 0
.done:
        pop     ds
        ret

read_command_line:
        mov     si, 81h
.word:
        lodsb
        cmp     al, ' '
        je      .word
        cmp     al, 09h
        je      .word
        cmp     al, 0Dh
        je      .done
        cmp     al, '/'
        je      .option
        cmp     byte [layoutName], 0
        jne     bad_word
        dec     si
        mov     di, layoutName
        call    take_word
        jmp     .word
.option:
        lodsb
        cmp     al, '?'
        je      .usage
        and     al, 0DFh           ; upper case
        cmp     al, 'U'
        je      .unload
        cmp     al, 'N'
        je      .no_font
        mov     ah, al
        lodsb
        cmp     al, ':'
        jne     bad_word
        mov     byte [installOnly], 1
        cmp     ah, 'F'
        je      .file
        cmp     ah, 'A'
        je      .age
        jmp     bad_word
.usage:
        mov     byte [wantUsage], 1
        jmp     .end_of_option
.unload:
        mov     byte [wantUnload], 1
        jmp     .end_of_option
.no_font:
        mov     byte [keepFont], 1
        mov     byte [installOnly], 1
.end_of_option:
        cmp     byte [si], ' '
        ja      bad_word
        jmp     .word
.file:
        mov     di, blockName
        mov     [blockFile], di
        call    take_word
        jmp     .word
.age:
        call    read_number
        mov     [age], ebx
        mov     byte [ageGiven], 1
        jmp     .end_of_option
.done:
        ret

; In: SI = a word of the command line, DI = where it goes (zero-terminated).
take_word:
        mov     cx, NAME_BYTES - 1
.char:
        lodsb
        cmp     al, ' '
        jbe     .end
        mov     [di], al
        inc     di
        loop    .char
        jmp     bad_word
.end:
        dec     si
        mov     byte [di], 0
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
        jcxz    bad_word
        ret

; ---------------------------------------------------------------- output
show_usage:
        mov     dx, usageText
        call    write_z
        mov     ax, 4C00h
        int     21h

bad_word:
        mov     dx, badWordText
fail:
        call    write_line_start
        mov     dx, newLine
        call    write_z
        mov     ax, 4C00h | FAILURE_EXIT
        int     21h

; In: DX = a text that goes before the layout's name.
fail_naming:
        call    write_line_start
        mov     dx, layoutName
        call    write_z
        mov     dx, afterNameText
        call    write_z
        mov     dx, newLine
        call    write_z
        mov     ax, 4C00h | FAILURE_EXIT
        int     21h

; Writes "ZUV: " and the zero-terminated text at DX.
write_line_start:
        push    dx
        mov     dx, programText
        call    write_z
        pop     dx
; Writes the zero-terminated text at DX to standard output.
write_z:
        mov     di, dx
        push    ds
        pop     es
        xor     al, al
        mov     cx, 0FFFFh
        repne   scasb
        mov     cx, di
        sub     cx, dx
        dec     cx
        mov     ah, 40h
        mov     bx, 1
        int     21h
        ret

; Copies the zero-terminated text at SI to DI; DI ends past the zero.
copy_z:
        lodsb
        mov     [di], al
        inc     di
        test    al, al
        jnz     copy_z
        ret

; ---------------------------------------------------------------- data
; The key cap of each scan code from 02h to 35h; 0 for the keys between.
scanCaps:
        KeyCapsByScanCode
signature       db kLayoutSignature
%if $ - signature != kSignatureBytes
%error the signature is no longer as long as layout/layout_file.h says
%endif
defaultName     db 'ZUV.KBD', 0
programText     db 'ZUV: ', 0
loadedText      db 'loaded with the layout ', 0
reloadedText    db 'already loaded; it types with the layout ', 0
newLine         db 13, 10, 0
unloadedText    db 'ZUV: unloaded', 13, 10, 0
notLoadedText   db 'not loaded, nothing to unload', 0
takenText       db 'not unloaded: a program loaded after ZUV has taken over its interrupts', 0
foreignText     db 'another driver answers as ZUV; nothing done', 0
installOnlyText db 'already loaded: /N, /F and /A apply only when ZUV is installed', 0
noLayoutText    db 'no layout: ZUV.KBD is neither in the current folder nor beside ZUV.COM', 0
cannotOpenText  db 'cannot open the layout ', 0
cannotReadText  db 'cannot read the layout ', 0
shortText       db 'the layout is shorter than ', kLayoutBytesText, ' bytes: ', 0
notLayoutText   db 'not a layout (no ZUVKBD signature): ', 0
afterNameText   db '; nothing loaded', 0
cannotReadBlockText db 'cannot read the block file', 0
badWordText     db 'bad command line (ZUV /? shows the usage)', 0
usageText       db 'ZUV, the keyboard driver for Russian letters and frame drawing', 13, 10
                db 'Usage: ZUV [FILE.KBD] [/N]   install, or give the loaded driver a new layout', 13, 10
                db '       ZUV /U                unload', 13, 10
                db 'The layout: FILE.KBD, else ZUV.KBD here, else ZUV.KBD beside ZUV.COM.', 13, 10
                db '/N leaves the screen font alone (else a CP866 font is loaded on EGA/VGA).', 13, 10
                db 'Right Ctrl alone: normal <-> Russian letters (Scroll Lock light on).', 13, 10
                db 'Right Alt alone: frame drawing on <-> off.', 13, 10, 0

wantUsage       db 0
wantUnload      db 0
keepFont        db 0
installOnly     db 0               ; an option that only installing takes
ageGiven        db 0
age             dd 0
resident        dw 0
blockFile       dw 0
blockName       times NAME_BYTES db 0
layoutName      times NAME_BYTES db 0
programFolder   times NAME_BYTES db 0
layoutImage     times kLayoutBytes db 0
keyTableCopy    times SCAN_COUNT * ENTRY_BYTES db 0
