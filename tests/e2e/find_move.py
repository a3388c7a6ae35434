#!/usr/bin/python3
"""Maintainer's helper: prints a `drag` line for the first swap that makes a line of three on
the board of a level scene's state dump (`state PATH.json` of the scripted driver).

    /usr/bin/python3 tests/e2e/find_move.py STATE.json [--all]

This is how the moves in the e2e scripts were found: run the script up to the point where the
next move is due, with a `state` line there, run this on the dump and paste the printed line into
the script. Only jewels of a colour (specials included) without ice or a lock are considered,
so the move is one the player can make; two specials swapped together are not looked for. The design positions follow
the board layout of the level scene: squares of 75 units, the used squares centred in the board
frame, the frame raised by half the visible origin.
"""
import json
import sys

ROWS, COLS = 10, 8
SQUARE = 75


def square_centres(cells, visible_origin_y):
    """Design-space centre of every square, keyed by (row, col)."""
    used = [(r, c) for r in range(ROWS) for c in range(COLS) if cells[r][c] is not None]
    rows = [r for r, _ in used]
    cols = [c for _, c in used]
    # Integer arithmetic as the board does it: the half unit is dropped.
    x_offset = int((525 - (max(cols) - min(cols)) * SQUARE) / 2) - min(cols) * SQUARE
    y_offset = int((675 - (max(rows) - min(rows)) * SQUARE) / 2) - min(rows) * SQUARE
    base_y = visible_origin_y / 2 + y_offset
    return {(r, c): (c * SQUARE + 57.5 + x_offset, r * SQUARE + 142.5 + base_y) for r, c in used}


def colour(cells, r, c):
    if not (0 <= r < ROWS and 0 <= c < COLS) or cells[r][c] is None:
        return None
    return cells[r][c]["jewelType"]


def movable(cells, r, c):
    cell = cells[r][c] if 0 <= r < ROWS and 0 <= c < COLS else None
    return cell is not None and 0 <= cell["jewelType"] <= 5 and cell["fgType"] == 0


def makes_line(cells, r, c):
    """True when the jewel at (r, c) stands in a line of three or more."""
    kind = colour(cells, r, c)
    for dr, dc in ((0, 1), (1, 0)):
        run = 1
        for sign in (1, -1):
            rr, cc = r + sign * dr, c + sign * dc
            while colour(cells, rr, cc) == kind:
                run += 1
                rr, cc = rr + sign * dr, cc + sign * dc
        if run >= 3:
            return True
    return False


def swaps(cells):
    """Every useful swap, in the board's scan order (rows from the bottom, columns from the left)."""
    for r in range(ROWS):
        for c in range(COLS):
            for dr, dc in ((0, 1), (1, 0)):
                r2, c2 = r + dr, c + dc
                if not (movable(cells, r, c) and movable(cells, r2, c2)):
                    continue
                if colour(cells, r, c) == colour(cells, r2, c2):
                    continue
                cells[r][c], cells[r2][c2] = cells[r2][c2], cells[r][c]
                useful = makes_line(cells, r, c) or makes_line(cells, r2, c2)
                cells[r][c], cells[r2][c2] = cells[r2][c2], cells[r][c]
                if useful:
                    yield (r, c), (r2, c2)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        state = json.load(f)
    cells = state["cells"]
    centres = square_centres(cells, state["visibleOrigin"][1])
    found = False
    for a, b in swaps(cells):
        (x1, y1), (x2, y2) = centres[a], centres[b]
        print(f"drag {x1:g} {y1:g} {x2:g} {y2:g} 0.1    # row {a[0]} col {a[1]} with row {b[0]} col {b[1]}")
        found = True
        if "--all" not in argv:
            break
    if not found:
        print("no swap makes a line of three", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
