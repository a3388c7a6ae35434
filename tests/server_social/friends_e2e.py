#!/usr/bin/python3
"""Two desktop games play with friends on one lumora-server.

    friends_e2e.py --lumora BIN --server BIN --levels tests/e2e/flow [--window]

Starts lumora-server on a free loopback port with a fresh SQLite file, then runs player A
headless (tests/server_social/friends/anna.txt: Connect, win levels 1 and 2) and player B headless
(friend.txt: Connect, the map, the popup of level 1), each with its own data directory, in one
circle. B must see A's picture stacked at A's level and A's name and best of level 1 in the popup's
rows, drawn where the first row stands;
a fourth player on a wide (pillar-boxed) screen sees the same; a player whose server is absent
gets the game's "no connection" message and plays on offline.
With --window a third player runs friend.txt in a real window (under xvfb-run) and must see the
same. Screenshots are kept in LUMORA_E2E_KEEP (when set) for looking at. Python 3 standard
library only.
"""
import argparse
import json
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from run_e2e import BAD_LOG, Failure, expect, load_state as state, png_rgba_rows  # noqa: E402

TIMEOUT_SECONDS = 240


def start_server(binary, work):
    log = open(os.path.join(work, "server.log"), "w")
    server = subprocess.Popen([binary, "--port", "0", "--database", os.path.join(work, "server.sqlite")],
                              stdout=subprocess.PIPE, stderr=log, text=True)
    line = server.stdout.readline()
    marker = "listening on 127.0.0.1:"
    if not line.startswith(marker):
        server.kill()
        raise Failure(f"lumora-server did not start: {line!r}")
    return server, "http://127.0.0.1:" + line[len(marker):].strip()


def make_levels(flow, target):
    # Levels 1 and 2 are both the flow's winnable level 1; level 3 is its level 2.
    os.makedirs(target)
    shutil.copy(os.path.join(flow, "level_1.plist"), os.path.join(target, "level_1.plist"))
    shutil.copy(os.path.join(flow, "level_1.plist"), os.path.join(target, "level_2.plist"))
    shutil.copy(os.path.join(flow, "level_2.plist"), os.path.join(target, "level_3.plist"))
    shutil.copy(os.path.join(flow, "levels.plist"), os.path.join(target, "levels.plist"))


def script_with_flow_moves(flow, template, target):
    # The flow's script is kept in step with the rules; its first two moves win these levels.
    with open(os.path.join(flow, "run.txt"), encoding="utf-8") as f:
        moves = [line.split("#")[0].strip() for line in f if line.startswith("drag ")]
    expect(len(moves) >= 2, "tests/e2e/flow/run.txt has fewer than two moves")
    with open(template, encoding="utf-8") as f:
        text = f.read()
    with open(target, "w", encoding="utf-8") as f:
        f.write(text.replace("MOVE 1", moves[0]).replace("MOVE 2", moves[1]))
    return target


def play(args, work, name, player, script, url, levels, window=False, size=None):
    home = os.path.join(work, name)
    out = os.path.join(home, "out")
    os.makedirs(out)
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(home, "data"), HOME=home, SDL_AUDIODRIVER="dummy")
    env.pop("LUMORA_PICTURE_ENDPOINT_URL", None)
    env.pop("LUMORA_SCOREOID_URL", None)
    command = [args.lumora, "--seed", "7", "--resources", levels, "--server", url, "--player", player,
               "--circle", "Family <&> friends", "--script", script]
    if size:
        command += ["--size", size]
    if window:
        # X11 keeps a few allocations until exit, which LeakSanitizer would report as ours.
        env["ASAN_OPTIONS"] = "detect_leaks=0"
        command = ["xvfb-run", "-a"] + command
    else:
        command.insert(1, "--headless")
    result = subprocess.run(command, cwd=out, env=env, capture_output=True, text=True, timeout=TIMEOUT_SECONDS)
    log = result.stdout + result.stderr
    with open(os.path.join(home, "log.txt"), "w", encoding="utf-8") as f:
        f.write(log)
    expect(result.returncode == 0, f"{name}: lumora exited with {result.returncode}:\n{log}")
    bad = [line for line in log.splitlines() if BAD_LOG.search(line)]
    expect(not bad, f"{name}: the log reports problems:\n" + "\n".join(bad))
    with open(os.path.join(home, "data", "lumora", "settings.plist"), "rb") as f:
        settings = plistlib.load(f)
    return out, settings


def first_row_shows(path):
    """Whether the level popup's first friends' row is drawn: its light card, not the panel's dark
    ground, where the popup (centred on the screen, at the design's scale) puts it."""
    width, height, rows = png_rgba_rows(path)
    scale = min(width / 640, height / 960)
    brightness = []
    for dx in range(-250, -110, 5):
        for dy in range(130, 290, 5):
            row, x = rows[int(height / 2 + dy * scale)], 4 * int(width / 2 + dx * scale)
            brightness.append((3 * row[x] + 6 * row[x + 1] + row[x + 2]) / 10)
    # The card is about 85 on average, the empty panel below 30.
    return sum(brightness) / len(brightness) > 55


def check_friend_sees(out, who, anna_id, anna_level, anna_best):
    expect(state(out, "b-01-menu.json").get("loggedIn") is True, f"{who} is not logged in")
    stacks = state(out, "b-02-map.json").get("stacks", [])
    where = [s["level"] for s in stacks if anna_id in s["entries"]]
    expect(where == [anna_level], f"{who}'s map shows A (id {anna_id}) at {where}, expected [{anna_level}]: {stacks}")
    rows = state(out, "b-03-level-popup.json").get("scoreRows", [])
    others = [r for r in rows if not r.get("own")]
    expect(any(r.get("score") == str(anna_best) and r.get("name") == "Anna" for r in others),
           f"{who}'s popup of level 1 has no row with A's name and best {anna_best}: {rows}")
    for shot in ("b-02-map.png", "b-03-level-popup.png"):
        expect(os.path.getsize(os.path.join(out, shot)) > 10000, f"{who}: {shot} looks empty")
    expect(first_row_shows(os.path.join(out, "b-03-level-popup.png")),
           f"{who}: the popup's rows are in the state but b-03-level-popup.png shows no row where the first stands")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lumora", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--levels", required=True)
    parser.add_argument("--window", action="store_true")
    args = parser.parse_args()
    args.lumora, args.server, args.levels = map(os.path.abspath, (args.lumora, args.server, args.levels))
    with tempfile.TemporaryDirectory(prefix="lumora-friends-") as work:
        server, url = start_server(args.server, work)
        try:
            levels = os.path.join(work, "levels")
            make_levels(args.levels, levels)
            anna_script = script_with_flow_moves(args.levels, os.path.join(HERE, "friends", "anna.txt"),
                                                 os.path.join(work, "anna.txt"))
            anna_out, anna_settings = play(args, work, "anna", "Anna", anna_script, url, levels)
            menu = state(anna_out, "a-01-menu.json")
            expect(menu.get("loggedIn") is True, "A is not logged in")
            expect(menu.get("playerName") == "Anna", f"A's menu shows the name {menu.get('playerName')!r}")
            first = state(anna_out, "a-02-level1-completed.json")
            second = state(anna_out, "a-03-level2-completed.json")
            expect(first.get("popup") == "completed" and second.get("popup") == "completed",
                   f"A did not win both levels: {first.get('popup')}, {second.get('popup')}")
            anna_id = anna_settings.get("FB_CURRENT_USER_ID", "")
            expect(anna_id, "A's settings hold no user id")
            anna_level = anna_settings.get("LUMORA_UNLOCKED_LEVEL_KEY")
            expect(anna_level == 2, f"A's unlocked level is {anna_level}, expected 2")

            friend_script = os.path.join(HERE, "friends", "friend.txt")
            ben_out, _ = play(args, work, "ben", "Ben", friend_script, url, levels)
            check_friend_sees(ben_out, "B", anna_id, anna_level, first["score"])
            # A wide screen: the design area pillar-boxed, the map showing beside it.
            dora_out, _ = play(args, work, "dora", "Dora", friend_script, url, levels, size="1536x960")
            check_friend_sees(dora_out, "D (wide screen)", anna_id, anna_level, first["score"])
            outs = [anna_out, ben_out, dora_out]

            # No server where the game looks: the game's own message, and play goes on offline.
            lost_out, _ = play(args, work, "lost", "Lost", friend_script, "http://127.0.0.1:9", levels)
            with open(os.path.join(work, "lost", "log.txt"), encoding="utf-8") as f:
                lost_log = f.read()
            expect("Cannot connect internet. Please try again later." in lost_log,
                   "without a server, Connect showed no message")
            expect(state(lost_out, "b-01-menu.json").get("loggedIn") is False, "logged in without a server")
            expect(state(lost_out, "b-03-level-popup.json").get("popup") == "level",
                   "without a server, the level popup did not open")
            if args.window:
                cleo_out, _ = play(args, work, "cleo", "Cleo", friend_script, url, levels, window=True)
                check_friend_sees(cleo_out, "C (window)", anna_id, anna_level, first["score"])
                outs.append(cleo_out)
            keep = os.environ.get("LUMORA_E2E_KEEP")
            if keep:
                os.makedirs(keep, exist_ok=True)
                for out in outs:
                    for name in os.listdir(out):
                        if name.endswith(".png"):
                            shutil.copy(os.path.join(out, name),
                                        os.path.join(keep, os.path.basename(os.path.dirname(out)) + "-" + name))
        finally:
            server.terminate()
            server.wait(timeout=30)
    print("friends e2e: A's picture and best score reached the other players")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"friends e2e: {failure}", file=sys.stderr)
        sys.exit(1)
