"""Turns lumora-bot's CSV over every level into docs/difficulty.md (the table) and
docs/difficulty.png (win rate per level for each player, new elements marked).

    difficulty.py RESULTS.csv RESOURCES_DIR OUT.md OUT.png AIMS.csv

AIMS.csv is the generator's table (tools/assets/balance.csv): its "target" column is drawn and
listed beside the measured win rate.

The level files tell which element each level brings in first; the CSV's timing columns stay out
of the table so that the same runs give the same files.
"""
import csv
import plistlib
import sys

from PIL import Image, ImageDraw, ImageFont

PLAYERS = ("random", "greedy", "lookahead")
COLOURS = {"random": (160, 160, 170), "greedy": (66, 133, 244), "lookahead": (234, 108, 24)}
AIMS = "introducing levels >= 90 %, none below 25 % for the look-ahead player"


def level_number(name):
    return int(name.split("_")[1].split(".")[0])


def elements(level):
    """The elements a level file holds, by the names a designer uses."""
    setting = level.get("setting", {})
    cells = [v for k, v in level.items() if k != "setting" and isinstance(v, dict)]
    found = set()
    if setting.get("mode") == 1:
        found.add("stones")
    if any(c.get("bgType") == 2 for c in cells):
        found.add("2-layer stones")
    if setting.get("mode") == 2:
        found.add("treasure")
    if setting.get("moves", 0) <= 0 and setting.get("time", 0) > 0:
        found.add("time limit")
    if any(c.get("fgType") in (1, 2) for c in cells):
        found.add("ice")
    if any(c.get("fgType") in (3, 4) for c in cells):
        found.add("locks")
    if any(c.get("jewelType") in (5, 6) for c in cells):
        found.add("stone blockers")
    if any(c.get("jewelType") == 7 for c in cells):
        found.add("glue")
    if setting.get("iceBomb", 0) > 0 or any(c.get("jewelType") == 11 for c in cells):
        found.add("ice bombs")
    if setting.get("numOfColors", 0) >= 6:
        found.add("6 colours")
    return found


def first_appearances(resources, numbers):
    seen, intro = set(), {}
    for n in numbers:
        with open("%s/level_%d.plist" % (resources, n), "rb") as f:
            new = sorted(elements(plistlib.load(f)) - seen)
        if new:
            intro[n] = new
            seen.update(new)
    return intro


def read_results(path):
    table = {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            table[(level_number(row["level"]), row["player"])] = row
    return table


def read_aims(path):
    """level -> the look-ahead win rate the generator aimed at (tools/assets/balance.csv), if any."""
    try:
        with open(path, newline="") as f:
            return {int(r["level"]): int(r["target"]) / 100.0 for r in csv.DictReader(f)}
    except (OSError, KeyError, ValueError):
        return {}


def pct(value):
    return "%.0f" % (100 * float(value))


def write_markdown(path, table, numbers, intro, runs, aims):
    out = ["# Level difficulty by play",
           "",
           "Written by `scripts/balance.sh` from %s plays of every level per player (seeds 1-%s) on the "
           "game's own rules; see the README's balancing section for what the figures mean." % (runs, runs),
           "",
           "Win %: share of plays won. Left: median moves (m) or seconds (s) left when the goal was "
           "reached, over the won plays. Score: median and 95th percentile of the final score over all "
           "plays. Stars: share of all plays reaching one, two and three stars (look-ahead player).",
           "",
           "| level | limit | new | win % random | win % greedy | win % look-ahead | aim % | left | score median | "
           "score p95 | ★ | ★★ | ★★★ | shuffles |",
           "|---:|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for n in numbers:
        la = table[(n, "lookahead")]
        unit = "s" if la["limit"] == "seconds" else "m"
        out.append("| %d | %s | %s | %s | %s | %s | %s | %s%s | %s | %s | %s | %s | %s | %s |" % (
            n, la["limit"], ", ".join(intro.get(n, [])),
            pct(table[(n, "random")]["win_rate"]), pct(table[(n, "greedy")]["win_rate"]), pct(la["win_rate"]),
            pct(aims[n]) if n in aims else "",
            la["median_left_on_win"].split(".")[0], unit, la["median_score"], la["p95_score"],
            pct(la["star1_share"]), pct(la["star2_share"]), pct(la["star3_share"]), la["shuffles_per_run"]))
    low = [n for n in numbers if float(table[(n, "lookahead")]["win_rate"]) < 0.25]
    never = [n for n in numbers if int(table[(n, "lookahead")]["wins"]) == 0]
    out += ["", "Aims: %s." % AIMS,
            "Below 25 %% for the look-ahead player: %s." % (", ".join(map(str, low)) or "none"),
            "Never won by the look-ahead player: %s." % (", ".join(map(str, never)) or "none"), ""]
    with open(path, "w") as f:
        f.write("\n".join(out))


def draw_png(path, table, numbers, intro, font_path, aims):
    width, height = 1800, 760
    left, right, top, bottom = 70, 30, 150, 560
    img = Image.new("RGB", (width, height), (252, 251, 248))
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(font_path, 16)
    small = ImageFont.truetype(font_path, 13)
    title = ImageFont.truetype(font_path, 24)
    span = max(1, len(numbers) - 1)

    def x_of(n):
        return left + (n - numbers[0]) * (width - left - right) / span

    def y_of(rate, y0=top, y1=bottom):
        return y1 - rate * (y1 - y0)

    d.text((left, 16), "Win rate per level, %d plays each" % int(table[(numbers[0], "lookahead")]["runs"]),
           font=title, fill=(30, 30, 30))
    # Time-limited levels on a tinted band.
    for n in numbers:
        if table[(n, "lookahead")]["limit"] == "seconds":
            d.rectangle([x_of(n) - 6, top, x_of(n) + 6, bottom], fill=(233, 240, 250))
    for rate in (0, 0.25, 0.5, 0.75, 0.9, 1.0):
        y = y_of(rate)
        colour = (200, 80, 80) if rate in (0.25, 0.9) else (215, 215, 215)
        for x in range(left, width - right, 8 if rate in (0.25, 0.9) else 1):
            d.line([x, y, x + (4 if rate in (0.25, 0.9) else 1), y], fill=colour)
        d.text((left - 45, y - 8), "%d%%" % round(rate * 100), font=small, fill=(90, 90, 90))
    # The levels that bring in an element: a line and its label, labels staggered over three rows.
    for i, (n, names) in enumerate(sorted(intro.items())):
        x = x_of(n)
        d.line([x, top - 8, x, bottom], fill=(120, 170, 120), width=1)
        label = "%d: %s" % (n, ", ".join(names))
        d.text((x + 3, 50 + (i % 4) * 22), label, font=small, fill=(50, 110, 50))
        d.line([x, 50 + (i % 4) * 22 + 8, x, top - 8], fill=(190, 215, 190))
    # The generator's aim for the look-ahead player: a short grey tick per level.
    for n, aim in aims.items():
        if n in numbers:
            d.line([x_of(n) - 5, y_of(aim), x_of(n) + 5, y_of(aim)], fill=(110, 110, 110), width=2)
    for player in PLAYERS:
        points = [(x_of(n), y_of(float(table[(n, player)]["win_rate"]))) for n in numbers]
        d.line(points, fill=COLOURS[player], width=4 if player == "lookahead" else 2)
        if player == "lookahead":
            for (x, y), n in zip(points, numbers):
                low = float(table[(n, player)]["win_rate"]) < 0.25
                r = 5 if low else 3
                d.ellipse([x - r, y - r, x + r, y + r], fill=(200, 30, 30) if low else COLOURS[player])
    for n in numbers:
        if n == 1 or n % 5 == 0:
            d.text((x_of(n) - 8, bottom + 6), str(n), font=small, fill=(90, 90, 90))
    # Stars of the look-ahead player: share of plays reaching one, two, three stars.
    s_top, s_bottom = bottom + 50, height - 40
    d.text((left, s_top - 24), "Look-ahead player: share of plays with one, two, three stars", font=font,
           fill=(30, 30, 30))
    bar = max(2, (width - left - right) / (span + 1) - 2)
    for n in numbers:
        row = table[(n, "lookahead")]
        for share, colour in ((row["star1_share"], (250, 214, 130)), (row["star2_share"], (240, 170, 40)),
                              (row["star3_share"], (190, 110, 10))):
            y = y_of(float(share), s_top, s_bottom)
            d.rectangle([x_of(n) - bar / 2, y, x_of(n) + bar / 2, s_bottom], fill=colour)
    # Legend.
    lx = width - right - 640
    for i, player in enumerate(PLAYERS):
        d.line([lx + i * 180, 26, lx + i * 180 + 30, 26], fill=COLOURS[player], width=4)
        d.text((lx + i * 180 + 36, 19), player.replace("lookahead", "look-ahead"), font=font, fill=(40, 40, 40))
    d.text((lx, 40), "dashed red: 25 % and 90 %    grey ticks: the aim    blue bands: time-limited levels", font=small, fill=(120, 60, 60))
    d.text((lx, s_top - 22), "light: one star   middle: two   dark: three", font=small, fill=(120, 80, 20))
    img.save(path, optimize=True)


def main(argv):
    results, resources, md_path, png_path, aims_path = argv[1:6]
    table = read_results(results)
    numbers = sorted({n for n, _ in table})
    intro = first_appearances(resources, numbers)
    runs = table[(numbers[0], "lookahead")]["runs"]
    aims = read_aims(aims_path)
    write_markdown(md_path, table, numbers, intro, runs, aims)
    draw_png(png_path, table, numbers, intro, "%s/Lato-Regular.ttf" % resources, aims)


if __name__ == "__main__":
    main(sys.argv)
