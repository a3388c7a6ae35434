#!/usr/bin/python3
"""Checks the committed resources against what the game asks for.

1. Every resource name quoted in the game's sources (Classes/, jni/, desktop/), with printf-style
   families expanded from the table below, and every name of tools/assets/names.txt, exists as a
   file in resources/ or as a frame of one of the three atlases.
2. Every level file parses and holds values in range, and every square of every level can be
   reached by a falling or sliding jewel (none stays empty for good once cleared); levels.plist
   and scoreoidApi.plist are well formed.
3. Every atlas frame lies inside its page, every bitmap font's page exists and its glyphs lie
   inside it, and resources/ stays within its size budget.
4. Pictures that stand side by side do not overlap, and the level bar's texts, drawn in its
   bitmap font, fit their boxes beside their icons.

Usage: check_resources.py [project root]. Exit status 0 when everything holds; stdlib only.
"""
import os
import plistlib
import re
import struct
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "resources")
ATLASES = ("lumora.plist", "lumora2.plist", "lumora_gui.plist", "lumora_gui_play.plist")
COLOR_WORDS = ["red", "green", "blue", "yellow", "violet", "aqua"]
LEVEL_COUNT = 125
SIZE_BUDGET = 40 * 1000 * 1000

sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))
import refill  # noqa: E402  (the board's gravity, shared with the level generator)

# printf-style names the code builds at run time, and the values each placeholder takes.
FAMILIES = {
    "level_%d.plist": [str(i) for i in range(1, LEVEL_COUNT + 1)],
    "game_score_%s.fnt": COLOR_WORDS,
    "anim_jewel_%s_broken_%d.png": None,  # two placeholders: handled in expand()
    "world0%d_0%d.png": None,
    "world%02d_%02d.png": None,
    "game_bg%d.png": [str(i) for i in range(1, 6)],
    "tutor%d.png": [str(i) for i in range(1, 6)],
    "game_music%d.mp3": ["1", "2", "3"],
    "jewel_glue_%d.png": [str(i) for i in range(1, 11)],
    "jewel_clock_%d.png": [str(i) for i in range(1, 9)],
    "connect_indicator_%d.png": [str(i) for i in range(1, 9)],
    "anim_level_star_%d.png": [str(i) for i in range(1, 12)],
    "anim_jewel_bomb_action_%d.png": [str(i) for i in range(1, 18)],
    "anim_jewel_bomb_action_top_%d.png": [str(i) for i in range(1, 6)],
    "anim_jewel_h_%d.png": [str(i) for i in range(1, 5)],
    "anim_jewel_v_%d.png": [str(i) for i in range(1, 5)],
    "anim_jewel_colors_%d.png": [str(i) for i in range(1, 7)],
    "anim_jewel_ice_bomb_%d.png": [str(i) for i in range(1, 15)],
    "anim_jewel_ice_bomb_blast_%d.png": [str(i) for i in range(1, 15)],
    "anim_jewel_ice_1_broken_%d.png": [str(i) for i in range(5, 14)],
    "anim_jewel_ice_2_broken_%d.png": [str(i) for i in range(1, 6)],
    "anim_jewel_stone_2_broken_%d.png": [str(i) for i in range(1, 7)],
    "anim_jewel_stone_1_broken_%d.png": [str(i) for i in range(1, 14)],
    "anim_jewel_glue_broken_%d.png": [str(i) for i in range(1, 15)],
    "anim_special_jewels_broken_%d.png": [str(i) for i in range(1, 6)],
    "jewel_%s.png": COLOR_WORDS,
    "jewel_%s_h.png": COLOR_WORDS,
    "jewel_%s_v.png": COLOR_WORDS,
    "jewel_bomb_%s.png": COLOR_WORDS,
    "jewel_ice_bomb_%s.png": COLOR_WORDS,
}
# Names that look like resources but are not package files (cached profile pictures, written at
# run time into the writable directory).
RUNTIME_NAMES = re.compile(r"^(settings\.plist|%s_square\.jpg|%s_%d_%d\.jpg|\d+_\d+_\d+\.jpg|.*_square\.jpg)$")

failures = []
FRAME_SIZES = {}


def fail(msg):
    failures.append(msg)


def expand(name):
    if name in ("anim_jewel_%s_broken_%d.png",):
        return ["anim_jewel_%s_broken_%d.png" % (c, i) for c in COLOR_WORDS for i in range(1, 10)]
    if name in ("world0%d_0%d.png", "world%02d_%02d.png"):
        return ["world%02d_%02d.png" % (w, t) for w in range(1, 6) for t in range(1, 6)]
    values = FAMILIES.get(name)
    if values is None:
        return None
    return [re.sub(r"%0?\d*[ds]", v, name, count=1) for v in values]


def load_names_txt():
    """The generator's list of every name the game asks for (its own reader, so both agree)."""
    sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))
    import names  # noqa: E402 (the generator's module; stdlib only)

    return names.load(os.path.join(ROOT, "tools", "assets", "names.txt"))


def rect(text):
    nums = [int(v) for v in re.findall(r"-?\d+", text)]
    return nums


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_atlases():
    frames = {}
    global FRAME_SIZES
    for a in ATLASES:
        p = os.path.join(RES, a)
        if not os.path.exists(p):
            fail("atlas %s is missing" % a)
            continue
        with open(p, "rb") as f:
            root = plistlib.load(f)
        meta = root.get("metadata", {})
        page = meta.get("textureFileName")
        size = png_size(os.path.join(RES, page)) if page and os.path.exists(os.path.join(RES, page)) else None
        if size is None:
            fail("%s: page %r is missing or not a PNG" % (a, page))
            continue
        if rect(meta.get("size", "")) != list(size):
            fail("%s: metadata size %s differs from the page's %s" % (a, meta.get("size"), size))
        if size[0] > 2048 or size[1] > 2048:
            fail("%s: page %s exceeds 2048x2048" % (a, size))
        for name, fr in root.get("frames", {}).items():
            x, y, w, h = rect(fr["frame"])
            if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > size[0] or y + h > size[1]:
                fail("%s: frame %s %s lies outside its %dx%d page" % (a, name, fr["frame"], size[0], size[1]))
            if fr.get("rotated") or rect(fr.get("sourceSize", "")) != [w, h] or rect(fr.get("offset", "")) != [0, 0]:
                fail("%s: frame %s is rotated, trimmed or offset" % (a, name))
            if name in frames:
                fail("frame %s is in both %s and %s" % (name, frames[name], a))
            frames[name] = a
            FRAME_SIZES[name] = (w, h)
    return frames


def check_fonts():
    for n in sorted(os.listdir(RES)):
        if not n.endswith(".fnt"):
            continue
        text = open(os.path.join(RES, n), encoding="utf-8").read()
        pages = re.findall(r'^page id=\d+ file="([^"]+)"', text, re.M)
        common = re.search(r"^common .*scaleW=(\d+) scaleH=(\d+)", text, re.M)
        if not pages or not common:
            fail("%s: no page or common line" % n)
            continue
        size = png_size(os.path.join(RES, pages[0])) if os.path.exists(os.path.join(RES, pages[0])) else None
        if size is None:
            fail("%s: page %s is missing" % (n, pages[0]))
            continue
        ids = set()
        for m in re.finditer(r"^char id=(\d+)\s+x=(\d+)\s+y=(\d+)\s+width=(\d+)\s+height=(\d+)", text, re.M):
            cid, x, y, w, h = map(int, m.groups())
            ids.add(cid)
            if x + w > size[0] or y + h > size[1]:
                fail("%s: glyph %d lies outside its page" % (n, cid))
        missing = [c for c in range(32, 127) if c not in ids]
        if missing:
            fail("%s: no glyphs for %s" % (n, "".join(chr(c) for c in missing)))


def check_levels():
    for i in range(1, LEVEL_COUNT + 1):
        p = os.path.join(RES, "level_%d.plist" % i)
        try:
            with open(p, "rb") as f:
                root = plistlib.load(f)
        except Exception as e:  # noqa: BLE001 - any parse error is a failure to report
            fail("level_%d.plist does not parse: %s" % (i, e))
            continue
        s = root.get("setting")
        if not isinstance(s, dict):
            fail("level_%d.plist: no setting" % i)
            continue
        v = {k: int(str(s.get(k, 0))) for k in ("mode", "moves", "time", "numOfColors", "star1", "star2", "star3",
                                                  "ring", "crown", "cup", "iceBomb")}
        where = "level_%d.plist" % i
        if v["mode"] not in (0, 1, 2):
            fail("%s: mode %d" % (where, v["mode"]))
        if not 1 <= v["numOfColors"] <= 6:
            fail("%s: numOfColors %d" % (where, v["numOfColors"]))
        if v["moves"] <= 0 and v["time"] <= 0:
            fail("%s: neither moves nor time" % where)
        if v["moves"] > 0 and v["time"] != 0:
            fail("%s: both moves and time" % where)
        if not 0 < v["star1"] <= v["star2"] <= v["star3"]:
            fail("%s: star thresholds %d %d %d" % (where, v["star1"], v["star2"], v["star3"]))
        if v["mode"] == 2 and v["ring"] + v["crown"] + v["cup"] <= 0:
            fail("%s: treasure goal without treasures" % where)
        if v["mode"] != 2 and v["ring"] + v["crown"] + v["cup"] > 0:
            fail("%s: treasures outside a treasure goal" % where)
        seen = set()
        fixed = set()
        placed_bombs = 0
        stones = 0
        for key, c in root.items():
            if key == "setting":
                continue
            cv = {k: int(str(c.get(k, 0))) for k in ("col", "row", "jewelType", "bgType", "fgType")}
            if not (0 <= cv["col"] <= 7 and 0 <= cv["row"] <= 9):
                fail("%s: cell %s outside the grid" % (where, key))
            if not 0 <= cv["jewelType"] <= 11 or not 0 <= cv["bgType"] <= 2 or not 0 <= cv["fgType"] <= 4:
                fail("%s: cell %s has values out of range %s" % (where, key, cv))
            pos = (cv["row"], cv["col"])
            if pos in seen:
                fail("%s: two cells at %s" % (where, pos))
            seen.add(pos)
            if refill.is_fixed(cv["jewelType"], cv["fgType"]):
                fixed.add(pos)
            placed_bombs += cv["jewelType"] == 11
            stones += cv["bgType"] > 0
        shut = refill.unreachable_squares(seen, fixed)
        if shut:
            fail("%s: no jewel can ever reach %s" % (where, ", ".join("row %d col %d" % p for p in sorted(shut))))
        if len(seen) < 9:
            fail("%s: only %d squares" % (where, len(seen)))
        if v["mode"] == 1 and stones == 0:
            fail("%s: stones goal without background stones" % where)
        if placed_bombs > v["iceBomb"]:
            fail("%s: %d ice bombs placed but iceBomb is %d" % (where, placed_bombs, v["iceBomb"]))
        if v["time"] > 0 and v["iceBomb"] > 0:
            fail("%s: ice bombs in a time-limited level" % where)


# Small boards, top row first ('#' a square, '.' a hole, 'S' a stone, 'L' a lock), and the
# squares (row, col; row 0 at the bottom) that nothing can refill.
REFILL_CASES = [
    (["###", "###", "###"], set()),
    (["#S#", "###"], set()),                        # slides in beside the stone
    (["#SSS#", "#SSS#", "#####"], {(1, 2), (0, 2)}),  # under the middle of a block of stones
    (["SSS", "###", "###"], {(0, 0), (0, 1), (0, 2), (1, 0), (1, 1), (1, 2)}),
    ([".S.", "###", "###"], {(1, 1)}),              # holes beside the stone feed nothing
    (["#L#", "#.#", "#.#", "###"], set()),          # a lock: the square far below gets a slide
    (["SLS", "#.#", "#S#", "###"], {(2, 0), (2, 2), (1, 0), (1, 1), (1, 2), (0, 0), (0, 1), (0, 2)}),
    (["#", ".", "#"], set()),                        # falls through a hole
    (["S#", ".#", "##"], set()),                    # under a hole, from the side
]


def check_refill_rules():
    for rows, expected in REFILL_CASES:
        cells, fixed = set(), set()
        for i, line in enumerate(rows):
            for c, ch in enumerate(line):
                if ch != ".":
                    cells.add((len(rows) - 1 - i, c))
                if ch in "SL":
                    fixed.add((len(rows) - 1 - i, c))
        got = refill.unreachable_squares(cells, fixed)
        if got != expected:
            fail("refill rules: %s leaves %s unreachable, expected %s" % (rows, sorted(got), sorted(expected)))


def check_map_and_scoreoid():
    with open(os.path.join(RES, "levels.plist"), "rb") as f:
        entries = plistlib.load(f)
    if not isinstance(entries, list) or len(entries) != LEVEL_COUNT:
        fail("levels.plist must list %d levels" % LEVEL_COUNT)
        return
    last_y = -1
    for i, e in enumerate(entries):
        x, y = float(e["x"]), float(e["y"])
        if not (140 <= x <= 500) or not (0 < y < 21563):
            fail("levels.plist: level %d at (%s, %s) is off the map" % (i + 1, x, y))
        if y <= last_y:
            fail("levels.plist: level %d is not above level %d" % (i + 1, i))
        last_y = y
    with open(os.path.join(RES, "scoreoidApi.plist"), "rb") as f:
        api = plistlib.load(f)
    for call in ("getPlayer", "createPlayer", "editPlayer"):
        entry = api.get(call)
        if not isinstance(entry, dict) or "oneItem" not in entry:
            fail("scoreoidApi.plist: no usable entry for %s" % call)
    player = api.get("getPlayer", {})
    fields = player.get("item", []) if player.get("oneItem") == "1" else sum((v for k, v in player.items() if isinstance(v, list)), [])
    for f in ("username", "last_name", "email", "current_level", "unlocked_items"):
        if f not in fields:
            fail("scoreoidApi.plist: getPlayer does not take %s" % f)


# Buttons and pictures that stand side by side on one screen: (frame, x, y, scale), centre
# anchored, y relative to the screen's vertical centre. Within a group no two may overlap, none may
# leave the 640-unit width, and every button must be at least 48 units tall as shown.
LAYOUT_GROUPS = {
    "tutorial buttons": [("tutor_back_on.png", 310, -125, 1), ("tutor_skip_on.png", 430, -125, 1), ("tutor_next_on.png", 550, -125, 1)],
    "completed buttons": [("game_popup_button_next_on.png", 240, -100, 1), ("game_popup_button_replay_on.png", 370, -100, 1),
                          ("game_popup_button_menu_on.png", 500, -100, 1)],
    "failed buttons": [("game_popup_button_replay_on.png", 300, -170, 1), ("game_popup_button_menu_on.png", 440, -170, 1)],
    "completed stars": [("map_level_star_on.png", 190, 250, 1), ("map_level_star_on.png", 320, 250, 1), ("map_level_star_on.png", 450, 250, 1)],
    "rate buttons": [("popup_button_rate_it_on.png", 210, 0, 1), ("popup_button_not_now_on.png", 430, 0, 1)],
    "pause buttons": [("game_popup_button_resume.png", 320, 125, 1), ("game_popup_button_replay.png", 320, 20, 1),
                      ("game_popup_button_menu.png", 320, -85, 1), ("game_popup_button_music_on.png", 360, -180, 1),
                      ("game_popup_button_sound_on.png", 450, -180, 1)],
    "settings buttons": [("menu_settings_sound_on.png", 240, 120, 1), ("menu_settings_music_on.png", 400, 120, 1),
                         ("menu_settings_logout.png", 320, 10, 1), ("menu_settings_more_games.png", 320, -70, 1),
                         ("menu_settings_about_us.png", 320, -160, 1), ("menu_settings_close.png", 540, 200, 1)],
    "menu buttons": [("menu_button_play.png", 170, -170, 1), ("menu_button_connect.png", 175, -280, 1),
                     ("menu_button_settings.png", 575, -425, 0.8), ("menu_button_like.png", 475, -425, 0.79)],
    "level bar": [("pause.png", 50, -440, 1), ("hand.png", 195, -442, 1)],
    "map": [("map_button_back.png", 575, -425, 0.8)],
}
BUTTON_PREFIXES = ("tutor_", "game_popup_button_", "popup_button_", "menu_button_", "menu_settings_", "map_button_", "pause")


def check_layout(frame_sizes):
    for group, items in LAYOUT_GROUPS.items():
        rects = []
        for name, x, y, scale in items:
            if name not in frame_sizes:
                fail("layout %s: frame %s is missing" % (group, name))
                continue
            w, h = frame_sizes[name][0] * scale, frame_sizes[name][1] * scale
            r = (x - w / 2, y - h / 2, x + w / 2, y + h / 2)
            if r[0] < 0 or r[2] > 640:
                fail("layout %s: %s reaches outside the 640-unit screen" % (group, name))
            if name.startswith(BUTTON_PREFIXES) and h < 48:
                fail("layout %s: %s is only %.0f units tall" % (group, name, h))
            for other, o in rects:
                # Soft shadows may touch: a few units of overlap are allowed.
                if min(r[2], o[2]) - max(r[0], o[0]) > 4 and min(r[3], o[3]) - max(r[1], o[1]) > 4:
                    fail("layout %s: %s overlaps %s" % (group, name, other))
            rects.append((name, r))


# The level bar's boxes as drawn into top.png and game_bottom.png (x ranges in design units).
HUD_BOXES = {"score": (18, 176), "target": (420, 622), "limit": (152, 316), "level": (400, 600)}


def font_metrics(name):
    """glyph id -> (xoffset, width, xadvance) of a BMFont text file in resources/."""
    text = open(os.path.join(RES, name), encoding="utf-8").read()
    out = {}
    for m in re.finditer(r"^char id=(\d+)\s.*?width=(\d+)\s.*?xoffset=(-?\d+)\s.*?xadvance=(-?\d+)", text, re.M):
        cid, w, xo, adv = map(int, m.groups())
        out[cid] = (xo, w, adv)
    return out


def text_span(metrics, text, x, scale):
    """Horizontal ink extent of a label centred at x (outline and shadow included)."""
    pen, lo, hi = 0, None, None
    for ch in text:
        xo, w, adv = metrics.get(ord(ch), (0, 0, 0))
        if w:
            lo = pen + xo if lo is None else min(lo, pen + xo)
            hi = pen + xo + w if hi is None else max(hi, pen + xo + w)
        pen += adv
    left = x - pen * scale / 2
    return (left + (lo or 0) * scale, left + (hi or 0) * scale)


def check_hud(frame_sizes):
    if not os.path.exists(os.path.join(RES, "akashi.fnt")):
        return
    m = font_metrics("akashi.fnt")

    def inside(what, span, box):
        lo, hi = HUD_BOXES[box]
        if span[0] < lo + 2 or span[1] > hi - 2:
            fail("level bar: %s (%.0f..%.0f) leaves the %s box (%d..%d)" % (what, span[0], span[1], box, lo, hi))

    def icon_span(name, x, scale=1.0):
        w = frame_sizes.get(name, (0, 0))[0] * scale
        return (x - w / 2, x + w / 2)

    def apart(what, a, b):
        if min(a[1], b[1]) - max(a[0], b[0]) > 0:
            fail("level bar: %s overlap (%.0f..%.0f and %.0f..%.0f)" % (what, a[0], a[1], b[0], b[1]))

    inside("a six-digit score", text_span(m, "999999", 95, 1.0), "score")
    inside("\"LEVEL 125\"", text_span(m, "LEVEL 125", 500, 0.8), "level")
    for text in ("01:30", "10:00"):
        span = text_span(m, text, 255, 0.9)
        inside("the time " + text, span, "limit")
        apart("clock.png and the time " + text, icon_span("clock.png", 188, 1.2), span)
    # After its first pulse the moves label stays at scale 1.
    moves = text_span(m, "35", 250, 1.0)
    inside("the moves", moves, "limit")
    apart("hand.png and the moves", icon_span("hand.png", 195), moves)
    star = icon_span("jewel_icon_star.png", 445)
    inside("jewel_icon_star.png", star, "target")
    target = text_span(m, "99999", 525, 1.0)
    inside("the target score", target, "target")
    apart("jewel_icon_star.png and the target score", star, target)
    # The treasure goal: one column per kind, 70 apart, the group placed by the sum of the
    # icons' widths, each count at scale 0.7 under its icon.
    kinds = ["jewel_icon_ring.png", "jewel_icon_crown.png", "jewel_icon_cup.png"]
    for n in (1, 2, 3):
        shown = kinds[:n] if n < 3 else kinds
        width = sum(frame_sizes.get(k, (0, 0))[0] for k in shown)
        x0 = 525 - (width + 70 * (n - 1)) / 4
        counts = []
        for i, k in enumerate(shown):
            x = x0 + 70 * i
            inside("%s in a goal of %d kinds" % (k, n), icon_span(k, x), "target")
            counts.append(text_span(m, "5/5", x, 0.7))
            inside("a count in a goal of %d kinds" % n, counts[-1], "target")
        for a, b in zip(counts, counts[1:]):
            apart("neighbouring treasure counts", a, b)


RESOURCE_RE = re.compile(r'"([A-Za-z0-9_%.\-]+\.(?:png|jpg|plist|fnt|mp3|ttf))"')


def strip_comments(text):
    """Drops // and /* */ comments, keeping string and character literals intact."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def names_in_code():
    found = set()
    for top in ("Classes", "jni", "desktop"):
        base = os.path.join(ROOT, top)
        for dirpath, _, files in os.walk(base):
            for fn in files:
                if fn.endswith((".h", ".hpp", ".cpp", ".cc")):
                    text = strip_comments(open(os.path.join(dirpath, fn), encoding="utf-8", errors="replace").read())
                    found.update(RESOURCE_RE.findall(text))
    return found


def main():
    if not os.path.isdir(RES):
        print("no resources directory at %s" % RES)
        return 1
    frames = check_atlases()
    files = set(os.listdir(RES))
    wanted = load_names_txt()
    for n in wanted["files"]:
        if n not in files:
            fail("file %s is missing" % n)
    for n in wanted["frames"]:
        if n not in frames:
            fail("frame %s is in no atlas" % n)
    code_names = names_in_code()
    for n in sorted(code_names):
        if RUNTIME_NAMES.match(n) or n.startswith(("_", ".")):
            continue  # run-time files, or a suffix the code joins to a prefix
        candidates = expand(n) if "%" in n else [n]
        if candidates is None:
            fail("code builds resource names from %r, which the family table does not know" % n)
            continue
        for c in candidates:
            if c not in files and c not in frames:
                fail("the code names %s, which is neither a file nor a frame" % c)
    check_layout(FRAME_SIZES)
    check_hud(FRAME_SIZES)
    check_fonts()
    check_refill_rules()
    check_levels()
    check_map_and_scoreoid()
    total = sum(os.path.getsize(os.path.join(RES, n)) for n in files)
    if total > SIZE_BUDGET:
        fail("resources/ is %.1f MB, over the %d MB budget" % (total / 1e6, SIZE_BUDGET // 1000000))
    for f in failures:
        print("FAIL: " + f)
    print("%d names from the code, %d files and %d frames listed; %d problems"
          % (len(code_names), len(wanted["files"]), len(wanted["frames"]), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
