#!/usr/bin/python3
"""A contact sheet of the game's screens on several screen shapes, from the real binary.

For each screen size the headless game plays one scripted visit on two small levels of ten rows
(level 1 is won by any line, level 2 runs out of time): menu, map, level popup, the level, the
pause popup, the completed popup and the failed popup. Each visit runs twice: the first run
stops at the level to dump its board, so the second can make the first swap the rules keep.
The shots are laid out one row per size, each scaled to the same height.

    /usr/bin/python3 tools/screens/contact_sheet.py [--lumora build/default/lumora]
        [--sizes 640x1136,768x1024,1080x2400] [--out /tmp/lumora_screens.png] [--keep DIR]

Needs python3-pil (scripts/bootstrap.sh installs it). Writes nothing inside the repository.
"""
import argparse
import json
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SHOTS = ["menu", "map", "level-popup", "level", "paused", "completed", "failed"]
ROW_HEIGHT = 480


def level_file(setting):
    """A ten-row board of eight columns, every square a plain jewel."""
    root = {"setting": dict({"mode": 0, "moves": 0, "time": 0, "ring": 0, "crown": 0, "cup": 0,
                             "iceBomb": 0, "star2": 200000, "star3": 300000}, **setting)}
    for r in range(10):
        for c in range(8):
            root["r%dc%d" % (r, c)] = {"row": r, "col": c, "jewelType": 0, "bgType": 0, "fgType": 0}
    return root


def write_resources(folder):
    levels = {1: level_file({"moves": 1, "numOfColors": 4, "star1": 10}),
              2: level_file({"time": 3, "numOfColors": 5, "star1": 100000})}
    for n, root in levels.items():
        with open(os.path.join(folder, "level_%d.plist" % n), "wb") as f:
            plistlib.dump(root, f)
    with open(os.path.join(ROOT, "resources", "levels.plist"), "rb") as f:
        positions = plistlib.load(f)[:3]
    with open(os.path.join(folder, "levels.plist"), "wb") as f:
        plistlib.dump(positions, f)


def visible_height(width, height):
    """Design units the screen shows upwards: 960 on a screen wider than 2:3 (pillar-boxed)."""
    return max(960.0, height * 640.0 / width)


def script(width, height, move=None):
    """The visit's commands; `move` is the level's swap, None for the run that stops there."""
    mid = (visible_height(width, height) - 960) / 2   # popups are centred on the visible area

    def c(y):
        return "%g" % round(y + mid, 1)
    lines = [
        "wait 4", "shot menu.png",
        "tap 170 314", "wait 1", "shot map.png",
        "tap 320 330", "wait 0.5", "shot level-popup.png",
        "tap 320 %s" % c(487), "wait 1",          # Play
        "tap 320 300", "wait 0.5",                # dismiss the target popup; the tutorial opens
        "tap 430 %s" % c(355), "wait 1.5",        # Skip
        "shot level.png", "state level.json",
    ]
    if move is None:
        return lines
    lines += [
        "tap 50 40", "wait 0.8", "shot paused.png",   # Pause
        "tap 320 %s" % c(605), "wait 0.5",            # Resume
        move, "wait 10", "shot completed.png",
        "tap 240 %s" % c(380), "wait 1",              # Next
        "tap 320 300", "wait 1.5",                    # dismiss level 2's target popup
        "wait 6", "shot failed.png",
    ]
    return lines


def play(lumora, folder, data, lines):
    path = os.path.join(folder, "run.txt")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, XDG_DATA_HOME=data)
    size = os.path.basename(folder)
    subprocess.run([lumora, "--headless", "--seed", "7", "--size", size, "--resources", folder,
                    "--script", path], cwd=folder, env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def first_move(state_path):
    with open(state_path, encoding="utf-8") as f:
        moves = json.load(f).get("moves", [])
    if not moves:
        raise SystemExit("%s: the rules keep no swap on this board" % state_path)
    (x1, y1), (x2, y2) = moves[0]["fromPoint"], moves[0]["toPoint"]
    return "drag %g %g %g %g 0.1" % (x1, y1, x2, y2)


def visit(lumora, work, width, height):
    folder = os.path.join(work, "%dx%d" % (width, height))
    os.makedirs(folder)
    write_resources(folder)
    for run, move in ((1, None), (2, "later")):
        data = os.path.join(folder, "data%d" % run)
        os.makedirs(data)
        if move is None:
            play(lumora, folder, data, script(width, height))
        else:
            play(lumora, folder, data, script(width, height, first_move(os.path.join(folder, "level.json"))))
    return {name: os.path.join(folder, name + ".png") for name in SHOTS}


def sheet(rows, out):
    tiles = []
    for size, shots in rows:
        row = []
        for name in SHOTS:
            path = shots[name]
            img = Image.open(path).convert("RGB") if os.path.exists(path) else Image.new("RGB", (320, ROW_HEIGHT), (90, 0, 0))
            row.append(img.resize((max(1, round(img.width * ROW_HEIGHT / img.height)), ROW_HEIGHT), Image.LANCZOS))
        tiles.append((size, row))
    gap, label = 12, 28
    width = max(sum(t.width for t in row) + gap * (len(row) + 1) for _, row in tiles)
    height = sum(ROW_HEIGHT + label + gap for _ in tiles) + gap
    canvas = Image.new("RGB", (width, height), (40, 40, 48))
    draw = ImageDraw.Draw(canvas)
    y = gap
    for size, row in tiles:
        x = gap
        for name, img in zip(SHOTS, row):
            draw.text((x, y), "%s  %s" % (size, name), fill=(230, 230, 230))
            canvas.paste(img, (x, y + label))
            x += img.width + gap
        y += ROW_HEIGHT + label + gap
    canvas.save(out)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--lumora", default=None)
    ap.add_argument("--sizes", default="640x1136,768x1024,1080x2400")
    ap.add_argument("--out", default="/tmp/lumora_screens.png")
    ap.add_argument("--keep", default=None, help="keep the shots and scripts in this directory")
    args = ap.parse_args(argv)
    lumora = args.lumora
    if lumora is None:
        for candidate in ("build/default/lumora", "build/asan/lumora"):
            if os.path.exists(os.path.join(ROOT, candidate)):
                lumora = os.path.join(ROOT, candidate)
                break
    if not lumora or not os.path.exists(lumora):
        raise SystemExit("no lumora binary: build it (scripts/play.sh) or pass --lumora")
    work = args.keep or tempfile.mkdtemp(prefix="lumora_screens_")
    os.makedirs(work, exist_ok=True)
    rows = []
    try:
        for size in args.sizes.split(","):
            w, h = (int(v) for v in size.split("x"))
            rows.append((size, visit(os.path.abspath(lumora), work, w, h)))
        sheet(rows, args.out)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
