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

import dosbox_x
import machines
import scenarios
from expect import Expect
from machines import output_line
from reports import WHOLE_RUN_REPORT
from screens import cp866

DEFAULT_LAYOUT = scenarios.DEFAULT_LAYOUT
ESCAPE = "Escape"
# Right Ctrl and Right Alt by their keycodes in the X server's keymap: named
# Control_R and Alt_R, xdotool would press Control_L and Alt_L with them.
RCTRL, RALT = "105", "108"
# The resident part's budget, in bytes: with the fonts of all three heights,
# with the 8x16 one alone, without a font.
RESIDENT_BUDGETS = {"all three fonts": 10752, "the 8x16 font": 6 * 1024, "no font": 2 * 1024}
# The documents that give those sizes to the user.
RESIDENT_DOCS = ("README.md", "dos_driver/dist/README.TXT")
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
    KeyCase("the last record of the layout (\\) in the Russian mode",
            (RCTRL, "backslash", "shift+backslash", RCTRL, "shift+backslash"),
            [(0x2B, "\\"), (0x2B, "/"), (0x2B, "|")]),
    KeyCase("the key that ends a pause is no key in the Russian mode either",
            (RCTRL, "Pause", "q", "w", RCTRL), [(0x11, "ц")]),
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
def ready_line(number, folder="E:\\"):
    return f"ECHO ready> {folder}READY{number}.TXT"


def keylog_lines(cases):
    """Batch lines that run KEYLOG into E:\\CASEn.BIN once for each case, and
    the keys typed for each (Esc ends KEYLOG)."""
    batch, phases = [], []
    for number, case in enumerate(cases, 1):
        batch += [ready_line(number), f"D:\\KEYLOG.COM E:\\CASE{number}.BIN"]
        phases.append((*case.keys, ESCAPE))
    return batch, phases


def keylog_problems(cases, files, check=None):
    """check (check_key_case) of each case on its CASEn.BIN in files."""
    check = check or check_key_case
    return [problem for number, case in enumerate(cases, 1) for problem in check(case, files.get(f"CASE{number}.BIN"))]


def loaded_problems(run):
    """Whether ZUV said it loaded into E:\\DRIVER.TXT."""
    return [] if run.io.get("DRIVER.TXT") == LOADED else [f"ZUV did not load: {run.io.get('DRIVER.TXT')!r}"]


@dataclasses.dataclass
class Run:
    io: dict                        # the files on E: at the end: name -> bytes
    work: dict                      # the files on C:
    problem: str = ""

    def result(self, number):
        """(exit code, standard output) of the command numbered number."""
        rc = self.io.get(f"RC{number}.TXT")
        return (int(rc.strip()) if rc else None), self.io.get(f"OUT{number}.TXT", b"")


# Words in an unmounted batch of run_dos that stand for the host folders of C: and E:.
HOST_WORK, HOST_IO = "<work>", "<io>"


def run_dos(name, builds, batch, phases=(), work_files=None, io_files=None, programs=(), extra=None,
            machine="svga_s3", keep=False, ready=None, runs=1, mounted=True, io_folders=()):
    """Runs batch (lines) in DOSBox with C: holding work_files and E:
    io_files (path: bytes, "SUB/NAME" in a folder); programs (names) of the
    DOS build and extra programs (name: bytes) go on D: beside the tools.
    machine: DOSBox's machine type.
    With phases, DOSBox runs in a window on an X display of its own, and
    phase n's keys are typed once the batch has written READYn.TXT on E:
    (ready: the files' paths there instead, one a phase). runs: the checks
    that share this DOSBox, for its time limit. Not mounted: the batch
    mounts C: and E: itself, HOST_WORK and HOST_IO in its lines standing
    for their folders (E:'s with io_folders in it)."""
    folders = machines.DosFolders.make(name, builds)
    folders.runs = runs
    server = None
    try:
        for path, data in (work_files or {}).items():
            (folders.work / path).parent.mkdir(parents=True, exist_ok=True)
            (folders.work / path).write_bytes(data)
        for path, data in (io_files or {}).items():
            (folders.io / path).parent.mkdir(parents=True, exist_ok=True)
            (folders.io / path).write_bytes(data)
        for program in programs:
            shutil.copy(builds.com(program), folders.programs)
        for program, data in (extra or {}).items():
            (folders.programs / program).write_bytes(data)
        for folder in io_folders:
            (folders.io / folder).mkdir()
        batch = [line.replace(HOST_WORK, str(folders.work)).replace(HOST_IO, str(folders.io)) for line in batch]
        display = None
        if phases:
            server, display = machines.start_display()
        command, env = folders.dosbox(["@ECHO OFF", *batch], display, machine=machine, mounted=mounted)
        problem = ""
        with open(folders.root / "dosbox.log", "wb") as log:
            dosbox = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                                      stdin=subprocess.DEVNULL)
            for number, keys in enumerate(phases, 1):
                problem = machines.type_keys(folders.io / (ready[number - 1] if ready else f"READY{number}.TXT"),
                                             keys, display, dosbox, folders.window_class())
                if problem:
                    problem = f"keys of phase {number}: {problem}"
                    dosbox.terminate()
                    break
            dosbox.wait()
        problem = problem or machines.ended_problem(dosbox.returncode, folders)
        io = folders.results()
        for folder in sorted(path for path in folders.io.iterdir() if path.is_dir()):
            io.update({f"{folder.name.upper()}/{name}": data for name, data in machines.files_in(folder).items()})
        if not problem and not io:
            problem = "DOSBox left no result file (timed out or the batch failed)"
        return Run(io, machines.files_in(folders.work), problem)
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
# dealt over this many checks (each a run of its own of a shared window, as
# in_one_window runs them).
TYPING_RUNS = 2


def typing_groups(cases, runs=TYPING_RUNS):
    """The cases dealt over runs groups with about as many keys each, every
    group in the table's order."""
    groups = [[] for _ in range(min(runs, len(cases)))]
    for number in sorted(range(len(cases)), key=lambda n: -len(cases[n].keys)):
        lightest = min(groups, key=lambda group: sum(len(cases[n].keys) for n in group))
        lightest.append(number)
    return [[cases[n] for n in sorted(group)] for group in groups]


LOADED = b"ZUV: loaded with the layout D:\\ZUV.KBD\r\n"


def typing(cases):
    """Cases of the table, one KEYLOG run each: a window plan."""
    batch, phases = keylog_lines(cases)
    return (["D:\\ZUV.COM > E:\\DRIVER.TXT", *batch], phases,
            lambda run: loaded_problems(run) + keylog_problems(cases, run.io))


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
    problems += loaded_problems(run)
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
        checks[f"zuv-typing-{number}"] = functools.partial(typing, cases)
    return checks


# Beside DOSBox's keyb gr (code page 858), loaded before or after ZUV, with a
# layout whose q gives w (ODD_LAYOUT): in the normal mode keyb's characters
# stay (´ and - after the dead key ´, y and z swapped with their scan codes,
# ö, §) and q, which keyb leaves alone, gives the layout's w; in the Russian
# mode each key gives the layout's letter by the key pressed: = that keyb
# held back as a dead key, one . for the two words keyb gives after it, я on
# z, ё on keyb's dead ^, and no accent of keyb's after them.
KEYB_CASES = [
    KeyCase("keyb's characters in the normal mode",
            ("equal", "slash", "z", "y", "semicolon", "shift+3", "q"),
            [(0x35, "\u00b4"), (0x35, "-"), (0x15, "y"), (0x2C, "z"), (0x27, "ö"), (0x04, "§"), (0x10, "w")]),
    KeyCase("the layout's letters by the key pressed in the Russian mode",
            (RCTRL, "equal", "slash", "z", "y", "semicolon", "shift+3", "grave", "e", RCTRL),
            [(0x0D, "="), (0x35, "."), (0x2C, "я"), (0x15, "н"), (0x27, "ж"), (0x04, "№"), (0x29, "ё"),
             (0x12, "у")]),
    KeyCase("in the Russian mode keyb's dead keys are plain keys: no accent after them",
            (RCTRL, "equal", "space", "grave", "Return", "grave", "BackSpace", "grave", "shift+e", RCTRL),
            [(0x0D, "="), (0x39, " "), (0x29, "ё"), (0x1C, "\r"), (0x29, "ё"), (0x0E, "\b"), (0x29, "ё"),
             (0x12, "У")]),
    KeyCase("each word that comes in is translated: q after keyb's dead key",
            ("equal", "q"), [(0x10, "\u00b4"), (0x10, "w")]),
]
KEYB_CODE_PAGE = "cp858"


def check_keyb_case(case, data):
    """As check_key_case, the normal mode's characters in keyb's code page."""
    entries = probe_entries(data) if data is not None else None
    if entries is None:
        return [f"{case.name}: KEYLOG wrote nothing"]
    russian = case.keys[0] == RCTRL
    want = [(scan, (cp866(char) if russian else char.encode(KEYB_CODE_PAGE))[0]) for scan, char in case.gives]
    got = [(scan, char) for scan, char, _ in entries]
    if got != want:
        return [f"{case.name}: keys {' '.join(f'{s:02X}:{c:02X}' for s, c in got)}, "
                f"expected {' '.join(f'{s:02X}:{c:02X}' for s, c in want)}"]
    return []


KEYB_ORDERS = {"after": ["D:\\ZUV.COM E:\\ODD.KBD > NUL", "KEYB GR > NUL"],
               "before": ["KEYB GR > NUL", "D:\\ZUV.COM E:\\ODD.KBD > NUL"]}


def keyb(order):
    """keyb gr loaded before or after ZUV: the same characters either way."""
    def check(builds, keep):
        batch, phases = keylog_lines(KEYB_CASES)
        run = run_dos(f"keyb-{order}", builds, KEYB_ORDERS[order] + batch, phases,
                      io_files={"ODD.KBD": ODD_LAYOUT}, keep=keep)
        problems = [run.problem] if run.problem else []
        return problems + keylog_problems(KEYB_CASES, run.io, check_keyb_case), []
    return check


# ZUV /S: Ctrl+Left Shift and Alt+Left Shift switch, Right Ctrl and Right Alt
# are plain keys; a pair used with another key switches nothing.
LCTRL, LSHIFT, LALT = "37", "50", "64"
SHIFT_SWITCH_CASES = [
    KeyCase("Ctrl+Left Shift switches the letters, Alt+Left Shift the frames",
            (LCTRL + "+" + LSHIFT, "q", LALT + "+" + LSHIFT, "q", LALT + "+" + LSHIFT, "q",
             LSHIFT + "+" + LCTRL, "q"),
            [(0x10, "й"), (0x10, "┌"), (0x10, "й"), (0x10, "q")], lights="1010"),
    KeyCase("Right Ctrl and Right Alt alone switch nothing, nor a pair with another key",
            (RCTRL, "q", RALT, "q", LCTRL + "+" + LSHIFT + "+q", "q", "shift+a"),
            [(0x10, "q"), (0x10, "q"), (0x10, "\x11"), (0x10, "q"), (0x1E, "A")]),
]


def shift_switches():
    batch, phases = keylog_lines(SHIFT_SWITCH_CASES)
    return ["D:\\ZUV.COM /S > NUL", *batch], phases, lambda run: keylog_problems(SHIFT_SWITCH_CASES, run.io)


# The keys pressed for the counters, and the counts the block must then hold
# (every other counter 0): F12 is the last counted; Pause's codes (E1h 1Dh
# 45h E1h 9Dh C5h) are neither a Ctrl nor a Num Lock; q ends the pause.
COUNTED_KEYS = ("F12", "Pause", "q", "F11", "F12", "Return")
COUNTS = {0x58: 2, 0x57: 1, 0x10: 1, 0x1C: 1}


def counting():
    batch = ["D:\\ZUV.COM > NUL", ready_line(1), "D:\\KEYWAIT.COM", "D:\\BLKDUMP.COM E:\\BLOCK.BIN"]
    return batch, [COUNTED_KEYS], counted_problems


def counted_problems(run):
    block = run.io.get("BLOCK.BIN")
    if block is None or len(block) != 180:
        return [f"BLKDUMP gave no block: {block!r}"]
    counts = block_counts(block)
    return [] if counts == COUNTS else [f"counted {show_counts(counts)}, expected {show_counts(COUNTS)}"]


def block_counts(block):
    """The statistics block's nonzero press counters, by scan code."""
    return {scan: block[2 * scan + 3] for scan in range(1, 89) if block[2 * scan + 3]}


def show_counts(counts):
    return " ".join(f"{scan:02X}h:{count}" for scan, count in sorted(counts.items()))


# ZUVKBD on real keys: down from ` to q, its panel, right to the Russian
# lower case, the picker; Right Ctrl, h types р (E0h) there, Right Ctrl;
# Enter picks it, Esc Esc and Enter save.
EDIT_KEYS = ("Down", "Return", "Right", "Right", "Right", "Return", RCTRL, "h", RCTRL,
             "Return", ESCAPE, ESCAPE, "Return")
PICKED = "р"
# The record of "q" in the default layout.
Q_RECORD = 139
# The report of the whole run (reports' whole-run): the make codes counted
# (the arrows and Right Ctrl come after E0h and are not) are Enter 4, Esc
# 2 + 1, q 1 and h 1.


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
    edited = scenarios.with_record(DEFAULT_LAYOUT, Q_RECORD, plus4=cp866(PICKED)[0])
    if run.work.get("ZUV.KBD") != edited:
        problems.append(f"ZUVKBD did not save q's Russian lower case as {PICKED}")
    # E0h comes with scan code 0.
    problems += check_key_case(KeyCase("q after the reload", (), [(0x00, PICKED)]), run.io.get("TYPED.BIN"))
    outcome = machines.Outcome("DOS", exit_code=run.result(3)[0], stdout=run.result(3)[1],
                               dumps=machines.dumps_in(run.io))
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
         b"Usage: ZUV [FILE.KBD] [/N | /H:8,14,16] [/S]   install, or give the loaded\r\n"
         b"                                               driver a new layout\r\n"
         b"       ZUV /U                                  unload\r\n"
         b"The layout: FILE.KBD, else ZUV.KBD here, else ZUV.KBD beside ZUV.COM.\r\n"
         b"On EGA/VGA a CP866 font is kept for 8, 14 and 16-line characters;\r\n"
         b"/H keeps only the heights named, /N none (the screen font is left alone).\r\n"
         b"Right Ctrl alone: normal <-> Russian letters (Scroll Lock light on).\r\n"
         b"Right Alt alone: frame drawing on <-> off.\r\n"
         b"/S (keyboards without them): Ctrl+Left Shift and Alt+Left Shift instead.\r\n")
BAD_COMMAND_LINE = b"ZUV: bad command line (ZUV /? shows the usage)\r\n"
# (command, exit code, output), run one after the other; for MEMFREE, the
# name of its number instead of the output: the numbers are compared among
# themselves; so are the Ctrl+Break vector's before and after installing,
# which ZUV takes over only while it installs.
MEMFREE = "D:\\MEMFREE.COM"
BREAK_VECTOR = "D:\\VECTOR.COM 1B"
LIFE_COMMANDS = [
    ("D:\\ZUV.COM /?", 0, USAGE),
    ("D:\\ZUV.COM /X", 1, BAD_COMMAND_LINE),
    ("D:\\ZUV.COM /H:12", 1, BAD_COMMAND_LINE),
    ("D:\\ZUV.COM /H:16,", 1, BAD_COMMAND_LINE),
    ("D:\\ZUV.COM /N /H:16", 1, BAD_COMMAND_LINE),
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
    (BREAK_VECTOR, 0, "before"),
    ("D:\\ZUV.COM", 0, LOADED),
    (MEMFREE, 0, "all three fonts"),
    (BREAK_VECTOR, 0, "after"),
    ("D:\\ZUV.COM E:\\OTHER.KBD", 0, b"ZUV: already loaded; it types with the layout E:\\OTHER.KBD\r\n"),
    ("D:\\ZUV.COM E:\\SHORT.KBD", 1,
     b"ZUV: the layout is shorter than 479 bytes: E:\\SHORT.KBD; nothing loaded\r\n"),
    ("D:\\ZUV.COM /N", 1, b"ZUV: already loaded: /N, /H, /S, /F and /A apply only when ZUV is installed\r\n"),
    (MEMFREE, 0, "after the reload"),
    ("D:\\ZUV.COM /U", 0, b"ZUV: unloaded\r\n"),
    (MEMFREE, 0, "after ZUV /U"),
    ("D:\\ZUV.COM /U", 1, NOT_LOADED),
    ("D:\\ZUVSTAT.COM", 0, scenarios.GREETING + b"ZUV not loaded\r\n"),
    ("D:\\ZUV.COM /H:16", 0, LOADED),
    (MEMFREE, 0, "the 8x16 font"),
    ("D:\\ZUV.COM /U", 0, b"ZUV: unloaded\r\n"),
    ("D:\\ZUV.COM /N", 0, LOADED),
    (MEMFREE, 0, "no font"),
    ("D:\\ZUV.COM /U", 0, b"ZUV: unloaded\r\n"),
    (MEMFREE, 0, "after ZUV /N and ZUV /U"),
    # A program that takes INT 10h after ZUV: /U refuses, ZUV stays.
    ("D:\\ZUV.COM /N", 0, LOADED),
    ("D:\\HOOK10.COM", 0, b"HOOK10: INT 10h taken\r\n"),
    ("D:\\ZUV.COM /U", 1, UNLOAD_REFUSED),
    ("D:\\ZUV.COM E:\\OTHER.KBD", 0, b"ZUV: already loaded; it types with the layout E:\\OTHER.KBD\r\n"),
]
# (the free memory, the one it must equal)
SAME_FREE_MEMORY = [("after the reload", "all three fonts"), ("after ZUV /U", "before"),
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
    free, vectors = {}, {}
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
        elif command == BREAK_VECTOR:
            vectors[said] = got_said
        elif (got_code, got_said) != (code, said):
            problems.append(f"{command} ({number}): exit code {got_code}, output {got_said!r}; "
                            f"expected {code} and {said!r}")
    if problems:
        return problems, []
    if vectors["after"] != vectors["before"]:
        problems.append(f"INT 1Bh after ZUV installed: {vectors['after']!r}, before {vectors['before']!r}")
    for measured, expected in SAME_FREE_MEMORY:
        if free[measured] != free[expected]:
            problems.append(f"free memory {measured}: {free[measured]} paragraphs, "
                            f"expected {free[expected]} as {expected}")
    sizes = {kind: (free["before"] - free[kind]) * PARAGRAPH for kind in RESIDENT_BUDGETS}
    for kind, budget in RESIDENT_BUDGETS.items():
        if not 0 < sizes[kind] <= budget:
            problems.append(f"resident with {kind}: {sizes[kind]} bytes, over the budget of {budget}")
    notes = ["resident ZUV: " + ", ".join(f"{sizes[kind]} bytes with {kind}" for kind in RESIDENT_BUDGETS)
             + " (memory blocks included)"]
    for doc in RESIDENT_DOCS:
        text = (machines.ROOT / doc).read_text(encoding="utf-8")
        stale = [kind for kind in RESIDENT_BUDGETS if f" {sizes[kind]} " not in text]
        if stale:
            problems.append(f"{doc} does not give the resident size measured with {', '.join(stale)}")
    return problems, notes


# The glyphs of 80h (А) and EFh (я) in the fonts that ZUV loads, by height.
GLYPHS = {
    8: {0x80: ["....###.", "..##.##.", "##...##.", "#######.", "##...##.", "##...##.", "##...##.", "........"],
        0xEF: ["........", "........", ".######.", "##...##.", ".######.", "..##.##.", "###..##.", "........"]},
    14: {0x80: ["........", "........", "........", "...####.", "..##.##.", ".##..##.", "##...##.", "##...##.",
                "#######.", "##...##.", "##...##.", "##...##.", "........", "........"],
         0xEF: ["........", "........", "........", "........", "........", "........", ".######.", "##...##.",
                ".######.", "..##.##.", "###..##.", "##...##.", "........", "........"]},
    16: {0x80: ["........", "........", "...#....", "..###...", ".##.##..", "##...##.", "##...##.", "#######.",
                "##...##.", "##...##.", "##...##.", "##...##.", "........", "........", "........", "........"],
         0xEF: ["........", "........", "........", "........", "........", ".######.", "##..##..", "##..##..",
                ".#####..", ".##.##..", ".##.##..", "##..###.", "........", "........", "........", "........"]},
}
# The codes ZUV loads: where CP866 differs from the ROM's CP437.
LOADED_CODES = set(range(0x80, 0xB0)) | set(range(0xE0, 0x100))
GLYPH_BYTES = 16                    # as FONTDUMP writes each glyph
RETURN = bytes([0xC3])


def int10(ax, bl=0):
    """A program that calls INT 10h with AX and BL, then returns."""
    return bytes([0xB8, ax & 0xFF, ax >> 8, 0xB3, bl, 0xCD, 0x10]) + RETURN


# The calls that (re)load the ROM font, with the rows a character then has.
MODE_SET = ("MODE3", int10(0x0003), None)   # the rows of the machine's text mode
ROM_FONT_CALLS = {
    "VGA": [MODE_SET, ("F1111", int10(0x1111), 14), ("F1112", int10(0x1112), 8), ("F1114", int10(0x1114), 16),
            ("F1101", int10(0x1101), 14), ("F1102", int10(0x1102), 8), ("F1104", int10(0x1104), 16)],
    # An EGA has no 8x16: after AX=1114h it keeps the 8 lines of AX=1112h.
    "EGA": [MODE_SET, ("F1111", int10(0x1111), 14), ("F1112", int10(0x1112), 8), ("F1114", int10(0x1114), 8),
            ("F1101", int10(0x1101), 14), ("F1102", int10(0x1102), 8)],
}
TEXT_ROWS = {"VGA": 16, "EGA": 14}
FONT_MACHINES = {"VGA": "svga_s3", "EGA": "ega"}


def glyph_rows(font, code, rows):
    return [format(row, "08b").replace("0", ".").replace("1", "#")
            for row in font[code * GLYPH_BYTES:code * GLYPH_BYTES + rows]]


def font(builds, keep):
    """The character generator read back, on DOSBox's VGA and on an EGA."""
    problems = []
    for machine in ROM_FONT_CALLS:
        problems += [f"{machine}: {problem}" for problem in font_on(machine, builds, keep)]
    return problems, []


def font_on(machine, builds, keep):
    """After each ROM font load and mode set: the ROM's font before ZUV; ours
    at the height of the call with ZUV, in the codes it loads, the ROM's in
    the others; the 16-line font for 14 lines and the ROM's 8x8 with /H:16;
    the ROM's again after /U, and untouched with /N."""
    calls = ROM_FONT_CALLS[machine]
    text_rows = TEXT_ROWS[machine]
    dump = "D:\\FONTDUMP.COM E:\\{}.BIN".format
    batch = []
    for name, _, _ in calls:
        batch += [f"D:\\{name}.COM", dump(f"R{name[1:]}")]
    batch += ["D:\\MODE3.COM", "D:\\ZUV.COM > NUL", dump("INSTALL")]
    for name, _, _ in calls:
        batch += [f"D:\\{name}.COM", dump(f"Z{name[1:]}")]
    batch += ["D:\\MODE3.COM", "D:\\ZUV.COM /U > NUL", dump("UNLOADED"),
              "D:\\ZUV.COM /H:16 > NUL", "D:\\F1111.COM", dump("H16F1111"), "D:\\F1112.COM", dump("H16F1112"),
              "D:\\MODE3.COM", "D:\\ZUV.COM /U > NUL", "D:\\ZUV.COM /N > NUL", "D:\\MODE3.COM", dump("KEPT")]
    run = run_dos(f"font-{machine}", builds, batch, extra={f"{name}.COM": code for name, code, _ in calls},
                  machine=FONT_MACHINES[machine], keep=keep)
    problems = [run.problem] if run.problem else []
    fonts = {name[:-4]: data for name, data in run.io.items() if name.endswith(".BIN")}
    if any(len(data) != 256 * GLYPH_BYTES for data in fonts.values()) or len(fonts) != 2 * len(calls) + 5:
        return problems + [f"FONTDUMP gave no font at some step: {sorted(fonts)}"]
    rom = {name: fonts["R" + name[1:]] for name, _, _ in calls}
    for name, _, rows in calls:
        if glyph_rows(rom[name], 0x80, rows or text_rows) == GLYPHS[rows or text_rows][0x80]:
            problems.append(f"the ROM font after {name} has Cyrillic letters: the check cannot tell fonts apart")
    steps = [("INSTALL", "MODE3", text_rows)] + [("Z" + name[1:], name, rows) for name, _, rows in calls]
    steps += [("H16F1111", "F1111", 14)]
    for step, call, rows in steps:
        rows = rows or text_rows
        got, want = fonts[step], rom[call]
        for code in (0x80, 0xEF):
            shown = GLYPHS[max(rows, 16) if step.startswith("H16") else rows][code][:rows]
            if glyph_rows(got, code, rows) != shown:
                problems.append(f"{step}: glyph {code:02X}h {glyph_rows(got, code, rows)}, expected {shown}")
        others = [code for code in range(256) if code not in LOADED_CODES
                  and glyph_rows(got, code, rows) != glyph_rows(want, code, rows)]
        if others:
            problems.append(f"{step}: the ROM's glyphs changed at {' '.join(f'{c:02X}h' for c in others[:8])}")
    for step, call, rows, meaning in (("UNLOADED", "MODE3", text_rows, "after ZUV /U"),
                                      ("H16F1112", "F1112", 8, "of 8 lines with /H:16"),
                                      ("KEPT", "MODE3", text_rows, "after ZUV /N and a mode set")):
        if any(glyph_rows(fonts[step], code, rows) != glyph_rows(rom[call], code, rows) for code in range(256)):
            problems.append(f"the font {meaning} is not the ROM's")
    return problems


# ---------------------------------------------------------------- every character through every reader
# The readers of READKEYS.COM: INT 16h AH=00h, 01h (peeked, then taken), 10h,
# 11h; INT 21h AH=01h, 06h, 07h, 08h (a byte a line), 0Ah (one line).
BIOS_READERS = ("1600", "1601", "1610", "1611")
DOS_READERS = ("2101", "2106", "2107", "2108")
LINE_READER = "210A"
READERS = BIOS_READERS + DOS_READERS + (LINE_READER,)
# The table layout: each key's cap, its xdotool name, and the words INT 16h
# must give for its six characters (normal, Russian and frame mode, lower
# and upper case), scan code first. Together they are every code from 20h to
# FFh (E0h-F9h twice). A character comes with its key's scan code, but E0h
# and F0h come with 0, as Alt and the keypad give them: with a scan code
# every BIOS takes them for a gray key's and an extended key's word.
TABLE_KEYS = r"""
`  grave        2920 2921 2922 2923 2924 2925
1  1            0226 0227 0228 0229 022A 022B
2  2            032C 032D 032E 032F 0330 0331
3  3            0432 0433 0434 0435 0436 0437
4  4            0538 0539 053A 053B 053C 053D
5  5            063E 063F 0640 0641 0642 0643
6  6            0744 0745 0746 0747 0748 0749
7  7            084A 084B 084C 084D 084E 084F
8  8            0950 0951 0952 0953 0954 0955
9  9            0A56 0A57 0A58 0A59 0A5A 0A5B
0  0            0B5C 0B5D 0B5E 0B5F 0B60 0B61
-  minus        0C62 0C63 0C64 0C65 0C66 0C67
=  equal        0D68 0D69 0D6A 0D6B 0D6C 0D6D
q  q            106E 106F 1070 1071 1072 1073
w  w            1174 1175 1176 1177 1178 1179
e  e            127A 127B 127C 127D 127E 127F
r  r            1380 1381 1382 1383 1384 1385
t  t            1486 1487 1488 1489 148A 148B
y  y            158C 158D 158E 158F 1590 1591
u  u            1692 1693 1694 1695 1696 1697
i  i            1798 1799 179A 179B 179C 179D
o  o            189E 189F 18A0 18A1 18A2 18A3
p  p            19A4 19A5 19A6 19A7 19A8 19A9
[  bracketleft  1AAA 1AAB 1AAC 1AAD 1AAE 1AAF
]  bracketright 1BB0 1BB1 1BB2 1BB3 1BB4 1BB5
a  a            1EB6 1EB7 1EB8 1EB9 1EBA 1EBB
s  s            1FBC 1FBD 1FBE 1FBF 1FC0 1FC1
d  d            20C2 20C3 20C4 20C5 20C6 20C7
f  f            21C8 21C9 21CA 21CB 21CC 21CD
g  g            22CE 22CF 22D0 22D1 22D2 22D3
h  h            23D4 23D5 23D6 23D7 23D8 23D9
j  j            24DA 24DB 24DC 24DD 24DE 24DF
k  k            00E0 25E1 25E2 25E3 25E4 25E5
l  l            26E6 26E7 26E8 26E9 26EA 26EB
;  semicolon    27EC 27ED 27EE 27EF 00F0 27F1
'  apostrophe   28F2 28F3 28F4 28F5 28F6 28F7
z  z            2CF8 2CF9 2CFA 2CFB 2CFC 2CFD
x  x            2DFE 2DFF 00E0 2DE1 2DE2 2DE3
c  c            2EE4 2EE5 2EE6 2EE7 2EE8 2EE9
v  v            2FEA 2FEB 2FEC 2FED 2FEE 2FEF
b  b            00F0 30F1 30F2 30F3 30F4 30F5
n  n            31F6 31F7 31F8 31F9 31FA 31FB
m  m            32FC 32FD 32FE 32FF 00E0 32E1
,  comma        33E2 33E3 33E4 33E5 33E6 33E7
.  period       34E8 34E9 34EA 34EB 34EC 34ED
/  slash        35EE 35EF 00F0 35F1 35F2 35F3
\  backslash    2BF4 2BF5 2BF6 2BF7 2BF8 2BF9
"""


def table_rows():
    """(cap, key name, words) of each line of TABLE_KEYS."""
    rows = []
    for line in TABLE_KEYS.strip("\n").splitlines():
        cap, name, *words = line.split()
        rows.append((cap, name, [int(word, 16) for word in words]))
    return rows


TABLE_ROWS = table_rows()
TABLE_LAYOUT = DEFAULT_LAYOUT[:9] + b"".join(
    bytes([ord(cap), 0, *(word & 0xFF for word in words), 0, 0]) for cap, _, words in TABLE_ROWS)
# The keys typed in each mode (switched on and off around them), and the
# record bytes of their characters: lower, then upper case, key by key.
TABLE_MODES = [((), ()), ((RCTRL,), (RCTRL,)), ((RALT,), (RALT,))]


def table_phase(mode):
    """The keys typed for one mode of the table, and the words they give."""
    on, off = TABLE_MODES[mode]
    keys, words = list(on), []
    for _, name, row in TABLE_ROWS:
        keys += [name, "shift+" + name]
        words += row[2 * mode:2 * mode + 2]
    return tuple(keys + list(off)), words


# р and Ё (and Р, ё) of the default layout in the Russian mode, with Shift
# and Caps Lock, and the words INT 16h must give for them.
RU_KEYS = (RCTRL, "h", "shift+h", "grave", "shift+grave", "Caps_Lock", "h", "shift+h", "grave", "shift+grave",
           "Caps_Lock", RCTRL)
RU_WORDS = [0x00E0, 0x2390, 0x29F1, 0x00F0, 0x2390, 0x00E0, 0x00F0, 0x29F1]


def reader_lines(reader, words):
    """What READKEYS writes with that reader for keys that give words."""
    if reader in BIOS_READERS:
        return [f"{word:04X}" for word in words]
    if reader in DOS_READERS:
        return [f"{word & 0xFF:02X}" for word in words]
    return [" ".join(f"{word & 0xFF:02X}" for word in words)]


def reader_plan(reader, programs, io):
    """One reader's run: the table layout's characters, each mode in one
    READKEYS run, then р and Ё of the default layout. (batch, the keys of
    each run by xdotool's names, {file: the lines READKEYS must write in
    it}); ZUV, READKEYS and ZUV.KBD are in the folder programs, TABLE.KBD
    and what the batch writes in io."""
    runs = [table_phase(mode) for mode in range(len(TABLE_MODES))] + [(RU_KEYS, RU_WORDS)]
    names = [f"TABLE{number}.TXT" for number in range(1, len(TABLE_MODES) + 1)] + ["RU.TXT"]
    batch, phases, expected = [f"{programs}ZUV.COM {io}TABLE.KBD > {io}DRIVER.TXT"], [], {}
    for number, ((keys, words), name) in enumerate(zip(runs, names), 1):
        if name == "RU.TXT":
            batch.append(f"{programs}ZUV.COM {programs}ZUV.KBD > NUL")
        count = len(words) + (reader == LINE_READER)
        batch += [ready_line(number, io), f"{programs}READKEYS.COM {reader} {count} {io}{name}"]
        phases.append(keys + ("Return",) if reader == LINE_READER else keys)
        expected[name] = reader_lines(reader, words)
    return batch, phases, expected


def reader_problems(reader, expected, files, io):
    """What the files READKEYS wrote (name: bytes) got wrong of expected."""
    said = files.get("DRIVER.TXT")
    problems = [] if said == f"ZUV: loaded with the layout {io}TABLE.KBD\r\n".encode() else \
        [f"ZUV did not load: {said!r}"]
    for name, lines in expected.items():
        got = files.get(name)
        if got is None:
            problems.append(f"{reader}: READKEYS wrote no {name} (keys lost)")
            continue
        got = got.decode("ascii", errors="replace").split("\r\n")[:-1]
        wrong = [f"{want} as {have}" for want, have in zip(lines, got) if want != have]
        if wrong or len(got) != len(lines):
            problems.append(f"{reader} {name}: {len(wrong)} wrong of {len(lines)}: {', '.join(wrong[:12])}"
                            + ("" if len(got) == len(lines) else f"; {len(got)} lines, expected {len(lines)}"))
    return problems


# The readers share machines, this many to a DOSBox window and to a
# DOSBox-X (a machine of its own costs more than a reader's run on
# DOSBox-X): each reader runs as it would alone, in a folder of its own on
# the machine, and ZUV /U ends its run; the next reader must then find the
# interrupt vectors and the free memory that the first found.
READERS_SHARING = {"DOSBox": 3, "DOSBox-X": 3}
UNLOADED = b"ZUV: unloaded\r\n"
# The key typed after a reader's last (Right Ctrl, back to the normal mode),
# which KEYWAIT waits for: ZUV /U must not come before those are in.
ALL_TYPED_KEY = ("Return",)


def reader_folder(reader):
    return f"R{reader}"


def sharing_problems(names, places, number, files, machine):
    """How the run numbered number (from 0) of runs that share a machine
    (names, each with files in a folder of places) does not find it as the
    first did; files: the machine's, by path. With UNLOAD.TXT in the folder
    of the one before, ZUV /U must have said it unloaded."""
    before, first, now = (machines.in_folder(files, places[n]) for n in (number - 1, 0, number))
    said = before.get("UNLOAD.TXT", UNLOADED)
    if said != UNLOADED:
        return [f"ZUV /U after {names[number - 1]}, run before it on this {machine}, said {said!r}"]
    vectors = first.get("VECTORS.BIN")
    if vectors is None or len(vectors) != 1024 or now.get("VECTORS.BIN") != vectors:
        return [f"after {names[number - 1]} on this {machine} the interrupt vectors differ from the first run's"]
    if now.get("FREE.TXT") is None or now.get("FREE.TXT") != first.get("FREE.TXT"):
        return [f"after {names[number - 1]} on this {machine} DOS has {now.get('FREE.TXT')!r} paragraphs free, "
                f"the first run {first.get('FREE.TXT')!r}"]
    return []


def readers_on_dosbox(readers, builds, keep):
    """The table and р and Ё through each of readers, one after the other in
    one DOSBox window; (problems, notes) of each."""
    batch, phases, ready, expected = [], [], [], {}
    for number, reader in enumerate(readers, 1):
        folder = reader_folder(reader)
        io = f"E:\\{folder}\\"
        lines, keys, expected[reader] = reader_plan(reader, "D:\\", io)
        batch += [f"D:\\VECTORS.COM > {io}VECTORS.BIN", f"D:\\MEMFREE.COM > {io}FREE.TXT", *lines]
        if number < len(readers):
            keys.append(ALL_TYPED_KEY)
            batch += [ready_line(len(keys), io), "D:\\KEYWAIT.COM", f"D:\\ZUV.COM /U > {io}UNLOAD.TXT"]
        phases += keys
        ready += [f"{folder}/READY{n}.TXT" for n in range(1, len(keys) + 1)]
    run = run_dos("readers-" + "-".join(readers), builds, batch, phases,
                  io_files={f"{reader_folder(reader)}/TABLE.KBD": TABLE_LAYOUT for reader in readers},
                  extra={"VECTORS.COM": machines.VECTORS_PROGRAM}, keep=keep, ready=ready, runs=len(readers))
    results = []
    for number, reader in enumerate(readers):
        problems = [run.problem] if run.problem else []
        if number:
            problems += sharing_problems(readers, [reader_folder(r) for r in readers], number, run.io, "DOSBox")
        got = machines.in_folder(run.io, reader_folder(reader))
        results.append((problems + reader_problems(reader, expected[reader], got, f"E:\\{reader_folder(reader)}\\"),
                        []))
    return results


# Keys by xdotool's names as DOSBox-X's runner names them ("shift+h" a chord).
DOSBOX_X_KEY_NAMES = {RCTRL: "rctrl", RALT: "ralt", "shift": "lshift"}
# DOSBox-X's front end queues the keys it is given and hands them to the
# keyboard one after the other, so they go in without a pause: a pause is a
# timer in the emulator's own thread, late while the emulator runs (2 ms
# became 50 on a loaded machine).
DOSBOX_X_READER_PAUSE_MS = 0
# The readers that poll INT 16h or DOS keep the emulated processor busy: at
# a thousand instructions a millisecond (more than an XT's) the emulator
# needs half the time it needs at dosbox_x.CYCLES on a loaded machine.
DOSBOX_X_READER_CYCLES = "fixed 1000"


def dosbox_x_keys(keys):
    return tuple(tuple(DOSBOX_X_KEY_NAMES.get(part, part) for part in key.split("+")) if "+" in key
                 else DOSBOX_X_KEY_NAMES.get(key, key) for key in keys)


def readers_on_dosbox_x(readers, builds, keep=False):
    """The table and р and Ё through each of readers on one DOSBox-X, a 386
    with a VGA: its BIOS and its DOS must give each character as itself
    too; (problems, notes) of each. When the emulator crashes on a machine
    that readers share, each is made again on a machine of its own."""
    files = {"ZUV.COM": builds.com("ZUV").read_bytes(), "ZUV.KBD": DEFAULT_LAYOUT,
             "READKEYS.COM": (builds.tools / "READKEYS.COM").read_bytes()}
    shared = len(readers) > 1
    if shared:
        files.update({"VECTORS.COM": machines.VECTORS_PROGRAM,
                      **{f"{tool}.COM": (builds.tools / f"{tool}.COM").read_bytes()
                         for tool in ("MEMFREE", "KEYWAIT")}})
    batch, phases, expected = ["@ECHO OFF"], [], {}
    for number, reader in enumerate(readers, 1):
        folder = reader_folder(reader)
        io = folder + "\\"
        files[f"{folder}/TABLE.KBD"] = TABLE_LAYOUT
        lines, keys, expected[reader] = reader_plan(reader, "", io)
        if shared:
            batch += [f"VECTORS.COM > {io}VECTORS.BIN", f"MEMFREE.COM > {io}FREE.TXT"]
        batch += lines
        if number < len(readers):
            keys.append(ALL_TYPED_KEY)
            # ZUV /U's words unread: the emulator's console device now and
            # then crashes in a redirected write; the vectors and the free
            # memory show that it unloaded.
            batch += [ready_line(len(keys), io), "KEYWAIT.COM", "ZUV.COM /U > NUL"]
        phases += [(reader, f"{folder}/READY{run}.TXT", run, reader_keys) for run, reader_keys in enumerate(keys, 1)]

    def run():
        problems = {reader: [] for reader in readers}
        with dosbox_x.DosboxX(batch, files, cputype="386", machine="svga_s3",
                              cycles=DOSBOX_X_READER_CYCLES) as dos:
            for reader, ready, number, keys in phases:
                if not dos.wait_for(ready):
                    problems[reader].append(f"{reader}: the batch never got to READKEYS run {number}")
                    break
                dos.type_keys(dosbox_x_keys(keys), DOSBOX_X_READER_PAUSE_MS)
            if not dos.finish(dosbox_x.RUN_SECONDS * len(readers)):
                problems[readers[-1]].append(f"{readers[-1]}: the batch did not end")
            return problems, dos.files()

    def on_one(attempts):
        problems, got = dosbox_x.again_after_crash(run, attempts)
        results = []
        for number, reader in enumerate(readers):
            found = problems[reader] + (sharing_problems(readers, [reader_folder(r) for r in readers], number,
                                                         got, "DOSBox-X") if number else [])
            found += reader_problems(reader, expected[reader], machines.in_folder(got, reader_folder(reader)),
                                     reader_folder(reader) + "\\")
            results.append(([f"DOSBox-X: {problem}" for problem in found], []))
        return results

    ran, notes = dosbox_x.shared_else_alone(readers, "readers", on_one,
                                            lambda reader: readers_on_dosbox_x([reader], builds, keep)[0])
    return [(problems, found_notes + [note] if note else found_notes)
            for (problems, found_notes), note in zip(ran, notes)]


# The reader checks by name: (the runner that runs several on one machine, the reader).
READER_CHECKS = {**{f"zuv-readers-{reader}": (readers_on_dosbox, reader) for reader in READERS},
                 **{f"zuv-readers-dosbox-x-{reader}": (readers_on_dosbox_x, reader) for reader in READERS}}


def one_reader(runner, reader, builds, keep):
    return runner([reader], builds, keep)[0]


def readers_checks():
    """Each reader on DOSBox and on DOSBox-X, each alone on a machine."""
    return {name: functools.partial(one_reader, runner, reader) for name, (runner, reader) in READER_CHECKS.items()}


# At the DOS prompt (a second COMMAND.COM on DOSBox): ECHO of р and Ё with
# Shift and Caps Lock into a file, and EXIT.
PROMPT_KEYS = ("e", "c", "h", "o", "space", *RU_KEYS, "shift+period", "e", "shift+semicolon", "backslash", "p",
               "period", "t", "x", "t", "Return", "e", "x", "i", "t", "Return")
PROMPT_ECHOED = bytes([0xE0, 0x90, 0xF1, 0xF0, 0x90, 0xE0, 0xF0, 0xF1]) + b"\r\n"


def prompt():
    batch = ["D:\\ZUV.COM > E:\\DRIVER.TXT", ready_line(1), "COMMAND", "ECHO done> E:\\DONE.TXT"]
    return batch, [PROMPT_KEYS], prompt_problems


def prompt_problems(run):
    problems = loaded_problems(run)
    if run.io.get("P.TXT") != PROMPT_ECHOED:
        problems.append(f"ECHO at the prompt wrote {run.io.get('P.TXT')!r}, expected {PROMPT_ECHOED!r}")
    if run.io.get("DONE.TXT") is None:
        problems.append("EXIT typed at the prompt did not end the second shell")
    return problems


# ---------------------------------------------------------------- where the scan codes come from
# Where the BIOS calls INT 15h AH=4Fh with each code (its configuration table
# says so), ZUV takes the codes there and reads no port; elsewhere it reads
# port 60h. HOOK15 /X, loaded first, hides the table as a PC or XT BIOS has
# none. The gray keys must come once each, Right Ctrl and Right Alt switch
# alone and are Ctrl with another key, and a second program on INT 15h after
# ZUV keeps ZUV /U from unloading it where ZUV took INT 15h, and only there.
SCAN_CODE_KEYS = ("Up", "Home", RCTRL, "h", RCTRL, RALT, "q", RALT, RCTRL + "+w", "Delete", "KP_Enter")
SCAN_CODE_WORDS = [0x48E0, 0x47E0, 0x00E0, 0x10DA, 0x1117, 0x53E0, 0xE00D]
FROM_BIOS, FROM_PORT = "INT 15h AH=4Fh", "port 60h"


def taken_from(vector09, vector15):
    """Where ZUV takes the codes, by the vectors VECTOR.COM wrote: INT 15h
    is ZUV's (the segment of its INT 09h) when it takes them there."""
    if not vector09 or not vector15:
        return None
    return FROM_BIOS if vector15[:4] == vector09[:4] else FROM_PORT


def vectors(when):
    """Batch lines that write INT 09h's and INT 15h's vectors into E:\\WHEN09.TXT and WHEN15.TXT."""
    return [f"D:\\VECTOR.COM {n} > E:\\{when}{n}.TXT" for n in ("09", "15")]


def scan_codes(hidden_table):
    def check(builds, keep):
        first = ["D:\\HOOK15.COM /X > NUL"] if hidden_table else []
        batch = [*first, *vectors("B"), "D:\\ZUV.COM > E:\\DRIVER.TXT", *vectors("V"), ready_line(1),
                 f"D:\\READKEYS.COM 1610 {len(SCAN_CODE_WORDS)} E:\\KEYS.TXT", *output_line("D:\\ZUV.COM /U", 1),
                 *vectors("A"), "D:\\ZUV.COM > NUL", "D:\\HOOK15.COM > NUL", *output_line("D:\\ZUV.COM /U", 2)]
        run = run_dos("scan-codes-" + ("port" if hidden_table else "bios"), builds, batch, [SCAN_CODE_KEYS],
                      keep=keep)
        problems = [run.problem] if run.problem else []
        problems += loaded_problems(run)
        want = FROM_PORT if hidden_table else FROM_BIOS
        got = taken_from(run.io.get("V09.TXT"), run.io.get("V15.TXT"))
        if got != want:
            problems.append(f"the codes taken from {got}, expected {want}")
        keys = run.io.get("KEYS.TXT", b"").decode("ascii", errors="replace").split()
        if keys != reader_lines("1610", SCAN_CODE_WORDS):
            problems.append(f"keys {' '.join(keys)}, expected {' '.join(reader_lines('1610', SCAN_CODE_WORDS))}")
        for number in ("09", "15"):
            before, after = run.io.get(f"B{number}.TXT"), run.io.get(f"A{number}.TXT")
            if before is None or after != before:
                problems.append(f"INT {number}h after ZUV /U: {after!r}, before ZUV {before!r}")
        unloaded = ("ZUV /U", 0, b"ZUV: unloaded\r\n")
        problems += expect_results(run, [unloaded, ("ZUV /U after HOOK15", 0, b"ZUV: unloaded\r\n") if hidden_table
                                         else ("ZUV /U after HOOK15", 1, UNLOAD_REFUSED)])
        return problems, [f"DOSBox{' under HOOK15 /X' if hidden_table else ''}: the codes from {got}"]
    return check


# A KEYB that handles a key in the BIOS's INT 15h AH=4Fh call (HOOK15 /K:
# Z as Y, its own word put into the buffer, the code dropped), loaded before
# ZUV: its character stays in the normal mode, and the Russian mode gives
# the layout's letter of the key pressed.
KEYB_CALLOUT_KEYS = ("z", RCTRL, "z", RCTRL, "z")
KEYB_CALLOUT_WORDS = [0x1579, 0x2CEF, 0x1579]


def keyb_in_callout():
    batch = ["D:\\HOOK15.COM /K > NUL", "D:\\ZUV.COM > E:\\DRIVER.TXT", ready_line(1),
             f"D:\\READKEYS.COM 1610 {len(KEYB_CALLOUT_WORDS)} E:\\KEYS.TXT"]
    return batch, [KEYB_CALLOUT_KEYS], keyb_callout_problems


def keyb_callout_problems(run):
    problems = loaded_problems(run)
    keys = run.io.get("KEYS.TXT", b"").decode("ascii", errors="replace").split()
    if keys != reader_lines("1610", KEYB_CALLOUT_WORDS):
        problems.append(f"keys {' '.join(keys)}, expected {' '.join(reader_lines('1610', KEYB_CALLOUT_WORDS))}")
    return problems


# ZUV on the processors of the second machine, DOSBox-X: on an 8086 with an
# EGA (and, as on an XT, no INT 15h AH=4Fh call to be found), a 286 and a 386
# with a VGA it installs from a block file (/F:, /A:), types in each mode,
# types р and Ё through INT 16h AH=00h, counts, keeps its 8x8 font after
# INT 10h AX=1112h, unloads, and switches with /S. Keys by DOSBox-X's names;
# a tuple is a chord.
PROCESSOR_CASES = [
    KeyCase("the modes", ("q", "rctrl", "q", ("lshift", "q"), "ralt", "q", "ralt", "rctrl", "q"),
            [(0x10, "q"), (0x10, "й"), (0x10, "Й"), (0x10, "┌"), (0x10, "q")], lights="01100"),
    KeyCase("the switch keys of /S", (("lctrl", "lshift"), "q", "rctrl", "q", ("lctrl", "lshift"), "q"),
            [(0x10, "й"), (0x10, "й"), (0x10, "q")]),
]
# The block ZUV starts from: 7 presses of 1 (scan 02h). Counted on top: q 5,
# Left Shift 1, Esc 1.
PROCESSOR_BLOCK = bytes(7) + bytes([7]) + bytes(172)
PROCESSOR_COUNTS = {0x02: 7, 0x10: 5, 0x2A: 1, 0x01: 1}


# р and Ё with Shift and Caps Lock, through INT 16h AH=00h.
PROCESSOR_RU_KEYS = dosbox_x_keys(RU_KEYS)


def processor_check(cputype, machine, xt_bios, builds, keep=False):
    """xt_bios: HOOK15 /X hides the BIOS's configuration table, as an XT's
    BIOS has none, and ZUV reads port 60h; DOSBox-X's BIOS makes the INT 15h
    AH=4Fh call on every processor."""
    tools = {f"{tool}.COM": (builds.tools / f"{tool}.COM").read_bytes()
             for tool in ("KEYLOG", "FONTDUMP", "BLKDUMP", "READKEYS", "VECTOR", "HOOK15")}
    files = {"ZUV.COM": builds.com("ZUV").read_bytes(), "ZUV.KBD": DEFAULT_LAYOUT, "BLOCK.BIN": PROCESSOR_BLOCK,
             "F1112.COM": int10(0x1112), **tools}
    here = ""
    batch = ["HOOK15 /X > NUL"] if xt_bios else []
    batch += [*output_line("ZUV /F:BLOCK.BIN /A:10920", 1, here), "VECTOR 09 > V09.TXT", "VECTOR 15 > V15.TXT",
             "ECHO r> READY1.TXT", "KEYLOG CASE1.BIN", "BLKDUMP COUNTS.BIN",
             "ECHO r> READY3.TXT", f"READKEYS 1600 {len(RU_WORDS)} RU.TXT", "F1112", "FONTDUMP FONT.BIN", *output_line("ZUV /U", 2, here),
             *output_line("ZUV /S", 3, here), "ECHO r> READY2.TXT", "KEYLOG CASE2.BIN",
             *output_line("ZUV /U", 4, here)]

    def run():
        problems = []
        with dosbox_x.DosboxX(batch, files, cputype=cputype, machine=machine) as dos:
            phases = [("READY1.TXT", [*PROCESSOR_CASES[0].keys, "esc"]), ("READY3.TXT", PROCESSOR_RU_KEYS),
                      ("READY2.TXT", [*PROCESSOR_CASES[1].keys, "esc"])]
            for ready, keys in phases:
                if not dos.wait_for(ready):
                    problems.append(f"{ready}: the batch never got there")
                    break
                dos.type_keys(keys)
            if not dos.finish():
                problems.append("the batch did not end")
            return problems, dos.files()
    # The emulator's console device now and then fails in a redirected write.
    problems, got = dosbox_x.again_after_crash(run)
    run = Run(got, {})
    problems += expect_results(run, [("ZUV /F:BLOCK.BIN /A:10920", 0, b"ZUV: loaded with the layout ZUV.KBD\r\n"),
                                     ("ZUV /U", 0, b"ZUV: unloaded\r\n"),
                                     ("ZUV /S", 0, b"ZUV: loaded with the layout ZUV.KBD\r\n"),
                                     ("ZUV /U", 0, b"ZUV: unloaded\r\n")])
    problems += keylog_problems(PROCESSOR_CASES, got)
    block = got.get("COUNTS.BIN")
    counts = block_counts(block) if block else None
    if counts != PROCESSOR_COUNTS:
        problems.append(f"counted {counts and show_counts(counts)}, expected {show_counts(PROCESSOR_COUNTS)}")
    taken = taken_from(got.get("V09.TXT"), got.get("V15.TXT"))
    if taken != (FROM_PORT if xt_bios else FROM_BIOS):
        problems.append(f"the codes taken from {taken}, expected {FROM_PORT if xt_bios else FROM_BIOS}")
    ru = got.get("RU.TXT", b"").decode("ascii", errors="replace").split()
    if ru != reader_lines("1600", RU_WORDS):
        problems.append(f"р and Ё through INT 16h AH=00h: {' '.join(ru)}, "
                        f"expected {' '.join(reader_lines('1600', RU_WORDS))}")
    font_read = got.get("FONT.BIN")
    if font_read is None or glyph_rows(font_read, 0x80, 8) != GLYPHS[8][0x80]:
        problems.append(f"glyph 80h after AX=1112h: {font_read and glyph_rows(font_read, 0x80, 8)}")
    return [f"{cputype} ({machine}): {problem}" for problem in problems], \
        [f"DOSBox-X {cputype}{' under HOOK15 /X' if xt_bios else ''}: the codes from {taken}"]


# /A: on a pinned clock (TICKS sets the BIOS tick count just before ZUV):
# (what the case is, the count set, the age, the start ticks the block must
# then hold). A day has 1800B0h ticks.
AGE_CASES = [
    ("the same day, no borrow", 0x0A9000, 10920, 0x0A6558),
    ("the same day, a borrow from the high word", 0x0A0100, 10920, 0x09D658),
    ("begun before midnight, the low word carrying into the high", 0x000040, 240, 0x180000),
    ("begun before midnight, no carry", 0x001000, 8192, 0x17F0B0),
    ("an age above 65535", 0x050000, 100000, 0x037960),
    ("an age whose last digit carries into the high word", 0x0C0000, 196608, 0x090000),
]
# The ticks the clock may run on from TICKS to the read-back after ZUV: every
# case above holds what it tests for that long.
AGE_DRIFT = 0x40
TICKS_PER_DAY = 0x1800B0


def ages_batch(tools, results, said=True):
    """Per case: the clock set, ZUV /A: (what it said kept when said), its
    block and the clock read back, ZUV /U."""
    batch = []
    for number, (_, now, age, _) in enumerate(AGE_CASES, 1):
        said_to = f"{results}LOAD{number}.TXT" if said else "NUL"
        batch += [f"{tools}TICKS.COM {now:06X}", f"{tools}ZUV.COM /A:{age} > {said_to}",
                  f"{tools}BLKDUMP.COM {results}AGE{number}.BIN", f"{tools}TICKS.COM > {results}NOW{number}.TXT",
                  f"{tools}ZUV.COM /U > NUL"]
    return batch


def ages_problems(got, loaded=None):
    """The start ticks of each case's block against the ones written out
    (later by no more than the clock ran on); got: the files by name;
    loaded: what ZUV must have said, None when it was not kept."""
    problems = []
    for number, (name, now, age, start) in enumerate(AGE_CASES, 1):
        said, block, after = (got.get(f"{kind}{number}.{ext}") for kind, ext in
                              (("LOAD", "TXT"), ("AGE", "BIN"), ("NOW", "TXT")))
        if loaded is not None and said != loaded:
            problems.append(f"{name}: ZUV /A:{age} said {said!r}")
            continue
        try:
            drift = int(after.strip(), 16) - now
        except (AttributeError, ValueError):
            problems.append(f"{name}: TICKS read back {after!r}")
            continue
        if not 0 <= drift <= AGE_DRIFT:
            problems.append(f"{name}: the clock ran from {now:06X}h to {after.strip().decode()}h: "
                            f"the case tests nothing")
            continue
        got_start = block[0] | block[1] << 8 | block[2] << 16 if block and len(block) >= 3 else None
        if got_start is None or (got_start - start) % TICKS_PER_DAY > drift:
            shown = "no block" if got_start is None else f"{got_start:06X}h"
            problems.append(f"{name}: ZUV /A:{age} at {now:06X}h began at {shown}, expected {start:06X}h"
                            + (f" (up to {drift} ticks later)" if drift else ""))
    return problems


def ages(builds, keep):
    run = run_dos("ages", builds, ages_batch("D:\\", "E:\\"), keep=keep)
    problems = [run.problem] if run.problem else []
    return problems + ages_problems(run.io, LOADED), []


def ages_8086(builds, keep=False):
    """The same on DOSBox-X's 8086."""
    files = {name: (builds.tools / name).read_bytes() for name in ("TICKS.COM", "BLKDUMP.COM")}
    files.update({"ZUV.COM": builds.com("ZUV").read_bytes(), "ZUV.KBD": DEFAULT_LAYOUT})
    # As few redirected writes as can be: the emulator's console device now
    # and then crashes in one, and a crash is tried again.
    def run():
        with dosbox_x.DosboxX(["@ECHO OFF", *ages_batch("", "", said=False)], files, "8086", "ega") as dos:
            return dos.finish(), dos.files()
    ended, got = dosbox_x.again_after_crash(run, attempts=3)
    problems = [] if ended else ["the batch did not end"]
    return problems + ages_problems(got), []


def stuff_keys(*words):
    """A program that puts the key words into the BIOS keyboard buffer (INT 16h AH=05h)."""
    return b"".join(bytes([0xB4, 0x05, 0xB9, word & 0xFF, word >> 8, 0xCD, 0x16]) for word in words) + RETURN


# Whether a key waits: Y or N on standard output (INT 16h AH=01h).
KEY_WAITING = bytes([0xB4, 0x01, 0xCD, 0x16, 0xB2, ord("N"), 0x74, 0x02, 0xB2, ord("Y"),
                     0xB4, 0x02, 0xCD, 0x21]) + RETURN
CTRL_C, CTRL_BREAK = 0x2E03, 0x0000


def breaks_while_installing(builds, keep):
    """Ctrl+C and Ctrl+Break wait in the keyboard buffer as ZUV starts, and
    DOS's break check (DOSFAULT B) finds them at ZUV's lines on the screen:
    ZUV ignores them, goes resident with INT 09h and INT 10h its own (ZUV /U
    takes them back) and gives back all its memory."""
    # RC set first: each program gets a copy of the environment, and MEMFREE's must not grow.
    batch = ["SET RC=0", "D:\\DOSFAULT.COM B > NUL", *output_line(MEMFREE, 1), "D:\\BREAKS.COM", "D:\\ZUV.COM",
             *machines.errorlevel_ladder("E:\\RC2.TXT"), *output_line("D:\\WAITING.COM", 3),
             *output_line("D:\\ZUV.COM /U", 4), *output_line(MEMFREE, 5)]
    run = run_dos("breaks", builds, batch, extra={"BREAKS.COM": stuff_keys(CTRL_C, CTRL_BREAK),
                                                  "WAITING.COM": KEY_WAITING}, keep=keep)
    problems = [run.problem] if run.problem else []
    if run.result(2)[0] != 0:
        return problems + [f"ZUV with Ctrl+C and Ctrl+Break waiting: exit code {run.result(2)[0]}, "
                           f"and the batch {'went on' if run.result(3)[0] is not None else 'ended there'}"], []
    problems += expect_results(run, [(MEMFREE, 0, run.result(1)[1]), ("ZUV", 0, b""),
                                     ("a key waiting after ZUV", 0, b"N"),
                                     ("ZUV /U", 0, b"ZUV: unloaded\r\n"),
                                     ("MEMFREE after ZUV /U", 0, run.result(1)[1])])
    return problems, []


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


# The checks that load ZUV alone and type into it, by name: their plans,
# (batch, the keys of each phase, what the Run of the batch got wrong). The
# last leaves HOOK15 resident, and comes last when they share a window.
WINDOW_PLANS = {**typing_checks(), "zuv-prompt": prompt, "zuv-shift-switches": shift_switches,
                "zuv-counting": counting, "zuv-keyb-callout": keyb_in_callout}


def in_one_window(names, builds, keep):
    """The checks of WINDOW_PLANS named names (in its order), one after the
    other in one DOSBox window, each with an E: of its own; (problems,
    notes) of each.
    Each run but the last ends with ZUV /U once a key typed after its last
    has come in, and the next must find the first one's interrupt vectors
    and free memory."""
    plans = [WINDOW_PLANS[name]() for name in names]
    if len(plans) == 1:
        batch, phases, judge = plans[0]
        run = run_dos(names[0][len("zuv-"):], builds, batch, phases, keep=keep)
        return [(([run.problem] if run.problem else []) + judge(run), [])]
    places = [f"T{number}" for number in range(1, len(plans) + 1)]
    batch, phases, ready = [f"MOUNT C {HOST_WORK} > NUL"], [], []
    for number, ((lines, keys, _), place) in enumerate(zip(plans, places), 1):
        keys = list(keys)
        batch += [f"MOUNT E {HOST_IO}/{place} > NUL", "C:", "D:\\VECTORS.COM > E:\\VECTORS.BIN",
                  "D:\\MEMFREE.COM > E:\\FREE.TXT", *lines]
        if number < len(plans):
            keys.append(ALL_TYPED_KEY)
            batch += [ready_line(len(keys)), "D:\\KEYWAIT.COM", "D:\\ZUV.COM /U > E:\\UNLOAD.TXT"]
        batch += ["C:", "MOUNT -U E > NUL"]
        phases += keys
        ready += [f"{place}/READY{n}.TXT" for n in range(1, len(keys) + 1)]
    run = run_dos("window", builds, batch, phases, extra={"VECTORS.COM": machines.VECTORS_PROGRAM}, keep=keep,
                  ready=ready, runs=len(plans), mounted=False, io_folders=places)
    results = []
    for number, ((_, _, judge), place) in enumerate(zip(plans, places)):
        problems = [run.problem] if run.problem else []
        if number:
            problems += sharing_problems(names, places, number, run.io, "DOSBox")
        results.append((problems + judge(Run(machines.in_folder(run.io, place), run.work, run.problem)), []))
    return results


def one_window(name, builds, keep):
    return in_one_window([name], builds, keep)[0]


CHECKS = {**{name: functools.partial(one_window, name) for name in WINDOW_PLANS}, **readers_checks(),
          "zuv-scan-codes-bios": scan_codes(False),
          "zuv-scan-codes-port": scan_codes(True),
          "zuv-typing-unload": typing_after_unload, "zuv-whole-system": whole_system,
          "zuv-life-cycle": life_cycle, "zuv-font": font, "zuv-dist": dist, "zuv-keyb-after": keyb("after"),
          "zuv-keyb-before": keyb("before"),
          "zuv-8086": functools.partial(processor_check, "8086", "ega", True),
          "zuv-286": functools.partial(processor_check, "286", "svga_s3", False),
          "zuv-386": functools.partial(processor_check, "386", "svga_s3", False),
          "zuv-ages": ages, "zuv-ages-8086": ages_8086, "zuv-breaks": breaks_while_installing}


# The checks that run on DOSBox-X alone, the longest first.
DOSBOX_X_CHECKS = ["zuv-286", "zuv-386", "zuv-8086"] + \
    [name for name in CHECKS if name.startswith("zuv-readers-dosbox-x-")] + ["zuv-ages-8086"]


def run_check(name, builds, keep=False):
    """(problems, notes, seconds) of one check."""
    return machines.timed_check(CHECKS[name], builds, keep)


def check_jobs(names):
    """The checks of names by the jobs that run them: the checks of
    WINDOW_PLANS in one (they share its DOSBox window), the readers of each
    machine READERS_SHARING[machine] to a job (they share it), every other
    check in a job of its own."""
    jobs = [sorted((name for name in names if name in WINDOW_PLANS), key=list(WINDOW_PLANS).index)]
    for runner, machine in ((readers_on_dosbox, "DOSBox"), (readers_on_dosbox_x, "DOSBox-X")):
        shared, size = [name for name in names if READER_CHECKS.get(name, (None,))[0] is runner], \
            READERS_SHARING[machine]
        jobs += [shared[at:at + size] for at in range(0, len(shared), size)]
    return [job for job in jobs if job] + [[name] for name in names if name not in READER_CHECKS and
                                           name not in WINDOW_PLANS]


def run_checks(names, builds, keep=False):
    """(problems, notes, seconds) of each check of a job of check_jobs."""
    if len(names) == 1:
        return [run_check(names[0], builds, keep)]
    runner = in_one_window if names[0] in WINDOW_PLANS else READER_CHECKS[names[0]][0]
    started = time.monotonic()
    try:
        results = runner(names if runner is in_one_window else [READER_CHECKS[name][1] for name in names], builds,
                         keep)
    except Exception as error:  # noqa: BLE001 - whatever it was, it is these checks' failure
        results = [([f"the run could not be made: {type(error).__name__}: {error}"], []) for _ in names]
    seconds = (time.monotonic() - started) / len(names)
    return [(problems, notes, seconds) for problems, notes in results]
