"""What a scenario expects of one run: each check that fails adds a line."""

import re

import screens
from screens import Screen, cp866, glyph


def glyphs(codes):
    return "".join(glyph(code) for code in codes)


def show_bytes(data, limit=120):
    text = repr(data[:limit])
    return text + (f" ... ({len(data)} bytes)" if len(data) > limit else "")


class Expect:
    def __init__(self, outcome):
        self.outcome = outcome
        self.problems = []

    def fail(self, message):
        self.problems.append(f"{self.outcome.side}: {message}")

    def exit_code(self, code):
        if self.outcome.exit_code != code:
            self.fail(f"exit code {self.outcome.exit_code}, expected {code}")

    def stdout(self, data):
        if self.outcome.stdout != data:
            self.fail(f"standard output {show_bytes(self.outcome.stdout)}, expected {show_bytes(data)}")

    def stdout_matches(self, pattern):
        if not re.fullmatch(pattern, self.outcome.stdout):
            self.fail(f"standard output {show_bytes(self.outcome.stdout)} does not match {pattern!r}")

    def files(self, expected):
        """The folder holds exactly these files (upper-case names) with these bytes."""
        got = self.outcome.files
        for name in sorted(set(got) | set(expected)):
            if name not in got:
                self.fail(f"file {name} is missing")
            elif name not in expected:
                self.fail(f"file {name} was left behind ({len(got[name])} bytes)")
            elif got[name] != expected[name]:
                differing = [i for i in range(min(len(got[name]), len(expected[name])))
                             if got[name][i] != expected[name][i]]
                self.fail(f"file {name}: {len(got[name])} bytes, expected {len(expected[name])}; "
                          f"bytes differ at offsets {differing[:12]}")

    def screens(self, count):
        """The run's dumps as screens, when there are as many as expected."""
        dumps = self.outcome.dumps
        if len(dumps) != count:
            self.fail(f"{len(dumps)} screen dumps, expected {count}")
            return None
        try:
            return [Screen(dump) for dump in dumps]
        except ValueError as error:
            self.fail(str(error))
            return None

    def text(self, screen, number, row, column, text, attr=None):
        """text (str, CP866 on the screen) stands at (row, column), in attr
        when given (an int for every cell, or a list)."""
        want = cp866(text)
        got = screen.chars(row, column, len(want))
        if got != want:
            self.fail(f"dump {number} ({row},{column}): {glyphs(got)!r}, expected {glyphs(want)!r}")
        if attr is not None:
            self.attrs(screen, number, row, column, len(want), attr)

    def attrs(self, screen, number, row, column, count, attr):
        want = attr if isinstance(attr, list) else [attr] * count
        got = screen.attrs(row, column, count)
        if got != want:
            first = next(i for i in range(count) if got[i] != want[i])
            self.fail(f"dump {number} ({row},{column + first}): attribute {got[first]:02X}h, "
                      f"expected {want[first]:02X}h")

    def cursor(self, screen, number, row, column):
        if screen.cursor != (row, column):
            self.fail(f"dump {number}: cursor at (row, column) {screen.cursor}, expected {(row, column)}")

    def blank(self, screen, number, cells, attr=0x07):
        """Every (row, column) of cells is a blank in attr."""
        for row, column in cells:
            if (screen.char(row, column), screen.attr(row, column)) != (0x20, attr):
                self.fail(f"dump {number} ({row},{column}): {glyph(screen.char(row, column))!r} in "
                          f"{screen.attr(row, column):02X}h, expected a blank in {attr:02X}h")
                return


def every_cell():
    return [(row, column) for row in range(screens.ROWS) for column in range(screens.COLUMNS)]
