#!/usr/bin/python3
"""Maintainer's helper: prints a `drag` line for the first swap the rules would keep on the board
of a level scene's state dump (`state PATH.json` of the scripted driver).

    /usr/bin/python3 tests/e2e/find_move.py STATE.json [--all]

This is how the moves in the e2e scripts are found: run the script up to the point where the
next move is due, with a `state` line there, run this on the dump and paste the printed line into
the script. The moves are the dump's "moves": every swap of two neighbours that the rules core
would keep (a run, two specials together, a colours jewel with a jewel), in scan order (rows from
the bottom, columns from the left, the right-hand neighbour first), with the screen points of
both squares.
"""
import json
import sys


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        state = json.load(f)
    moves = state.get("moves", [])
    for move in moves if "--all" in argv else moves[:1]:
        (x1, y1), (x2, y2) = move["fromPoint"], move["toPoint"]
        (r1, c1), (r2, c2) = move["from"], move["to"]
        print(f"drag {x1:g} {y1:g} {x2:g} {y2:g} 0.1    # row {r1} col {c1} with row {r2} col {c2}")
    if not moves:
        print("the rules keep no swap on this board", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
