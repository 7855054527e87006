"""Checks on the second DOS machine, DOSBox-X: the utilities on each
processor. Below a 386 each says what it needs and ends with errorlevel 1,
touching nothing, and the batch goes on; on a 386 they run."""

import functools

import dosbox_x
import machines
import scenarios
from reports import BANNER
from screens import COLUMNS, DUMP_BYTES, ROWS, Screen

NEEDS_386_EXIT = 1
# SCRNDUMP.COM clears the screen and reads it: this emulator's console
# device now and then crashes in a write (CLS crashes one run in five), so
# the batch writes to the console as little as it can.
SCREEN_TOOL = "SCRNDUMP.COM"


def needs_386(program):
    return [f"{program} needs an 80386 or later.", ""]


# (processor, video card, the layout on C:, what each program must give:
# (exit code, the screen's first rows; every row below them stays blank)).
UTILITY_CASES = {
    "utilities-on-8086": ("8086", "ega", scenarios.DEFAULT_LAYOUT,
                          {"ZUVKBD": (NEEDS_386_EXIT, needs_386("ZUVKBD")),
                           "ZUVSTAT": (NEEDS_386_EXIT, needs_386("ZUVSTAT"))}),
    "utilities-on-286": ("286", "svga_s3", scenarios.DEFAULT_LAYOUT,
                         {"ZUVKBD": (NEEDS_386_EXIT, needs_386("ZUVKBD")),
                          "ZUVSTAT": (NEEDS_386_EXIT, needs_386("ZUVSTAT"))}),
    # Runs that end without a key: a layout without the signature, no driver.
    "utilities-on-386": ("386", "svga_s3", scenarios.BAD_SIGNATURE,
                         {"ZUVKBD": (0, ["Bad File Format", ""]),
                          "ZUVSTAT": (0, ["", BANNER, "", "ZUV not loaded", ""])}),
}


def screen_rows(dump):
    """The screen's rows as text, blanks at the ends taken away; the cursor row."""
    screen = Screen(dump)
    return [screen.text(row, 0, COLUMNS).rstrip() for row in range(ROWS)], screen.cursor[0]


def utilities_check(name, builds, keep=False):
    """(problems, notes) of the utilities on one processor."""
    cputype, machine, layout, expected = UTILITY_CASES[name]
    files = {"ZUV.KBD": layout, SCREEN_TOOL: (builds.tools / SCREEN_TOOL).read_bytes()}
    batch = ["@ECHO OFF"]
    for program in expected:
        files[f"{program}.COM"] = builds.com(program).read_bytes()
        batch += [f"{SCREEN_TOOL} /C", f"{program}.COM"]
        batch += machines.errorlevel_ladder(f"{program}.RC")
        batch += [SCREEN_TOOL, f"REN SCREEN.BIN {program}.SCR"]
    ended, left = dosbox_x.run_batch(batch, files, cputype, machine)
    if not ended:
        return [f"the batch did not run to its end on a {cputype} ({machine})"], []
    problems = []
    for program, (code, rows) in expected.items():
        got_code = left.pop(f"{program}.RC", b"").strip()
        if got_code != str(code).encode():
            problems.append(f"{program} on a {cputype}: exit code {got_code.decode() or 'none'}, expected {code}")
        dump = left.pop(f"{program}.SCR", b"")
        if len(dump) != DUMP_BYTES:
            problems.append(f"{program} on a {cputype}: no screen read back ({len(dump)} bytes)")
            continue
        shown, cursor_row = screen_rows(dump)
        want = rows + [""] * (ROWS - len(rows))
        if shown != want or cursor_row != len(rows) - 1:
            problems.append(f"{program} on a {cputype}: the screen shows {shown[:len(rows) + 1]} with the cursor "
                            f"on row {cursor_row}, expected {rows} with the cursor on row {len(rows) - 1}")
    if left != files:
        problems.append(f"the files on C: afterwards: {sorted(left)}, expected {sorted(files)} as they were")
    return problems, []


CHECKS = {name: functools.partial(utilities_check, name) for name in UTILITY_CASES}


def run_check(name, builds, keep=False):
    """(problems, notes, seconds) of one check."""
    return machines.timed_check(CHECKS[name], builds, keep)
