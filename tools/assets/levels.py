"""The 125 level files, the map positions of their buttons ("levels.plist") and the leaderboard
definition file ("scoreoidApi.plist").

Progression: small score levels with few colours first, then one new element at a time, each
first met on an easy level (background stones, shaped boards, treasures, two-hit stones, time
limits, ice, locks, stone blockers, glue, ice bombs); afterwards the elements are mixed and the
boards grow, colours rise to 5 and 6 and the limits tighten.
"""
import csv
import math
import os
import plistlib
import random

import refill

LEVEL_COUNT = 125
COLS, ROWS = 8, 10

# Board shapes, top row first; '#' is a square, '.' a hole.
SHAPES = {
    "r66": ["........", "........", "........", ".######.", ".######.", ".######.", ".######.",
            ".######.", ".######.", "........"],
    "r77": ["........", "........", ".#######", ".#######", ".#######", ".#######", ".#######",
            ".#######", ".#######", "........"],
    "r78": ["........", ".#######", ".#######", ".#######", ".#######", ".#######", ".#######",
            ".#######", ".#######", "........"],
    "r88": ["........", "########", "########", "########", "########", "########", "########",
            "########", "########", "........"],
    "r89": ["........", "########", "########", "########", "########", "########", "########",
            "########", "########", "########"],
    "full": ["########"] * 10,
    "corners": ["........", ".######.", "########", "########", "########", "########",
                "########", "########", "########", ".######."],
    "diamond": ["........", "...##...", "..####..", ".######.", "########", "########",
                ".######.", "..####..", "...##...", "........"],
    "cross": ["..####..", "..####..", "..####..", "########", "########", "########",
              "########", "..####..", "..####..", "..####.."],
    "hourglass": ["########", "########", ".######.", "..####..", "..####..", "..####..",
                  "..####..", ".######.", "########", "########"],
    "towers": ["###..###", "###..###", "###..###", "########", "########", "########",
               "########", "########", "########", "........"],
    "cup": ["##....##", "##....##", "###..###", "########", "########", "########",
            "########", ".######.", "..####..", "........"],
    "ring": ["........", "########", "########", "###..###", "##....##", "##....##",
             "###..###", "########", "########", "........"],
    "arch": ["..####..", ".######.", "########", "########", "########", "###..###",
             "##....##", "##....##", "##....##", "........"],
    "stairs": ["......##", ".....###", "....####", "...#####", "..######", ".#######",
               "########", "########", "########", "........"],
    "wide": ["........", "........", "########", "########", "########", "########",
             "########", "########", "########", "........"],
    "heart": ["........", ".##..##.", "########", "########", "########", "########",
              ".######.", "..####..", "...##...", "........"],
    "split": ["###..###", "###..###", "###..###", "###..###", "########", "########",
              "########", "###..###", "###..###", "###..###"],
    "pyramid": ["...##...", "..####..", ".######.", "########", "########", "########",
                "########", "########", "########", "........"],
}


def shape_cells(name):
    rows = SHAPES[name]
    assert len(rows) == ROWS and all(len(r) == COLS for r in rows), name
    return {(ROWS - 1 - i, c) for i, line in enumerate(rows) for c, ch in enumerate(line) if ch == "#"}


def _bounds(cells):
    rs = [r for r, c in cells]
    cs = [c for r, c in cells]
    return min(rs), max(rs), min(cs), max(cs)


def region(cells, kind, rng, count=None):
    """Picks a symmetric set of squares for an overlay: centre, middle rows, checker, border, bottom, top, scatter."""
    r0, r1, c0, c1 = _bounds(cells)
    rm, cm = (r0 + r1) / 2.0, (c0 + c1) / 2.0
    if kind == "centre":
        pick = {p for p in cells if abs(p[0] - rm) <= 1.0 and abs(p[1] - cm) <= 1.0}
    elif kind == "centre_big":
        pick = {p for p in cells if abs(p[0] - rm) <= 2.0 and abs(p[1] - cm) <= 2.0}
    elif kind == "rows_mid":
        pick = {p for p in cells if abs(p[0] - rm) <= 0.5}
    elif kind == "checker":
        pick = {p for p in cells if (p[0] + p[1]) % 2 == 0 and r0 < p[0] < r1}
    elif kind == "border":
        pick = {p for p in cells if p[0] in (r0, r1) or p[1] in (c0, c1)}
    elif kind == "bottom":
        pick = {p for p in cells if p[0] <= r0 + 1}
    elif kind == "top":
        pick = {p for p in cells if p[0] >= r1 - 1}
    elif kind == "sides":
        pick = {p for p in cells if p[1] in (c0, c1) and r0 < p[0] < r1}
    elif kind == "diag":
        pick = {p for p in cells if (p[0] - r0) == (p[1] - c0) or (p[0] - r0) == (c1 - p[1])}
    elif kind == "all":
        pick = set(cells)
    elif kind == "scatter":
        pool = sorted(cells)
        half = [p for p in pool if p[1] <= cm]
        rng.shuffle(half)
        pick = set()
        for r, c in half[: max(1, (count or 6) // 2)]:
            pick.add((r, c))
            mirror = (r, int(round(c0 + c1 - c)))
            if mirror in cells:
                pick.add(mirror)
    else:
        raise ValueError(kind)
    if count is not None and kind != "scatter" and len(pick) > count:
        ordered = sorted(pick, key=lambda p: (abs(p[0] - rm) + abs(p[1] - cm), p))
        pick = set(ordered[:count])
    return pick


# Levels where an element appears for the first time.
INTRO_LEVELS = {4, 7, 8, 9, 10, 12, 14, 16, 19, 20, 23, 26}


# The limits and star thresholds the bot's plays give each level (see calibrate.py).
BALANCE_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "balance.csv")
_balance = None


def balance_table():
    global _balance
    if _balance is None:
        with open(BALANCE_TABLE, newline="") as f:
            _balance = {int(r["level"]): {k: int(v) for k, v in r.items()} for r in csv.DictReader(f)}
    return _balance


def round_to(v, step=50):
    return int(max(step, step * round(v / step)))


class Level:
    def __init__(self, number, shape, mode=0, moves=0, time=0, colors=5):
        self.number = number
        self.shape = shape
        self.cells = shape_cells(shape)
        self.mode, self.moves, self.time, self.colors = mode, moves, time, colors
        self.jewel = {}   # (r,c) -> code
        self.bg = {}
        self.fg = {}
        self.items = {"ring": 0, "crown": 0, "cup": 0}
        self.ice_bombs = 0
        self.stars = None

    def effective_moves(self):
        return self.moves if self.moves > 0 else self.time / 3.2

    def apply_balance(self, table):
        """The limit and the star thresholds from the bot's plays of this level (balance.csv,
        written by calibrate.py): the limit keeps its kind (moves or seconds)."""
        if self.number not in table:
            raise SystemExit("level %d has no row in %s: run tools/assets/calibrate.py" % (self.number, BALANCE_TABLE))
        row = table[self.number]
        if self.moves > 0:
            self.moves = row["moves"]
        else:
            self.time = row["time"]
        self.stars = (row["star1"], row["star2"], row["star3"])

    def to_plist(self):
        setting = {
            "mode": self.mode, "moves": self.moves, "time": self.time, "numOfColors": self.colors,
            "star1": self.stars[0], "star2": self.stars[1], "star3": self.stars[2],
            "ring": self.items["ring"], "crown": self.items["crown"], "cup": self.items["cup"],
            "iceBomb": self.ice_bombs,
        }
        root = {"setting": setting}
        for (r, c) in sorted(self.cells):
            root["r%dc%d" % (r, c)] = {
                "col": c, "row": r, "jewelType": self.jewel.get((r, c), 0),
                "bgType": self.bg.get((r, c), 0), "fgType": self.fg.get((r, c), 0),
            }
        return root

    def summary(self):
        kinds = {0: "score", 1: "stones", 2: "treasures"}[self.mode]
        lim = "%d moves" % self.moves if self.moves else "%d s" % self.time
        tags = []
        codes = set(self.jewel.values())
        if self.bg:
            tags.append("bg stones")
        if any(v in (1, 2) for v in self.fg.values()):
            tags.append("ice")
        if any(v in (3, 4) for v in self.fg.values()):
            tags.append("locks")
        if codes & {5, 6}:
            tags.append("stone blockers")
        if 7 in codes:
            tags.append("glue")
        if self.ice_bombs:
            tags.append("ice bombs")
        return "%3d %-9s %-9s %d colours %-9s %s  stars %s" % (
            self.number, kinds, lim, self.colors, self.shape, ",".join(tags), self.stars)


def _free(lv, p):
    return p in lv.cells and p not in lv.jewel and p not in lv.fg


def add_bg(lv, kind, level2=False, rng=None, count=None, mix=False):
    for i, p in enumerate(sorted(region(lv.cells, kind, rng, count))):
        lv.bg[p] = 2 if (level2 and (not mix or (p[0] + p[1]) % 2 == 0)) else 1


def add_fg(lv, kind, value, rng=None, count=None):
    for p in sorted(region(lv.cells, kind, rng, count)):
        if _free(lv, p):
            lv.fg[p] = value


def add_jewels(lv, kind, code, rng=None, count=None, avoid_bottom=False):
    r0 = _bounds(lv.cells)[0]
    pool = {p for p in lv.cells if not avoid_bottom or p[0] > r0 + 1}
    for p in sorted(region(pool, kind, rng, count)):
        if _free(lv, p):
            lv.jewel[p] = code


def lines_through(cells, p):
    """How many lines of three squares pass through p along its row, and along its column."""
    r, c = p
    across = sum(all((r, c - d + k) in cells for k in range(3)) for d in range(3))
    down = sum(all((r - d + k, c) in cells for k in range(3)) for d in range(3))
    return across, down


def lowest_cells(lv):
    low = {}
    for r, c in lv.cells:
        if c not in low or r < low[c]:
            low[c] = r
    return {(r, c) for c, r in low.items()}


def make_level(n, balanced=True):
    """Level n; with `balanced` false, as designed (its first limit, no stars) for calibrate.py."""
    rng = random.Random(7919 * n + 17)
    L = Level
    # --- World 1: one idea at a time ------------------------------------------------------------
    intro = {
        1: lambda: L(1, "r66", 0, 20, 0, 4),
        2: lambda: L(2, "r77", 0, 22, 0, 4),
        3: lambda: L(3, "r78", 0, 24, 0, 4),
        5: lambda: L(5, "r88", 0, 25, 0, 5),
        7: lambda: L(7, "corners", 0, 25, 0, 5),
        10: lambda: L(10, "r77", 0, 0, 90, 4),
    }
    if n in intro:
        lv = intro[n]()
    elif n == 4:
        lv = L(4, "r77", 1, 22, 0, 4); add_bg(lv, "centre", rng=rng)
    elif n == 6:
        lv = L(6, "r78", 1, 25, 0, 5); add_bg(lv, "rows_mid", rng=rng); add_bg(lv, "centre", rng=rng)
    elif n == 8:
        lv = L(8, "r77", 2, 25, 0, 4); lv.items["ring"] = 2
    elif n == 9:
        lv = L(9, "r78", 1, 26, 0, 4); add_bg(lv, "centre", level2=True, rng=rng)
    elif n == 11:
        lv = L(11, "diamond", 2, 28, 0, 5); lv.items.update(ring=2, crown=1)
    elif n == 12:
        lv = L(12, "r78", 0, 25, 0, 4); add_fg(lv, "centre", 1, rng)
    elif n == 13:
        lv = L(13, "heart", 1, 28, 0, 5); add_bg(lv, "centre_big", rng=rng)
    elif n == 14:
        lv = L(14, "r88", 0, 26, 0, 5); add_fg(lv, "rows_mid", 1, rng); add_fg(lv, "centre", 2, rng)
    elif n == 15:
        lv = L(15, "corners", 0, 0, 100, 5)
    elif n == 16:
        lv = L(16, "r78", 0, 25, 0, 4); add_fg(lv, "scatter", 3, rng, count=6)
    elif n == 17:
        lv = L(17, "r88", 2, 28, 0, 5); lv.items.update(ring=2, cup=1); add_fg(lv, "rows_mid", 1, rng)
    elif n == 18:
        lv = L(18, "cross", 1, 30, 0, 5); add_bg(lv, "all", level2=True, rng=rng, mix=True)
    elif n == 19:
        lv = L(19, "r88", 0, 26, 0, 5); add_fg(lv, "sides", 4, rng); add_fg(lv, "centre", 1, rng)
    elif n == 20:
        lv = L(20, "r78", 0, 26, 0, 4); add_jewels(lv, "centre", 6, rng)
    elif n == 21:
        lv = L(21, "r88", 1, 0, 120, 5); add_bg(lv, "centre_big", rng=rng)
    elif n == 22:
        lv = L(22, "towers", 2, 28, 0, 5); lv.items.update(crown=2, cup=1)
    elif n == 23:
        lv = L(23, "r78", 0, 28, 0, 4); add_jewels(lv, "scatter", 7, rng, count=2, avoid_bottom=True)
    elif n == 24:
        lv = L(24, "r88", 1, 28, 0, 5); add_bg(lv, "bottom", rng=rng); add_jewels(lv, "rows_mid", 5, rng, count=4)
    elif n == 25:
        lv = L(25, "diamond", 1, 30, 0, 5); add_bg(lv, "centre_big", level2=True, rng=rng, mix=True)
        add_fg(lv, "checker", 1, rng, count=8)
    elif n == 26:
        lv = L(26, "r88", 0, 28, 0, 4); lv.ice_bombs = 2
    else:
        lv = late_level(n, rng)
    lv.number = n
    sanitise(lv)
    if balanced:
        lv.apply_balance(balance_table())
    return lv


LATE_SHAPES = ["r88", "corners", "diamond", "cross", "hourglass", "towers", "cup", "ring", "arch",
               "stairs", "wide", "heart", "split", "pyramid", "r89", "full"]


def late_level(n, rng):
    d = (n - 27) / float(LEVEL_COUNT - 27)          # 0 .. 1 difficulty
    world = (n - 1) // 25                            # 1 .. 4 here
    colors = 5 if rng.random() > 0.12 + 0.25 * d else (6 if d > 0.35 else 4)
    if n % 10 == 0:
        colors = 4                                   # a breather every ten levels
    shape = LATE_SHAPES[(n * 7 + world) % len(LATE_SHAPES)]
    kind = ["score", "stones", "treasures", "stones", "score", "treasures", "stones", "time"][n % 8]
    moves = int(round(30 - 8 * d + rng.randint(-2, 2)))
    if n % 10 == 0:
        moves += 4
    time_limited = kind == "time" or (n % 13 == 0 and kind != "treasures")
    if kind == "time":
        kind = ["score", "stones"][n % 2]
    mode = {"score": 0, "stones": 1, "treasures": 2}[kind]
    if time_limited:
        lv = Level(n, shape, mode, 0, int(round(130 - 40 * d + 5 * rng.randint(-2, 2))), colors)
    else:
        lv = Level(n, shape, mode, moves, 0, colors)
    # Goal content.
    if mode == 1:
        kinds = ["centre_big", "rows_mid", "checker", "border", "bottom", "all", "diag", "sides"]
        add_bg(lv, kinds[n % len(kinds)], level2=d > 0.15 and n % 3 != 0, rng=rng, mix=d < 0.6,
               count=int(12 + 14 * d))
    elif mode == 2:
        total = 2 + int(round(4 * d)) + rng.randint(0, 1)
        total = min(total, int(lv.effective_moves()) // 5)
        order = ["ring", "crown", "cup"]
        for i in range(total):
            lv.items[order[(i + n) % (1 + min(2, n % 3 + int(d * 2)))]] += 1
    # Six colours leave few lines of three. A background stone that a line can cross in one
    # direction only (in a leg or a pocket two squares wide) then rarely breaks, and more moves
    # hardly help (an arch with eight such stones stayed under 40 % for the look-ahead player
    # with five times its limit): such a stones level keeps to five colours.
    if mode == 1 and colors == 6 and any(0 in lines_through(lv.cells, p) for p in lv.bg):
        lv.colors = 5
    # Obstacles, more of them as the game goes on; each late level uses one or two kinds.
    pool = ["ice", "ice2", "lock", "lock2", "stone", "glue", "icebomb"]
    k = 1 + (1 if rng.random() < 0.3 + 0.5 * d else 0)
    picks = []
    while len(picks) < k:
        o = pool[rng.randrange(len(pool))]
        if o in picks:
            continue
        if time_limited and o == "icebomb":
            continue
        if mode == 2 and o in ("stone", "glue", "lock", "lock2"):
            continue                                 # items must be able to fall to the bottom
        picks.append(o)
    amount = int(4 + 10 * d)
    for o in picks:
        if o == "ice":
            add_fg(lv, ["checker", "rows_mid", "scatter", "centre_big"][n % 4], 1, rng, count=amount + 2)
        elif o == "ice2":
            add_fg(lv, ["centre", "scatter", "sides", "top"][n % 4], 2, rng, count=amount)
        elif o == "lock":
            add_fg(lv, ["scatter", "diag", "rows_mid"][n % 3], 3, rng, count=amount)
        elif o == "lock2":
            add_fg(lv, ["scatter", "sides", "centre"][n % 3], 4, rng, count=max(4, amount - 2))
        elif o == "stone":
            add_jewels(lv, ["rows_mid", "scatter", "diag", "centre"][n % 4], 6 if d > 0.3 else 5, rng,
                       count=max(4, amount - 2))
        elif o == "glue":
            add_jewels(lv, "scatter", 7, rng, count=2 + int(3 * d), avoid_bottom=True)
        elif o == "icebomb":
            lv.ice_bombs = 2 + int(4 * d)
            if n % 2 == 0:
                add_jewels(lv, "scatter", 11, rng, count=2)
                placed = sum(1 for v in lv.jewel.values() if v == 11)
                lv.ice_bombs = max(lv.ice_bombs, placed)
    return lv


def fixed_squares(lv):
    return {p for p in lv.cells if refill.is_fixed(lv.jewel.get(p, 0), lv.fg.get(p, 0))}


def open_refills(lv):
    """Frees squares that no jewel could ever reach again once cleared: while one is left, the
    fixed occupant nearest above the highest of them goes."""
    while True:
        fixed = fixed_squares(lv)
        shut = refill.unreachable_squares(lv.cells, fixed)
        if not shut:
            return
        r, c = max(shut)
        p = min(q for q in fixed if q[1] == c and q[0] > r)
        if lv.jewel.get(p) in refill.FIXED_JEWEL_CODES:
            del lv.jewel[p]
        if lv.fg.get(p) in refill.FIXED_COVER_CODES:
            del lv.fg[p]


def sanitise(lv):
    """Keeps every level playable: blockers never fill a whole row, every square can be refilled,
    and treasure columns stay clear."""
    if lv.mode == 2:
        for p in lowest_cells(lv):
            lv.bg.pop(p, None)
            if lv.jewel.get(p) in (5, 6, 7):
                del lv.jewel[p]
            if lv.fg.get(p) in (3, 4):
                del lv.fg[p]
    for r in range(ROWS):
        row = [p for p in lv.cells if p[0] == r]
        fixed = [p for p in row if lv.jewel.get(p) in (5, 6, 7) or lv.fg.get(p, 0) > 0]
        while row and len(fixed) > len(row) * 0.6:
            p = sorted(fixed)[len(fixed) // 2]
            lv.jewel.pop(p, None)
            lv.fg.pop(p, None)
            fixed.remove(p)
    open_refills(lv)
    placed_bombs = sum(1 for v in lv.jewel.values() if v == 11)
    if placed_bombs > lv.ice_bombs:
        lv.ice_bombs = placed_bombs


def all_levels():
    return [make_level(n) for n in range(1, LEVEL_COUNT + 1)]


# --- the map --------------------------------------------------------------------------------------
MAP_TOP = 21563
WORLD_STEP = 4265


def map_positions():
    """Button centres along a winding path up the map, 25 levels per world."""
    pos = []
    for i in range(LEVEL_COUNT):
        w, k = divmod(i, 25)
        y = WORLD_STEP * w + 330 + k * 158
        # The path swings from side to side, a little wider in the middle of each world.
        x = 320 + (150 - 25 * math.cos(k * 0.25)) * math.sin(0.62 * i + 0.4 * w)
        pos.append((round(x, 1), float(y)))
    return pos


def write_all(out_dir, levels=None):
    levels = levels or all_levels()
    for lv in levels:
        with open("%s/level_%d.plist" % (out_dir, lv.number), "wb") as f:
            plistlib.dump(lv.to_plist(), f, sort_keys=True)
    entries = [{"x": "%g" % x, "y": "%g" % y} for x, y in map_positions()]
    with open("%s/levels.plist" % out_dir, "wb") as f:
        plistlib.dump(entries, f, sort_keys=True)
    with open("%s/scoreoidApi.plist" % out_dir, "wb") as f:
        plistlib.dump(scoreoid_definitions(), f, sort_keys=True)
    return levels


PLAYER_FIELDS = ["username", "password", "unique_id", "first_name", "last_name", "email",
                 "created", "updated", "bonus", "achievements", "best_score", "gold", "money",
                 "kills", "lives", "time_played", "unlocked_levels", "unlocked_items", "inventory",
                 "last_level", "current_level", "current_time", "current_bonus", "current_kills",
                 "current_achievements", "current_gold", "current_unlocked_levels",
                 "current_unlocked_items", "current_lifes", "xp", "energy", "boost", "latitude",
                 "longitude", "game_state", "platform", "rank"]
SCORE_FIELDS = ["score", "created", "difficulty", "platform", "data"]
GAME_FIELDS = ["user_id", "name", "short_description", "description", "game_type", "version",
               "levels", "platform", "play_url", "website_url", "created", "updated",
               "players_count", "scores_count", "locked", "status"]


def scoreoid_definitions():
    """How each leaderboard answer is read: one JSON object ("oneItem" "1" with its "item"
    members) or an array whose elements hold named objects (object name -> fields)."""
    one = lambda *fields: {"oneItem": "1", "item": list(fields)}
    return {
        "getPlayer": {"oneItem": "0", "Player": PLAYER_FIELDS},
        "getPlayers": {"oneItem": "0", "Player": PLAYER_FIELDS},
        "createPlayer": one("success"),
        "editPlayer": one("success"),
        "deletePlayer": one("success"),
        "updatePlayerField": one("success"),
        "getPlayerField": one(*PLAYER_FIELDS),
        "countPlayers": one("players"),
        "getPlayerScores": {"oneItem": "0", "Score": SCORE_FIELDS},
        "createScore": one("success"),
        "getScores": {"oneItem": "0", "Player": PLAYER_FIELDS, "Score": SCORE_FIELDS},
        "getBestScores": {"oneItem": "0", "Player": PLAYER_FIELDS, "Score": SCORE_FIELDS},
        "countScores": one("scores"),
        "countBestScores": one("best_scores"),
        "getAverageScore": one("average_score"),
        "getGame": {"oneItem": "0", "Game": GAME_FIELDS},
        "getGameField": one(*GAME_FIELDS),
        "getGameTotal": one("number"),
        "getGameLowest": one("number"),
        "getGameTop": one("number"),
        "getGameAverage": one("number"),
        "getNotification": {"oneItem": "0", "GameNotification": ["title", "content", "start_date",
                                                                "end_date", "debug"]},
    }


if __name__ == "__main__":
    import multiprocessing
    with multiprocessing.Pool() as pool:
        for lv in pool.map(make_level, range(1, LEVEL_COUNT + 1)):
            print(lv.summary())
