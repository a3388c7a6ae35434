#!/usr/bin/env python3
"""Plays two colours jewels swapped together on level 6 of tests/hazards/double_colours (a full
8 x 10 board with the pair in the middle of row 4, a bare ring at row 8 col 1 and a crown on a
background stone at row 2 col 6), headless and seeded, and checks the run: mid-effect, every
square is cleared but the bare ring and the crown, whose stone took the blow; the screenshot
taken then has the screen's size and is not blank; the board is full again once the cascade
has settled. Usage: check_double_colours.py LUMORA WORKDIR [SHOT]"""
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screenshot_check import check_screenshot  # noqa: E402

lumora, work = sys.argv[1], sys.argv[2]
keep_shot = sys.argv[3] if len(sys.argv) > 3 else None
here = os.path.dirname(os.path.abspath(__file__))
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
shot = os.path.join(work, "double_colours.png")
mid = os.path.join(work, "mid.json")
final = os.path.join(work, "final.json")

# Squares sit at x = 57.5 + 75 col, y = 230.5 + 75 row on a full board of a 640 x 1136 screen.
script = os.path.join(work, "script.txt")
with open(script, "w") as f:
    f.write("wait 1\n"                              # the target popup slides in
            "tap 320 300\n"                         # dismiss it; the board slides in
            "wait 1.5\n"
            "drag 282.5 530.5 357.5 530.5 0.1\n"    # row 4 col 3 with row 4 col 4: both colours jewels
            "wait 0.3\n"                            # the swap (0.25 s); gravity starts 0.2 s after it
            f"shot {shot}\nstate {mid}\n"
            "wait 8\n"
            f"state {final}\n")

env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"))
run = subprocess.run([lumora, "--headless", "--size", "640x1136", "--seed", "5", "--level", "6",
                      "--resources", os.path.join(here, "double_colours"), "--script", script],
                     env=env, cwd=work, capture_output=True, text=True, timeout=300)
if run.returncode != 0:
    sys.exit(f"lumora exited with {run.returncode}\n{run.stderr[-4000:]}")
for line in run.stderr.splitlines():
    if "runtime error" in line or "ERROR: AddressSanitizer" in line:
        sys.exit(f"sanitizer report: {line}")

EMPTY, RING, CROWN = 13, 10, 11
with open(mid) as f:
    state = json.load(f)
if state.get("scene") != "game":
    sys.exit(f"not in the level: {state.get('scene')}")
cells = state["cells"]
left = {(r, c): sq["jewelType"] for r, row in enumerate(cells) for c, sq in enumerate(row) if sq["jewelType"] != EMPTY}
if left != {(8, 1): RING, (2, 6): CROWN}:
    sys.exit(f"mid-effect the board should hold only the ring and the crown, holds {left}")
if cells[2][6]["bgType"] != 0:
    sys.exit("the crown's background stone was not hit")
if state["score"] != 79 * 50:
    sys.exit(f"score {state['score']}, expected {79 * 50}: the pair and 77 squares at 50 each")

check_screenshot(shot)

with open(final) as f:
    state = json.load(f)
empty = [(r, c) for r, row in enumerate(state["cells"]) for c, sq in enumerate(row) if sq["jewelType"] == EMPTY]
if empty:
    sys.exit(f"after the cascade squares are still empty: {empty}")
if keep_shot:
    shutil.copyfile(shot, keep_shot)
print(f"double colours: score {state['score']} after the cascade, shot {shot}")
