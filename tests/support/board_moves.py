"""Reads moves off a level scene's state dump (`state PATH.json` of the scripted driver): which
swaps make a line, and where each square sits on screen. Shared by the process tests and the
helper that writes the moves into the end-to-end scripts."""

ROWS, COLS = 10, 8
SQUARE = 75
_EMPTY, _GLUE, _STONES = 13, 6, (8, 9)
_COLOURS_SPECIAL = 4
_ICE = (1, 2)


def square_centres(cells, visible_origin_y):
    """Design-space centre of every square, keyed by (row, col): the used squares are centred in
    the board frame with whole units (the half unit dropped), the frame raised by half the
    visible origin."""
    used = [(r, c) for r in range(ROWS) for c in range(COLS) if cells[r][c] is not None]
    rows = [r for r, _ in used]
    cols = [c for _, c in used]
    x_offset = int((525 - (max(cols) - min(cols)) * SQUARE) / 2) - min(cols) * SQUARE
    y_offset = int((675 - (max(rows) - min(rows)) * SQUARE) / 2) - min(rows) * SQUARE
    base_y = visible_origin_y / 2 + y_offset
    return {(r, c): (c * SQUARE + 57.5 + x_offset, r * SQUARE + 142.5 + base_y) for r, c in used}


def _swappable(cell):
    return cell is not None and cell["fgType"] == 0 and cell["jewelType"] not in (_GLUE, _EMPTY, *_STONES)


def _in_line(cells, row, col):
    """True when the jewel at (row, col) stands in a line of three: same colour, no ice, and no
    colours jewel, which never joins a line."""
    c = cells[row][col]
    if c is None or c["jewelType"] > 5 or c["specialType"] == _COLOURS_SPECIAL:
        return False

    def same(r, k):
        if not (0 <= r < ROWS and 0 <= k < COLS):
            return False
        o = cells[r][k]
        return (o is not None and o["jewelType"] == c["jewelType"] and o["fgType"] not in _ICE
                and o["specialType"] != _COLOURS_SPECIAL)

    for dr, dc in ((0, 1), (1, 0)):
        n = 1
        for sign in (1, -1):
            r, k = row + sign * dr, col + sign * dc
            while same(r, k):
                n += 1
                r, k = r + sign * dr, k + sign * dc
        if n >= 3:
            return True
    return False


def swaps(cells):
    """Every swap of two neighbours that makes a line, in the board's scan order (rows from the
    bottom, columns from the left); two specials swapped together are not looked for."""
    for row in range(ROWS):
        for col in range(COLS):
            for dr, dc in ((0, 1), (1, 0)):
                r, k = row + dr, col + dc
                if r >= ROWS or k >= COLS or not _swappable(cells[row][col]) or not _swappable(cells[r][k]):
                    continue
                a, b = cells[row][col], cells[r][k]
                keys = ("jewelType", "specialType")
                saved = {key: (a[key], b[key]) for key in keys}
                for key in keys:
                    a[key], b[key] = b[key], a[key]
                found = _in_line(cells, row, col) or _in_line(cells, r, k)
                for key in keys:
                    a[key], b[key] = saved[key]
                if found:
                    yield (row, col), (r, k)
