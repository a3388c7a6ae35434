#!/usr/bin/python3
"""Runs one scripted headless game and checks what its state dumps say.

    run_e2e.py flow        --lumora BIN --dir tests/e2e/flow        [--step S]
    run_e2e.py determinism --lumora BIN --dir tests/e2e/determinism [--step S]
                           --hash SHA256 --score N

DIR holds the run's level files (passed to the game with --resources) and its script run.txt.
Each run gets a fresh data directory (XDG_DATA_HOME) and a fresh working directory, so saved
progress never leaks between runs and the script's relative `state`/`shot` paths land there.
The run fails on a non-zero exit, on a sanitizer report, or on a log line naming a picture or
font that is missing. Python 3 standard library only.
"""
import argparse
import hashlib
import json
import os
import plistlib
import re
import struct
import subprocess
import sys
import tempfile
import zlib

SEED = {"flow": 7, "determinism": 11}
TIMEOUT_SECONDS = 240

# Log lines that mean the run showed something other than what the game asked for.
BAD_LOG = re.compile(
    r"no frame or image named|frame \".*\" not found|cannot load its|font \".*\" not found"
    r"|AddressSanitizer|runtime error:|LeakSanitizer"
)


# The scripted moves are fixed swaps on seeded boards; a change in how boards are dealt moves them.
MOVE_REFUSED = ("level {level}: the scripted move was not kept (no move counted). If the dealing of "
                "the board changed, find the move again as tests/e2e/README.md says.")


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def run_game(args, extra, work, script="run.txt"):
    data = os.path.join(work, "data")
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, XDG_DATA_HOME=data, HOME=work)
    command = [args.lumora, "--headless", "--seed", str(SEED[args.mode]), "--resources", args.dir,
               "--script", os.path.join(args.dir, script)] + extra
    if args.step:
        command += ["--step", args.step]
    result = subprocess.run(command, cwd=out, env=env, capture_output=True, text=True,
                            timeout=TIMEOUT_SECONDS)
    log = result.stdout + result.stderr
    expect(result.returncode == 0, f"lumora exited with {result.returncode}:\n{log}")
    bad = [line for line in log.splitlines() if BAD_LOG.search(line)]
    expect(not bad, "the log reports problems:\n" + "\n".join(bad))
    return out, data


def load_state(out, name):
    path = os.path.join(out, name)
    expect(os.path.exists(path), f"the script wrote no {name}")
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def check_fields(name, state, wanted):
    for key, value in wanted.items():
        expect(state.get(key) == value, f"{name}: {key} is {state.get(key)!r}, expected {value!r}")


def png_chunks(path):
    """(IHDR fields: width, height, bit depth, colour type, interlace; the decompressed image data)."""
    with open(path, "rb") as f:
        data = f.read()
    expect(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG file")
    pos, header, idat = 8, (0, 0, 0, 0, 0), b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body[:13])
            header = (width, height, depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    return header, zlib.decompress(idat)


def png_summary(path):
    """(width, height, distinct byte values of the decompressed image data)."""
    (width, height, _, _, _), pixels = png_chunks(path)
    return width, height, len(set(pixels))


def png_rgba_rows(path):
    """The game's shots (8-bit RGBA, not interlaced): (width, height, the rows as bytes, top first)."""
    (width, height, depth, colour, interlace), data = png_chunks(path)
    expect((depth, colour, interlace) == (8, 6, 0), f"{path} is not an 8-bit RGBA picture")
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = data[start], bytearray(data[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(4, stride):
                row[i] = (row[i] + row[i - 4]) & 0xFF
        elif kind == 2:
            row = bytearray((a + b) & 0xFF for a, b in zip(row, previous))
        elif kind == 3:
            for i in range(stride):
                row[i] = (row[i] + ((row[i - 4] if i >= 4 else 0) + previous[i]) // 2) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a, b, c = (row[i - 4], previous[i], previous[i - 4]) if i >= 4 else (0, previous[i], 0)
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(row))
        previous = row
    return width, height, rows


def check_screenshot(out, name, width, height):
    path = os.path.join(out, name)
    expect(os.path.exists(path), f"the script wrote no {name}")
    w, h, distinct = png_summary(path)
    expect((w, h) == (width, height), f"{name} is {w} x {h}, expected {width} x {height}")
    # A picture of one colour filters down to a handful of byte values; a drawn scene to many.
    expect(distinct > 32, f"{name} looks blank ({distinct} distinct byte values)")


def stars_for(score, setting):
    thresholds = [setting.get("star1", 0), setting.get("star2", 0), setting.get("star3", 0)]
    return sum(1 for t in thresholds if score >= t)


def read_level_setting(directory, number):
    with open(os.path.join(directory, f"level_{number}.plist"), "rb") as f:
        return plistlib.load(f)["setting"]


def check_flow(args):
    with tempfile.TemporaryDirectory(prefix="lumora-e2e-") as work:
        out, data = run_game(args, [], work)
        levels_on_map = 3
        check_fields("01-menu", load_state(out, "01-menu.json"),
                     {"scene": "menu", "popupShown": False, "popup": "none"})

        start_map = load_state(out, "02-map.json")
        check_fields("02-map", start_map, {"scene": "map", "popupShown": False, "unlockedLevel": 0})
        expect([level["enabled"] for level in start_map["levels"]] == [True, False, False],
               f"02-map: a fresh start unlocks level 1 only: {start_map['levels']}")

        check_fields("03-level-popup", load_state(out, "03-level-popup.json"),
                     {"scene": "map", "popupShown": True, "popup": "level", "selectedLevel": 0})

        check_fields("04-level1", load_state(out, "04-level1.json"),
                     {"scene": "game", "level": 1, "gameState": 1, "processing": False,
                      "popupShown": False, "movesLeft": 1, "score": 0})
        check_screenshot(out, "04-level1.png", 640, 1136)

        won = load_state(out, "05-level1-completed.json")
        expect(won.get("movesLeft") == 0, MOVE_REFUSED.format(level=1))
        check_fields("05-level1-completed", won,
                     {"scene": "game", "level": 1, "popup": "completed", "popupShown": True,
                      "movesLeft": 0})
        setting1 = read_level_setting(args.dir, 1)
        expect(won["score"] >= setting1["star1"], f"level 1 won with {won['score']} points")
        check_screenshot(out, "05-level1-completed.png", 640, 1136)

        check_fields("06-level2", load_state(out, "06-level2.json"),
                     {"scene": "game", "level": 2, "popup": "target", "gameState": 0, "score": 0})
        check_fields("07-level2-playing", load_state(out, "07-level2-playing.json"),
                     {"scene": "game", "level": 2, "gameState": 1, "popupShown": False})

        lost = load_state(out, "08-level2-failed.json")
        expect(lost.get("movesLeft") == 0, MOVE_REFUSED.format(level=2))
        check_fields("08-level2-failed", lost,
                     {"scene": "game", "level": 2, "popup": "failed", "popupShown": True,
                      "movesLeft": 0})
        expect(lost["score"] > 0, "level 2: the scripted move scored nothing")

        end_map = load_state(out, "09-map.json")
        check_fields("09-map", end_map, {"scene": "map", "popupShown": False, "unlockedLevel": 1})
        stars = stars_for(won["score"], setting1)
        expect(len(end_map["levels"]) == levels_on_map, f"09-map: {len(end_map['levels'])} buttons")
        expect(end_map["levels"] == [{"enabled": True, "stars": stars}, {"enabled": True, "stars": 0},
                                     {"enabled": False, "stars": 0}],
               f"09-map: after winning level 1 with {won['score']} points ({stars} stars) and losing "
               f"level 2, the buttons are {end_map['levels']}")

        # What was saved: the won level only; a lost level saves nothing.
        with open(os.path.join(data, "lumora", "settings.plist"), "rb") as f:
            saved = plistlib.load(f)
        wanted = {"LUMORA_UNLOCKED_LEVEL_KEY": 1, "LUMORA_LEVEL_HIGHSCORE_PREFIX_0": won["score"],
                  "LUMORA_LEVEL_STAR_PREFIX_0": stars}
        for key, value in wanted.items():
            expect(saved.get(key) == value, f"saved {key} is {saved.get(key)!r}, expected {value!r}")
        for key in ("LUMORA_LEVEL_HIGHSCORE_PREFIX_1", "LUMORA_LEVEL_STAR_PREFIX_1"):
            expect(saved.get(key, 0) == 0, f"the lost level 2 saved {key} = {saved.get(key)!r}")

        # A second start on the same data directory finds the same map.
        run_game(args, [], work, "restart.txt")
        again = load_state(out, "10-map-after-restart.json")
        check_fields("10-map-after-restart", again, {"scene": "map", "unlockedLevel": 1})
        expect(again["levels"] == end_map["levels"],
               f"after a restart the map buttons are {again['levels']}, before it {end_map['levels']}")
        check_fields("11-menu", load_state(out, "11-menu.json"), {"scene": "menu", "popupShown": False})
    print(f"flow: level 1 won with {won['score']} points ({stars} stars), level 2 lost, map updated "
          f"and the same after a restart")


def board_hash(cells):
    """SHA-256 of the board as canonical JSON: rows from the bottom, holes as null."""
    text = json.dumps(cells, sort_keys=True, separators=(",", ":"))
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def check_determinism(args):
    with tempfile.TemporaryDirectory(prefix="lumora-e2e-") as work:
        out, _ = run_game(args, ["--level", "1"], work)
        final = load_state(out, "final.json")
    expect(final.get("scene") == "game" and final.get("popup") in ("completed", "failed"),
           f"the level did not reach its end: scene {final.get('scene')!r}, popup {final.get('popup')!r}")
    digest = board_hash(final["cells"])
    report = (f"board hash {digest}, score {final['score']}, popup {final['popup']}, "
              f"stones {final['stonesBroken']}/{final['stonesTotal']}")
    expect(digest == args.hash and final["score"] == args.score,
           f"the seeded level ended differently: {report}\n"
           f"expected board hash {args.hash}, score {args.score}. If a rule was changed on "
           f"purpose, update both values in tests/e2e/CMakeLists.txt in the same commit and say why.")
    print(f"determinism: {report}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=sorted(SEED))
    parser.add_argument("--lumora", required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--step")
    parser.add_argument("--hash")
    parser.add_argument("--score", type=int)
    args = parser.parse_args()
    args.dir = os.path.abspath(args.dir)
    try:
        if args.mode == "flow":
            check_flow(args)
        else:
            expect(args.hash is not None and args.score is not None, "determinism needs --hash and --score")
            check_determinism(args)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    except subprocess.TimeoutExpired:
        print(f"FAILED: the run took more than {TIMEOUT_SECONDS} s", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
