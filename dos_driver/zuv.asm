; ZUV.COM: the ZUV keyboard driver. It types the characters of a ZUVKBD
; layout on the 47 character keys of the main block, in three modes, counts
; the key presses for ZUVSTAT and keeps a CP866 font in the EGA/VGA character
; generator. It runs on any PC from the 8086 on.
;
;   ZUV [FILE.KBD] [/N | /H:HEIGHTS] [/S]   install, or load the layout into
;                                           the loaded driver
;   ZUV /U                                  unload
;   ZUV /?                                  usage
;
; Modes: Right Ctrl pressed and released alone switches between the normal
; and the Russian mode; Right Alt alone switches the frame-drawing mode on and
; off. Used with another key they are Ctrl and Alt as ever. With /S (for the
; 84-key keyboards, which have neither) Ctrl+Left Shift and Alt+Left Shift,
; pressed together and released, switch instead. The Scroll Lock flag is on
; in the Russian mode (the BIOS sets the light by it). A layout's character
; comes with its key's scan code, but E0h and F0h with 0, as Alt and the
; keypad give them: with a scan code BIOSes take them for gray keys.
;
; The codes come from the BIOS's INT 15h AH=4Fh call where it makes one (AT
; class), else (PC, XT) from port 60h.
;
; Fonts: the glyphs where CP866 differs from the ROM's CP437 (80h-AFh,
; E0h-FFh), 8x8, 8x14 and 8x16, loaded again after every text mode set and
; every ROM font load (INT 10h AX=1101h/1102h/1104h/1111h/1112h/1114h), at
; the height the screen shows. /H:16 (or 8, 14, 8,16, ...) keeps only those
; heights resident, /N none.
;
; Beside another keyboard driver (DOS's KEYB): in the normal mode a character
; that is not the plain one of its key's cap is the other driver's and stays;
; in the Russian and frame modes the key pressed gives the layout's character,
; whatever the other driver made of it.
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

        cpu     8086
        org     100h

%include "contracts.inc"
%include "macros.inc"

EXTENDED_PREFIX equ 0E0h           ; one code follows
PAUSE_PREFIX    equ 0E1h           ; two codes follow, never counted
RELEASE_BIT     equ 80h
CTRL_MAKE       equ 1Dh            ; after E0h the right one
ALT_MAKE        equ 38h            ; after E0h the right one
LEFT_SHIFT_MAKE equ 2Ah
SPACE_SCAN      equ 39h
KEYBOARD_DATA   equ 60h
KEYBOARD_INTERCEPT equ 4Fh         ; INT 15h AH: the BIOS's call with each code
SYSTEM_CONFIG   equ 0C0h           ; INT 15h AH: ES:BX = the configuration table
CONFIG_FEATURES equ 5              ; its first feature byte:
FEATURE_CALLOUT equ 10h            ; INT 09h calls INT 15h AH=4Fh
; Characters that BIOSes read as a gray or an extended key's when they come
; with a scan code: a layout puts them with none, as Alt and the keypad do.
GRAY_MARK       equ 0E0h
EXTENDED_MARK   equ 0F0h

BIOS_DATA       equ 0040h
SHIFT_FLAGS     equ 0017h
HOLD_FLAGS      equ 0018h
PAUSED          equ 08h            ; Pause was pressed: the BIOS waits for a key
BUFFER_HEAD     equ 001Ah
BUFFER_TAIL     equ 001Ch
VIDEO_MODE      equ 0049h
BUFFER_START    equ 0080h          ; the buffer's bounds, since the AT
BUFFER_END      equ 0082h
FIXED_BUFFER_START equ 001Eh       ; the first PCs' buffer
FIXED_BUFFER_END equ 003Eh
CHAR_HEIGHT     equ 0085h
TICKS_LOW       equ 006Ch
TICKS_HIGH      equ 006Eh
TICKS_PER_DAY   equ 1800B0h

SHIFT_HELD      equ 03h            ; right or left Shift
LEFT_SHIFT_HELD equ 02h
CTRL_HELD       equ 04h
ALT_HELD        equ 08h
CTRL_ALT_HELD   equ CTRL_HELD | ALT_HELD
MODIFIERS_HELD  equ 0Fh
SCROLL_LOCK_ON  equ 10h
CAPS_LOCK_ON    equ 40h

; The resident key table: one entry per scan code from 02h to 35h.
FIRST_SCAN      equ kFirstKeyScanCode
SCAN_COUNT      equ kLastKeyScanCode - FIRST_SCAN + 1
ENTRY_BYTES     equ 8              ; six characters, the Caps flags, the cap
ENTRY_SHIFT     equ 3              ; an entry's offset is the index << 3
%if ENTRY_BYTES != 1 << ENTRY_SHIFT
%error the key table entry is no power of two
%endif
ENTRY_FLAGS     equ 6
ENTRY_CAP       equ 7              ; the key cap; 0: no record, the key stays
; An entry is a copy of a record's bytes from its first character to its
; Caps flags: each mode's characters where the record has them.
NORMAL_CHARS    equ 0              ; the entry begins with them
RUSSIAN_CHARS   equ kRussianModeLower - kNormalModeLower
FRAME_CHARS     equ kFrameModeLower - kNormalModeLower
%if kModeCount != 3
%error the driver types in the normal, the Russian and the frame mode alone
%endif
%if kRussianModeLower < kNormalModeLower || kFrameModeLower < kNormalModeLower || kCapsFlags - kNormalModeLower != ENTRY_FLAGS
%error the key table entry no longer follows the layout record
%endif
%if kNormalModeUpper != kNormalModeLower + 1 || kRussianModeUpper != kRussianModeLower + 1 || kFrameModeUpper != kFrameModeLower + 1
%error the upper case no longer follows the lower case in the layout record
%endif
%if kFrameModeUpper >= kCapsFlags || kRussianModeUpper >= kCapsFlags
%error the characters of a mode no longer lie before the Caps flags
%endif
%if kNormalModeCaps == 0 || kRussianModeCaps == 0 || kFrameModeCaps != 0
%error the driver gives the normal and the Russian mode a Caps Lock switch, frame drawing none
%endif
%if kNormalModeCaps > 0FFh || kRussianModeCaps > 0FFh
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

; Armed mode keys: what their release switches
ARMED_NONE      equ 0
ARMED_LETTERS   equ 1
ARMED_FRAMES    equ 2
ARMED_SPOILED   equ 80h            ; used with another key: switches nothing

; The fonts: the runs of codes where CP866 is not the ROM's CP437, as
; tools/make-font writes them, one after the other, at each height.
RUN1_FIRST      equ 80h
RUN1_GLYPHS     equ 0B0h - RUN1_FIRST
RUN2_FIRST      equ 0E0h
RUN2_GLYPHS     equ 100h - RUN2_FIRST
FONT_GLYPHS     equ RUN1_GLYPHS + RUN2_GLYPHS
HEIGHTS         equ 3              ; 8, 14 and 16 rows
TALLER_ROWS     equ 2              ; a font this much higher than the screen's will do
ALL_HEIGHTS     equ (1 << HEIGHTS) - 1
LOAD_USER_FONT  equ 1100h          ; without resetting the CRT controller
ROM_FONT_LOAD   equ 11h            ; AH, with one of these in AL:
ROM_FONT_14     equ 01h
ROM_FONT_8      equ 02h
ROM_FONT_16     equ 04h
ROM_FONT_CRTC   equ 10h            ; the AL bit of the forms that set the CRTC too
EGA_INFO        equ 1200h
EGA_INFO_QUERY  equ 10h

FAILURE_EXIT    equ 1
PSP_HANDLES     equ 20             ; the handle table in the PSP
NAME_BYTES      equ 128

        jmp     install

; ---------------------------------------------------------------- resident
; What a second ZUV checks before it trusts the copy that answers.
residentMark    db 'ZUV driver 3', 0
MARK_BYTES      equ $ - residentMark
old09           dd 0
old10           dd 0
old15           dd 0
biosCallout     db 0               ; the BIOS hands each code to INT 15h AH=4Fh
russian         db 0               ; the letter mode: 0 normal, 1 Russian
frames          db 0               ; the frame-drawing mode is on
armed           db ARMED_NONE
shiftSwitches   db 0               ; /S: Ctrl and Alt with Left Shift switch
codesToSkip     db 0               ; prefixed codes still to come
extendedNext    db 0               ; the next code follows E0h
extendedKey     db 0               ; this code followed E0h: a gray key
keyPressed      db 0               ; this code is an unprefixed make of 02h-35h
deadKeyOwed     db 0               ; another driver took a key as a dead key
; The resident fonts, lowest first: their rows and where their glyphs are
; (0: not resident).
fontRows        db 8, 14, 16
fontGlyphs      dw 0, 0, 0
block           times kDriverBlockBytes db 0
keyTable        times SCAN_COUNT * ENTRY_BYTES db 0
; The character Shift gives on each key without another driver (US).
shiftedCaps     times SCAN_COUNT db 0

int10_hook:
        cmp     ax, kDriverRequest
        je      .answer
        test    ah, ah
        jz      .mode_set
        cmp     ah, ROM_FONT_LOAD
        je      .font_call
.bios:
        jmp     far [cs:old10]
.answer:
        mov     bx, kDriverAnswer
        push    cs
        pop     es
        mov     di, block
        iret
; A text mode set brings back the ROM font: ours goes in again after it.
.mode_set:
        CALL_HANDLER [cs:old10]
        PUSH_REGS bx, cx, es
        mov     bx, BIOS_DATA
        mov     es, bx
        mov     cl, [es:CHAR_HEIGHT]
        xor     bl, bl
        call    load_font
        POP_REGS bx, cx, es
        iret
; A ROM font load: ours after it, at its height, in the block it went to.
.font_call:
        cmp     al, ROM_FONT_14
        je      .rom_font
        cmp     al, ROM_FONT_14 | ROM_FONT_CRTC
        je      .rom_font
        cmp     al, ROM_FONT_8
        je      .rom_font
        cmp     al, ROM_FONT_8 | ROM_FONT_CRTC
        je      .rom_font
        cmp     al, ROM_FONT_16
        je      .rom_font
        cmp     al, ROM_FONT_16 | ROM_FONT_CRTC
        jne     .bios
.rom_font:
        PUSH_REGS ax, bx
        CALL_HANDLER [cs:old10]
        POP_REGS ax, bx
        push    cx
        mov     cl, 14
        test    al, ROM_FONT_14
        jnz     .rows
        mov     cl, 8
        test    al, ROM_FONT_8
        jnz     .rows
        mov     cl, 16
.rows:
        test    al, ROM_FONT_CRTC
        jz      .load
        ; The height the BIOS set: an EGA has no 8x16 and keeps its 14 rows.
        push    es
        mov     cx, BIOS_DATA
        mov     es, cx
        mov     cl, [es:CHAR_HEIGHT]
        pop     es
.load:
        call    load_font
        pop     cx
        iret

; In: CL = the rows of a character on the screen, BL = the font block. Loads
; the resident font of that height, or else one up to two rows higher (the
; lowest rows of the letters are blank: 8x16 on a 14-line EGA), when a text
; mode is on. Keeps every register.
load_font:
        PUSH_REGS ax, bx, cx, dx, si, bp, es
        call    in_text_mode
        jne     .done
        xor     si, si
.height:
        mov     al, [cs:fontRows + si]
        sub     al, cl
        cmp     al, TALLER_ROWS
        ja      .higher            ; lower too: below zero
        mov     bp, si
        add     bp, bp
        mov     bp, [cs:fontGlyphs + bp]
        test    bp, bp
        jnz     .load
.higher:
        inc     si
        cmp     si, HEIGHTS
        jb      .height
        jmp     .done
.load:
        mov     bh, [cs:fontRows + si]
        push    cs
        pop     es
        mov     ax, LOAD_USER_FONT
        mov     cx, RUN1_GLYPHS
        mov     dx, RUN1_FIRST
        push    bx
        CALL_HANDLER [cs:old10]
        pop     bx
        mov     al, RUN1_GLYPHS
        mul     bh
        add     bp, ax
        mov     ax, LOAD_USER_FONT
        mov     cx, RUN2_GLYPHS
        mov     dx, RUN2_FIRST
        CALL_HANDLER [cs:old10]
.done:
        POP_REGS ax, bx, cx, dx, si, bp, es
        ret

; Out: ZF set when the video mode is a text mode (0-3, 7). Changes AX and ES.
in_text_mode:
        mov     ax, BIOS_DATA
        mov     es, ax
        mov     al, [es:VIDEO_MODE]
        cmp     al, 7
        je      .done
        cmp     al, 3
        ja      .done              ; ZF clear
        cmp     al, al
.done:
        ret

; The words that the BIOS (and a keyboard driver inside it) puts into its
; buffer are given the layout's characters once it has run. The code itself
; comes from the BIOS through INT 15h AH=4Fh where it makes that call: a
; second read of port 60h can take the next byte of a key's codes from a
; controller that hands it over at once. Without the call (the PC and XT)
; the code is read before the BIOS runs: once the BIOS has acknowledged the
; interrupt, port 60h may already hold the next one.
int09_hook:
        PUSH_REGS ax, bx, cx, si, di, ds, es
        push    cs
        pop     ds
        mov     ax, BIOS_DATA
        mov     es, ax
        mov     byte [extendedKey], 0
        mov     byte [keyPressed], 0
        cmp     byte [biosCallout], 0
        jne     .bios_reads
        in      al, KEYBOARD_DATA
        call    note_code_and_light
.bios_reads:
        push    word [es:BUFFER_TAIL]
        CALL_HANDLER [old09]
        cli
        pop     di
        call    translate_words
        call    show_mode_light    ; the Scroll Lock key's toggle undone
        POP_REGS ax, bx, cx, si, di, ds, es
        iret

; The BIOS's call for each code it reads, AL the code: noted as it came, as
; the port gave it, before the programs that hooked the call before ZUV (a
; KEYB may put its own word in the buffer there and tell the BIOS to drop
; the code), which then get AL and the flags as they came.
int15_hook:
        cmp     ah, KEYBOARD_INTERCEPT
        jne     .on
        PUSH_REGS flags, ax, bx, cx, ds, es
        push    cs
        pop     ds
        mov     bx, BIOS_DATA
        mov     es, bx
        call    note_code_and_light
        POP_REGS flags, ax, bx, cx, ds, es
.on:
        jmp     far [cs:old15]

; Set before the BIOS takes the code: it brings the lights in line with its
; flags on its way out.
note_code_and_light:
        call    note_code
        jmp     show_mode_light

; In: AL = a code from the keyboard. Counts make codes and follows the
; presses of the keys that may switch the mode. Keeps AL.
note_code:
        cmp     byte [codesToSkip], 0
        je      .fresh
        dec     byte [codesToSkip]
        cmp     byte [extendedNext], 0
        je      .done              ; Pause's codes
        mov     byte [extendedNext], 0
        mov     byte [extendedKey], 1
        jmp     .switch_keys
.fresh:
        cmp     al, EXTENDED_PREFIX
        je      .extended
        cmp     al, PAUSE_PREFIX
        je      .pause
        call    count_code
        cmp     al, FIRST_SCAN
        jb      .switch_keys
        cmp     al, FIRST_SCAN + SCAN_COUNT
        jae     .switch_keys       ; releases too: they have bit 7 set
        test    byte [es:HOLD_FLAGS], PAUSED
        jnz     .switch_keys       ; the key that ends a pause is no key
        mov     [keyPressed], al
.switch_keys:
        mov     ah, al
        and     ah, ~RELEASE_BIT & 0FFh
        cmp     byte [shiftSwitches], 0
        jne     .shift_switches
        ; Right Ctrl and Right Alt: after E0h, alone
        cmp     byte [extendedKey], 0
        je      .other
        cmp     ah, CTRL_MAKE
        je      .right_ctrl
        cmp     ah, ALT_MAKE
        jne     .other
        mov     ah, ARMED_FRAMES
        jmp     .right_key
.right_ctrl:
        mov     ah, ARMED_LETTERS
.right_key:
        test    al, RELEASE_BIT
        jnz     .released
        test    byte [es:SHIFT_FLAGS], MODIFIERS_HELD
        jz      .arm
        jmp     .spoil
; Ctrl or Alt (either) with Left Shift: the press that makes the pair arms it.
.shift_switches:
        mov     bl, CTRL_HELD
        cmp     ah, CTRL_MAKE
        je      .pair_key
        mov     bl, ALT_HELD
        cmp     ah, ALT_MAKE
        je      .pair_key
        cmp     byte [extendedKey], 0
        jne     .other             ; the shifts that gray keys fake
        mov     bl, LEFT_SHIFT_HELD
        cmp     ah, LEFT_SHIFT_MAKE
        jne     .other
.pair_key:
        mov     ah, [armed]
        test    al, RELEASE_BIT
        jnz     .released
        or      bl, [es:SHIFT_FLAGS]
        and     bl, MODIFIERS_HELD
        mov     ah, ARMED_LETTERS
        cmp     bl, CTRL_HELD | LEFT_SHIFT_HELD
        je      .arm
        mov     ah, ARMED_FRAMES
        cmp     bl, ALT_HELD | LEFT_SHIFT_HELD
        je      .arm
.other:
        test    al, RELEASE_BIT
        jnz     .done
        cmp     byte [armed], ARMED_NONE
        je      .done
.spoil:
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

; AH = what the key switches.
.arm:
        cmp     [armed], ah
        je      .done              ; the key repeats
        cmp     byte [armed], ARMED_NONE
        jne     .spoil
        mov     [armed], ah
        ret
.released:
        cmp     [armed], ah
        jne     .disarm
        cmp     ah, ARMED_LETTERS
        jne     .frames
        ; Under the frames it switches the letters they cover, as on Linux,
        ; where XKB and the console can only keep the two switches apart.
        xor     byte [russian], 1
        jmp     .disarm
.frames:
        cmp     ah, ARMED_FRAMES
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
        mov     bl, al
        xor     bh, bh
        add     bx, bx
        cmp     byte [block + bx + KeyCountOffset(0)], kCounterLimit
        je      .done
        inc     byte [block + bx + KeyCountOffset(0)]
.done:
        ret

; In: DI = the tail of the BIOS buffer before the BIOS ran.
; Ctrl and Alt combinations, the gray keys (the keypad's / has the scan code
; of the main block's) and keys without a record stay as they are.
translate_words:
        test    byte [es:SHIFT_FLAGS], CTRL_ALT_HELD
        jnz     .done
        cmp     byte [extendedKey], 0
        jne     .done
        mov     al, [russian]
        or      al, [frames]
        jnz     .key_pressed
        ; The normal mode: each word that came in, unless another driver
        ; made its character.
        cmp     di, [es:BUFFER_TAIL]
        je      .done
        mov     byte [deadKeyOwed], 0
.word:
        cmp     di, [es:BUFFER_TAIL]
        je      .done
        mov     al, [es:di + 1]
        call    find_entry
        jz      .next
        mov     al, [es:di]
        cmp     al, [si + ENTRY_CAP]
        je      .plain
        cmp     al, [shiftedCaps + bx]
        jne     .next
.plain:
        call    pick_char
        mov     ah, [es:di + 1]
        call    scan_for_char
        mov     [es:di], ax
.next:
        call    next_slot
        jmp     .word
        ; The letters and frames: the key pressed gives one word, whatever
        ; came in for it. None came when the other driver took the key for
        ; a dead key, which it then still holds for the next one.
.key_pressed:
        mov     al, [keyPressed]
        call    find_entry
        jz      .other_key
        call    pick_char
        mov     ah, [keyPressed]
        call    scan_for_char
        xor     cl, cl
        cmp     di, [es:BUFFER_TAIL]
        jne     .owed
        inc     cx
.owed:
        mov     [deadKeyOwed], cl
        mov     [es:BUFFER_TAIL], di
        mov     bx, di
        call    next_slot
        cmp     di, [es:BUFFER_HEAD]
        je      .done              ; full
        mov     [es:bx], ax
        mov     [es:BUFFER_TAIL], di
.done:
        ret
        ; Another key after such a dead key: its accent, which comes first,
        ; goes; alone (after Space) it stands for the key's own character.
.other_key:
        cmp     di, [es:BUFFER_TAIL]
        je      .done
        cmp     byte [deadKeyOwed], 0
        je      .done
        mov     byte [deadKeyOwed], 0
        mov     bx, di
        call    next_slot
        cmp     di, [es:BUFFER_TAIL]
        jne     .drop_accent
        cmp     byte [es:bx + 1], SPACE_SCAN
        jne     .done
        mov     byte [es:bx], ' '
        ret
.drop_accent:
        mov     ax, [es:di]
        mov     [es:bx], ax
        mov     bx, di
        call    next_slot
        cmp     di, [es:BUFFER_TAIL]
        jne     .drop_accent
        mov     [es:BUFFER_TAIL], bx
        ret

; In: DI = a word of the BIOS buffer. Out: DI = the next one.
next_slot:
        inc     di
        inc     di
        push    ax
        push    si
        mov     si, [es:BUFFER_START]
        mov     ax, [es:BUFFER_END]
        cmp     ax, si
        ja      .bounds
        mov     si, FIXED_BUFFER_START ; a BIOS that keeps no bounds
        mov     ax, FIXED_BUFFER_END
.bounds:
        cmp     di, ax
        jb      .done
        mov     di, si
.done:
        pop     si
        pop     ax
        ret

; In: AL = a scan code. Out: ZF clear when the key has a record, and then
; SI = its key table entry, BX = its index. Changes CL.
find_entry:
        sub     al, FIRST_SCAN
        jb      .none
        cmp     al, SCAN_COUNT
        jae     .none
        mov     bl, al
        xor     bh, bh
        mov     si, bx
        mov     cl, ENTRY_SHIFT
        shl     si, cl
        add     si, keyTable
        cmp     byte [si + ENTRY_CAP], 0
        ret
.none:
        cmp     al, al
        ret

; In: SI = a key table entry. Out: AL = its character for the mode, the
; Shift keys and Caps Lock. Changes AH and SI.
pick_char:
        mov     al, [es:SHIFT_FLAGS]
        and     al, SHIFT_HELD
        jz      .case
        mov     al, 1              ; 1: upper case
.case:
        cmp     byte [frames], 0
        jne     .frames
        mov     ah, kNormalModeCaps
        cmp     byte [russian], 0
        je      .caps
        mov     ah, kRussianModeCaps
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
        xor     ah, ah
        add     si, ax
        mov     al, [si]
        ret

; In: AL = a layout's character, AH = its key's scan code. Out: AH = the
; scan code it goes into the buffer with.
scan_for_char:
        cmp     al, GRAY_MARK
        je      .none
        cmp     al, EXTENDED_MARK
        jne     .done
.none:
        xor     ah, ah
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
; The fonts, moved down to residentEnd when kept: lowest first, as fontRows.
fonts:
font8           incbin  "font8x8.bin"
font14          incbin  "font8x14.bin"
font16          incbin  "font8x16.bin"
fontsEnd:

; ---------------------------------------------------------------- installer
install:
        cld
        call    keep_program_folder
        call    read_command_line
        cmp     byte [wantUsage], 0
        je      .no_usage
        jmp     show_usage
.no_usage:
        call    find_resident
        cmp     byte [wantUnload], 0
        je      .no_unload
        jmp     unload
.no_unload:
        cmp     word [resident], 0
        je      .fresh
        jmp     reload
.fresh:
        call    read_layout
        push    cs
        pop     es
        mov     di, keyTable
        call    build_key_table
        call    build_shifted_caps
        call    start_block
        call    keep_fonts
        mov     [residentParagraphs], dx
        call    ignore_breaks
        SAVE_VECTOR 10h, old10
        SAVE_VECTOR 09h, old09
        SET_VECTOR 10h, int10_hook
        SET_VECTOR 09h, int09_hook
        call    find_callout
        jz      .callout_done
        TAKE_VECTOR 15h, old15, int15_hook
        mov     byte [biosCallout], 1
.callout_done:
        mov     ax, BIOS_DATA
        mov     es, ax
        mov     cl, [es:CHAR_HEIGHT]
        xor     bl, bl
        call    load_font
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
        ; DOS puts INT 23h back itself as the program stays.
        push    ds
        RESTORE_VECTOR 1Bh, old1B
        pop     ds
        mov     dx, [residentParagraphs]
        mov     ax, 3100h
        int     21h

; Out: ZF clear when the BIOS's INT 09h calls INT 15h AH=4Fh with each code
; (its configuration table says so; BIOSes before the AT have none).
find_callout:
        push    es
        mov     ah, SYSTEM_CONFIG
        stc
        int     15h
        jc      .none
        test    ah, ah
        jnz     .none
        test    byte [es:bx + CONFIG_FEATURES], FEATURE_CALLOUT
        pop     es
        ret
.none:
        cmp     al, al
        pop     es
        ret

; Ctrl+C and Ctrl+Break do nothing from here until the program stays
; resident: stopped halfway, it would leave INT 09h, 10h and 15h in memory
; that DOS gives to the next program.
ignore_breaks:
        SAVE_VECTOR 1Bh, old1B
        SET_VECTOR 1Bh, ignore_break
        SET_VECTOR 23h             ; DX still ignore_break
        ret
ignore_break:
        iret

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

; JUMP_UNLESS_RESIDENT n, hook, where: jumps to where unless vector n still
; points at hook in the loaded copy. Changes AX, BX, DX, ES.
%macro JUMP_UNLESS_RESIDENT 3
        GET_VECTOR %1
        mov     dx, es
        cmp     dx, [resident]
        jne     %3
        cmp     bx, %2
        jne     %3
%endmacro

unload:
        cmp     word [resident], 0
        je      .not_loaded
        JUMP_UNLESS_RESIDENT 09h, int09_hook, .taken
        JUMP_UNLESS_RESIDENT 10h, int10_hook, .taken
        mov     es, [resident]
        cmp     byte [es:biosCallout], 0
        je      .vectors_ours
        JUMP_UNLESS_RESIDENT 15h, int15_hook, .taken
.vectors_ours:
        push    ds
        mov     ds, [resident]
        RESTORE_VECTOR 09h, old09
        mov     ds, [cs:resident]
        RESTORE_VECTOR 10h, old10
        mov     ds, [cs:resident]
        cmp     byte [biosCallout], 0
        je      .font_check
        RESTORE_VECTOR 15h, old15
        mov     ds, [cs:resident]
.font_check:
        mov     ax, [fontGlyphs]
        or      ax, [fontGlyphs + 2]
        or      ax, [fontGlyphs + 4]
        pop     ds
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
        call    in_text_mode
        jne     .done
        xor     bl, bl
        mov     ah, ROM_FONT_LOAD
        mov     al, ROM_FONT_16
        cmp     byte [es:CHAR_HEIGHT], 16
        je      .load
        mov     al, ROM_FONT_14
        cmp     byte [es:CHAR_HEIGHT], 14
        je      .load
        mov     al, ROM_FONT_8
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
        sub     ax, [age]
        sbb     dx, [age + 2]
        jns     .aged
        add     ax, TICKS_PER_DAY & 0FFFFh ; it began before midnight
        adc     dx, TICKS_PER_DAY >> 16
.aged:
        mov     [block + kStartTicksLowOffset], ax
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

; Moves the fonts asked for (none without an EGA or VGA) down to the end of
; the resident code and notes where they are. Out: DX = the paragraphs to
; keep resident.
keep_fonts:
        mov     ax, EGA_INFO
        mov     bl, EGA_INFO_QUERY
        int     10h
        cmp     bl, EGA_INFO_QUERY
        jne     .adapter
        mov     byte [wantedHeights], 0
.adapter:
        push    ds
        pop     es
        mov     si, fonts
        mov     di, residentEnd
        xor     bx, bx
.font:
        mov     al, FONT_GLYPHS
        mul     byte [fontRows + bx]
        mov     cx, ax
        push    bx
        add     bx, bx
        shr     byte [wantedHeights], 1
        jnc     .skip
        mov     [fontGlyphs + bx], di
        rep     movsb              ; down: never over what is still to move
        jmp     .next
.skip:
        add     si, cx
.next:
        pop     bx
        inc     bx
        cmp     bx, HEIGHTS
        jb      .font
        mov     dx, di
        add     dx, 15
        mov     cl, 4
        shr     dx, cl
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
        add     si, kNormalModeLower
        mov     cx, ENTRY_FLAGS + 1
        rep     movsb
        pop     di
        mov     cl, al
.write:
        mov     [es:di + ENTRY_CAP], cl
        add     di, ENTRY_BYTES
        inc     bx
        cmp     bx, scanCaps + SCAN_COUNT
        jb      .entry
        ret

; Fills shiftedCaps: a letter's capital, or the sign above the cap on a US
; keyboard; 0 for the keys between.
build_shifted_caps:
        push    ds
        pop     es
        mov     si, scanCaps
        mov     di, shiftedCaps
.key:
        lodsb
        cmp     al, 'a'
        jb      .sign
        cmp     al, 'z'
        ja      .sign
        sub     al, 'a' - 'A'
        jmp     .store
.sign:
        mov     bx, shiftedSigns - 2
.pair:
        inc     bx
        inc     bx
        cmp     byte [bx], 0
        je      .none
        cmp     [bx], al
        jne     .pair
        mov     al, [bx + 1]
        jmp     .store
.none:
        xor     al, al
.store:
        stosb
        cmp     si, scanCaps + SCAN_COUNT
        jb      .key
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
        jne     .bad
        dec     si
        mov     di, layoutName
        call    take_word
        jmp     .word
.done:
        ret
.bad:
        jmp     bad_word
.option:
        lodsb
        cmp     al, '?'
        je      .usage
        and     al, 0DFh           ; upper case
        cmp     al, 'U'
        je      .unload
        mov     byte [installOnly], 1
        cmp     al, 'N'
        je      .no_font
        cmp     al, 'S'
        je      .shift_switches
        mov     ah, al
        lodsb
        cmp     al, ':'
        jne     .bad
        cmp     ah, 'H'
        je      .heights
        cmp     ah, 'F'
        je      .file
        cmp     ah, 'A'
        je      .age
        jmp     .bad
.usage:
        mov     byte [wantUsage], 1
        jmp     .end_of_option
.unload:
        mov     byte [wantUnload], 1
        jmp     .end_of_option
.shift_switches:
        mov     byte [shiftSwitches], 1
        jmp     .end_of_option
.no_font:
        call    choose_heights
        jmp     .end_of_option
.heights:
        call    choose_heights
.height:
        call    read_number
        test    dx, dx
        jnz     .bad
        mov     bl, 1
        cmp     ax, 8
        je      .height_kept
        mov     bl, 2
        cmp     ax, 14
        je      .height_kept
        mov     bl, 4
        cmp     ax, 16
        jne     .bad
.height_kept:
        or      [wantedHeights], bl
        cmp     byte [si], ','
        jne     .end_of_option
        inc     si
        jmp     .height
.end_of_option:
        cmp     byte [si], ' '
        ja      .bad
        jmp     .word
.file:
        mov     di, blockName
        mov     [blockFile], di
        call    take_word
        jmp     .word
.age:
        call    read_number
        mov     [age], ax
        mov     [age + 2], dx
        mov     byte [ageGiven], 1
        jmp     .end_of_option

; /N or /H: no font until the heights are named; only one of them, once.
choose_heights:
        cmp     byte [heightsChosen], 0
        jne     bad_word
        mov     byte [heightsChosen], 1
        mov     byte [wantedHeights], 0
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

; In: SI = a decimal number. Out: DX:AX = its value, SI past it.
read_number:
        xor     ax, ax
        xor     dx, dx
        xor     cx, cx
.digit:
        mov     bl, [si]
        sub     bl, '0'
        jb      .end
        cmp     bl, 9
        ja      .end
        push    bx
        mov     bx, ax
        mov     ax, dx
        mov     di, 10
        mul     di
        xchg    ax, bx             ; BX = the high word times 10
        mul     di
        add     dx, bx
        pop     bx
        xor     bh, bh
        add     ax, bx
        adc     dx, 0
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
; Each cap of a sign and the sign Shift gives on it on a US keyboard.
shiftedSigns    db "1!2@3#4$5%6^7&8*9(0)-_=+[{]};:'", '"', "`~\|,<.>/?", 0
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
installOnlyText db 'already loaded: /N, /H, /S, /F and /A apply only when ZUV is installed', 0
noLayoutText    db 'no layout: ZUV.KBD is neither in the current folder nor beside ZUV.COM', 0
cannotOpenText  db 'cannot open the layout ', 0
cannotReadText  db 'cannot read the layout ', 0
shortText       db 'the layout is shorter than ', kLayoutBytesText, ' bytes: ', 0
notLayoutText   db 'not a layout (no ZUVKBD signature): ', 0
afterNameText   db '; nothing loaded', 0
cannotReadBlockText db 'cannot read the block file', 0
badWordText     db 'bad command line (ZUV /? shows the usage)', 0
usageText       db 'ZUV, the keyboard driver for Russian letters and frame drawing', 13, 10
                db 'Usage: ZUV [FILE.KBD] [/N | /H:8,14,16] [/S]   install, or give the loaded', 13, 10
                db '                                               driver a new layout', 13, 10
                db '       ZUV /U                                  unload', 13, 10
                db 'The layout: FILE.KBD, else ZUV.KBD here, else ZUV.KBD beside ZUV.COM.', 13, 10
                db 'On EGA/VGA a CP866 font is kept for 8, 14 and 16-line characters;', 13, 10
                db '/H keeps only the heights named, /N none (the screen font is left alone).', 13, 10
                db 'Right Ctrl alone: normal <-> Russian letters (Scroll Lock light on).', 13, 10
                db 'Right Alt alone: frame drawing on <-> off.', 13, 10
                db '/S (keyboards without them): Ctrl+Left Shift and Alt+Left Shift instead.', 13, 10, 0

wantUsage       db 0
wantUnload      db 0
installOnly     db 0               ; an option that only installing takes
heightsChosen   db 0
wantedHeights   db ALL_HEIGHTS     ; bit 0 8 rows, bit 1 14, bit 2 16
ageGiven        db 0
age             dd 0
old1B           dd 0
resident        dw 0
residentParagraphs dw 0
blockFile       dw 0
blockName       times NAME_BYTES db 0
layoutName      times NAME_BYTES db 0
programFolder   times NAME_BYTES db 0
layoutImage     times kLayoutBytes db 0
keyTableCopy    times SCAN_COUNT * ENTRY_BYTES db 0
