"""Composes a picture of a level as the game lays it out (background, tiles, frame, cells, HUD),
from the committed resources, for judging the art without running the game.
Usage: preview.py LEVEL [out.png]  (writes /tmp/board_LEVEL.png by default)."""
import os
import plistlib
import random
import re
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "..", "resources")
COLORS = ["red", "green", "blue", "yellow", "violet", "aqua"]
H = 960


class Atlas:
    def __init__(self):
        self.frames = {}
        for base in ("lumora", "lumora2", "lumora_gui", "lumora_gui_play"):
            root = plistlib.load(open(os.path.join(RES, base + ".plist"), "rb"))
            page = Image.open(os.path.join(RES, root["metadata"]["textureFileName"])).convert("RGBA")
            for n, fr in root["frames"].items():
                x, y, w, h = map(int, re.findall(r"-?\d+", fr["frame"]))
                self.frames[n] = page.crop((x, y, x + w, y + h))

    def get(self, n):
        if n in self.frames:
            return self.frames[n]
        return Image.open(os.path.join(RES, n)).convert("RGBA")


def put(canvas, img, x, y, anchor=(0.5, 0.5), rot=0, scale=1.0):
    """Place like the engine: design coordinates y up, rotation in degrees clockwise."""
    if scale != 1.0:
        img = img.resize((max(1, int(img.size[0] * scale)), max(1, int(img.size[1] * scale))), Image.LANCZOS)
    w, h = img.size
    if rot:
        img = img.rotate(-rot, expand=True, resample=Image.BICUBIC)
    cx = x + (0.5 - anchor[0]) * w
    cy = y + (0.5 - anchor[1]) * h
    canvas.alpha_composite(img, (int(round(cx - img.size[0] / 2.0)), int(round(H - cy - img.size[1] / 2.0))))


def render(level, out):
    A = Atlas()
    lv = plistlib.load(open(os.path.join(RES, "level_%d.plist" % level), "rb"))
    s = lv["setting"]
    cells = {}
    for k, c in lv.items():
        if k != "setting":
            cells[(c["row"], c["col"])] = c
    canvas = Image.new("RGBA", (640, H), (0, 0, 0, 255))
    bg = A.get("game_bg%d.png" % min(5, (level - 1) // 30 + 1))
    put(canvas, bg, 0, 0, anchor=(0, 0))
    rows = [r for r, c in cells]
    cols = [c for r, c in cells]
    xo = (525 - (max(cols) - min(cols)) * 75) // 2 - min(cols) * 75
    yo = (675 - (max(rows) - min(rows)) * 75) // 2 - min(rows) * 75
    edge = A.get("edge.png")
    ew, eh = edge.size
    layer_tiles, layer_border, layer_edge = [], [], []
    has = lambda r, c: (r, c) in cells
    for (r, c) in sorted(cells):
        x0, y0 = c * 75 + 20 + xo, r * 75 + 105 + yo
        w = h = 75
        layer_tiles.append((A.get("cell_even.png" if (r + c) % 2 == 0 else "cell_odd.png"), x0, y0))
        L, R, U, D = has(r, c - 1), has(r, c + 1), has(r + 1, c), has(r - 1, c)
        b = A.get("border.png")
        if not L: layer_border.append((b, x0 - 4, y0 + h / 2, 90))
        if not R: layer_border.append((b, x0 + w + 4, y0 + h / 2, 90))
        if not U: layer_border.append((b, x0 + w / 2, y0 + h + 4, 0))
        if not D: layer_border.append((b, x0 + w / 2, y0 - 4, 0))
        if not U and not L: layer_edge.append((x0 - 8 + ew / 2, y0 + h + 8 - eh / 2, 180))
        if not D and not L: layer_edge.append((x0 - 8 + ew / 2, y0 - 8 + eh / 2, 90))
        if not U and not R: layer_edge.append((x0 + w + 8 - ew / 2, y0 + h + 8 - eh / 2, -90))
        if not D and not R: layer_edge.append((x0 + w + 8 - ew / 2, y0 - 8 + eh / 2, 0))
        if not U and has(r + 1, c - 1): layer_edge.append((x0 + ew / 2, y0 + h + 10, 90))
        if not U and has(r + 1, c + 1): layer_edge.append((x0 + w - ew / 2, y0 + h + 10, 0))
        if not D and has(r - 1, c - 1): layer_edge.append((x0 + ew - 10, y0 - 10, 180))
        if not D and has(r - 1, c + 1): layer_edge.append((x0 + w - 10, y0 - 10, -90))
    for img, x, y in layer_tiles:
        put(canvas, img, x, y, anchor=(0, 0))
    rng = random.Random(level)
    ncol = s["numOfColors"]
    colors = COLORS[:]
    rng.shuffle(colors)
    specials = {1: "jewel_bomb_%s.png", 2: "jewel_%s_h.png", 3: "jewel_%s_v.png", 11: "jewel_ice_bomb_%s.png"}
    fixed = {4: "jewel_colors.png", 5: "jewel_stone_lvl2.png", 6: "jewel_stone_lvl1.png", 7: "jewel_glue_1.png",
             8: "jewel_ring.png", 9: "jewel_crown.png", 10: "jewel_cup.png"}
    for (r, c) in sorted(cells, key=lambda p: -p[0]):
        cell = cells[(r, c)]
        cx, cy = c * 75 + 57.5 + xo, r * 75 + 142.5 + yo
        if cell["bgType"]:
            put(canvas, A.get("bg_stone%d.%s" % (cell["bgType"], "png" if cell["bgType"] == 1 else "jpg")), cx, cy)
        jt = cell["jewelType"]
        col = colors[rng.randrange(ncol)]
        if jt in fixed:
            put(canvas, A.get(fixed[jt]), cx, cy)
        elif jt in specials:
            put(canvas, A.get(specials[jt] % col), cx, cy)
        else:
            # a few specials so the picture shows them
            k = rng.random()
            name = "jewel_%s.png" % col
            if k < 0.04:
                name = "jewel_bomb_%s.png" % col
            elif k < 0.07:
                name = "jewel_%s_h.png" % col
            elif k < 0.09:
                name = "jewel_%s_v.png" % col
            put(canvas, A.get(name), cx, cy)
            if name.startswith("jewel_bomb"):
                put(canvas, A.get("anim_jewel_bomb_action_top_1.png"), cx + 26, cy + 26, scale=0.5)
        if cell["fgType"]:
            put(canvas, A.get(["", "fg_ice1.png", "fg_ice2.png", "fg_lock1.png", "fg_lock2.png"][cell["fgType"]]), cx, cy)
    for img, x, y, rot in layer_border:
        put(canvas, img, x, y, rot=rot)
    for x, y, rot in layer_edge:
        put(canvas, edge, x, y, rot=rot)
    # HUD
    put(canvas, A.get("game_bottom.png"), 320, 0, anchor=(0.5, 0))
    put(canvas, A.get("top.png"), 320, 960, anchor=(0.5, 1))
    put(canvas, A.get("pause.png"), 50, 40)
    prog = A.get("game_star_progress.png")
    put(canvas, prog.crop((0, 0, int(prog.size[0] * 0.6), prog.size[1])), 210, 909, anchor=(0, 0))
    mx = s["star3"] * 1.1
    for k, t in enumerate((s["star1"], s["star2"], s["star3"])):
        put(canvas, A.get("game_yellow_star.png" if k == 0 else "game_gray_star.png"), 210 + t * 190 / mx, 915)
    if s["moves"]:
        put(canvas, A.get("hand.png"), 195, 38)
    else:
        put(canvas, A.get("clock.png"), 188, 37, scale=1.2)
    put(canvas, A.get(["jewel_icon_star.png", "jewel_icon_stone.png", "jewel_icon_cup.png"][s["mode"]]), 445, 918)
    draw_label(canvas, "fnt:akashi", "1250", 95, 915)
    draw_label(canvas, "fnt:akashi", str(s["moves"] or "01:30"), 250, 30, 0.9)
    draw_label(canvas, "fnt:akashi", "LEVEL %d" % level, 500, 30, 0.8)
    draw_label(canvas, "fnt:akashi", str(s["star1"]), 525, 913)
    canvas.convert("RGB").save(out)
    return out


def draw_label(canvas, font, text, x, y, scale=1.0):
    name = font.split(":")[1]
    fnt = open(os.path.join(RES, name + ".fnt")).read()
    page = Image.open(os.path.join(RES, name + ".png")).convert("RGBA")
    chars = {}
    for m in re.finditer(r"char id=(\d+)\s+x=(\d+)\s+y=(\d+)\s+width=(\d+)\s+height=(\d+)\s+xoffset=(-?\d+)\s+yoffset=(-?\d+)\s+xadvance=(\d+)", fnt):
        v = list(map(int, m.groups()))
        chars[v[0]] = v[1:]
    lh = int(re.search(r"lineHeight=(\d+)", fnt).group(1))
    width = sum(chars[ord(c)][6] for c in text)
    img = Image.new("RGBA", (width + 20, lh + 10), (0, 0, 0, 0))
    pen = 4
    for c in text:
        px, py, w, h, xo, yo, adv = chars[ord(c)]
        if w:
            img.alpha_composite(page.crop((px, py, px + w, py + h)), (pen + xo, 4 + yo))
        pen += adv
    put(canvas, img, x, y, scale=scale)


if __name__ == "__main__":
    lvl = int(sys.argv[1]) if len(sys.argv) > 1 else 25
    print(render(lvl, sys.argv[2] if len(sys.argv) > 2 else "/tmp/board_%d.png" % lvl))


def popups(out="/tmp/popups.png"):
    """The level popups, pause popup, menu and map popup laid out at their design positions."""
    A = Atlas()
    Y = 480
    shots = []

    def screen(bgname):
        c = Image.new("RGBA", (640, H), (0, 0, 0, 255))
        put(c, A.get(bgname), 320, Y)
        return c

    # Target popup (treasures goal, moves)
    c = screen("game_bg2.png")
    put(c, A.get("game_popup.png"), 320, Y)
    P = Y
    put(c, A.get("game_popup_title_target.png"), 320, P + 190)
    put(c, A.get("jewel_icon_star.png"), 130, P + 110, anchor=(0, 0.5))
    put(c, A.get("game_popup_text_score_2.png"), 190, P + 110, anchor=(0, 0.5))
    draw_label(c, "fnt:akashi", "3500 p", 360, P + 113)
    put(c, A.get("jewel_icon_cup.png"), 130, P + 30, anchor=(0, 0.5))
    put(c, A.get("game_popup_text_collect_treasures.png"), 190, P + 30, anchor=(0, 0.5))
    for i, k in enumerate(("ring", "crown", "cup")):
        put(c, A.get("jewel_icon_%s.png" % k), 220 + 100 * i, P - 30)
        draw_label(c, "fnt:akashi", "x3", 220 + 100 * i, P - 70, 0.8)
    put(c, A.get("game_popup_text_complete_in.png"), 210, P - 170, anchor=(0, 0.5))
    draw_label(c, "fnt:akashi", "25 moves", 440, P - 167)
    draw_label(c, "fnt:akashi", "Tap to play!", 320, P - 245 - 30)
    shots.append(c)
    # Completed popup
    c = screen("game_bg3.png")
    P = Y + 70
    put(c, A.get("game_popup.png"), 320, P)
    put(c, A.get("game_popup_title_completed.png"), 320, Y + 345, scale=1.2)
    for i in range(3):
        put(c, A.get("map_level_star_on.png" if i < 2 else "map_level_star_off.png"), 320 + (i - 1) * 130, P + 180)
    put(c, A.get("game_popup_text_score_1.png"), 320, P + 80, scale=1.2)
    draw_label(c, "fnt:target_score", "12450", 320, P + 40)
    put(c, A.get("game_popup_text_bestscore.png"), 320, P - 20, scale=1.2)
    draw_label(c, "fnt:target_score", "12450", 320, P - 60)
    for x, n in ((240, "next"), (370, "replay"), (500, "menu")):
        put(c, A.get("game_popup_button_%s_on.png" % n), x, P - 170)
    put(c, A.get("game_popup_highscores.png"), 320, Y - 290)
    for r in range(3):
        put(c, A.get("map_user_score.png"), 50 + 180 * r + 90, Y - 410 + 100, scale=1.0)
    put(c, A.get("new_highscores_icon.png"), 540, Y + 120)
    put(c, A.get("button_share.png"), 570, Y + 20, rot=-20, scale=1.2)
    shots.append(c)
    # Pause popup
    c = screen("game_bg4.png")
    put(c, A.get("semi_trans_bg.png"), 320, Y)
    put(c, A.get("game_popup_paused.png"), 320, Y)
    put(c, A.get("game_popup_title_paused.png"), 320, Y + 230)
    put(c, A.get("game_popup_button_resume.png"), 320, Y + 125)
    put(c, A.get("game_popup_button_replay.png"), 320, Y + 20)
    put(c, A.get("game_popup_button_menu.png"), 320, Y - 85)
    put(c, A.get("game_popup_button_music_on.png"), 360, Y - 180)
    put(c, A.get("game_popup_button_sound_off.png"), 450, Y - 180)
    shots.append(c)
    # Failed popup + rating
    c = screen("game_bg5.png")
    P = Y
    put(c, A.get("game_popup.png"), 320, P)
    put(c, A.get("game_popup_title_failed.png"), 325, Y + 275, scale=1.2)
    for i in range(3):
        put(c, A.get("map_level_star_off.png"), 320 + (i - 1) * 130, P + 180)
    put(c, A.get("stick_ok.png"), 130, P + 70, anchor=(0, 0.5))
    put(c, A.get("game_popup_text_score_2.png"), 190, P + 70, anchor=(0, 0.5))
    put(c, A.get("stick_not_ok.png"), 130, P + 10, anchor=(0, 0.5))
    put(c, A.get("game_popup_text_breaking_stones.png"), 190, P + 10, anchor=(0, 0.5))
    put(c, A.get("jewel_icon_stone.png"), 250, P - 50, anchor=(0, 0.5))
    draw_label(c, "fnt:akashi", "12/20", 360, P - 55)
    put(c, A.get("game_popup_button_replay_on.png"), 300, Y - 170)
    put(c, A.get("game_popup_button_menu_on.png"), 440, Y - 170)
    shots.append(c)
    # Menu with settings
    c = Image.new("RGBA", (640, H), (0, 0, 0, 255))
    put(c, A.get("menu_bg.png"), 320, 0, anchor=(0.5, 0))
    put(c, A.get("menu_title.png"), 320, 860, anchor=(0.5, 1))
    put(c, A.get("menu_button_play.png"), 170, 310)
    put(c, A.get("menu_button_connect.png"), 175, 200)
    put(c, A.get("menu_button_settings.png"), 575, 55, scale=0.8)
    put(c, A.get("menu_button_like.png"), 475, 55, scale=0.79)
    put(c, A.get("connect_indicator_1.png"), 60, 55, scale=0.8)
    shots.append(c)
    c = c.copy()
    put(c, A.get("semi_trans_bg.png"), 320, Y)
    put(c, A.get("menu_popup_settings.png"), 320, Y, scale=1.4)
    put(c, A.get("menu_settings_sound_on.png"), 240, Y + 120)
    put(c, A.get("menu_settings_music_off.png"), 400, Y + 120)
    put(c, A.get("menu_settings_logout.png"), 320, Y + 10)
    put(c, A.get("menu_settings_more_games.png"), 320, Y - 70)
    put(c, A.get("menu_settings_about_us.png"), 320, Y - 160)
    put(c, A.get("menu_settings_close.png"), 540, Y + 200)
    shots.append(c)
    # Map with buttons and the level popup
    pos = [(float(e["x"]), float(e["y"])) for e in plistlib.load(open(os.path.join(RES, "levels.plist"), "rb"))]
    c = Image.new("RGBA", (640, H), (0, 0, 0, 255))
    base = 25 * 4265 // 25 * 0  # map scrolled to the bottom of world 2
    off = -4265
    for w in range(5):
        for t in range(5):
            put(c, A.get("world%02d_%02d.png" % (w + 1, t + 1)), 320, 4265 * w + 900 * t + off, anchor=(0.5, 0))
    for i, (x, y) in enumerate(pos):
        y += off
        if -100 < y < 1060:
            put(c, A.get("level_bottom.png"), x + 3, y - 45, scale=0.8)
            put(c, A.get("level_unlock.png" if i < 30 else "level_lock.png"), x, y, scale=0.8)
            if i < 30:
                draw_label(c, "fnt:game_level", str(i + 1), x, y, 0.8)
                for j in range(3):
                    put(c, A.get("level_star_on.png" if j < 2 else "level_star_off.png"), x + 0.8 * (40 * (j - 1)), y + 0.8 * (50 + 10 - 10 * abs(j - 1)), scale=0.8)
            if i == 29:
                put(c, A.get("user_photo_bg_me.png"), x - 90, y)
    put(c, A.get("map_button_back.png"), 575, 55, scale=0.8)
    shots.append(c)
    c = c.copy()
    put(c, A.get("semi_trans_bg.png"), 320, Y)
    bg = A.get("map_popup_level_bg.png")
    put(c, bg, 320, Y)
    bw, bh = bg.size
    draw_label(c, "fnt:level_title", "Level 31", 320, Y + 330)
    for j in range(3):
        put(c, A.get("map_level_star_on.png" if j < 1 else "map_level_star_off.png"), 320 + 150 * (j - 1), Y + (230 if j == 1 else 210))
    draw_label(c, "fnt:target_score", "2650", 350, Y + 93)
    put(c, A.get("map_button_close.png"), 320 + bw / 2 - 50, Y + bh / 2 - 30)
    put(c, A.get("map_button_play.png"), 320, Y + 7, scale=0.9)
    for r in range(3):
        put(c, A.get("map_user_score.png"), 50 + 180 * r + 90, Y - 310 + 100)
    shots.append(c)
    sheet = Image.new("RGB", (4 * 330, 2 * 490), (0, 0, 0))
    for i, s in enumerate(shots):
        sheet.paste(s.convert("RGB").resize((320, 480), Image.LANCZOS), ((i % 4) * 330, (i // 4) * 490))
    sheet.save(out)
    return out
