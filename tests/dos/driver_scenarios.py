"""The ZUV driver in DOSBox: real key presses through INT 09h (DOSBox in a
window on an X display of its own, keys typed by xdotool) into KEYLOG.COM,
which records what INT 16h gives; the whole system (ZUVKBD, ZUV, ZUVSTAT);
installing, reloading and unloading; bad layouts; the font read back from
the character generator.

Each check runs one DOSBox and gives its problems (empty when it passed) and
lines worth showing (the resident sizes)."""

import dataclasses
import functools
import pathlib
import shutil
import subprocess
import tempfile
import time
import zipfile

import machines
import scenarios
from expect import Expect
from screens import cp866

DEFAULT_LAYOUT = scenarios.DEFAULT_LAYOUT
ESCAPE = "Escape"
# Right Ctrl and Right Alt by their keycodes in the X server's keymap: named
# Control_R and Alt_R, xdotool would press Control_L and Alt_L with them.
RCTRL, RALT = "105", "108"
# The resident part's budget, in bytes, with and without the 8x16 font.
RESIDENT_WITH_FONT = 6 * 1024
RESIDENT_WITHOUT_FONT = 2 * 1024
PARAGRAPH = 16


@dataclasses.dataclass
class KeyCase:
    """Keys typed (xdotool names) and the keys INT 16h must give for them:
    (scan code, character). Each case starts and ends in the normal mode
    with Caps Lock off. lights: the Scroll Lock flag with each key, if checked."""
    name: str
    keys: tuple
    gives: list
    lights: str = ""


# The default layout: q gives q Q / й Й / ┌ ╔ and follows Caps Lock in both
# modes; [ gives [ { / х Х / [ { and follows it in the Russian mode only; 2
# gives 2 @ / 2 " / 2 @ and never follows it.
KEY_CASES = [
    KeyCase("normal mode, lower and upper case",
            ("q", "shift+q", "bracketleft", "shift+bracketleft", "a"),
            [(0x10, "q"), (0x10, "Q"), (0x1A, "["), (0x1A, "{"), (0x1E, "a")]),
    KeyCase("Russian mode, lower and upper case",
            (RCTRL, "q", "shift+q", "bracketleft", "shift+bracketleft", "grave", "2", "shift+2",
             RCTRL),
            [(0x10, "й"), (0x10, "Й"), (0x1A, "х"), (0x1A, "Х"), (0x29, "ё"), (0x03, "2"), (0x03, '"')]),
    KeyCase("frame mode, lower and upper case",
            (RALT, "q", "shift+q", "a", "shift+s", RALT),
            [(0x10, "┌"), (0x10, "╔"), (0x1E, "├"), (0x1F, "╬")]),
    KeyCase("Caps Lock in the normal mode: q follows it, [ does not",
            ("Caps_Lock", "q", "shift+q", "bracketleft", "shift+bracketleft", "Caps_Lock"),
            [(0x10, "Q"), (0x10, "q"), (0x1A, "["), (0x1A, "{")]),
    KeyCase("Caps Lock in the Russian mode: q and [ follow it, 2 does not",
            (RCTRL, "Caps_Lock", "q", "shift+q", "bracketleft", "2", "shift+2", "Caps_Lock",
             RCTRL),
            [(0x10, "Й"), (0x10, "й"), (0x1A, "Х"), (0x03, "2"), (0x03, '"')]),
    KeyCase("the frame mode has no Caps Lock",
            (RALT, "Caps_Lock", "q", "shift+q", "Caps_Lock", RALT),
            [(0x10, "┌"), (0x10, "╔")]),
    KeyCase("Right Alt leaves the frames for the mode it came from",
            (RCTRL, RALT, "q", RALT, "q", RCTRL, "q"),
            [(0x10, "┌"), (0x10, "й"), (0x10, "q")]),
    KeyCase("Right Ctrl in the frame mode switches the letters the frames come back to",
            (RALT, RCTRL, "q", RALT, "q", RCTRL),
            [(0x10, "┌"), (0x10, "й")]),
    KeyCase("Right Ctrl and Right Alt with another key switch nothing",
            (RCTRL + "+c", "q", RALT + "+x", "q", RCTRL + "+" + RALT, "q", "shift+" + RCTRL, "w"),
            [(0x2E, "\x03"), (0x10, "q"), (0x2D, "\x00"), (0x10, "q"), (0x10, "q"), (0x11, "w")]),
    KeyCase("Ctrl and Alt with a letter are unchanged in the Russian mode",
            (RCTRL, "ctrl+c", "alt+x", "ctrl+q", RCTRL + "+w", "alt+bracketleft", RCTRL),
            [(0x2E, "\x03"), (0x2D, "\x00"), (0x10, "\x11"), (0x11, "\x17"), (0x1A, "\x00")]),
    KeyCase("the keypad and the function keys are unchanged in the Russian mode",
            (RCTRL, "KP_Divide", "KP_Multiply", "KP_Subtract", "KP_Add", "KP_Enter", "F1", "F10",
             RCTRL),
            [(0xE0, "/"), (0x37, "*"), (0x4A, "-"), (0x4E, "+"), (0xE0, "\r"), (0x3B, "\x00"),
             (0x44, "\x00")]),
    KeyCase("the Scroll Lock light is on in the Russian mode only",
            ("q", RCTRL, "q", RALT, "q", RALT, RCTRL, "q"),
            [(0x10, "q"), (0x10, "й"), (0x10, "┌"), (0x10, "q")], lights="0100"),
]
SCROLL_LOCK = 0x10


def odd_layout():
    """The default layout's records in reverse order, w's record with the
    key cap q: it comes before q's own and wins, and w has no record."""
    records = [DEFAULT_LAYOUT[offset:offset + 10] for offset in range(9, 479, 10)]
    records = [b"q" + record[1:] if record[0] == ord("w") else record for record in reversed(records)]
    return DEFAULT_LAYOUT[:9] + b"".join(records)


ODD_LAYOUT = odd_layout()
ODD_LAYOUT_CASE = KeyCase("records in any order, the first of two for q, none for w",
                          ("q", "w", RCTRL, "q", "w", RCTRL),
                          [(0x10, "w"), (0x11, "w"), (0x10, "ц"), (0x11, "w")])


def probe_entries(data):
    """KEYLOG's file: (scan, character byte, shift flags) for each key."""
    return [(data[i + 1], data[i], data[i + 2]) for i in range(0, len(data) - len(data) % 3, 3)]


def check_key_case(case, data):
    entries = probe_entries(data) if data is not None else None
    if entries is None:
        return [f"{case.name}: KEYLOG wrote nothing"]
    want = [(scan, cp866(char)[0]) for scan, char in case.gives]
    got = [(scan, char) for scan, char, _ in entries]
    problems = []
    if got != want:
        problems.append(f"{case.name}: keys {show_keys(got)}, expected {show_keys(want)}")
    if case.lights:
        lights = "".join("1" if flags & SCROLL_LOCK else "0" for _, _, flags in entries)
        if lights != case.lights:
            problems.append(f"{case.name}: Scroll Lock {lights}, expected {case.lights}")
    return problems


def show_keys(keys):
    return " ".join(f"{scan:02X}:{bytes([char]).decode('cp866')!r}" for scan, char in keys)


# ---------------------------------------------------------------- running DOSBox
def output_line(command, number):
    """A batch line that runs command with its output in OUTn.TXT and its
    exact exit code in RCn.TXT."""
    return [f"{command} > E:\\OUT{number}.TXT", *machines.errorlevel_ladder(f"E:\\RC{number}.TXT")]


def ready_line(number):
    return f"ECHO ready> E:\\READY{number}.TXT"


@dataclasses.dataclass
class Run:
    io: dict                        # the files on E: at the end: name -> bytes
    work: dict                      # the files on C:
    problem: str = ""

    def result(self, number):
        """(exit code, standard output) of the command numbered number."""
        rc = self.io.get(f"RC{number}.TXT")
        return (int(rc.strip()) if rc else None), self.io.get(f"OUT{number}.TXT", b"")


def run_dos(name, builds, batch, phases=(), work_files=None, io_files=None, programs=(), extra=None,
            machine=None, keep=False):
    """Runs batch (lines) in DOSBox with C: holding work_files and E:
    io_files (path: bytes); programs (names) of the DOS build and extra
    programs (name: bytes) go on D: beside the tools.
    machine: DOSBox's machine type when not its default (svga_s3).
    With phases, DOSBox runs in a window on an X display of its own, and
    phase n's keys are typed once the batch has written READYn.TXT."""
    folders = machines.DosFolders.make(name, builds)
    server = None
    try:
        for path, data in (work_files or {}).items():
            (folders.work / path).parent.mkdir(parents=True, exist_ok=True)
            (folders.work / path).write_bytes(data)
        for path, data in (io_files or {}).items():
            (folders.io / path).write_bytes(data)
        for program in programs:
            shutil.copy(builds.com(program), folders.programs)
        for program, data in (extra or {}).items():
            (folders.programs / program).write_bytes(data)
        display = None
        if phases:
            server, display = machines.start_display()
        command, env = folders.dosbox(["@ECHO OFF", *batch], display)
        if machine is not None:
            config = folders.root / "dosbox.conf"
            config.write_text(f"[dosbox]\nmachine={machine}\n" + config.read_text())
        problem = ""
        with open(folders.root / "dosbox.log", "wb") as log:
            dosbox = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                                      stdin=subprocess.DEVNULL)
            for number, keys in enumerate(phases, 1):
                problem = machines.type_keys(folders.io / f"READY{number}.TXT", keys, display, dosbox)
                if problem:
                    problem = f"keys of phase {number}: {problem}"
                    break
            dosbox.wait()
        return Run(machines.files_in(folders.io), machines.files_in(folders.work), problem)
    finally:
        if server is not None:
            server.terminate()
            server.wait()
        if keep:
            print(f"kept {folders.root}")
        else:
            shutil.rmtree(folders.root, ignore_errors=True)


def expect_results(run, commands):
    """commands: (what was run, exit code, standard output) in the order of
    their numbers, from 1 on."""
    problems = []
    for number, (command, code, said) in enumerate(commands, 1):
        got_code, got_said = run.result(number)
        if (got_code, got_said) != (code, said):
            problems.append(f"{command}: exit code {got_code}, output {got_said!r}; expected {code} and {said!r}")
    return problems


# ---------------------------------------------------------------- the checks
UNLOAD_REFUSED = b"ZUV: not unloaded: a program loaded after ZUV has taken over its interrupts\r\n"


# The key cases need nothing from one another once ZUV is loaded: they are
# dealt over this many DOSBox windows, each on a display of its own, which
# type side by side.
TYPING_RUNS = 4


def typing_groups(cases, runs=TYPING_RUNS):
    """The cases dealt over runs groups with about as many keys each, every
    group in the table's order."""
    groups = [[] for _ in range(min(runs, len(cases)))]
    for number in sorted(range(len(cases)), key=lambda n: -len(cases[n].keys)):
        lightest = min(groups, key=lambda group: sum(len(cases[n].keys) for n in group))
        lightest.append(number)
    return [[cases[n] for n in sorted(group)] for group in groups]


LOADED = b"ZUV: loaded with the layout D:\\ZUV.KBD\r\n"


def typing(cases, name, builds, keep):
    """Cases of the table, one KEYLOG run each, in one DOSBox."""
    batch = ["D:\\ZUV.COM > E:\\DRIVER.TXT"]
    phases = []
    for number, case in enumerate(cases, 1):
        batch += [ready_line(number), f"D:\\KEYLOG.COM E:\\CASE{number}.BIN"]
        phases.append((*case.keys, ESCAPE))
    run = run_dos(name, builds, batch, phases, keep=keep)
    problems = [run.problem] if run.problem else []
    if run.io.get("DRIVER.TXT") != LOADED:
        problems.append(f"ZUV did not load: {run.io.get('DRIVER.TXT')!r}")
    for number, case in enumerate(cases, 1):
        problems += check_key_case(case, run.io.get(f"CASE{number}.BIN"))
    return problems, []


def typing_after_unload(builds, keep):
    """ZUV /U under another INT 09h program: refused, and the driver still
    types; then a reload with a layout of records in any order."""
    batch = ["D:\\ZUV.COM > E:\\DRIVER.TXT",
             "D:\\HOOK09.COM > NUL", *output_line("D:\\ZUV.COM /U", 1),
             ready_line(1), "D:\\KEYLOG.COM E:\\AFTER.BIN",
             *output_line("D:\\ZUV.COM E:\\ODD.KBD", 2),
             ready_line(2), "D:\\KEYLOG.COM E:\\ODD.BIN"]
    phases = [(RCTRL, "q", RCTRL, ESCAPE), ODD_LAYOUT_CASE.keys + (ESCAPE,)]
    run = run_dos("typing-unload", builds, batch, phases, io_files={"ODD.KBD": ODD_LAYOUT}, keep=keep)
    problems = [run.problem] if run.problem else []
    if run.io.get("DRIVER.TXT") != LOADED:
        problems.append(f"ZUV did not load: {run.io.get('DRIVER.TXT')!r}")
    problems += expect_results(run, [
        ("ZUV /U after HOOK09", 1, UNLOAD_REFUSED),
        ("ZUV ODD.KBD", 0, b"ZUV: already loaded; it types with the layout E:\\ODD.KBD\r\n")])
    problems += check_key_case(KeyCase("still typing after the refused /U", (), [(0x10, "й")]),
                               run.io.get("AFTER.BIN"))
    problems += check_key_case(ODD_LAYOUT_CASE, run.io.get("ODD.BIN"))
    return problems, []


def typing_checks():
    """A check for each group of the key cases: zuv-typing-1, -2, ..."""
    checks = {}
    for number, cases in enumerate(typing_groups(KEY_CASES), 1):
        checks[f"zuv-typing-{number}"] = functools.partial(typing, cases, f"typing-{number}")
    return checks


# ZUVKBD on real keys: down from ` to q, its panel, right to the Russian
# lower case, the picker; Right Ctrl, ] types ъ there, Right Ctrl; Enter picks
# it, Esc Esc and Enter save.
EDIT_KEYS = ("Down", "Return", "Right", "Right", "Right", "Return", RCTRL, "bracketright", RCTRL,
             "Return", ESCAPE, ESCAPE, "Return")
HARD_SIGN = "ъ".encode("cp866")[0]
# The record of "q" in the default layout.
Q_RECORD = 139
# The report of the whole run: the make codes counted (the arrows and Right
# Ctrl come after E0h and are not) are Enter 4, Esc 2 + 1, q 1 and ] 1; the
# rate (line 5) depends on how long the typing took and is not compared.
MARGIN = " " * 29
WHOLE_RUN_REPORT = [
    " " * 11 + "ZUV 3.05 Statistics  ■  (C) 2026 The ZUV Utilities Makers",
    "",
    " " * 29 + "Всего нажато клавиш: 9",
    "",
    None,
    "",
    MARGIN + "╔════════════╦═══════╗",
    MARGIN + "║ Enter      ║     4 ║",
    MARGIN + "╟────────────╫───────╢",
    MARGIN + "║ Esc        ║     3 ║",
    MARGIN + "╟────────────╫───────╢",
    MARGIN + "║ Q          ║     1 ║",
    MARGIN + "╟────────────╫───────╢",
    MARGIN + "║ ] }        ║     1 ║",
    MARGIN + "╚════════════╩═══════╝",
]


def whole_system(builds, keep):
    """ZUVKBD changes q's Russian letter and saves, ZUV reloads, q types
    the new letter, ZUVSTAT shows the presses."""
    batch = [*output_line("D:\\ZUV.COM", 1),
             ready_line(1), "D:\\ZUVKBD.COM",
             *output_line("D:\\ZUV.COM", 2),
             ready_line(2), "D:\\KEYLOG.COM E:\\TYPED.BIN",
             "D:\\KEYFEED.COM E:\\KEYS.BIN > NUL", "CLS", *output_line("D:\\ZUVSTAT.COM", 3)]
    run = run_dos("whole-system", builds, batch, [EDIT_KEYS, (RCTRL, "q", RCTRL, ESCAPE)],
                  work_files={"ZUV.KBD": DEFAULT_LAYOUT},
                  io_files={"KEYS.BIN": machines.compile_keys("zuvstat-one-look.keys")},
                  programs=("ZUVKBD", "ZUVSTAT"), keep=keep)
    problems = [run.problem] if run.problem else []
    problems += expect_results(run, [
        ("ZUV", 0, b"ZUV: loaded with the layout ZUV.KBD\r\n"),
        ("ZUV again", 0, b"ZUV: already loaded; it types with the layout ZUV.KBD\r\n")])
    edited = scenarios.with_record(DEFAULT_LAYOUT, Q_RECORD, plus4=HARD_SIGN)
    if run.work.get("ZUV.KBD") != edited:
        problems.append("ZUVKBD did not save q's Russian lower case as ъ")
    problems += check_key_case(KeyCase("q after the reload", (), [(0x10, "ъ")]), run.io.get("TYPED.BIN"))
    outcome = machines.Outcome("DOS", exit_code=run.result(3)[0], stdout=run.result(3)[1],
                               dumps=[run.io[name] for name in sorted(run.io) if name.startswith("DUMP")])
    expect = Expect(outcome)
    check_report(expect, WHOLE_RUN_REPORT)
    return problems + expect.problems, []


def check_report(e, lines):
    """ZUVSTAT's first page shows these lines (None: a line not compared),
    and Esc leaves a blank screen."""
    e.exit_code(0)
    e.stdout(scenarios.GREETING)
    shown = e.screens(2)
    if shown:
        for row, line in enumerate(lines):
            if line is not None:
                e.text(shown[0], 1, row, 0, line.ljust(80), scenarios.VIEW)
        scenarios.check_left_behind(e, shown[1], 2, scenarios.TOP_LEFT)


SHORT_LAYOUT = DEFAULT_LAYOUT[:478]
# A statistics block one byte short of the 180 that ZUVSTAT reads.
SHORT_BLOCK = bytes(179)
BAD_SIGNATURE = b"zuvkbd" + DEFAULT_LAYOUT[6:]
NOT_LOADED = b"ZUV: not loaded, nothing to unload\r\n"
USAGE = (b"ZUV, the keyboard driver for Russian letters and frame drawing\r\n"
         b"Usage: ZUV [FILE.KBD] [/N]   install, or give the loaded driver a new layout\r\n"
         b"       ZUV /U                unload\r\n"
         b"The layout: FILE.KBD, else ZUV.KBD here, else ZUV.KBD beside ZUV.COM.\r\n"
         b"/N leaves the screen font alone (else a CP866 font is loaded on EGA/VGA).\r\n"
         b"Right Ctrl alone: normal <-> Russian letters (Scroll Lock light on).\r\n"
         b"Right Alt alone: frame drawing on <-> off.\r\n")
# (command, exit code, output), run one after the other; for MEMFREE, the
# name of its number instead of the output: the numbers are compared among
# themselves.
MEMFREE = "D:\\MEMFREE.COM"
LIFE_COMMANDS = [
    ("D:\\ZUV.COM /?", 0, USAGE),
    ("D:\\ZUV.COM /X", 1, b"ZUV: bad command line (ZUV /? shows the usage)\r\n"),
    ("D:\\ZUV.COM /U", 1, NOT_LOADED),
    ("D:\\ZUV.COM E:\\NONE.KBD", 1, b"ZUV: cannot open the layout E:\\NONE.KBD; nothing loaded\r\n"),
    ("D:\\ZUV.COM E:\\SHORT.KBD", 1,
     b"ZUV: the layout is shorter than 479 bytes: E:\\SHORT.KBD; nothing loaded\r\n"),
    ("D:\\ZUV.COM E:\\BAD.KBD", 1,
     b"ZUV: not a layout (no ZUVKBD signature): E:\\BAD.KBD; nothing loaded\r\n"),
    ("D:\\ZUV.COM /F:E:\\NONE.BIN", 1, b"ZUV: cannot read the block file\r\n"),
    ("D:\\ZUV.COM /F:E:\\SHORT.BIN", 1, b"ZUV: cannot read the block file\r\n"),
    ("D:\\ZUVSTAT.COM", 0, scenarios.GREETING + b"ZUV not loaded\r\n"),
    (MEMFREE, 0, "before"),
    ("D:\\ZUV.COM", 0, b"ZUV: loaded with the layout D:\\ZUV.KBD\r\n"),
    (MEMFREE, 0, "with the font"),
    ("D:\\ZUV.COM E:\\OTHER.KBD", 0, b"ZUV: already loaded; it types with the layout E:\\OTHER.KBD\r\n"),
    ("D:\\ZUV.COM E:\\SHORT.KBD", 1,
     b"ZUV: the layout is shorter than 479 bytes: E:\\SHORT.KBD; nothing loaded\r\n"),
    ("D:\\ZUV.COM /N", 1, b"ZUV: already loaded: /N, /F and /A apply only when ZUV is installed\r\n"),
    (MEMFREE, 0, "after the reload"),
    ("D:\\ZUV.COM /U", 0, b"ZUV: unloaded\r\n"),
    (MEMFREE, 0, "after ZUV /U"),
    ("D:\\ZUV.COM /U", 1, NOT_LOADED),
    ("D:\\ZUVSTAT.COM", 0, scenarios.GREETING + b"ZUV not loaded\r\n"),
    ("D:\\ZUV.COM /N", 0, b"ZUV: loaded with the layout D:\\ZUV.KBD\r\n"),
    (MEMFREE, 0, "without the font"),
    ("D:\\ZUV.COM /U", 0, b"ZUV: unloaded\r\n"),
    (MEMFREE, 0, "after ZUV /N and ZUV /U"),
]
# (the free memory, the one it must equal)
SAME_FREE_MEMORY = [("after the reload", "with the font"), ("after ZUV /U", "before"),
                    ("after ZUV /N and ZUV /U", "before")]


def life_cycle(builds, keep):
    """Usage, bad layouts, install, reload, unload, the free memory DOS
    reports at each step, and the resident sizes. Each output is read back
    at once too: a redirected file that the resident part still holds open
    stays unwritten and takes a DOS file entry for good."""
    batch = ["C:"]
    for number, (command, _, _) in enumerate(LIFE_COMMANDS, 1):
        batch += output_line(command, number)
        batch.append(f"TYPE E:\\OUT{number}.TXT > E:\\SEEN{number}.TXT")
    run = run_dos("life-cycle", builds, batch,
                  io_files={"SHORT.KBD": SHORT_LAYOUT, "BAD.KBD": BAD_SIGNATURE, "OTHER.KBD": DEFAULT_LAYOUT,
                            "SHORT.BIN": SHORT_BLOCK},
                  programs=("ZUVSTAT",), keep=keep)
    problems = [run.problem] if run.problem else []
    free = {}
    for number, (command, code, said) in enumerate(LIFE_COMMANDS, 1):
        got_code, got_said = run.result(number)
        seen = run.io.get(f"SEEN{number}.TXT")
        if seen != got_said:
            problems.append(f"{command} ({number}): output read back at once {seen!r}, at the end {got_said!r}")
        if command == MEMFREE:
            try:
                free[said] = int(got_said.strip())
            except ValueError:
                problems.append(f"{command} ({number}): {got_said!r}")
        elif (got_code, got_said) != (code, said):
            problems.append(f"{command} ({number}): exit code {got_code}, output {got_said!r}; "
                            f"expected {code} and {said!r}")
    if problems:
        return problems, []
    for measured, expected in SAME_FREE_MEMORY:
        if free[measured] != free[expected]:
            problems.append(f"free memory {measured}: {free[measured]} paragraphs, "
                            f"expected {free[expected]} as {expected}")
    with_font = (free["before"] - free["with the font"]) * PARAGRAPH
    without_font = (free["before"] - free["without the font"]) * PARAGRAPH
    for size, budget, kind in ((with_font, RESIDENT_WITH_FONT, "with"), (without_font, RESIDENT_WITHOUT_FONT,
                                                                            "without")):
        if not 0 < size <= budget:
            problems.append(f"resident {kind} the font: {size} bytes, over the budget of {budget}")
    notes = [f"resident ZUV: {with_font} bytes with the font, {without_font} without (memory blocks included)"]
    return problems, notes


# The glyphs of 80h (А) and EFh (я) in the font that ZUV loads.
GLYPH_A = [
    "........", "........", "...#....", "..###...", ".##.##..", "##...##.", "##...##.", "#######.",
    "##...##.", "##...##.", "##...##.", "##...##.", "........", "........", "........", "........",
]
GLYPH_YA = [
    "........", "........", "........", "........", "........", ".######.", "##..##..", "##..##..",
    ".#####..", ".##.##..", ".##.##..", "##..###.", "........", "........", "........", "........",
]
GLYPH_BYTES = 16
SET_MODE_3 = bytes([0xB8, 0x03, 0x00, 0xCD, 0x10, 0xC3])    # mov ax, 3; int 10h; ret


def glyph_rows(font, code):
    return [format(row, "08b").replace("0", ".").replace("1", "#")
            for row in font[code * GLYPH_BYTES:(code + 1) * GLYPH_BYTES]]


def font(builds, keep):
    """The character generator read back, on DOSBox's VGA and on an EGA."""
    problems = []
    for machine, rows in (("VGA", 16), ("EGA", 14)):
        problems += [f"{machine}: {problem}" for problem in font_on(machine, rows, builds, keep)]
    return problems, []


def font_on(machine, rows, builds, keep):
    """The ROM font before, ours after installation and after a mode set,
    the ROM font again after /U, and untouched with /N: in the glyphs' top
    rows that the machine's text mode shows."""
    steps = [("FONT0.BIN", None), ("D:\\ZUV.COM > NUL", None), ("FONT1.BIN", "ours after installation"),
             ("D:\\MODE3.COM", None), ("FONT2.BIN", "ours after a mode set"),
             ("D:\\ZUV.COM /U > NUL", None), ("FONT3.BIN", "the ROM's after ZUV /U"),
             ("D:\\ZUV.COM /N > NUL", None), ("D:\\MODE3.COM", None),
             ("FONT4.BIN", "the ROM's after ZUV /N and a mode set")]
    batch = [f"D:\\FONTDUMP.COM E:\\{step}" if step.endswith(".BIN") else step for step, _ in steps]
    run = run_dos(f"font-{machine}", builds, batch, extra={"MODE3.COM": SET_MODE_3},
                  machine=None if machine == "VGA" else machine.lower(), keep=keep)
    problems = [run.problem] if run.problem else []
    rom = run.io.get("FONT0.BIN")
    if rom is None or len(rom) != 256 * GLYPH_BYTES:
        return problems + ["FONTDUMP gave no font before installation"]
    if glyph_rows(rom, 0x80)[:rows] == GLYPH_A[:rows]:
        problems.append("the ROM font already has Cyrillic letters: the check cannot tell fonts apart")
    for step, meaning in steps:
        if meaning is None:
            continue
        got = run.io.get(step)
        if got is None:
            problems.append(f"no font read back for {meaning}")
        elif meaning.startswith("ours"):
            for code, glyph in ((0x80, GLYPH_A), (0xEF, GLYPH_YA)):
                if glyph_rows(got, code)[:rows] != glyph[:rows]:
                    problems.append(f"glyph {code:02X}h {meaning}: {glyph_rows(got, code)[:rows]}")
        elif any(glyph_rows(got, code)[:rows] != glyph_rows(rom, code)[:rows] for code in range(256)):
            problems.append(f"the font is not {meaning}")
    return problems


DIST_FILES = ["APPINFO/", "APPINFO/ZUV.LSM", "BIN/", "BIN/ZUV.COM", "BIN/ZUVSTAT.COM", "BIN/ZUVKBD.COM",
              "BIN/ZUV.KBD", "DOC/", "DOC/ZUV/", "DOC/ZUV/README.TXT"]
README_FIRST_LINE = "ZUV: русские буквы и рамки на клавиатуре PC\r\n".encode("cp866")


def dist(builds, keep):
    """The DOS distribution: its files, the README in CP866 with CR LF, and
    the driver started from it as its README says."""
    with tempfile.TemporaryDirectory() as folder:
        package = pathlib.Path(folder) / "zuv-dos.zip"
        made = subprocess.run([str(machines.ROOT / "tools" / "make-dist"), str(builds.dos), str(package)],
                              capture_output=True, text=True)
        if made.returncode != 0:
            return [f"make-dist failed: {made.stderr.strip()}"], []
        with zipfile.ZipFile(package) as archive:
            names = archive.namelist()
            unpacked = {name: archive.read(name) for name in names if not name.endswith("/")}
    problems = []
    if sorted(names) != sorted(DIST_FILES):
        problems.append(f"the package holds {names}, expected {DIST_FILES}")
        return problems, []
    readme = unpacked["DOC/ZUV/README.TXT"]
    if not readme.startswith(README_FIRST_LINE) or readme.replace(b"\r\n", b"").count(b"\n"):
        problems.append(f"README.TXT is no CP866 text with CR LF: {readme[:60]!r}")
    lsm = unpacked["APPINFO/ZUV.LSM"]
    if not (lsm.startswith(b"Begin3\r\nTitle:          ZUV\r\n") and lsm.endswith(b"End\r\n")):
        problems.append(f"ZUV.LSM: {lsm[:40]!r} ... {lsm[-10:]!r}")
    if unpacked["BIN/ZUV.KBD"] != DEFAULT_LAYOUT or unpacked["BIN/ZUV.COM"] != builds.com("ZUV").read_bytes():
        problems.append("BIN holds another driver or layout than the build's")
    run = run_dos("dist", builds, ["C:", "CD \\BIN", *output_line("ZUV", 1), *output_line("ZUV /U", 2)],
                  work_files=unpacked, keep=keep)
    problems += expect_results(run, [("ZUV in C:\\BIN", 0, b"ZUV: loaded with the layout ZUV.KBD\r\n"),
                                     ("ZUV /U", 0, b"ZUV: unloaded\r\n")])
    return problems, []


CHECKS = {**typing_checks(), "zuv-typing-unload": typing_after_unload, "zuv-whole-system": whole_system,
          "zuv-life-cycle": life_cycle, "zuv-font": font, "zuv-dist": dist}


def run_check(name, builds, keep=False):
    """(problems, notes, seconds) of one check."""
    started = time.monotonic()
    try:
        problems, notes = CHECKS[name](builds, keep)
    except (OSError, subprocess.SubprocessError, RuntimeError) as error:
        problems, notes = [f"the run could not be made: {error}"], []
    return problems, notes, time.monotonic() - started
