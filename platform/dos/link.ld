/* A .COM program: one 64 KiB segment, loaded at offset 100h after the PSP.
   Code, data, BSS, heap and stack all share it; crt0.S zeroes the BSS. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* Stack room kept free below the start-up SP; the heap ends there. Short
   strings of 256 bytes live on the stack: the deepest call chains take about
   3.4 KiB by the compiler's frame sizes (3.1 KiB measured in a ZUVSTAT report
   run, 2.1 KiB in a ZUVKBD save), and the interrupt handlers of the BIOS, DOS
   and resident programs run on our stack too. 8 KiB is over twice the need
   and still leaves the heap more than the programs use. */
__stack_reserve = 0x2000;

/* The least heap the programs need: the text viewer's 16200-byte line
   buffer under a full-screen window's 4000-byte save area, and room. */
__heap_floor = 0x5000;

/* SP starts at FFFEh when DOS has 64 KiB to give. */
__segment_top = 0xFFFE;

SECTIONS
{
    . = 0x100;

    .text : {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
    }
    .data : {
        *(.data .data.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array))
        __init_array_end = .;
    }
    __image_end = .;

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }
    __heap_start = __bss_end;

    /* The linker's dynamic-linking tables, which a .COM never has: kept
       here only to prove them empty. */
    .dynamic_tables (NOLOAD) : {
        *(.got .got.plt .igot.plt .iplt .plt)
        *(.rel.* .rela.*)
    }

    /DISCARD/ : {
        *(.eh_frame*)
        *(.comment)
        *(.note*)
        *(.gnu.*)
    }
}

ASSERT(__heap_start + __heap_floor + __stack_reserve <= __segment_top,
       "the program and its BSS leave too little of the 64 KiB segment for heap and stack")
ASSERT(SIZEOF(.dynamic_tables) == 0, "position-dependent code needs no GOT or dynamic relocations")
ASSERT(_start == 0x100, "the start-up code must be first in the .COM")
