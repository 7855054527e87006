"""The FreeDOS cases: ZUV on a real DOS kernel and shell (FreeDOS, FreeCOM) on
a real BIOS and keyboard controller (SeaBIOS and qemu's 8042), keys typed
through QMP. What each case must give is written out below as the bytes and
screen rows a user sees.

A case is a function (boot, setting) -> problems; `with boot(files, batch,
setting) as m` starts a machine (machine.start_case) with the programs, the tools,
the files and a CASE.BAT of the batch lines. Markers (`ECHO @@NAME`
after a CLS) tell the case when to type.
"""
import sys

import machine as machines
from machine import MachineError, show

sys.path.insert(0, str(machines.DOS_TESTS))
import driver_scenarios  # noqa: E402
import scenarios  # noqa: E402

DEFAULT_LAYOUT = scenarios.DEFAULT_LAYOUT
LOADED = b"ZUV: loaded with the layout ZUV.KBD\r\n"
UNLOADED = b"ZUV: unloaded\r\n"
PROMPT = "A:\\>"


def cp866(text):
    return text.encode("cp866")


def marker(name):
    return ["CLS", "ECHO @@" + name]


def saying(command, name):
    """Batch lines that run command into NAME.TXT and its exit code into NAME.RC."""
    # FreeCOM opens an IF's redirection whether the condition holds or not:
    # a file each.
    return ["%s > %s.TXT" % (command, name), "IF ERRORLEVEL 1 ECHO failed> %s.RC1" % name,
            "IF NOT ERRORLEVEL 1 ECHO ok> %s.RC0" % name]


def said(files, name, output, ok=True):
    """Problems: NAME.TXT and NAME.RC are not the output and exit code."""
    got = files.get(name + ".TXT")
    code = files.get(name + ".RC0", b"") + files.get(name + ".RC1", b"")
    want_code = b"ok\r\n" if ok else b"failed\r\n"
    if (got, code) != (output, want_code):
        return ["%s: said %r with exit code %r, expected %r and %r" % (name, got, code, output, want_code)]
    return []


# ------------------------------------------------------------- keys by name
# The keys of the main block that carry letters, as qemu names them, in the
# order of the Russian alphabet's keyboard rows (ё last).
LETTER_KEYS = (list("qwertyuiop") + ["bracket_left", "bracket_right"] + list("asdfghjkl") +
               ["semicolon", "apostrophe"] + list("zxcvbnm") + ["comma", "dot", "grave_accent"])
RUSSIAN_LOWER = "йцукенгшщзхъфывапролджэячсмитьбюё"
RUSSIAN_UPPER = "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ"
FRAME_KEYS = list("qwertyuiop")
FRAMES_LOWER = "┌┬┐─╒╤╕░▓▀"
FRAMES_UPPER = "╔╦╗═╓╥╖▒█▄"
RCTRL, RALT = "ctrl_r", "alt_r"


def shifted(keys):
    return [("shift", key) for key in keys]


def typed_text(text):
    """The keys that type ASCII text in the normal mode."""
    names = {" ": "spc", ">": ("shift", "dot"), ".": "dot", "\\": "backslash", ":": ("shift", "semicolon"),
             "/": "slash"}
    keys = []
    for character in text:
        if character in names:
            keys.append(names[character])
        elif character.isupper():
            keys.append(("shift", character.lower()))
        else:
            keys.append(character)
    return keys


# --------------------------------------------------- typing at FreeCOM's prompt
# (what the line is for, the keys between "echo " and ">>out.txt", what the
# prompt then shows between them and what ECHO writes). Each line starts and
# ends in the normal mode with Caps Lock off.
PROMPT_LINES = {
    "prompt-russian": [
        ("a word with р", [RCTRL, *"ghbdtn", RCTRL], "привет"),
        ("the Russian letters", [RCTRL, *LETTER_KEYS, RCTRL], RUSSIAN_LOWER),
    ],
    "prompt-shift": [
        ("the Russian letters with Shift", [RCTRL, *shifted(LETTER_KEYS), RCTRL], RUSSIAN_UPPER),
    ],
    "prompt-caps": [
        ("the Russian letters under Caps Lock", [RCTRL, "caps_lock", *LETTER_KEYS, "caps_lock", RCTRL],
         RUSSIAN_UPPER),
    ],
    "prompt-caps-shift": [
        ("the Russian letters under Caps Lock with Shift",
         [RCTRL, "caps_lock", *shifted(LETTER_KEYS), "caps_lock", RCTRL], RUSSIAN_LOWER),
        # [ and ] keep their case in the normal mode under Caps Lock.
        ("the normal mode under Caps Lock", ["caps_lock", *FRAME_KEYS, "bracket_left", ("shift", "q"),
                                             "caps_lock"], "QWERTYUIOP[q"),
    ],
    "prompt-frames": [
        ("the frames", [RALT, *FRAME_KEYS, RALT], FRAMES_LOWER),
        ("the frames with Shift, Caps Lock on", ["caps_lock", RALT, *shifted(FRAME_KEYS), RALT, "caps_lock"],
         FRAMES_UPPER),
        ("frames from the Russian letters and back to them",
         [RCTRL, "q", RALT, "q", RALT, "h", "grave_accent", ("shift", "grave_accent"), RCTRL, "q"], "й┌рёЁq"),
    ],
}


def prompting(boot, setting, names):
    """The lines of the PROMPT_LINES cases named, one case after another at
    the prompt of one machine: {name: problems}."""
    batch = [*PACE_BATCH, "A:\\ZUV.COM > ZUV.TXT", *marker("prompt")]
    typed = {}
    with boot({}, batch, setting) as m:
        problems = pace(m, "prompt")
        if problems:
            return {name: problems for name in names}
        for name in names:
            problems = typed[name] = []
            for what, keys, text in PROMPT_LINES[name]:
                row = m.wait_for(lambda rows: prompt_row(rows), "the prompt") - 1
                m.keys(typed_text("echo ") + keys + typed_text(">>out.txt"))
                shown = want = PROMPT + "echo " + text + ">>out.txt"
                try:
                    m.wait_for(lambda rows: rows[row].rstrip() == want, "the typed line", seconds=10)
                except MachineError:
                    shown = m.screen()[row].rstrip()
                    problems.append("%s: the prompt shows %r, expected %r" % (what, shown, want))
                m.key("ret")
            # The lines of the cases before may have scrolled the screen.
            m.wait_for(lambda rows: prompt_row(rows) and shown in (r.rstrip() for r in rows[:prompt_row(rows) - 1]),
                       "the prompt after the last line")
        files = m.finish()
    paced = pace_checked(files, m)
    # Each case's lines follow those of the case before: a line too many or
    # too few anywhere fails them all.
    want = b"".join(cp866(text) + b"\r\n" for name in names for _, _, text in PROMPT_LINES[name])
    out = [] if files.get("OUT.TXT") == want else [
        "OUT.TXT holds %r, expected %r" % (decode(files.get("OUT.TXT")), want.decode("cp866"))]
    return {name: paced + typed[name] + out + loaded(files) for name in names}


def prompt_row(rows):
    """1 + the last row that shows the prompt with nothing typed after it, or 0."""
    for number in range(len(rows) - 1, -1, -1):
        if rows[number].startswith(PROMPT):
            return number + 1 if rows[number].rstrip() == PROMPT else 0
    return 0


def loaded(files):
    return [] if files.get("ZUV.TXT") == LOADED else ["ZUV did not load: %r" % files.get("ZUV.TXT")]


def decode(data):
    return None if data is None else data.decode("cp866")


# ------------------------------------------------------------------ readers
# (keys, the word INT 16h AH=10h gives, the word AH=00h gives, the bytes
# INT 21h gives); keys that give nothing (mode keys) have None. The words
# are scan code first; р and Ё come with scan code 0, as characters typed
# on the keypad with Alt do: the BIOS takes E0h and F0h with a scan code
# for a gray key.
READER_KEYS = [
    ("q", "1071", "1071", "71"), (("shift", "q"), "1051", "1051", "51"),
    ("caps_lock", None, None, None),
    ("q", "1051", "1051", "51"), (("shift", "q"), "1071", "1071", "71"), ("bracket_left", "1A5B", "1A5B", "5B"),
    ("caps_lock", None, None, None),
    (RCTRL, None, None, None),
    ("q", "10A9", "10A9", "A9"), (("shift", "q"), "1089", "1089", "89"),
    ("h", "00E0", "00E0", "E0"), (("shift", "h"), "2390", "2390", "90"),
    ("grave_accent", "29F1", "29F1", "F1"), (("shift", "grave_accent"), "00F0", "00F0", "F0"),
    ("caps_lock", None, None, None),
    ("h", "2390", "2390", "90"), (("shift", "h"), "00E0", "00E0", "E0"),
    ("grave_accent", "00F0", "00F0", "F0"), (("shift", "grave_accent"), "29F1", "29F1", "F1"),
    ("bracket_left", "1A95", "1A95", "95"),
    ("caps_lock", None, None, None),
    ("bracket_left", "1AE5", "1AE5", "E5"),
    (RALT, None, None, None),
    ("q", "10DA", "10DA", "DA"), (("shift", "a"), "1ECC", "1ECC", "CC"),
    (RALT, None, None, None),
    ("w", "11E6", "11E6", "E6"),
    (RCTRL, None, None, None),
    # The gray keys once each, Right Ctrl with a key an ordinary Ctrl.
    ("up", "48E0", "4800", "00 48"), ("delete", "53E0", "5300", "00 53"), ("kp_divide", "E02F", "352F", "2F"),
    ((RCTRL, "w"), "1117", "1117", "17"), ("w", "1177", "1177", "77"),
    ("kp_enter", "E00D", "1C0D", "0D"), (RALT, None, None, None), ("q", "10DA", "10DA", "DA"),
    (RALT, None, None, None), ("q", "1071", "1071", "71"),
]
# The column of READER_KEYS each reader's lines come from.
READER_COLUMN = {"1610": 1, "1611": 1, "1600": 2, "1601": 2, "2101": 3, "2106": 3, "2107": 3, "2108": 3}
# INT 21h AH=0Ah: a line with р and Ё in it, both cases, Backspace over one
# letter; what the buffer holds then.
LINE_KEYS = ["q", RCTRL, "q", "h", ("shift", "h"), "grave_accent", ("shift", "grave_accent"), "x", "backspace",
             "caps_lock", "h", "grave_accent", "caps_lock", RCTRL, "w", "ret"]
LINE_BYTES = b"71 A9 E0 90 F1 F0 90 F0 77\r\n"


def reader_lines(function):
    """What READKEYS writes for the keys of READER_KEYS."""
    column = READER_COLUMN[function]
    lines = []
    for key in READER_KEYS:
        if key[column] is not None:
            lines += key[column].split()
    return "".join(line + "\r\n" for line in lines).encode()


class Reading:
    """One case of READKEYS: its reader (function), how many keys it reads
    and the keys typed into it, the file it writes and a check of what it
    wrote (bytes or None -> problems)."""

    def __init__(self, name, function, count, keys, file, check, halting=False):
        self.name, self.function, self.count, self.keys = name, function, count, keys
        self.file, self.check, self.halting = file, check, halting


def reader(function):
    """READKEYS through one reader: the keys of READER_KEYS, or for 210A a line."""
    if function == "210A":
        keys, count, want = LINE_KEYS, 40, LINE_BYTES
    else:
        keys, want = [key[0] for key in READER_KEYS], reader_lines(function)
        count = sum(1 for key in READER_KEYS if key[1] is not None)

    def check(got):
        return [] if got == want else ["READKEYS %s gave %s; expected %s" % (function, lines_of(got), lines_of(want))]
    return Reading("reader-" + function, function, count, keys, "K%s.TXT" % function, check)


READERS = ["1600", "1601", "1610", "1611", "2101", "2106", "2107", "2108", "210A"]

# Every code from 20h to FFh through each reader: the DOS tests' table
# layout, whose 47 keys hold them all in the three modes, a machine for each
# reader and mode (the words, scan code first, are that table's).
TABLE_ROWS = driver_scenarios.TABLE_ROWS
TABLE_LAYOUT = driver_scenarios.TABLE_LAYOUT
TABLE_MODES = {"normal": ([], []), "russian": ([RCTRL], [RCTRL]), "frames": ([RALT], [RALT])}
QCODES = {"grave": "grave_accent", "bracketleft": "bracket_left", "bracketright": "bracket_right",
          "period": "dot"}


# Each mode's keys in two halves, a machine each.
TABLE_HALVES = {"1": TABLE_ROWS[:24], "2": TABLE_ROWS[24:]}
# DEL (7Fh) is FreeDOS's Backspace in a line (INT 21h AH=0Ah): the table's
# e in the frame mode types it with Shift, and it takes the ~ before it.
LINE_EDITED = {("frames", "1"): (0x7E, 0x7F)}


def table(function, mode, half):
    on, off = TABLE_MODES[mode]
    column = list(TABLE_MODES).index(mode) * 2
    keys, words = list(on), []
    for _, name, row in TABLE_HALVES[half]:
        qcode = QCODES.get(name, name)
        keys += [qcode, ("shift", qcode)]
        pair = row[column:column + 2]
        if function == "210A" and tuple(word & 0xFF for word in pair) == LINE_EDITED.get((mode, half)):
            pair = []
        words += pair
    keys += off
    if function == "210A":
        keys, count = keys + ["ret"], len(words) + 1
    else:
        count = len(words)
    want = "".join(line + "\r\n" for line in driver_scenarios.reader_lines(function, words)).encode()

    def check(got):
        if got == want:
            return []
        wrong = [f"{w} as {g}" for w, g in zip(lines_of(want).split(), lines_of(got).split()) if w != g]
        return ["READKEYS %s, the table's %s mode, keys %s: %d wrong (%s); gave %s" % (
            function, mode, "".join(cap for cap, _, _ in TABLE_HALVES[half]), len(wrong), ", ".join(wrong[:12]),
            lines_of(got))]
    # The peek readers halt between peeks here: spinning over the whole
    # table costs the host a core for minutes. The reader cases keep the
    # keys arriving inside the BIOS's peek.
    return Reading("table-%s-%s-%s" % (function, mode, half), function, count, keys,
                   "T%s%s%s.TXT" % (function, mode[0].upper(), half), check, halting=True)


# ------------------------------------------------------------------ the pace
# Before ZUV loads, these keys go to READKEYS 1610 at the pace of every case:
# the BIOS alone must give each of them once, else the keys are not arriving
# as they are sent and the case tells nothing about ZUV.
PACE_KEYS = [("q", "1071"), (("shift", "w"), "1157"), ("caps_lock", None), ("e", "1245"), ("caps_lock", None),
             ("up", "48E0"), ("kp_divide", "E02F"), ((RCTRL, "r"), "1312"), (RALT, None), ("t", "1474"),
             ("right", "4DE0"), ("kp_enter", "E00D")]
PACE_WORDS = "".join(word + "\r\n" for _, word in PACE_KEYS if word).encode()
PACE_BATCH = [*marker("pace"), "A:\\READKEYS.COM 1610 %d PACE.TXT" % sum(1 for _, w in PACE_KEYS if w)]
PACE_FAILED = "pace: "


def reading(zuv, extra, loaded_as, readings):
    """A family of READKEYS cases run one after another in one machine:
    ZUV loaded by the command zuv (extra: files beside it; it says
    loaded_as), then for each case its keys typed into READKEYS. Its run
    (boot, setting, names) -> {name: problems}."""
    def run(boot, setting, names):
        parts = [readings[name] for name in names]
        batch = [*PACE_BATCH, zuv + " > ZUV.TXT"]
        for part in parts:
            batch += [*marker(part.name), "A:\\READKEYS.COM %s %d %s%s" % (part.function, part.count, part.file,
                                                                           " /H" if part.halting else "")]
        batch += marker("done")
        typed = {}
        with boot(extra, batch, setting) as m:
            problems = pace(m, parts[0].name)
            if problems:
                return {name: problems for name in names}
            for part, then in zip(parts, [part.name for part in parts[1:]] + ["done"]):
                m.keys(part.keys)
                if waited(m, "@@" + then):
                    typed[part.name] = []
                else:
                    typed[part.name] = ["READKEYS %s still waits after all %d keys were typed: fewer arrived"
                                        % (part.function, len(part.keys))]
                    break
            files = m.finish()
        paced = pace_checked(files, m)
        zuv_said = [] if files.get("ZUV.TXT") == loaded_as else ["ZUV did not load: %r" % files.get("ZUV.TXT")]
        return {part.name: paced + typed[part.name] + part.check(files.get(part.file)) + zuv_said
                if part.name in typed else ["not typed: READKEYS of a case before it still waits"]
                for part in parts}
    return run


def pace(m, next_phase, then=None):
    """Types the pace keys once the batch of PACE_BATCH asks for them and
    waits for the marker of next_phase (or for then, a line of the program
    that follows the marker and may clear it before a look at the screen);
    problems when they did not all come. Then z is typed until READKEYS ends,
    which shows the keys that did. A machine that never gets that far has not
    run ZUV yet: its boot failed."""
    try:
        m.wait_line("@@pace")
    except MachineError as error:
        return [PACE_FAILED + f"the machine never came to the pace keys, before ZUV: {error}"]
    m.keys(key for key, _ in PACE_KEYS)
    lines = ["@@" + next_phase] + ([then] if then else [])
    if waited_any(m, lines):
        return []
    for _ in PACE_KEYS:
        m.key("z")
        if waited_any(m, lines, seconds=5):
            return []                        # pace_checked tells what came
    return [pace_failure("fewer keys (READKEYS still waits; the screen:\n%s\n)" % show(m.screen()), m)]


def pace_checked(files, m):
    """Problems when the BIOS alone did not give the pace keys as sent."""
    got = files.get("PACE.TXT")
    if got == PACE_WORDS:
        return []
    return [pace_failure(lines_of(got) if got is not None else "nothing", m)]


def pace_failure(arrived, m):
    return (PACE_FAILED + "without ZUV the BIOS gave %s for %s: keys held %d ms, %d ms apart, do not arrive as "
            "sent on this host now%s" % (arrived, lines_of(PACE_WORDS), machines.HOLD_MS, machines.PAUSE_MS,
                                       "; " + m.pace_problem() if m.pace_problem() else ""))


def waited_any(m, lines, seconds=60):
    """Whether a row reading one of lines (trailing blanks aside) came on the screen in time."""
    try:
        m.wait_for(lambda rows: any(row.rstrip() in lines for row in rows), " or ".join(map(repr, lines)), seconds)
        return True
    except MachineError:
        return False


def waited(m, line, seconds=60):
    try:
        m.wait_line(line, seconds)
        return True
    except MachineError:
        return False


def lines_of(data):
    return "no file" if data is None else " ".join(data.decode("ascii", "replace").split())


# ------------------------------------------------------------- /S switch keys
# Ctrl+Left Shift and Alt+Left Shift switch, in either order; Right Ctrl and
# Right Alt are ordinary keys; Ctrl+Shift with a key switches nothing. What
# INT 16h AH=10h gives.
SWITCH_KEYS = [
    (("ctrl", "shift"), None), ("q", "10A9"), (("shift", "ctrl"), None), ("q", "1071"),
    (("alt", "shift"), None), ("q", "10DA"), (("shift", "alt"), None), ("q", "1071"),
    (RCTRL, None), ("q", "1071"), (RALT, None), ("w", "1177"),
    (("ctrl", "shift", "q"), "1011"), ("q", "1071"),
    (("ctrl", "shift"), None), (("alt", "shift"), None), ("q", "10DA"), (("alt", "shift"), None), ("q", "10A9"),
    (("shift", "ctrl"), None), ("q", "1071"),
]


def switch_keys(boot, setting):
    count = sum(1 for _, word in SWITCH_KEYS if word)
    batch = [*PACE_BATCH, "A:\\ZUV.COM /S > ZUV.TXT", *marker("type"),
             "A:\\READKEYS.COM 1610 %d KEYS.TXT" % count, *marker("done")]
    with boot({}, batch, setting) as m:
        problems = pace(m, "type")
        if problems:
            return problems
        m.keys(key for key, _ in SWITCH_KEYS)
        if not waited(m, "@@done"):
            problems.append("READKEYS still waits after all %d keys were typed: fewer arrived" % count)
        files = m.finish()
    problems = pace_checked(files, m) + problems
    want = "".join(word + "\r\n" for _, word in SWITCH_KEYS if word).encode()
    got = files.get("KEYS.TXT")
    if got != want:
        problems.append("with /S INT 16h gave %s; expected %s" % (lines_of(got), lines_of(want)))
    return problems + loaded(files)


# ------------------------------------------------------------------ the font
GLYPHS = driver_scenarios.GLYPHS
LOADED_CODES = driver_scenarios.LOADED_CODES
GLYPH_BYTES = 16
int10 = driver_scenarios.int10
# The programs that set the text modes: 25 lines (mode 3), 28 lines (the
# ROM's 8x14 font), 50 lines (its 8x8 font); the rows each shows and the
# height of a character there.
# ROWS.COM writes the BIOS's count of rows on screen less one (0040:0084)
# as one byte on standard output.
ROWS = bytes([0xB8, 0x40, 0x00, 0x8E, 0xC0, 0x26, 0x8A, 0x16, 0x84, 0x00, 0xB4, 0x02, 0xCD, 0x21, 0xC3])
FONT_CALLS = {"MODE3.COM": int10(0x0003), "F1111.COM": int10(0x1111), "F1112.COM": int10(0x1112),
              "ROWS.COM": ROWS}
SCREENS = [("25", "MODE3", 25, 16), ("28", "F1111", 28, 14), ("50", "F1112", 50, 8)]


def font(boot, setting):
    """The character generator read back at 25, 28 and 50 lines: the ROM's
    before ZUV, ZUV's CP866 letters with it, the ROM's again after ZUV /U."""
    batch = []
    for lines, call, _, _ in SCREENS:                      # the ROM's fonts
        batch += ["A:\\%s.COM" % call, "A:\\FONTDUMP.COM R%s.BIN" % lines]
    batch += ["A:\\MODE3.COM", "A:\\ZUV.COM > ZUV.TXT"]
    for lines, call, _, _ in SCREENS:
        batch += ["A:\\%s.COM" % call, "A:\\FONTDUMP.COM Z%s.BIN" % lines, "A:\\ROWS.COM > ROWS%s.TXT" % lines]
    batch += ["A:\\MODE3.COM", "A:\\FONTDUMP.COM A25.BIN", *saying("A:\\ZUV.COM /U", "UNLOAD"),
              "A:\\FONTDUMP.COM U25.BIN", *marker("done")]
    problems = []
    with boot(FONT_CALLS, batch, setting) as m:
        m.wait_line("@@done")
        files = m.finish()
    for lines, _, rows, _ in SCREENS:
        if files.get("ROWS%s.TXT" % lines) != bytes([rows - 1]):
            problems.append("%s lines: the BIOS says %r rows less one" % (lines, files.get("ROWS%s.TXT" % lines)))
    fonts = {name[:-4]: data for name, data in files.items() if name.endswith(".BIN")}
    if sorted(fonts) != sorted(["R25", "R28", "R50", "Z25", "Z28", "Z50", "A25", "U25"]) or \
            any(len(data) != 256 * GLYPH_BYTES for data in fonts.values()):
        return problems + ["FONTDUMP gave no font at some step: %s" % sorted(fonts)]
    for lines, _, _, height in SCREENS:
        rom = fonts["R" + lines]
        if glyph_rows(rom, 0x80, height) == GLYPHS[height][0x80]:
            problems.append("the ROM's font at %s lines has ZUV's А: the check cannot tell them apart" % lines)
        got = fonts["Z" + lines]
        for code in (0x80, 0xEF):
            if glyph_rows(got, code, height) != GLYPHS[height][code]:
                problems.append("%s lines with ZUV: glyph %02Xh is %s, expected %s"
                                % (lines, code, glyph_rows(got, code, height), GLYPHS[height][code]))
        kept = [code for code in range(256) if code not in LOADED_CODES
                and glyph_rows(got, code, height) != glyph_rows(rom, code, height)]
        if kept:
            problems.append("%s lines with ZUV: glyphs %s are not the ROM's" % (lines, codes(kept)))
    if fonts["A25"] != fonts["Z25"]:
        problems.append("back at 25 lines the font is not the one ZUV loaded at 25 lines")
    if [glyph_rows(fonts["U25"], c, 16) for c in range(256)] != [glyph_rows(fonts["R25"], c, 16) for c in range(256)]:
        problems.append("after ZUV /U the font is not the ROM's")
    return problems + loaded(files) + said(files, "UNLOAD", UNLOADED)


def glyph_rows(data, code, rows):
    return driver_scenarios.glyph_rows(data, code, rows)


def codes(numbers):
    return " ".join("%02Xh" % n for n in numbers[:8]) + (" ..." if len(numbers) > 8 else "")


# ------------------------------------------------- installing, reloading, unloading
Q_RECORD = 139                       # q's record in the layout: +4 its Russian lower case, +5 upper
HARD_SIGN = 0xEA                     # ъ in code page 866
OTHER_LAYOUT = scenarios.with_record(DEFAULT_LAYOUT, Q_RECORD, plus4=HARD_SIGN)
VECTORS = ("09", "10", "15", "16")
REFUSED = b"ZUV: not unloaded: a program loaded after ZUV has taken over its interrupts\r\n"
NOT_LOADED = b"ZUV: not loaded, nothing to unload\r\n"


def life_cycle(boot, setting):
    """ZUV loads, takes another layout, unloads with the memory and vectors
    given back; refuses to unload under HOOK09 and keeps typing."""
    vectors = lambda tag: ["A:\\VECTOR.COM %s > V%s%s.TXT" % (v, v, tag) for v in VECTORS]
    batch = [*PACE_BATCH, *marker("paced"), "A:\\MEMFREE.COM > M0.TXT", *vectors("A"),
             *saying("A:\\ZUV.COM", "Z1"), "A:\\MEMFREE.COM > M1.TXT",
             *saying("A:\\ZUV.COM OTHER.KBD", "Z2"), "A:\\MEMFREE.COM > M2.TXT",
             *marker("reloaded"), "A:\\READKEYS.COM 1610 2 RELOADED.TXT",
             *saying("A:\\ZUV.COM /U", "Z3"), "A:\\MEMFREE.COM > M3.TXT", *vectors("B"),
             *saying("A:\\ZUV.COM /U", "Z4"),
             *saying("A:\\ZUV.COM", "Z5"), "A:\\HOOK09.COM > HOOK.TXT", *saying("A:\\ZUV.COM /U", "Z6"),
             *marker("hooked"), "A:\\READKEYS.COM 1610 2 HOOKED.TXT", *marker("done")]
    with boot({"OTHER.KBD": OTHER_LAYOUT}, batch, setting) as m:
        problems = pace(m, "paced")
        if problems:
            return problems
        for phase in ("reloaded", "hooked"):
            m.wait_line("@@" + phase)
            m.keys([RCTRL, "q", RCTRL, "q"])
        if not waited(m, "@@done"):
            problems.append("READKEYS still waits after the keys were typed: fewer arrived")
        files = m.finish()
    problems = pace_checked(files, m) + problems
    problems += said(files, "Z1", LOADED)
    problems += said(files, "Z2", b"ZUV: already loaded; it types with the layout OTHER.KBD\r\n")
    problems += said(files, "Z3", UNLOADED)
    problems += said(files, "Z4", NOT_LOADED, ok=False)
    problems += said(files, "Z5", LOADED)
    problems += said(files, "Z6", REFUSED, ok=False)
    for name, want in (("RELOADED", b"10EA\r\n1071\r\n"), ("HOOKED", b"10A9\r\n1071\r\n")):
        if files.get(name + ".TXT") != want:
            problems.append("%s.TXT: %r, expected %r" % (name, files.get(name + ".TXT"), want))
    try:
        free = [int(files["M%d.TXT" % n]) for n in range(4)]
    except (KeyError, ValueError):
        return problems + ["MEMFREE gave no numbers"]
    if not free[1] < free[0]:
        problems.append("ZUV resident took no memory: %s paragraphs free before, %s after" % (free[0], free[1]))
    if free[2] != free[1]:
        problems.append("the reload changed the free memory: %d paragraphs, %d before" % (free[2], free[1]))
    if free[3] != free[0]:
        problems.append("after ZUV /U %d paragraphs are free, %d before ZUV" % (free[3], free[0]))
    for v in VECTORS:
        before, after = files.get("V%sA.TXT" % v), files.get("V%sB.TXT" % v)
        if before is None or before != after:
            problems.append("INT %sh after ZUV /U: %r, before ZUV %r" % (v, after, before))
    return problems


def unload_refused(hook):
    """A program that takes INT NNh after ZUV: ZUV /U refuses and ZUV keeps
    typing; its vector stays the program's."""
    def run(boot, setting):
        batch = [*PACE_BATCH, *saying("A:\\ZUV.COM", "Z1"), "A:\\HOOK%s.COM > HOOK.TXT" % hook,
                 "A:\\VECTOR.COM %s > HOOKED.TXT" % hook, *saying("A:\\ZUV.COM /U", "Z2"),
                 "A:\\VECTOR.COM %s > KEPT.TXT" % hook, *marker("type"), "A:\\READKEYS.COM 1610 2 TYPED.TXT",
                 *marker("done")]
        with boot({}, batch, setting) as m:
            problems = pace(m, "type")
            if problems:
                return problems
            m.keys([RCTRL, "q", RCTRL, "q"])
            if not waited(m, "@@done"):
                problems.append("READKEYS still waits after the keys were typed: fewer arrived")
            files = m.finish()
        problems = pace_checked(files, m) + problems
        problems += said(files, "Z1", LOADED) + said(files, "Z2", REFUSED, ok=False)
        if files.get("HOOK.TXT") != b"HOOK%s: INT %sh taken\r\n" % (hook.encode(), hook.encode()):
            problems.append("HOOK%s said %r" % (hook, files.get("HOOK.TXT")))
        if files.get("KEPT.TXT") is None or files.get("KEPT.TXT") != files.get("HOOKED.TXT"):
            problems.append("INT %sh after the refused ZUV /U: %r, HOOK%s's %r"
                            % (hook, files.get("KEPT.TXT"), hook, files.get("HOOKED.TXT")))
        if files.get("TYPED.TXT") != b"10A9\r\n1071\r\n":
            problems.append("after the refused ZUV /U the keys gave %r, expected й q: 10A9 1071"
                            % files.get("TYPED.TXT"))
        return problems
    return run


# --------------------------------------------------------- ZUVKBD and ZUVSTAT
# ZUVKBD on real keys: down from ` to q, its panel, right to the Russian
# lower case, the picker; Right Ctrl, ] types ъ there, Right Ctrl; Enter picks
# it, Esc Esc and Enter save.
EDIT_KEYS = ["down", "ret", "right", "right", "right", "ret", RCTRL, "bracket_right", RCTRL,
             "ret", "esc", "esc", "ret"]
EDITED_LAYOUT = OTHER_LAYOUT
EDITOR_TITLE = "      ZUV 3.1 Keyboard Editor             (C) 2026 The ZUV Utilities Makers"
STATISTICS_TITLE = " " * 11 + "ZUV 3.05 Statistics  ■  (C) 2026 The ZUV Utilities Makers"
# ZUVSTAT's first rows after the edit and a q: the make codes that reached
# INT 09h (the arrows and Right Ctrl come after E0h and are not counted):
# Enter 4, Esc 2, ] 1, q 1. Row 4 (the rate) depends on the time taken.
MARGIN = " " * 29
TYPED_REPORT = [
    STATISTICS_TITLE,
    "",
    MARGIN + "Всего нажато клавиш: 8",
    "",
    None,
    "",
    MARGIN + "╔════════════╦═══════╗",
    MARGIN + "║ Enter      ║     4 ║",
    MARGIN + "╟────────────╫───────╢",
    MARGIN + "║ Esc        ║     2 ║",
    MARGIN + "╟────────────╫───────╢",
    MARGIN + "║ Q          ║     1 ║",
    MARGIN + "╟────────────╫───────╢",
    MARGIN + "║ ] }        ║     1 ║",
    MARGIN + "╚════════════╩═══════╝",
]


def edit_and_count(boot, setting):
    """ZUVKBD changes q's Russian letter and saves, ZUV takes it, q types the
    new letter, ZUVSTAT shows every key pressed."""
    batch = [*PACE_BATCH, *saying("A:\\ZUV.COM", "Z1"), *marker("edit"), "A:\\ZUVKBD.COM",
             *saying("A:\\ZUV.COM", "Z2"),
             *marker("type"), "A:\\READKEYS.COM 1610 1 TYPED.TXT", "A:\\ZUVSTAT.COM > STAT.TXT", *marker("done")]
    with boot({}, batch, setting) as m:
        problems = pace(m, "edit", then=EDITOR_TITLE)
        if problems:
            return problems
        m.wait_line(EDITOR_TITLE)
        m.keys(EDIT_KEYS)
        m.wait_line("@@type")
        m.keys([RCTRL, "q", RCTRL])
        try:
            m.wait_line(STATISTICS_TITLE)
            rows = m.screen()
            for number, want in enumerate(TYPED_REPORT):
                if want is not None and rows[number].rstrip() != want.rstrip():
                    problems.append("ZUVSTAT row %d: %r, expected %r" % (number, rows[number].rstrip(), want))
            m.key("esc")
        except MachineError as error:
            problems.append(str(error))
        if not waited(m, "@@done"):
            problems.append("ZUVSTAT did not end with Esc")
        files = m.finish()
    problems = pace_checked(files, m) + problems
    if files.get("ZUV.KBD") != EDITED_LAYOUT:
        problems.append("ZUVKBD did not save q's Russian lower case as ъ")
    if files.get("TYPED.TXT") != b"10EA\r\n":
        problems.append("q after the reload gave %r, expected ъ: 10EA" % files.get("TYPED.TXT"))
    problems += said(files, "Z1", LOADED)
    problems += said(files, "Z2", b"ZUV: already loaded; it types with the layout ZUV.KBD\r\n")
    return problems


# ZUVKBD's picker takes р and Ё typed in the Russian mode: ` gets р as its
# Russian lower case, q Ё as its Russian upper case.
PICK_KEYS = ["ret", "right", "right", "right", "ret", RCTRL, "h", RCTRL, "ret", "esc",
             "down", "ret", "right", "right", "right", "right", "ret", RCTRL, ("shift", "grave_accent"), RCTRL,
             "ret", "esc", "esc", "ret"]
PICKED_LAYOUT = scenarios.with_record(scenarios.with_record(DEFAULT_LAYOUT, 9, plus4=0xE0),
                                      Q_RECORD, plus5=0xF0)


def pick_typed(boot, setting):
    batch = [*PACE_BATCH, "A:\\ZUV.COM > ZUV.TXT", *marker("edit"), "A:\\ZUVKBD.COM", *marker("done")]
    with boot({}, batch, setting) as m:
        problems = pace(m, "edit", then=EDITOR_TITLE)
        if problems:
            return problems
        m.wait_line(EDITOR_TITLE)
        m.keys(PICK_KEYS)
        problems = [] if waited(m, "@@done") else ["ZUVKBD did not end: %s" % show(m.screen())]
        files = m.finish()
    problems = pace_checked(files, m) + problems
    if files.get("ZUV.KBD") != PICKED_LAYOUT:
        got = files.get("ZUV.KBD") or b""
        changed = [(i, got[i]) for i in range(min(len(got), 479)) if got[i] != DEFAULT_LAYOUT[i]]
        problems.append("ZUVKBD saved the bytes changed %s; expected ` +4 = р (offset 13 = E0h) and q +5 = Ё "
                        "(offset 144 = F0h)" % ["%d=%02Xh" % change for change in changed])
    return problems + loaded(files)


# --------------------------------------------------------------- Ctrl+Alt+Del
def reboot(boot, setting):
    """Ctrl+Alt+Del with ZUV loaded restarts the machine: the boot runs to the
    prompt, ZUV loads afresh and types."""
    batch = ["IF EXIST BOOTED.TXT GOTO again", *PACE_BATCH, "A:\\ZUV.COM >> ZUV.TXT", "ECHO once> BOOTED.TXT",
             *marker("first"), "GOTO end", ":again", "A:\\ZUV.COM >> ZUV.TXT", *marker("again"), ":end"]
    with boot({}, batch, setting) as m:
        problems = pace(m, "first")
        if problems:
            return problems
        m.wait_for(prompt_row, "the prompt")
        m.key("ctrl", "alt", "delete")
        m.wait_line("@@again")
        row = m.wait_for(prompt_row, "the prompt after the restart") - 1
        m.keys(typed_text("echo ") + [RCTRL, *"qwerty", RCTRL] + typed_text(">out.txt") + ["ret"])
        m.wait_for(lambda rows: prompt_row(rows) - 1 > row, "the prompt after the echo")
        files = m.finish()
    problems = pace_checked(files, m) + problems
    if files.get("ZUV.TXT") != LOADED * 2:
        problems.append("ZUV said %r in the two boots, expected %r twice" % (files.get("ZUV.TXT"), LOADED))
    if files.get("OUT.TXT") != cp866("йцукен\r\n"):
        problems.append("after the restart the prompt typed %r, expected йцукен" % decode(files.get("OUT.TXT")))
    return problems


# ------------------------------------------------------------------ the table
class Setting:
    """A machine: qemu's machine and VGA, and whether the keyboard controller
    hands bytes over at a keyboard's pace (kbd-throttle) or at once."""

    def __init__(self, name, throttle=True, machine="pc", vga="std"):
        self.name, self.throttle, self.machine, self.vga = name, throttle, machine, vga


THROTTLED = Setting("throttled")
AT_ONCE = Setting("at-once", throttle=False)
BOTH = [THROTTLED, AT_ONCE]
ISA_CIRRUS = Setting("isapc-cirrus", machine="isapc", vga="cirrus")
CIRRUS = Setting("cirrus", vga="cirrus")
# The DOS tools the cases run, checked to be built before any machine starts.
TOOLS = ("READKEYS", "FONTDUMP", "MEMFREE", "HOOK09", "HOOK10", "HOOK15", "VECTOR")

READINGS = {r.name: r for r in map(reader, READERS)}
TABLES = {function: {t.name: t for t in (table(function, mode, half) for mode in TABLE_MODES for half in TABLE_HALVES)}
          for function in READERS}
# Families of cases that one machine of a setting runs one after another:
# name: its run (boot, setting, names) -> {name: problems}. Each case of
# one starts as it would in a machine of its own, ZUV loaded: in the normal
# mode, Caps Lock off, no key down and none waiting, as each leaves them; each
# reads its own keys into its own file, and the prompt cases' lines go one
# after another into OUT.TXT, which holds them all or fails them all.
FAMILIES = {
    "prompt": prompting,
    "readers": reading("A:\\ZUV.COM", {}, LOADED, READINGS),
    **{"table-" + function: reading("A:\\ZUV.COM TABLE.KBD", {"TABLE.KBD": TABLE_LAYOUT},
                                    b"ZUV: loaded with the layout TABLE.KBD\r\n", tables)
       for function, tables in TABLES.items()},
}
# case name: its family
FAMILY_OF = {**{name: "prompt" for name in PROMPT_LINES}, **{name: "readers" for name in READINGS},
             **{name: "table-" + function for function, tables in TABLES.items() for name in tables}}


def alone(name):
    """A case of a family in a machine of its own."""
    return lambda boot, setting: FAMILIES[FAMILY_OF[name]](boot, setting, [name])[name]


# name: (case, the machines it runs on)
CASES = {
    **{name: (alone(name), BOTH + ([ISA_CIRRUS] if name == "prompt-russian" else [])) for name in PROMPT_LINES},
    **{name: (alone(name), BOTH) for name in READINGS},
    **{name: (alone(name), [THROTTLED]) for tables in TABLES.values() for name in tables},
    "switch-keys": (switch_keys, BOTH),
    "font": (font, [THROTTLED, CIRRUS]),
    "life-cycle": (life_cycle, [THROTTLED]),
    **{"unload-refused-" + hook: (unload_refused(hook), [THROTTLED]) for hook in ("10", "15")},
    "edit-and-count": (edit_and_count, BOTH),
    "picker-typed": (pick_typed, [THROTTLED]),
    "ctrl-alt-del": (reboot, BOTH),
}
