"""Sets every level's limit and star thresholds from the bot's plays on the game's own rules and
writes them to balance.csv, which levels.py reads; regenerating the levels from the same table
gives the same files.

    /usr/bin/python3 tools/assets/calibrate.py [--bot PATH] [--runs N] [--threads N]

The look-ahead player plays each designed board (seeds 1..N). Aims: the first levels and each
level that brings in an element are won by it at least 95 % of the time; the rest follow a
saw-tooth (every fifth level hard, the next ones easier again, the teeth deepening world by world)
and none falls below 30 %. One star comes with every won play, three stars with the best tenth.

A goal level (stones, treasure) gets the smallest limit at which the look-ahead player reaches its
target, but no less than half its designed limit: a first run with three times the designed limit
tells after how many moves (or seconds) each play reached the goal. A score level keeps its limit and gets the target score the target
share of plays reach. Because hazards pace themselves by the limit, each choice is then played
again and nudged until it holds; the final run sets the stars.
"""
import argparse
import csv
import io
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levels  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NEVER = 10 ** 9
MIN_MOVES, MIN_SECONDS = 5, 20


def target(n):
    """The look-ahead player's aimed win rate on level n."""
    if n <= 3 or n in levels.INTRO_LEVELS:
        return 0.95
    teeth = [0.92, 0.82, 0.72, 0.60, 0.45]
    return max(0.30, teeth[(n - 1) % 5] - 0.03 * ((n - 1) // 25))


def floor_to(v, step=50):
    return max(step, step * int(v // step))


def quantile(values, q):
    """Nearest rank, as the bot's own percentiles."""
    values = sorted(values)
    if not values:
        return 0
    rank = min(len(values), max(1, -(-int(q * len(values) * 1000) // 1000)))
    return values[rank - 1]


def timed(lv):
    return lv.moves <= 0


def play(args, batch):
    """batch: {n: (level, limit, stars)} -> {n: [play rows]} from the look-ahead player."""
    with tempfile.TemporaryDirectory(prefix="lumora_balance_") as tmp:
        paths = []
        for n, (lv, limit, stars) in sorted(batch.items()):
            lv.stars = stars
            if timed(lv):
                lv.time = limit
            else:
                lv.moves = limit
            path = os.path.join(tmp, "level_%d.plist" % n)
            with open(path, "wb") as f:
                levels.plistlib.dump(lv.to_plist(), f, sort_keys=True)
            paths.append(path)
        out = subprocess.run([args.bot, "--player", "lookahead", "--plays", "--runs", str(args.runs),
                              "--threads", str(args.threads)] + paths,
                             check=True, capture_output=True, text=True).stdout
    rows = {}
    for r in csv.DictReader(io.StringIO(out)):
        rows.setdefault(int(r["level"].split("_")[1].split(".")[0]), []).append(r)
    return rows


def win_rate(rows):
    return sum(int(r["won"]) for r in rows) / float(len(rows))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bot", default=os.path.join(ROOT, "build/default/tools/bot/lumora-bot"))
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--threads", type=int, default=min(8, os.cpu_count() or 1))
    args = ap.parse_args()

    designed = {n: levels.make_level(n, balanced=False) for n in range(1, levels.LEVEL_COUNT + 1)}
    limit, star1 = {}, {}
    goal = {n for n, lv in designed.items() if lv.mode != 0}

    # First run: goal levels with room to spare, score levels with an unreachable target.
    batch = {}
    for n, lv in designed.items():
        first = lv.time if timed(lv) else lv.moves
        batch[n] = (lv, first * 3 if n in goal else first, (1, NEVER, NEVER) if n in goal else (NEVER, NEVER, NEVER))
    rows = play(args, batch)
    for n, lv in designed.items():
        if n in goal:
            roomy = batch[n][1]
            used = sorted(roomy - int(r["left_on_win"]) for r in rows[n] if int(r["won"]))
            need = int(-(-target(n) * len(rows[n]) // 1))
            limit[n] = used[need - 1] if len(used) >= need else roomy
            # A bot that clears a board in a few swaps is no reason to leave a person fewer than
            # half the moves the level was designed with.
            limit[n] = max(limit[n], MIN_SECONDS if timed(lv) else MIN_MOVES, (roomy // 3) // 2)
        else:
            limit[n] = batch[n][1]
            star1[n] = floor_to(quantile([int(r["score"]) for r in rows[n]], 1 - target(n)))

    # The choices played again, nudged until each holds.
    pending = set(designed)
    final = {}
    for _ in range(6):
        if not pending:
            break
        rows = play(args, {n: (designed[n], limit[n], (1 if n in goal else star1[n], NEVER, NEVER))
                           for n in pending})
        again = set()
        for n in pending:
            final[n] = rows[n]
            if win_rate(rows[n]) >= target(n) - 0.03:
                continue
            again.add(n)
            if n in goal:
                limit[n] += max(5, limit[n] // 10) if timed(designed[n]) else max(1, limit[n] // 10)
            else:
                star1[n] = floor_to(quantile([int(r["score"]) for r in rows[n]], 1 - target(n)))
        pending = again

    out = []
    for n in sorted(designed):
        scores = [int(r["score"]) for r in final[n]]
        won = [int(r["score"]) for r in final[n] if int(r["won"])]
        s1 = star1[n] if n not in goal else floor_to(min(won)) if won else 50
        s3 = max(levels.round_to(quantile(scores, 0.9)), s1 + 400)
        s2 = max(levels.round_to((s1 + s3) / 2.0), s1 + 200)
        s3 = max(s3, s2 + 200)
        lv = designed[n]
        out.append({"level": n, "moves": 0 if timed(lv) else limit[n], "time": limit[n] if timed(lv) else 0,
                    "star1": s1, "star2": s2, "star3": s3,
                    "target": int(round(100 * target(n))), "won": int(round(100 * win_rate(final[n])))})
    with open(levels.BALANCE_TABLE, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(out[0]), lineterminator="\n")
        w.writeheader()
        w.writerows(out)
    missed = [r["level"] for r in out if r["won"] < r["target"] - 3]
    print("calibrate: %d levels written to %s; short of their aim: %s" % (
        len(out), os.path.relpath(levels.BALANCE_TABLE, ROOT), ", ".join(map(str, missed)) or "none"))


if __name__ == "__main__":
    main()
