#!/usr/bin/python3
"""Maintainer's helper: prints a `drag` line for the first swap that makes a line of three on
the board of a level scene's state dump (`state PATH.json` of the scripted driver).

    /usr/bin/python3 tests/e2e/find_move.py STATE.json [--all]

This is how the moves in the e2e scripts were found: run the script up to the point where the
next move is due, with a `state` line there, run this on the dump and paste the printed line into
the script. Only occupants that can be swapped (no glue, stone, ice or lock) are considered,
so the move is one the player can make; two specials swapped together are not looked for. The
rules and the square positions are tests/support/board_moves.py's.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from board_moves import square_centres, swaps  # noqa: E402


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
