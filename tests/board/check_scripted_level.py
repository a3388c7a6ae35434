#!/usr/bin/env python3
"""Plays a level headless through the scripted driver: dumps the board once play has begun,
takes the first swap the rules would keep (the dump's "moves"), then replays the same seeded run with that drag, a screenshot
while the board resolves, and a final state. Checks that the move was kept and that the board
ended full and still.
Usage: check_scripted_level.py LUMORA WORKDIR"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screenshot_check import check_screenshot  # noqa: E402

LEVEL, SEED = 6, 9
lumora, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"))

# The target popup slides in, a tap dismisses it, the board slides in.
OPENING = "wait 3\ntap 320 500\nwait 2\n"


def play(name, body):
    script = os.path.join(work, name + ".txt")
    with open(script, "w") as f:
        f.write(OPENING + body + "quit\n")
    run = subprocess.run([lumora, "--headless", "--level", str(LEVEL), "--seed", str(SEED), "--script", script],
                         env=env, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit(f"lumora exited with {run.returncode}\n{run.stderr[-4000:]}")


def load(path):
    with open(path) as f:
        return json.load(f)


start = os.path.join(work, "start.json")
play("opening", f"state {start}\n")
before = load(start)
if before.get("scene") != "game" or before.get("gameState") != 1:
    sys.exit(f"play has not begun: { {k: v for k, v in before.items() if k != 'cells'} }")
if not before.get("moves"):
    sys.exit("no move on the opening board")
move = before["moves"][0]
x1, y1 = move["fromPoint"]
x2, y2 = move["toPoint"]

midway = os.path.join(work, "midway.png")
settled = os.path.join(work, "settled.png")
end = os.path.join(work, "end.json")
play("move", f"drag {x1} {y1} {x2} {y2} 0.1\nwait 0.6\nshot {midway}\nwait 30\nstate {end}\nshot {settled}\n")

after = load(end)
if after.get("processing") or after.get("gameState") != 1:
    sys.exit(f"the board did not come to rest: processing={after.get('processing')} gameState={after.get('gameState')}")
if after["score"] <= before["score"]:
    sys.exit(f"the move scored nothing: {before['score']} -> {after['score']}")
if after["limitedByMoves"] and after["movesLeft"] != before["movesLeft"] - 1:
    sys.exit(f"moves went {before['movesLeft']} -> {after['movesLeft']}")
for row, line in enumerate(after["cells"]):
    for col, c in enumerate(line):
        if (c is None) != (before["cells"][row][col] is None):
            sys.exit(f"the board's shape changed at {row},{col}")
        if c is not None and c["jewelType"] == 13 and before["cells"][row][col]["fgType"] not in (3, 4):
            sys.exit(f"square {row},{col} was left empty")
for shot in (midway, settled):
    check_screenshot(shot)
print(f"level {LEVEL}: swap {move['from']} with {move['to']} scored {after['score'] - before['score']}; board full and still")
