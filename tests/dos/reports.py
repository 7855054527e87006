"""The reports the statistics scenarios must show, line by line, read from
tests/statistics/reports (its README says how they are written)."""

import pathlib
import re

FOLDER = pathlib.Path(__file__).resolve().parents[1] / "statistics" / "reports"


def report(name):
    """The lines of reports/NAME.txt as text; None for a line not compared."""
    lines = (FOLDER / f"{name}.txt").read_text(encoding="utf-8").split("\n")
    if lines.pop() != "":
        raise ValueError(f"{name}.txt: the last line has no line end")
    return [None if line == "?" else re.sub(r"\\x([0-9A-F]{2})", lambda m: chr(int(m[1], 16)), line)
            for line in lines]


BANNER = report("banner")[0]
VIEW_HINT_ROW = report("viewer-hint")[0].ljust(80)
# Nothing counted, ten minutes.
NOTHING_COUNTED_REPORT = report("nothing-counted")
# Space 7 times and "1 !" 5 times, ten minutes.
TWO_KEYS_REPORT = report("two-keys")
# Every key counted (ALL_KEYS of the scenarios), thirty minutes.
ALL_KEYS_REPORT = report("all-keys")
# a a b Space Enter typed on the keyboard.
TYPED_KEYS_REPORT = report("typed-keys")
# ZUVKBD's edit, the reload and q typed (driver_scenarios' whole system).
WHOLE_RUN_REPORT = report("whole-run")
