"""Screen dumps: 4000 bytes of character and attribute pairs, then the
cursor's column and row. Decoding to text and showing two dumps side by side."""

COLUMNS = 80
ROWS = 25
SCREEN_BYTES = COLUMNS * ROWS * 2
DUMP_BYTES = SCREEN_BYTES + 2

# The screen glyphs of the control codes, as the PC's character set draws them.
CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def glyph(code):
    """The character that the screen shows for a CP866 code."""
    if code < 0x20:
        return CONTROL_GLYPHS[code]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp866")


def cp866(text):
    return text.encode("cp866")


class Screen:
    def __init__(self, dump):
        if len(dump) != DUMP_BYTES:
            raise ValueError(f"a dump has {DUMP_BYTES} bytes, not {len(dump)}")
        self.dump = dump

    def char(self, row, column):
        return self.dump[(row * COLUMNS + column) * 2]

    def attr(self, row, column):
        return self.dump[(row * COLUMNS + column) * 2 + 1]

    def chars(self, row, column, count):
        return bytes(self.char(row, column + i) for i in range(count))

    def attrs(self, row, column, count):
        return [self.attr(row, column + i) for i in range(count)]

    def text(self, row, column=0, count=COLUMNS):
        return "".join(glyph(code) for code in self.chars(row, column, count))

    @property
    def cursor(self):
        """(row, column)"""
        return self.dump[SCREEN_BYTES + 1], self.dump[SCREEN_BYTES]


def differing_cells(left, right):
    """(row, column) of the cells whose character or attribute differ."""
    return [(row, column) for row in range(ROWS) for column in range(COLUMNS)
            if (left.char(row, column), left.attr(row, column)) !=
               (right.char(row, column), right.attr(row, column))]


def side_by_side(left, right, left_name, right_name, whole=True, limit=20):
    """Both screens as text (when whole), each differing cell marked under its
    row: '^' a character, 'a' only the attribute; then the first differing
    cells."""
    cells = differing_cells(left, right)
    lines = [f"     {left_name:<{COLUMNS}}   {right_name}"] if whole else []
    for row in range(ROWS if whole else 0):
        lines.append(f"{row:2}  |{left.text(row)}| |{right.text(row)}|")
        marks = [" "] * COLUMNS
        for cell_row, column in cells:
            if cell_row == row:
                marks[column] = "^" if left.char(row, column) != right.char(row, column) else "a"
        if any(mark != " " for mark in marks):
            mark_line = "".join(marks)
            lines.append(f"     {mark_line}   {mark_line}")
    for row, column in cells[:limit]:
        lines.append(f"  cell ({row},{column}): {left_name} {glyph(left.char(row, column))!r} "
                     f"{left.char(row, column):02X}h attr {left.attr(row, column):02X}h, "
                     f"{right_name} {glyph(right.char(row, column))!r} "
                     f"{right.char(row, column):02X}h attr {right.attr(row, column):02X}h")
    if len(cells) > limit:
        lines.append(f"  ... {len(cells) - limit} more cells differ")
    if left.cursor != right.cursor:
        lines.append(f"  cursor (row, column): {left_name} {left.cursor}, {right_name} {right.cursor}")
    return "\n".join(lines)
