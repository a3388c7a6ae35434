#!/usr/bin/python3
"""Screenshot check: jewels falling into a short board are drawn only on its squares.

The headless game opens a four-row board (a level file written here), a shot of it at rest is
taken, a swap in its bottom row is made and the refill is shot every 0.05 s. New jewels fall in
from above the board; in every shot, the strip between the board's frame and the top bar must
show exactly what it showed at rest (nothing of a falling jewel), while the board's top row must
change at some point (the refill was seen at all).

    refill_clip.py --lumora PATH

Two runs of the same seed: the first stops at rest and dumps the board, so the second can make
the first swap the rules keep (tests/e2e/find_move.py's rule). KEEP_SHOTS=1 keeps the shots.
"""
import argparse
import json
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

WIDTH, HEIGHT = 640, 1136           # the default headless screen; design units = shot pixels
ROWS = range(3, 7)                  # the board's rows (of ten), all eight columns
SQUARE = 75
FRAME_MARGIN = 60                   # the frame's border and a break effect's reach above the board
TOP_BAR = 130                       # the level bar's height under the top of the screen
SHOTS = 24
LEVEL = 6                           # past the levels that open the tutorial


def level_file():
    root = {"setting": {"mode": 0, "moves": 20, "time": 0, "numOfColors": 4, "star1": 100000,
                        "star2": 200000, "star3": 300000, "ring": 0, "crown": 0, "cup": 0, "iceBomb": 0}}
    for r in ROWS:
        for c in range(8):
            root["r%dc%d" % (r, c)] = {"row": r, "col": c, "jewelType": 0, "bgType": 0, "fgType": 0}
    return root


def run(lumora, folder, name, lines):
    script = os.path.join(folder, name + ".txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    data = os.path.join(folder, name + "-data")
    os.makedirs(data, exist_ok=True)
    result = subprocess.run([lumora, "--headless", "--seed", "5", "--level", str(LEVEL), "--resources", folder,
                             "--script", script], cwd=folder, env=dict(os.environ, XDG_DATA_HOME=data, HOME=folder),
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise SystemExit("lumora exited with %d:\n%s%s" % (result.returncode, result.stdout, result.stderr))


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--lumora", required=True)
    args = ap.parse_args(argv)
    args.lumora = os.path.abspath(args.lumora)
    folder = tempfile.mkdtemp(prefix="lumora_refill_clip_")
    with open(os.path.join(folder, "level_%d.plist" % LEVEL), "wb") as f:
        plistlib.dump(level_file(), f)
    at_rest = ["wait 4", "tap 320 300", "wait 1.5", "state rest.json", "shot rest.png"]
    run(args.lumora, folder, "first", at_rest)
    with open(os.path.join(folder, "rest.json"), encoding="utf-8") as f:
        state = json.load(f)
    moves = state.get("moves", [])
    if state.get("gameState") != 1 or not moves:
        raise SystemExit("the level is not in play with a move to make: %s" % state.get("gameState"))
    move = moves[0]
    (x1, y1), (x2, y2) = move["fromPoint"], move["toPoint"]
    if max(move["from"][0], move["to"][0]) > ROWS[0] + 1:
        raise SystemExit("the first move %s is not in the bottom rows" % move)
    lines = at_rest + ["drag %g %g %g %g 0.1" % (x1, y1, x2, y2)]
    for k in range(SHOTS):
        lines += ["wait 0.05", "shot fall%02d.png" % k]
    run(args.lumora, folder, "second", lines)

    # The board's top edge, from the centre of a square the dump names.
    top_centre_y = y1 + (ROWS[-1] - move["from"][0]) * SQUARE
    board_top = top_centre_y + SQUARE / 2
    strip = (0, HEIGHT - TOP_BAR, WIDTH, board_top + FRAME_MARGIN)      # design y, up
    rows_of = lambda lo, hi: (0, int(HEIGHT - hi), WIDTH, int(HEIGHT - lo))   # PIL box, y down
    strip_box = rows_of(strip[3], strip[1])
    top_row_box = rows_of(board_top - SQUARE + 8, board_top - 8)
    rest = Image.open(os.path.join(folder, "rest.png")).convert("RGB")
    failures, top_row_changed = [], False
    for k in range(SHOTS):
        shot = Image.open(os.path.join(folder, "fall%02d.png" % k)).convert("RGB")
        if ImageChops.difference(shot.crop(strip_box), rest.crop(strip_box)).getbbox():
            failures.append("fall%02d.png: a jewel is drawn above the board (%s)" % (
                k, ImageChops.difference(shot.crop(strip_box), rest.crop(strip_box)).getbbox()))
        if ImageChops.difference(shot.crop(top_row_box), rest.crop(top_row_box)).getbbox():
            top_row_changed = True
    if not top_row_changed:
        failures.append("the board's top row never changed: no refill was seen")
    for line in failures:
        print("FAIL: " + line)
    if failures or os.environ.get("KEEP_SHOTS"):
        print("shots in %s" % folder)
    else:
        shutil.rmtree(folder, ignore_errors=True)
        print("%d shots of the refill, none drawn outside the board" % SHOTS)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
