"""The scenarios that both builds run: the files a run starts with, its key
script (tests/scenarios/*.keys), its command-line words, the driver block, and
what its screens, exit code, standard output and files must show."""

import dataclasses
import pathlib

from expect import every_cell
from reports import (ALL_KEYS_REPORT, BANNER, NOTHING_COUNTED_REPORT, TWO_KEYS_REPORT,
                     TYPED_KEYS_REPORT, VIEW_HINT_ROW)
from screens import cp866

ROOT = pathlib.Path(__file__).resolve().parents[2]
DEFAULT_LAYOUT = (ROOT / "layouts" / "ZUV.KBD").read_bytes()
EXHAUSTED = 250


@dataclasses.dataclass
class Scenario:
    name: str
    program: str                    # ZUVKBD or ZUVSTAT
    keys: str                       # a script in tests/scenarios
    check: object                   # check(expect): what the run must show
    words: tuple = ()
    files: dict = dataclasses.field(default_factory=dict)
    read_only: tuple = ()
    driver: object = None           # the statistics block, or None: no driver
    driver_age: int = 0             # ticks since counting began
    typed_keys: tuple = ()          # real key presses (xdotool names): DOS only
    full_floppy: bool = False       # C: a floppy image of the files with no free cluster: DOS only
    dos_fault: str = ""             # DOSFAULT.COM's words, a DOS call made to fail: DOS only
    no_free_space: bool = False     # C: a folder that DOS sees with no free space: DOS only
    # Also run on DOSBox-X, when on both; its files have no read-only attribute.
    dosbox_x: bool = True

    @property
    def on_both(self):
        return not (self.typed_keys or self.full_floppy or self.dos_fault or self.no_free_space)

    @property
    def sides(self):
        """The machines that run it side by side (typed keys run apart, in a window)."""
        if self.typed_keys:
            return ()
        if not self.on_both:
            return ("DOS",)
        return ("DOS", "headless") + (("DOSBox-X",) if self.dosbox_x and not self.read_only else ())


# ---------------------------------------------------------------- the editor
TITLE = "ZUV 3.1 Keyboard Editor"
TITLE_LINE = TITLE + " " * 13 + "(C) 2026 The ZUV Utilities Makers"
HINT = "        \x1b,\x1a,\x19,\x18 - Перемещение  ENTER - Редактировать  ESC - Выход"
KEYBOARD = [
    "┌───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┐",
    "│ ` │ 1 │ 2 │ 3 │ 4 │ 5 │ 6 │ 7 │ 8 │ 9 │ 0 │ - │ = │",
    "└─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘",
    "  │ q │ w │ e │ r │ t │ y │ u │ i │ o │ p │ [ │ ] │  ",
    "  └─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘  ",
    "    │ a │ s │ d │ f │ g │ h │ j │ k │ l │ ; │ ' │    ",
    "    └─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┐  ",
    "      │ z │ x │ c │ v │ b │ n │ m │ , │ . │ / │ \\ │  ",
    "      └───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┘  ",
]
KEYBOARD_TOP, KEYBOARD_LEFT = 3, 13
PANEL = [
    "┌─────────────────────┬────────────────┬─────────────────┬───────────┐",
    "│       Режим         │ нижний регистр │ верхний регистр │ Caps Lock │",
    "├─────────────────────┼────────────────┼─────────────────┼───────────┤",
    "│     нормальный      │                │                 │           │",
    "├─────────────────────┼────────────────┼─────────────────┼───────────┤",
    "│   русские буквы     │                │                 │           │",
    "├─────────────────────┼────────────────┼─────────────────┼───────────┘",
    "│  рисование рамок    │                │                 │",
    "└─────────────────────┴────────────────┴─────────────────┘",
]
PANEL_TOP, PANEL_LEFT = 13, 5
# (row, first column) of the three cells of a highlighted key.
HIGHLIGHTED = {"`": (4, 14), "-": (4, 58), "=": (4, 62), "]": (6, 60)}
MAIN, KEYS, PANEL_ATTR, CHOSEN, BAR = 0x1F, 0x1B, 0x1E, 0x70, 0x70
# The record of "`" is the default layout's first.
GRAVE_RECORD = 9


def with_record(layout, offset, **bytes_at):
    """The layout with bytes of the record at offset changed: plus2=0x81 sets +2."""
    image = bytearray(layout)
    for name, value in bytes_at.items():
        image[offset + int(name[4:])] = value
    return bytes(image)


# The panel's three item rows (16, 18, 20) from column 5, each with its
# attributes, a letter a cell: "-" the table (1Eh), "k" an item (1Bh), "#"
# the selected item (70h).
ITEMS = "-----------------------------kkk---------------kkk--------kkkkkkkkkkk-"
FRAME_ITEMS = "-----------------------------kkk---------------kkk--------"
PANEL_GRAVE = {
    16: ("│     нормальный      │       `        │        ~        │ не учит.  │", ITEMS),
    18: ("│   русские буквы     │       ё        │        Ё        │ учитывать │", ITEMS),
    20: ("│  рисование рамок    │       `        │        ~        │", FRAME_ITEMS),
}
PANEL_EQUALS = {
    16: ("│     нормальный      │       =        │        +        │ не учит.  │", ITEMS),
    18: ("│   русские буквы     │       =        │        +        │ не учит.  │", ITEMS),
    20: ("│  рисование рамок    │       =        │        +        │", FRAME_ITEMS),
}
PANEL_BRACKET = {
    16: ("│     нормальный      │       ]        │        }        │ не учит.  │", ITEMS),
    18: ("│   русские буквы     │       ъ        │        Ъ        │ учитывать │", ITEMS),
    20: ("│  рисование рамок    │       ]        │        }        │", FRAME_ITEMS),
}
PANEL_MINUS = {
    16: ("│     нормальный      │       -        │        _        │ не учит.  │", ITEMS),
    18: ("│   русские буквы     │       -        │        _        │ не учит.  │", ITEMS),
    20: ("│  рисование рамок    │       -        │        _        │", FRAME_ITEMS),
}
PANEL_ATTRS = {"-": PANEL_ATTR, "k": KEYS, "#": CHOSEN}


def check_editor_frame(e, screen, number):
    e.text(screen, number, 0, 0, " " * 6 + TITLE_LINE + " " * 5, BAR)
    e.text(screen, number, 24, 0, " " * 7 + HINT + " " * 8, BAR)
    e.text(screen, number, 1, 0, "╔" + "═" * 78 + "╗", MAIN)
    e.text(screen, number, 23, 0, "╚" + "═" * 78 + "╝", MAIN)
    for row in range(2, 23):
        e.text(screen, number, row, 0, "║", MAIN)
        e.text(screen, number, row, 79, "║", MAIN)
    e.cursor(screen, number, 25, 0)


def check_keyboard(e, screen, number, highlighted=None):
    """The on-screen keyboard in 1Bh, with the highlighted key's three cells
    in 70h (none while the panel or a window has the keys)."""
    key_row, key_column = HIGHLIGHTED[highlighted] if highlighted else (None, None)
    for i, text in enumerate(KEYBOARD):
        row = KEYBOARD_TOP + i
        attrs = [CHOSEN if row == key_row and 0 <= KEYBOARD_LEFT + j - key_column < 3 else KEYS
                 for j in range(len(text))]
        e.text(screen, number, row, KEYBOARD_LEFT, text, attrs)


def check_panel(e, screen, number, items):
    """The panel table in 1Eh, with its item rows as given."""
    for i, text in enumerate(PANEL):
        row = PANEL_TOP + i
        if row in items:
            text, attrs = items[row]
            e.text(screen, number, row, PANEL_LEFT, text, [PANEL_ATTRS[letter] for letter in attrs])
        else:
            e.text(screen, number, row, PANEL_LEFT, text, PANEL_ATTR)


def check_editor(e, screen, number, panel, highlighted=None):
    """The whole editor screen: on the grid with a key highlighted, or in the
    panel."""
    check_editor_frame(e, screen, number)
    check_keyboard(e, screen, number, highlighted)
    check_panel(e, screen, number, panel)


PICKER, EVEN_CODE, ODD_CODE, CURRENT_CODE = 0x30, 0x3E, 0x3F, 0x5F
PICKER_HINT = " \x1b,\x1a,\x19,\x18 - Перемещение  ENTER - Выбрать  ESC - Отмена "


def code_place(code):
    return 2 * (code // 32) + 3, 2 * (code % 32) + 7


def shadow_attr(attr):
    return attr & 0x07 if attr >= 0x08 else 0x00


def check_picker(e, screen, number, current):
    """The picker window over the editor, all 256 codes, current highlighted."""
    e.text(screen, number, 1, 5, "╔" + "═" * 25 + " Выберите символ " + "═" * 25 + "╗", PICKER)
    e.text(screen, number, 19, 5, "╚" + "═" * 7 + PICKER_HINT + "═" * 6 + "╝", PICKER)
    for row in range(2, 19):
        e.text(screen, number, row, 5, "║", PICKER)
        e.text(screen, number, row, 73, "║", PICKER)
    current_row, current_column = code_place(current)
    for code in range(256):
        row, column = code_place(code)
        attr = CURRENT_CODE if code == current else EVEN_CODE + code % 2
        e.text(screen, number, row, column + 1, bytes([code]).decode("cp866"), attr)
    e.attrs(screen, number, current_row, current_column, 3, CURRENT_CODE)
    # The shadow falls on the main window on the right.
    e.attrs(screen, number, 2, 74, 2, shadow_attr(MAIN))


PROMPT, PROMPT_TITLE, PROMPT_TEXT, ANSWER, ANSWER_CHOSEN = 0x3E, 0x3F, 0x30, 0x3B, 0x5B


def check_save_prompt(e, screen, number, chosen):
    e.text(screen, number, 10, 20, "┌" + "─" * 6, PROMPT)
    e.text(screen, number, 10, 27, "  Файл ZUV.KBD был изменен  ", PROMPT_TITLE)
    e.text(screen, number, 10, 55, "─────┐", PROMPT)
    e.text(screen, number, 14, 20, "└" + "─" * 39 + "┘", PROMPT)
    e.text(screen, number, 12, 22, "Сохранить?", PROMPT_TEXT)
    e.text(screen, number, 12, 37, " Да ", ANSWER_CHOSEN if chosen == 1 else ANSWER)
    e.text(screen, number, 12, 46, " Нет ", ANSWER_CHOSEN if chosen == 2 else ANSWER)
    e.attrs(screen, number, 15, 22, 39, shadow_attr(PANEL_ATTR))


BOX, BOX_TEXT = 0x4F, 0x4E


def check_message_box(e, screen, number, text):
    """A start-up message box over the first screen (blank in 07h, cursor at
    the top left), which must show all around it."""
    width = max(len(text) + 3, len(TITLE) + 7)
    left = (80 - width) // 2
    right = left + width
    title_at = left + (width - len(TITLE)) // 2
    e.text(screen, number, 8, left, "┌" + "─" * (title_at - left - 1), BOX)
    e.text(screen, number, 8, title_at, f" {TITLE} ", BOX_TEXT)
    e.text(screen, number, 8, title_at + len(TITLE) + 2, "─" * (right - title_at - len(TITLE) - 2) + "╖", BOX)
    for row in (9, 11):
        e.text(screen, number, row, left, "│" + " " * (width - 1) + "║", BOX)
    e.text(screen, number, 10, left, "│ ", BOX)
    e.text(screen, number, 10, left + 2, text, BOX_TEXT)
    e.text(screen, number, 10, left + 2 + len(text), " " * (width - len(text) - 2) + "║", BOX)
    e.text(screen, number, 12, left, "╘" + "═" * (width - 1) + "╝", BOX)
    shadow = {(row, column) for row in range(9, 14) for column in (right + 1, right + 2)}
    shadow |= {(13, column) for column in range(left + 2, right + 1)}
    for row, column in sorted(shadow):
        e.text(screen, number, row, column, " ", shadow_attr(0x07))
    box = {(row, column) for row in range(8, 13) for column in range(left, right + 1)}
    e.blank(screen, number, [(row, column) for row in range(25) for column in range(80)
                             if (row, column) not in box | shadow])
    e.cursor(screen, number, 0, 0)


def check_left_behind(e, screen, number, cursor):
    """The screen the program leaves behind: blank in 07h, the cursor at
    (row, column)."""
    e.blank(screen, number, every_cell())
    e.cursor(screen, number, *cursor)


HIDDEN, TOP_LEFT = (25, 0), (0, 0)


def not_found_text(name):
    return f'Файл "{name}" не найден'


# Each check receives an Expect for one run.

def startup(e):
    e.exit_code(EXHAUSTED)
    e.stdout(b"")
    shown = e.screens(1)
    if shown:
        check_editor(e, shown[0], 1, PANEL_GRAVE, highlighted="`")
    e.files({"ZUV.KBD": DEFAULT_LAYOUT})


def grid_walk(e):
    e.exit_code(0)
    e.stdout(b"")
    shown = e.screens(5)
    if shown:
        walk = [("=", PANEL_EQUALS), ("=", PANEL_EQUALS), ("]", PANEL_BRACKET), ("-", PANEL_MINUS)]
        for number, (cap, panel) in enumerate(walk, 1):
            check_keyboard(e, shown[number - 1], number, cap)
            check_panel(e, shown[number - 1], number, panel)
        # Esc without changes: the first screen comes back, the cursor still hidden.
        check_left_behind(e, shown[4], 5, HIDDEN)
    e.files({"ZUV.KBD": DEFAULT_LAYOUT})


PICKED_BY_ARROWS = 0x81  # from "`" (60h): Right, then Down


def pick_arrows(e):
    e.exit_code(0)
    e.stdout(b"")
    changed = with_record(DEFAULT_LAYOUT, GRAVE_RECORD, plus2=PICKED_BY_ARROWS)
    shown = e.screens(5)
    if shown:
        check_picker(e, shown[0], 1, ord("`"))
        check_picker(e, shown[1], 2, PICKED_BY_ARROWS)
        check_editor(e, shown[2], 3, {
            16: ("│     нормальный      │       Б        │        ~        │ не учит.  │",
                 "-----------------------------###---------------kkk--------kkkkkkkkkkk-"),
            18: PANEL_GRAVE[18], 20: PANEL_GRAVE[20]})
        check_save_prompt(e, shown[3], 4, chosen=1)
        check_left_behind(e, shown[4], 5, HIDDEN)
    e.files({"ZUV.KBD": changed})


def pick_typed(e):
    e.exit_code(0)
    typed = "ж".encode("cp866")[0]
    shown = e.screens(5)
    if shown:
        check_picker(e, shown[0], 1, typed)
        check_panel(e, shown[1], 2, {
            16: ("│     нормальный      │       `        │        ж        │ не учит.  │",
                 "-----------------------------kkk---------------###--------kkkkkkkkkkk-"),
            18: PANEL_GRAVE[18], 20: PANEL_GRAVE[20]})
        check_save_prompt(e, shown[2], 3, chosen=1)
        check_save_prompt(e, shown[3], 4, chosen=2)
        check_left_behind(e, shown[4], 5, HIDDEN)
    e.files({"ZUV.KBD": DEFAULT_LAYOUT})


# The Caps Lock flags of "`" are 02h: Russian on, normal off; both flipped.
BOTH_CAPS_FLIPPED = with_record(DEFAULT_LAYOUT, GRAVE_RECORD, plus8=0x01)


def caps_switches(e):
    e.exit_code(0)
    shown = e.screens(4)
    if shown:
        check_panel(e, shown[0], 1, {
            16: ("│     нормальный      │       `        │        ~        │ учитывать │",
                 "-----------------------------kkk---------------kkk--------###########-"),
            18: PANEL_GRAVE[18], 20: PANEL_GRAVE[20]})
        check_panel(e, shown[1], 2, {
            16: ("│     нормальный      │       `        │        ~        │ учитывать │", ITEMS),
            18: ("│   русские буквы     │       ё        │        Ё        │ не учит.  │",
                 "-----------------------------kkk---------------kkk--------###########-"),
            20: PANEL_GRAVE[20]})
        check_save_prompt(e, shown[2], 3, chosen=1)
        check_left_behind(e, shown[3], 4, HIDDEN)
    e.files({"ZUV.KBD": BOTH_CAPS_FLIPPED})


def save_esc(e):
    e.exit_code(0)
    shown = e.screens(2)
    if shown:
        check_save_prompt(e, shown[0], 1, chosen=1)
        check_left_behind(e, shown[1], 2, HIDDEN)
    e.files({"ZUV.KBD": DEFAULT_LAYOUT})


LONG_LAYOUT = DEFAULT_LAYOUT + bytes(range(256)) * 2 + b"end"
# Two clusters of a floppy.
THOUSAND_BYTE_LAYOUT = (DEFAULT_LAYOUT + bytes(range(256)) * 3)[:1000]


def long_file_saved(e):
    """A switch flipped twice, saved: the first 479 bytes come back alone."""
    e.exit_code(0)
    shown = e.screens(1)
    if shown:
        check_left_behind(e, shown[0], 1, HIDDEN)
    e.files({"ZUV.KBD": DEFAULT_LAYOUT})


def saved_beside(files):
    """A save (of the unchanged layout) leaves every other file of the folder
    as it was."""
    def check(e):
        e.exit_code(0)
        e.stdout(b"")
        shown = e.screens(1)
        if shown:
            check_left_behind(e, shown[0], 1, HIDDEN)
        e.files(files)
    return check


# Files that a save must never take for its scratch file: the name earlier
# saves used, read-only or not, and the first name the saves try now.
USERS_FILE = b"a file of the user's own\r\n"
SCRATCH_LOOKALIKES = {"ZUVSAVE.$$$": USERS_FILE, "ZUVSAVE2.$$": USERS_FILE, "ZUV00000.$$$": USERS_FILE}
# A folder where the first scratch name would go: DOS denies its creation,
# and the save goes on to the next name.
SCRATCH_FOLDER = {"ZUV00000.$$$/": b""}
# More scratch names taken than a short search would try: ZUV00000.$$$ to
# ZUV00020.$$$ (the digits count in hexadecimal).
SCRATCH_NAMES_TAKEN = {f"ZUV{n:05X}.$$$": USERS_FILE for n in range(0x21)}


def runtime_error(code, files):
    """The save stops with a run-time error; the folder holds files."""
    def check(e):
        e.exit_code(code)
        e.stdout_matches(rb"Runtime error %03d at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n" % code)
        e.files(files)
    return check


# The first write of a layout loses half its bytes and says it wrote them all.
SCRATCH_WRITE_LOST = f"W{len(DEFAULT_LAYOUT)}"
# No rename succeeds: the layout is erased, and its new bytes wait in the
# scratch file, the only copy left.
RENAME_FAILS = "R"
ACCESS_DENIED = 5
# The first scratch name is denied, as DOS denies a name a folder has.
FIRST_SCRATCH_DENIED = "C"
# The layout's erase refused, as DOS refuses a read-only file's and one that
# another program holds open under SHARE. (DOSBox itself erases read-only
# files, and says "not found" for an immutable one.)
SHARING_VIOLATION = 32
ERASE_DENIED = f"E{ACCESS_DENIED}"
ERASE_SHARED = f"E{SHARING_VIOLATION}"


def message_box(text, files):
    def check(e):
        e.exit_code(0)
        e.stdout(b"")
        shown = e.screens(2)
        if shown:
            check_message_box(e, shown[0], 1, text)
            # Closed again after the key, the cursor no longer hidden.
            check_left_behind(e, shown[1], 2, TOP_LEFT)
        e.files(files)
    return check


LONG_NAME = "ABCDEFGHIJ" * 5 + "K.KBD"
BAD_SIGNATURE = b"zuvkbd" + DEFAULT_LAYOUT[6:]
SHORT_LAYOUT = DEFAULT_LAYOUT[:478]


def untouched_screen(e):
    """The one dump, taken at the end: no key was read, nothing drawn."""
    shown = e.screens(1)
    if shown:
        check_left_behind(e, shown[0], 1, TOP_LEFT)


def bad_signature(e):
    e.exit_code(0)
    e.stdout(b"Bad File Format\r\n")
    untouched_screen(e)
    e.files({"ZUV.KBD": BAD_SIGNATURE})


def short_file(e):
    e.exit_code(100)
    e.stdout_matches(rb"Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n")
    untouched_screen(e)
    e.files({"ZUV.KBD": SHORT_LAYOUT})


# ---------------------------------------------------------------- the statistics
GREETING = b"\r\n" + cp866(BANNER) + b"\n\r\n"
TICKS_PER_MINUTE = 1092
VIEW, VIEW_BAR = 0x1B, 0x30
VIEW_ROWS = 24


def stats_block(counts, filler=0):
    """A driver block with these presses by scan code and filler in every
    byte that is no counter; the start ticks are set by the run (the
    driver's age)."""
    block = bytearray([filler] * 256)
    for scan in range(1, 89):
        block[2 * scan + 3] = 0
    for scan, count in counts.items():
        block[2 * scan + 3] = count
    return bytes(block)


def check_viewer(e, screen, number, lines, top):
    """Rows 0-23 show the lines from line top (counted from 1) on, in 1Bh;
    the hint bar on row 24."""
    for row in range(VIEW_ROWS):
        index = top - 1 + row
        text = lines[index] if index < len(lines) else ""
        e.text(screen, number, row, 0, text.ljust(80), VIEW)
    e.text(screen, number, 24, 0, VIEW_HINT_ROW, VIEW_BAR)
    e.cursor(screen, number, 25, 0)


def viewer_run(lines, tops):
    """A run that shows the report lines at these top lines, then ends on Esc
    with a text mode reset."""
    def check(e):
        e.exit_code(0)
        e.stdout(GREETING)
        shown = e.screens(len(tops) + 1)
        if shown:
            for number, top in enumerate(tops, 1):
                check_viewer(e, shown[number - 1], number, lines, top)
            check_left_behind(e, shown[-1], len(shown), TOP_LEFT)
        e.files({})
    return check


def no_driver(e):
    e.exit_code(0)
    e.stdout(GREETING + b"ZUV not loaded\r\n")
    untouched_screen(e)
    e.files({})


TEN_MINUTES = 10 * TICKS_PER_MINUTE
TWO_KEYS = {57: 7, 2: 5}
# Every key counted, a total whose rate over 30 minutes lies half-way between
# two whole numbers, so the second or two that DOSBox takes cannot move it.
ALL_KEYS = {scan: 1 + scan * 37 % 67 for scan in range(1, 89)}
ALL_KEYS[1] += (15 - sum(ALL_KEYS.values())) % 30
THIRTY_MINUTES = 30 * TICKS_PER_MINUTE
# The viewer's top line after each step of zuvstat-paging.keys: 24 lines a
# page, a PgDn 23 on; past the end it stops at the last page.
LAST_PAGE_TOP = len(ALL_KEYS_REPORT) - 23
ALL_KEYS_TOPS = [1, 24, 47, LAST_PAGE_TOP, LAST_PAGE_TOP - 23, LAST_PAGE_TOP - 22, LAST_PAGE_TOP - 23, 1]


def typed_check(e):
    """The counts of the keys typed on the real keyboard: a a b Space Enter."""
    e.exit_code(0)
    e.stdout(GREETING)
    shown = e.screens(2)
    if shown:
        for row, line in enumerate(TYPED_KEYS_REPORT):
            if line is not None:
                e.text(shown[0], 1, row, 0, line.ljust(80), VIEW)
        check_left_behind(e, shown[1], 2, TOP_LEFT)
    e.files({})


def statistics(name, keys, check, **options):
    return Scenario(name=name, program="ZUVSTAT", keys=keys, check=check, **options)


def editor(name, keys, check, **options):
    options.setdefault("files", {"ZUV.KBD": DEFAULT_LAYOUT})
    return Scenario(name=name, program="ZUVKBD", keys=keys, check=check, **options)


SCENARIOS = [
    editor("zuvkbd-startup", "zuvkbd-startup.keys", startup),
    editor("zuvkbd-grid-walk", "zuvkbd-grid-walk.keys", grid_walk),
    editor("zuvkbd-pick-arrows", "zuvkbd-pick-arrows.keys", pick_arrows),
    editor("zuvkbd-pick-typed", "zuvkbd-pick-typed.keys", pick_typed),
    editor("zuvkbd-caps-switches", "zuvkbd-caps-switches.keys", caps_switches),
    editor("zuvkbd-save-esc", "zuvkbd-save-esc.keys", save_esc),
    editor("zuvkbd-long-file-saved", "zuvkbd-save-unchanged.keys", long_file_saved,
           files={"ZUV.KBD": LONG_LAYOUT}),
    editor("zuvkbd-scratch-names-kept", "zuvkbd-save-unchanged.keys",
           saved_beside({"ZUV.KBD": DEFAULT_LAYOUT, **SCRATCH_LOOKALIKES}),
           files={"ZUV.KBD": DEFAULT_LAYOUT, **SCRATCH_LOOKALIKES}),
    editor("zuvkbd-scratch-folder", "zuvkbd-save-unchanged.keys", saved_beside({"ZUV.KBD": DEFAULT_LAYOUT}),
           files={"ZUV.KBD": DEFAULT_LAYOUT, **SCRATCH_FOLDER}),
    editor("zuvkbd-scratch-names-taken", "zuvkbd-save-unchanged.keys",
           saved_beside({"ZUV.KBD": DEFAULT_LAYOUT, **SCRATCH_NAMES_TAKEN}),
           files={"ZUV.KBD": DEFAULT_LAYOUT, **SCRATCH_NAMES_TAKEN}),
    editor("zuvkbd-read-only-scratch-name", "zuvkbd-save-unchanged.keys",
           saved_beside({"ZUV.KBD": DEFAULT_LAYOUT, "ZUVSAVE.$$$": USERS_FILE}),
           files={"ZUV.KBD": DEFAULT_LAYOUT, "ZUVSAVE.$$$": USERS_FILE}, read_only=("ZUVSAVE.$$$",)),
    # No cluster free: the layout is rewritten in its own place.
    editor("zuvkbd-full-disk", "zuvkbd-caps-switches.keys", caps_switches, full_floppy=True),
    # A longer file is cut after the layout; DOSBox's FAT image drive does not
    # cut a file at a write of no bytes as DOS does, so the read-back finds
    # the old tail there and the file is left as it was.
    editor("zuvkbd-full-disk-long-file", "zuvkbd-save-unchanged.keys",
           runtime_error(101, {"ZUV.KBD": THOUSAND_BYTE_LAYOUT}), files={"ZUV.KBD": THOUSAND_BYTE_LAYOUT},
           full_floppy=True),
    # Where DOS cuts the file (a folder DOSBox gives no free space), it is.
    editor("zuvkbd-no-room-long-file", "zuvkbd-save-unchanged.keys", long_file_saved,
           files={"ZUV.KBD": THOUSAND_BYTE_LAYOUT}, no_free_space=True),
    # The rewrite loses its second half unsaid: the read-back finds the old
    # last record, and the old first bytes go back.
    editor("zuvkbd-full-disk-write-lost", "zuvkbd-first-last-caps.keys",
           runtime_error(101, {"ZUV.KBD": DEFAULT_LAYOUT}), full_floppy=True, dos_fault=SCRATCH_WRITE_LOST),
    # The read-back finds the scratch file short: it goes, and the layout is
    # rewritten in place instead.
    editor("zuvkbd-scratch-write-lost", "zuvkbd-caps-switches.keys", caps_switches,
           dos_fault=SCRATCH_WRITE_LOST),
    editor("zuvkbd-scratch-denied", "zuvkbd-save-unchanged.keys", saved_beside({"ZUV.KBD": DEFAULT_LAYOUT}),
           dos_fault=FIRST_SCRATCH_DENIED),
    editor("zuvkbd-rename-fails", "zuvkbd-caps-switches.keys",
           runtime_error(ACCESS_DENIED, {"ZUV00000.$$$": BOTH_CAPS_FLIPPED}), dos_fault=RENAME_FAILS),
    # The save stops there with DOS's reason: the layout as it was, the
    # scratch file gone.
    editor("zuvkbd-erase-denied", "zuvkbd-caps-switches.keys",
           runtime_error(ACCESS_DENIED, {"ZUV.KBD": DEFAULT_LAYOUT}), dos_fault=ERASE_DENIED),
    editor("zuvkbd-erase-shared", "zuvkbd-caps-switches.keys",
           runtime_error(SHARING_VIOLATION, {"ZUV.KBD": DEFAULT_LAYOUT}), dos_fault=ERASE_SHARED),
    editor("zuvkbd-usage", "zuvkbd-message-box.keys",
           message_box("Использование: ZUVKBD [Filename.KBD]", {"ZUV.KBD": DEFAULT_LAYOUT}),
           words=("ZUV.KBD", "OTHER.KBD")),
    # The name stands in the box as it was typed, letter case and all.
    editor("zuvkbd-not-found", "zuvkbd-message-box.keys",
           message_box(not_found_text("NoFile.kbd"), {"ZUV.KBD": DEFAULT_LAYOUT}), words=("NoFile.kbd",)),
    # The longest name whose box and shadow still fit: they end in column 79.
    editor("zuvkbd-not-found-long-name", "zuvkbd-message-box.keys",
           message_box(not_found_text(LONG_NAME), {"ZUV.KBD": DEFAULT_LAYOUT}), words=(LONG_NAME,)),
    editor("zuvkbd-read-only", "zuvkbd-message-box.keys",
           message_box(not_found_text("ZUV.KBD"), {"ZUV.KBD": DEFAULT_LAYOUT}), read_only=("ZUV.KBD",)),
    editor("zuvkbd-bad-signature", "zuvkbd-no-screen.keys", bad_signature, files={"ZUV.KBD": BAD_SIGNATURE}),
    editor("zuvkbd-short-file", "zuvkbd-no-screen.keys", short_file, files={"ZUV.KBD": SHORT_LAYOUT}),
    # DOSBox-X's shell reads the keys a program leaves unread (a second dump here).
    statistics("zuvstat-no-driver", "zuvstat-one-look.keys", no_driver, dosbox_x=False),
    statistics("zuvstat-nothing-counted", "zuvstat-one-look.keys", viewer_run(NOTHING_COUNTED_REPORT, [1]),
               driver=stats_block({}), driver_age=TEN_MINUTES),
    # Bytes between and after the counters are not read.
    statistics("zuvstat-two-keys", "zuvstat-one-look.keys", viewer_run(TWO_KEYS_REPORT, [1]),
               driver=stats_block(TWO_KEYS, filler=0xAA), driver_age=TEN_MINUTES),
    statistics("zuvstat-all-keys", "zuvstat-paging.keys", viewer_run(ALL_KEYS_REPORT, ALL_KEYS_TOPS),
               driver=stats_block(ALL_KEYS), driver_age=THIRTY_MINUTES),
    # An old report in the folder is replaced, shown, and gone after Esc.
    statistics("zuvstat-report-gone", "zuvstat-one-look.keys", viewer_run(TWO_KEYS_REPORT, [1]),
               driver=stats_block(TWO_KEYS), driver_age=TEN_MINUTES,
               files={"zuvstat.prn": b"an old report\r\n" * 300}),
    statistics("zuvstat-typed-keys", "zuvstat-one-look.keys", typed_check,
               driver=stats_block({}), driver_age=TEN_MINUTES,
               typed_keys=("a", "a", "b", "space", "Return")),
]

BY_NAME = {scenario.name: scenario for scenario in SCENARIOS}

# The DOS tools, run one after the other in one DOSBox:
# (command, exit code, what standard output must contain).
# A script of no keys, whose feeder writes no dump.
EMPTY_KEYS = "EMPTY.KEY"
TOOL_CHECKS = [
    ("KEYFEED.COM", 1, b"Usage: KEYFEED"),
    ("KEYFEED.COM E:\\NONE.KEY", 1, b"cannot read the script"),
    ("KEYFEED.COM E:\\PROBE.KEY", 0, b"script loaded"),
    ("KEYPROBE.COM", EXHAUSTED, b"1E61abcd"),
    # A second feeder over the used-up first one; its dumps go to its script's folder.
    ("KEYFEED.COM E:\\ENDS\\END.KEY", 0, b"script loaded"),
    ("ENDINT20.COM", 0, b""),
    ("END2100.COM", 0, b""),
    # The clock tool refuses a count of a day or more and a word that is no number.
    ("TICKS.COM 1800B0", 1, b"Usage: TICKS"),
    ("TICKS.COM 12G4", 1, b"Usage: TICKS"),
    ("TICKS.COM 123456789", 1, b"Usage: TICKS"),
    # An erase fault needs its error.
    ("DOSFAULT.COM E", 1, b"Usage: DOSFAULT"),
    # KEYFEED /U takes off the feeder loaded last, one at a time, and none
    # that a program loaded after it has taken INT 21h from.
    ("KEYFEED.COM /X", 1, b"Usage: KEYFEED"),
    ("KEYFEED.COM /U", 0, b"KEYFEED: unloaded\r\n"),
    ("KEYFEED.COM /U", 0, b"KEYFEED: unloaded\r\n"),
    ("KEYFEED.COM /U", 1, b"KEYFEED: not loaded\r\n"),
    (f"KEYFEED.COM E:\\{EMPTY_KEYS}", 0, b"script loaded"),
    ("DOSFAULT.COM R", 0, b"DOSFAULT: loaded"),
    ("KEYFEED.COM /U", 1, b"KEYFEED: not unloaded: its interrupts are taken over\r\n"),
]
PROBE_KEYS = "keyfeed-probe.keys"
# The top row at each dump: taken when the dump mark was met, inside DOS.
PROBE_DUMP_ROWS = ["ab  ", "abc ", "abc "]


def key_then_end(ending):
    """A .COM that reads a key through the BIOS, shows it at the cursor, and
    ends with the instructions ending."""
    return bytes([0xB4, 0x00, 0xCD, 0x16,                  # mov ah, 0; int 16h
                  0xB4, 0x0E, 0x31, 0xDB, 0xCD, 0x10]) + ending  # mov ah, 0Eh; xor bx, bx; int 10h


END_PROBES = {"ENDINT20.COM": key_then_end(bytes([0xCD, 0x20])),             # int 20h
              "END2100.COM": key_then_end(bytes([0xB4, 0x00, 0xCD, 0x21]))}  # mov ah, 0; int 21h
END_KEYS, END_KEYS_FOLDER = "keyfeed-end.keys", "ENDS"
# (the top left character, the cursor) at each dump: taken as each program
# ended, after it had shown its key.
END_DUMPS = [("x", (0, 1)), ("y", (0, 1)), ("y", (0, 1))]
