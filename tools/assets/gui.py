"""Interface pictures: the level HUD, popups and their baked captions, buttons, the menu and map
pieces (atlas frames), and the popup backgrounds that the game loads as files."""

from PIL import Image, ImageChops, ImageDraw

import icons
from draw import (FONT_BLACK, FONT_BOLD, SS, blend_draw, blur, button, darken, dilate, down, erode, fill,
                  fit_text, glossy_rrect, lighten, mask_ellipse, mask_poly, mask_rrect, mix, new,
                  paint, paste_center, radial, rgba, round_button, shadow_of, solid, star_polygon,
                  text_image, vgradient, with_shadow)
from jewels import COLORS, PALETTE, bg_stone, crown, cup, gem_layer, ring, finish

GREEN, BLUE, ORANGE, RED, PURPLE, TEAL = (60, 186, 70), (52, 128, 232), (246, 146, 30), (226, 60, 70), (150, 80, 220), (30, 170, 180)
GOLD_EDGE = (255, 214, 110)
PANEL_TOP, PANEL_BOTTOM = (92, 62, 168), (44, 26, 98)


def caption(text, size=34, color=(255, 246, 210), edge=(70, 30, 90), max_w=None, shadow=2):
    kw = dict(gradient=[(0, (255, 255, 255)), (1, color)], stroke=3, stroke_fill=edge, shadow=shadow)
    if max_w:
        return fit_text(text, max_w, size, **kw)
    return text_image(text, size, **kw)


def panel(w, h, r=34, top=PANEL_TOP, bottom=PANEL_BOTTOM, rim=GOLD_EDGE, inner=True):
    """Popup panel: gold rim, deep violet body, a lighter inset and soft top light."""
    W, H, R = w * SS, h * SS, r * SS
    img = new(W, H)
    shadow = mask_rrect((W, H), (4 * SS, 8 * SS, W - 4 * SS, H - 1), R)
    paint(img, solid((W, H), (0, 0, 0, 110)), blur(shadow, 5 * SS))
    outer = mask_rrect((W, H), (0, 0, W - 1, H - 10 * SS), R)
    paint(img, vgradient((W, H), [(0, lighten(rim, 0.5)), (0.5, rim), (1, darken(rim, 0.4))]), outer)
    body = mask_rrect((W, H), (7 * SS, 7 * SS, W - 1 - 7 * SS, H - 17 * SS), R - 6 * SS)
    fill(img, dilate(body, SS), darken(rim, 0.55))
    paint(img, vgradient((W, H), [(0, lighten(top, 0.15)), (0.4, top), (1, bottom)]), body)
    paint(img, radial((W, H), (W / 2, H * 0.18), W * 0.6, [(0, (255, 255, 255, 60)), (1, (255, 255, 255, 0))]), body)
    if inner:
        ins = mask_rrect((W, H), (26 * SS, 26 * SS, W - 26 * SS, H - 36 * SS), max(SS, R - 16 * SS))
        paint(img, solid((W, H), (20, 8, 50, 70)), ins)
        edge = ImageChops.subtract(ins, erode(ins, 2 * SS))
        paint(img, solid((W, H), (255, 255, 255, 40)), edge)
    # Sparkles on the rim.
    d = blend_draw(img)
    for x, y in ((0.08, 0.02), (0.93, 0.04), (0.97, 0.9), (0.04, 0.93)):
        d.polygon(star_polygon(x * W, y * (H - 10 * SS), 9 * SS, 2 * SS, 4), fill=(255, 255, 240, 230))
    return down(img, w, h)


def ribbon(text, w, h=84, color=(222, 52, 96)):
    """Title banner: a ribbon with folded ends and the title baked in."""
    W, H = w * SS, h * SS
    img = new(W, H)
    e = 0.11 * W
    for side in (0, 1):
        x0 = 0 if side == 0 else W - e * 1.6
        tail = [(x0, H * 0.3), (x0 + e * 1.6, H * 0.3), (x0 + e * 1.6, H * 0.95), (x0, H * 0.95),
                (x0 + (e * 0.5 if side == 0 else e * 1.1), H * 0.62)]
        m = mask_poly((W, H), tail)
        fill(img, dilate(m, SS), darken(color, 0.6))
        fill(img, m, darken(color, 0.3))
    body = mask_rrect((W, H), (e, 0, W - e, H * 0.8), 14 * SS)
    fill(img, dilate(body, int(1.5 * SS)), darken(color, 0.6))
    paint(img, vgradient((W, H), [(0, lighten(color, 0.35)), (0.5, color), (1, darken(color, 0.2))]), body)
    band = mask_rrect((W, H), (e + 6 * SS, 5 * SS, W - e - 6 * SS, H * 0.3), 10 * SS)
    paint(img, solid((W, H), (255, 255, 255, 60)), band)
    img = down(img, w, h)
    t = caption(text, int(h * 0.44), color=(255, 240, 170), edge=darken(color, 0.65), max_w=int(w * 0.72))
    paste_center(img, t, w / 2, h * 0.4)
    return img


# --- HUD -------------------------------------------------------------------------------------------
def hud_box(d_img, box, r=16):
    x0, y0, x1, y1 = box
    W, H = d_img.size
    m = mask_rrect((W, H), (x0 * SS, y0 * SS, x1 * SS, y1 * SS), r * SS)
    fill(d_img, dilate(m, 2 * SS), (255, 214, 110, 255))
    paint(d_img, vgradient((W, H), [(y0 / H, (30, 16, 70, 235)), (y1 / H, (60, 36, 120, 235))]), m)


def top_bar():
    # 100 tall: a full ten-row board's frame ends 105 below the top of a 2:3 screen.
    w, h = 640, 100
    W, H = w * SS, h * SS
    img = new(W, H)
    bar = mask_rrect((W, H), (0, -40 * SS, W, H - 6 * SS), 28 * SS)
    paint(img, solid((W, H), (0, 0, 0, 90)), blur(mask_rrect((W, H), (0, -40 * SS, W, H - 1), 28 * SS), 4 * SS))
    paint(img, vgradient((W, H), [(0, (70, 40, 140, 245)), (1, (40, 20, 96, 245))]), bar)
    edge = ImageChops.subtract(bar, erode(bar, 3 * SS))
    paint(img, vgradient((W, H), [(0, (255, 214, 110)), (1, (200, 140, 40))]), edge)
    # The boxes run from 8 to 82 below the top: the treasure goal stacks an icon (centred 35
    # below the top) over its count (55 below), which needs the whole height.
    hud_box(img, (18, 8, 176, 82))
    hud_box(img, (196, 8, 412, 82))
    # The goal box leans right: with three treasure kinds the icons sit at 454, 524 and 594.
    hud_box(img, (420, 8, 622, 82))
    # Trough of the star bar: 190 x 16 at x 210, rows 35..51 of this picture.
    trough = mask_rrect((W, H), (206 * SS, 32 * SS, 404 * SS, 54 * SS), 10 * SS)
    fill(img, trough, (14, 6, 34, 255))
    fill(img, ImageChops.subtract(trough, erode(trough, SS)), (120, 90, 180, 255))
    img = down(img, w, h)
    # Captions sit on the boxes' lower rims, clear of the icons at the top of the goal box.
    for text, x in (("SCORE", 97), ("TARGET", 521)):
        lab = text_image(text, 12, fill=(255, 226, 150), stroke=2, stroke_fill=(40, 16, 70))
        paste_center(img, lab, x, 83)
    return img


def bottom_bar():
    w, h = 640, 84
    W, H = w * SS, h * SS
    img = new(W, H)
    bar = mask_rrect((W, H), (0, 8 * SS, W, H + 40 * SS), 28 * SS)
    paint(img, vgradient((W, H), [(0, (70, 40, 140, 245)), (1, (40, 20, 96, 245))]), bar)
    edge = ImageChops.subtract(bar, erode(bar, 3 * SS))
    paint(img, solid((W, H), (255, 214, 110)), edge)
    # Centred on the row the labels (30 up) and their icons (37 up) share; the limit box hugs the
    # clock or hand at its left and the number after it.
    hud_box(img, (152, 21, 316, 75))
    hud_box(img, (400, 21, 600, 75))
    return down(img, w, h)


def star_progress():
    w, h = 190, 16
    W, H = w * SS, h * SS
    img = new(W, H)
    m = mask_rrect((W, H), (0, 0, W - 1, H - 1), 8 * SS)
    paint(img, vgradient((W, H), [(0, (255, 250, 180)), (0.45, (255, 196, 40)), (1, (230, 110, 10))]), m)
    hl = mask_rrect((W, H), (4 * SS, 2 * SS, W - 4 * SS, 6 * SS), 2 * SS)
    paint(img, solid((W, H), (255, 255, 255, 140)), hl)
    return down(img, w, h)


def treasure_icon(picture, w=48, h=46, box=(38, 30)):
    """A treasure goal icon whose picture fills the top of its frame: the level bar shows the
    count only 20 units under the icon's centre, so the lower part of the frame stays empty."""
    bb = picture.getchannel("A").point(lambda v: 255 if v > 24 else 0).getbbox()
    art = picture.crop(bb)
    k = min(box[0] / art.size[0], box[1] / art.size[1])
    art = art.resize((max(1, round(art.size[0] * k)), max(1, round(art.size[1] * k))), Image.LANCZOS)
    img = new(w, h)
    img.alpha_composite(shadow_of(art, (0, 1), 1, 0.45), ((w - art.size[0]) // 2, 1))
    img.alpha_composite(art, ((w - art.size[0]) // 2, 1))
    return img


# --- buttons ----------------------------------------------------------------------------------------
def icon_label_button(w, h, icon, label, color, pressed=False):
    """Square-ish button with an icon over a short caption (Next / Replay / Menu)."""
    body = glossy_rrect(w - 6, h - 8, 24, lighten(color, 0.25) if not pressed else darken(color, 0.1),
                        darken(color, 0.2) if not pressed else darken(color, 0.4), rim=darken(color, 0.55))
    img = new(w, h)
    img.alpha_composite(shadow_of(body, (0, 4), 3, 0.45), (3, 2))
    dy = 2 if pressed else 0
    img.alpha_composite(body, (3, 2 + dy))
    paste_center(img, icon, w / 2, h * 0.38 + dy)
    t = fit_text(label, w - 16, 20, fill=(255, 255, 255), stroke=2, stroke_fill=darken(color, 0.6))
    paste_center(img, t, w / 2, h * 0.76 + dy)
    return img


def level_button(locked):
    S = 100 * SS
    img = new(S, S)
    c = S / 2
    fill(img, mask_ellipse((S, S), (2 * SS, 2 * SS, S - 2 * SS, S - 2 * SS)), (70, 40, 0) if not locked else (40, 40, 50))
    rim = mask_ellipse((S, S), (5 * SS, 5 * SS, S - 5 * SS, S - 5 * SS))
    paint(img, vgradient((S, S), [(0, (255, 240, 160)), (0.5, (240, 180, 50)), (1, (170, 100, 10))] if not locked
                         else [(0, (200, 200, 210)), (1, (110, 110, 125))]), rim)
    inner = mask_ellipse((S, S), (15 * SS, 15 * SS, S - 15 * SS, S - 15 * SS))
    paint(img, vgradient((S, S), [(0, (90, 170, 255)), (1, (30, 60, 170))] if not locked
                         else [(0, (120, 120, 140)), (1, (70, 70, 86))]), inner)
    g = mask_ellipse((S, S), (24 * SS, 18 * SS, S - 24 * SS, 50 * SS))
    paint(img, vgradient((S, S), [(0.15, (255, 255, 255, 130)), (0.5, (255, 255, 255, 0))]), g)
    img = down(img, 100, 100)
    if locked:
        paste_center(img, icons.padlock(52), 50, 50)
    out = shadow_of(img, (0, 3), 2, 0.5)
    out.alpha_composite(img)
    return out


def level_bottom():
    S = (110 * SS, 40 * SS)
    img = new(*S)
    paint(img, solid(S, (0, 0, 0, 110)), blur(mask_ellipse(S, (6 * SS, 8 * SS, S[0] - 6 * SS, S[1] - 4 * SS)), 3 * SS))
    m = mask_ellipse(S, (10 * SS, 4 * SS, S[0] - 10 * SS, S[1] - 12 * SS))
    paint(img, vgradient(S, [(0, (210, 190, 150)), (1, (130, 110, 80))]), m)
    return down(img, 110, 40)


def guest_avatar(img, win, box):
    """The picture window with a default head-and-shoulders figure, so a frame without a
    profile picture (a guest, a picture that did not load) still shows a person. `box` is the
    window's bounds at supersampled size; the figure stays inside the window's mask."""
    W, H = img.size
    x0, y0, x1, y1 = box
    s = (x1 - x0) / 50.0
    cx = (x0 + x1) / 2.0
    paint(img, vgradient((W, H), [(y0 / H, (78, 92, 150)), (y1 / H, (36, 38, 74))]), win)
    # A soft light behind the head.
    paint(img, radial((W, H), (cx, y0 + 20 * s), 26 * s, [(0, (150, 170, 230, 110)), (1, (150, 170, 230, 0))]), win)
    head = mask_ellipse((W, H), (cx - 10.5 * s, y0 + 7 * s, cx + 10.5 * s, y0 + 29 * s))
    body = ImageChops.multiply(mask_ellipse((W, H), (cx - 21 * s, y0 + 32 * s, cx + 21 * s, y0 + 76 * s)), win)
    fig = ImageChops.lighter(head, body)
    # A thin gap between head and shoulders, drawn as the window's colour.
    neck_gap = ImageChops.subtract(dilate(head, max(1, int(1.6 * s))), head)
    tone = vgradient((W, H), [(y0 / H, (236, 240, 255)), (y1 / H, (168, 182, 226))])
    paint(img, tone, fig)
    paint(img, vgradient((W, H), [(y0 / H, (70, 82, 140)), (y1 / H, (50, 54, 96))]), ImageChops.multiply(neck_gap, body))
    # Gloss on the top of the head.
    gloss = ImageChops.multiply(mask_ellipse((W, H), (cx - 7 * s, y0 + 9 * s, cx + 3 * s, y0 + 17 * s)), head)
    paint(img, solid((W, H), (255, 255, 255, 120)), blur(gloss, 1.5 * s))


def photo_frame(kind):
    """Frame behind a profile picture on the map: the player's (gold, pointing at its level),
    the first friend's (blue, pointing) and the stacked friends' (plain, square)."""
    if kind == "stack":
        w, h = 70, 70
        W, H = w * SS, h * SS
        img = new(W, H)
        m = mask_rrect((W, H), (2 * SS, 2 * SS, W - 2 * SS, H - 2 * SS), 10 * SS)
        fill(img, dilate(m, SS), (30, 30, 60))
        paint(img, vgradient((W, H), [(0, (240, 240, 255)), (1, (170, 180, 210))]), m)
        win = mask_rrect((W, H), (9 * SS, 9 * SS, W - 9 * SS, H - 9 * SS), 6 * SS)
        guest_avatar(img, win, (9 * SS, 9 * SS, W - 9 * SS, H - 9 * SS))
        return down(img, w, h)
    w, h = 88, 76
    W, H = w * SS, h * SS
    img = new(W, H)
    col = (250, 196, 50) if kind == "me" else (80, 150, 240)
    body = mask_rrect((W, H), (2 * SS, 2 * SS, 70 * SS, H - 2 * SS), 12 * SS)
    tip = mask_poly((W, H), [(66 * SS, 24 * SS), (86 * SS, H / 2), (66 * SS, H - 24 * SS)])
    m = ImageChops.lighter(body, tip)
    fill(img, dilate(m, SS), darken(col, 0.6))
    paint(img, vgradient((W, H), [(0, lighten(col, 0.4)), (1, darken(col, 0.2))]), m)
    # Picture window centred at (w/2 - 9, h/2 + 2) in y-up terms, which is (35, 36) from the top.
    win = mask_rrect((W, H), (10 * SS, 11 * SS, 60 * SS, 61 * SS), 6 * SS)
    guest_avatar(img, win, (10 * SS, 11 * SS, 60 * SS, 61 * SS))
    img = down(img, w, h)
    out = shadow_of(img, (0, 3), 2, 0.5)
    out.alpha_composite(img)
    return out


def score_card():
    """One friend's row in the score lists: picture top left, rank top right, name and score."""
    w, h = 170, 190
    img = glossy_rrect(w, h, 20, (120, 90, 200), (60, 36, 130), rim=(255, 214, 110), rim_w=3, gloss=0.2)
    W, H = w * SS, h * SS
    ov = new(W, H)
    # Picture slot centred at (42, 147) in y-up, i.e. (42, 43) from the top.
    fill(ov, mask_rrect((W, H), (14 * SS, 15 * SS, 70 * SS, 71 * SS), 8 * SS), (30, 20, 60, 255))
    # Rank badge centred at (133, 150) y-up, i.e. (133, 40) from the top.
    fill(ov, mask_ellipse((W, H), (113 * SS, 20 * SS, 153 * SS, 60 * SS)), (255, 214, 110, 255))
    fill(ov, mask_ellipse((W, H), (116 * SS, 23 * SS, 150 * SS, 57 * SS)), (200, 60, 90, 255))
    # Name and score strips.
    fill(ov, mask_rrect((W, H), (10 * SS, 82 * SS, W - 10 * SS, 118 * SS), 8 * SS), (30, 16, 70, 170))
    fill(ov, mask_rrect((W, H), (10 * SS, 132 * SS, W - 10 * SS, 168 * SS), 8 * SS), (30, 16, 70, 170))
    img.alpha_composite(down(ov, w, h))
    return img


# --- menu pieces -------------------------------------------------------------------------------------
def menu_title():
    w, h = 560, 250
    img = new(w, h)
    # A crown of the six jewels over the name: evenly spaced on a shallow arc, apart from each
    # other, the outer ones tucked behind the first and last letters; drawn from the ends inwards
    # so the picture stays symmetric.
    size = 72
    for i in sorted(range(6), key=lambda k: -abs(k - 2.5)):
        c = COLORS[i]
        g, _ = gem_layer({"red": "round", "green": "square", "blue": "rhombus", "yellow": "triangle",
                          "violet": "hexagon", "aqua": "heart"}[c], PALETTE[c], size=size)
        u = (i - 2.5) / 2.5
        paste_center(img, finish(g, size), w / 2 + (i - 2.5) * 74, 40 + 36 * u * u)
    t = text_image("Lumora", 118, gradient=[(0, (255, 255, 230)), (0.5, (255, 210, 70)), (1, (240, 130, 20))],
                   stroke=7, stroke_fill=(90, 20, 110), outer=4, outer_fill=(255, 255, 255), shadow=5)
    paste_center(img, t, w / 2, 142)
    sub = text_image("jewel puzzle", 28, fill=(255, 255, 255), stroke=3, stroke_fill=(90, 20, 110), shadow=2, tracking=3)
    paste_center(img, sub, w / 2, 214)
    return img


def connecting_panel():
    img = panel(420, 170, r=28, inner=False)
    t = caption("Connecting...", 40)
    paste_center(img, t, 210, 62)
    s = text_image("Please wait", 24, fill=(230, 220, 255), stroke=2, stroke_fill=(40, 20, 80))
    paste_center(img, s, 210, 112)
    return img


def frames():
    out = {}
    # HUD
    out["top.png"] = top_bar()
    out["game_bottom.png"] = bottom_bar()
    out["game_star_progress.png"] = star_progress()
    out["game_gray_star.png"] = icons.star(36, grey=True)
    out["game_yellow_star.png"] = icons.star(36)
    out["hand.png"] = icons.hand(44)
    out["clock.png"] = icons.stopwatch(36)
    out["pause.png"] = round_button(72, PURPLE, icons.pause(38))
    out["jewel_icon_star.png"] = icons.star(40)
    out["jewel_icon_stone.png"] = with_shadow(bg_stone(1).resize((44, 44), Image.LANCZOS), (0, 2), 1.2, 0.5)
    out["jewel_icon_stone_2.png"] = with_shadow(bg_stone(2).resize((44, 44), Image.LANCZOS), (0, 2), 1.2, 0.5)
    out["jewel_icon_ring.png"] = treasure_icon(ring())
    out["jewel_icon_crown.png"] = treasure_icon(crown())
    out["jewel_icon_cup.png"] = treasure_icon(cup())
    out["down_arrow.png"] = icons.down_arrow(34, 32)
    # Popup titles and captions
    out["game_popup_title_target.png"] = ribbon("Target", 340)
    out["game_popup_title_paused.png"] = ribbon("Paused", 340, color=(60, 120, 230))
    out["game_popup_title_completed.png"] = ribbon("Level completed", 420, color=(40, 170, 80))
    out["game_popup_title_failed.png"] = ribbon("Level failed", 400, color=(200, 50, 60))
    out["game_popup_text_score_1.png"] = caption("Score", 32)
    out["game_popup_text_score_2.png"] = caption("Score:", 32, max_w=100)
    out["game_popup_text_bestscore.png"] = caption("Best score", 32)
    out["game_popup_text_breaking_stones.png"] = caption("Breaking stones", 32, max_w=320)
    out["game_popup_text_collect_treasures.png"] = caption("Collect treasures", 32, max_w=320)
    out["game_popup_text_complete_in.png"] = caption("Complete in", 30, max_w=175)
    # Pause popup buttons
    out["game_popup_button_resume.png"] = button(300, 88, "Resume", GREEN, icon=icons.play(40))
    out["game_popup_button_replay.png"] = button(300, 88, "Replay", BLUE, icon=icons.replay(40))
    out["game_popup_button_menu.png"] = button(300, 88, "Menu", ORANGE, icon=icons.home(40))
    out["game_popup_button_music_on.png"] = round_button(80, TEAL, icons.note(44))
    out["game_popup_button_music_off.png"] = round_button(80, (120, 120, 140), icons.note(44, off=True))
    out["game_popup_button_sound_on.png"] = round_button(80, TEAL, icons.speaker(44))
    out["game_popup_button_sound_off.png"] = round_button(80, (120, 120, 140), icons.speaker(44, off=True))
    # Level-end buttons: "_on" is the normal picture, "_off" the pressed one.
    for name, icon, label, col in (("next", icons.arrow_right, "Next", GREEN), ("replay", icons.replay, "Replay", BLUE),
                                   ("menu", icons.home, "Menu", ORANGE)):
        out["game_popup_button_%s_on.png" % name] = icon_label_button(120, 104, icon(46), label, col)
        out["game_popup_button_%s_off.png" % name] = icon_label_button(120, 104, icon(46), label, col, pressed=True)
    out["map_level_star_on.png"] = icons.star(100)
    out["map_level_star_off.png"] = icons.star(100, grey=True)
    out["new_highscores_icon.png"] = new_best_badge()
    out["button_share.png"] = button(104, 52, "Share", PURPLE, text_size=22)
    out["stick_ok.png"] = icons.tick(44)
    out["stick_not_ok.png"] = icons.cross(44)
    out["popup_button_rate_it_on.png"] = button(190, 78, "Rate it", GREEN, icon=icons.star(34))
    out["popup_button_rate_it_off.png"] = button(190, 78, "Rate it", GREEN, icon=icons.star(34), pressed=True)
    out["popup_button_not_now_on.png"] = button(190, 78, "Not now", (130, 120, 160))
    out["popup_button_not_now_off.png"] = button(190, 78, "Not now", (130, 120, 160), pressed=True)
    for name, label, col in (("back", "Back", BLUE), ("next", "Next", GREEN), ("skip", "Skip", ORANGE), ("ok", "OK", GREEN)):
        # 100 wide: Next, centred 230 right of the panel's centre, stays inside its rim.
        out["tutor_%s_on.png" % name] = button(100, 60, label, col, text_size=26)
        out["tutor_%s.png" % name] = button(100, 60, label, col, text_size=26, pressed=True)
    # Main menu
    out["menu_title.png"] = menu_title()
    out["menu_button_play.png"] = button(280, 104, "Play", GREEN, text_size=50, icon=icons.play(52))
    out["menu_button_connect.png"] = button(280, 80, "Connect", BLUE, text_size=32, icon=icons.people(44))
    out["menu_button_invite_on.png"] = button(280, 80, "Invite friends", BLUE, text_size=30, icon=icons.people(44))
    out["menu_button_invite_off.png"] = button(280, 80, "Invite friends", BLUE, text_size=30, icon=icons.people(44), pressed=True)
    out["menu_button_settings.png"] = round_button(96, PURPLE, icons.gear(56))
    out["menu_button_like.png"] = round_button(96, RED, icons.heart(54, (255, 255, 255)))
    for i in range(1, 9):
        out["connect_indicator_%d.png" % i] = icons.spinner(48, i)
    out["menu_popup_fb_connecting.png"] = connecting_panel()
    out["menu_settings_sound_on.png"] = round_button(108, TEAL, icons.speaker(58))
    out["menu_settings_sound_off.png"] = round_button(108, (120, 120, 140), icons.speaker(58, off=True))
    out["menu_settings_music_on.png"] = round_button(108, TEAL, icons.note(58))
    out["menu_settings_music_off.png"] = round_button(108, (120, 120, 140), icons.note(58, off=True))
    out["menu_settings_logout.png"] = button(270, 72, "Log out", RED, text_size=30)
    out["menu_settings_more_games.png"] = button(270, 72, "More games", ORANGE, text_size=30)
    out["menu_settings_about_us.png"] = button(270, 72, "About", BLUE, text_size=30)
    out["menu_settings_close.png"] = round_button(64, RED, icons.close_x(32))
    # Map
    out["map_button_back.png"] = round_button(96, ORANGE, icons.arrow_left(54))
    out["map_button_close.png"] = round_button(64, RED, icons.close_x(32))
    out["map_button_play.png"] = button(250, 92, "Play", GREEN, text_size=44, icon=icons.play(46))
    out["level_bottom.png"] = level_bottom()
    out["level_unlock.png"] = level_button(False)
    out["level_lock.png"] = level_button(True)
    out["level_star_on.png"] = icons.star(36)
    out["level_star_off.png"] = icons.star(36, grey=True)
    out["user_photo_bg_me.png"] = photo_frame("me")
    out["user_photo_bg.png"] = photo_frame("friend")
    out["user_photo_bg_2.png"] = photo_frame("stack")
    out["map_user_score.png"] = score_card()
    return out


def new_best_badge():
    S = 150 * SS
    img = new(S, S)
    pts = star_polygon(S / 2, S / 2, S * 0.48, S * 0.38, 16)
    m = mask_poly((S, S), pts)
    fill(img, dilate(m, 2 * SS), (120, 20, 40))
    paint(img, vgradient((S, S), [(0, (255, 120, 140)), (1, (200, 30, 60))]), m)
    inner = mask_ellipse((S, S), (S * 0.2, S * 0.2, S * 0.8, S * 0.8))
    paint(img, solid((S, S), (255, 255, 255, 50)), ImageChops.subtract(inner, erode(inner, 2 * SS)))
    img = down(img, 150, 150)
    t1 = text_image("New", 30, fill=(255, 255, 255), stroke=3, stroke_fill=(110, 10, 40))
    t2 = text_image("best!", 34, gradient=[(0, (255, 255, 220)), (1, (255, 200, 40))], stroke=3, stroke_fill=(110, 10, 40))
    paste_center(img, t1, 75, 58)
    paste_center(img, t2, 75, 92)
    img = img.rotate(12, resample=Image.BICUBIC)
    return with_shadow(img, (0, 3), 2, 0.45)


# --- file pictures ----------------------------------------------------------------------------------
def semi_trans_bg():
    # One colour: stored as a one-entry palette with its alpha, which the game keeps at a byte a
    # pixel instead of four.
    img = Image.new("P", (640, 1400), 0)
    img.putpalette([8, 4, 24])
    img.info["transparency"] = bytes([165])
    return img


def game_popup():
    return panel(540, 490)


def paused_popup():
    img = panel(460, 560)
    lab = caption("Audio", 28)
    paste_center(img, lab, 230 - 140, 280 + 180)
    return img


def highscores_panel():
    img = panel(590, 250, r=28, top=(76, 52, 150), bottom=(40, 24, 92), inner=False)
    t = caption("Friends' best scores", 22, shadow=1)
    paste_center(img, t, 295, 22)
    return img


def rating_popup():
    img = panel(520, 330)
    t = caption("Enjoying Lumora?", 40)
    paste_center(img, t, 260, 62)
    s = text_image("Please rate the game", 26, fill=(235, 225, 255), stroke=2, stroke_fill=(40, 20, 80))
    paste_center(img, s, 260, 108)
    for k in range(5):
        paste_center(img, icons.star(40), 260 + (k - 2) * 46, 150)
    return img


def level_popup_bg():
    w, h = 580, 760
    img = panel(w, h)
    # Friends' strip at the bottom (the score rows scroll inside it).
    W, H = w * SS, h * SS
    ov = new(W, H)
    strip = mask_rrect((W, H), (30 * SS, 500 * SS, W - 30 * SS, 724 * SS), 20 * SS)
    fill(ov, strip, (20, 10, 50, 140))
    img.alpha_composite(down(ov, w, h))
    t = caption("Friends", 22, shadow=1)
    paste_center(img, t, w / 2, 487)
    tg = caption("Target:", 32)
    # The target number is drawn centred at x = 350 of the screen, i.e. 380 - 290 = 60 right of centre.
    paste_center(img, tg, w / 2 - 95 - tg.size[0] / 2 + 40, h / 2 - 93 - 5)
    return img


def settings_popup():
    img = panel(360, 380, r=30)
    t = caption("Settings", 30)
    paste_center(img, t, 180, 38)
    return img


def about_popup():
    img = panel(360, 380, r=30)
    t = caption("About", 30)
    paste_center(img, t, 180, 38)
    lines = [("Lumora", 30, (255, 220, 120)), ("a jewel puzzle", 18, (235, 225, 255)), ("", 10, None),
             ("Swap jewels, match three,", 16, (255, 255, 255)), ("clear the way up the map.", 16, (255, 255, 255)),
             ("", 10, None), ("Pictures, music and sounds", 14, (220, 210, 250)),
             ("are made by the game's own tools.", 14, (220, 210, 250)), ("", 8, None), ("Version 1.0", 14, (200, 190, 230))]
    y = 92
    for text, size, col in lines:
        if text:
            im = text_image(text, size, fill=col, stroke=2, stroke_fill=(40, 20, 80))
            paste_center(img, im, 180, y + size / 2)
        y += size + 8
    return img


def tutor_bg():
    """The tutorial's panel: a title, an inset behind the page's picture (the page, 500 x 290, is
    drawn 20 above the panel's centre), the page's advice under the inset and the button row at
    125 under the centre on the bare panel."""
    w, h = 580, 470
    img = panel(w, h, inner=False)
    W, H = w * SS, h * SS
    ov = new(W, H)
    ins = mask_rrect((W, H), (30 * SS, 62 * SS, W - 30 * SS, 260 * SS), 22 * SS)
    fill(ov, ins, (20, 8, 50, 80))
    fill(ov, ImageChops.subtract(ins, erode(ins, 2 * SS)), (255, 255, 255, 40))
    img.alpha_composite(down(ov, w, h))
    paste_center(img, caption("How to play", 30), w / 2, 35)
    return img


def write_files(out_dir):
    files = {
        "semi_trans_bg.png": semi_trans_bg(),
        "game_popup.png": game_popup(),
        "game_popup_paused.png": paused_popup(),
        "game_popup_highscores.png": highscores_panel(),
        "game_popup_rating.png": rating_popup(),
        "map_popup_level_bg.png": level_popup_bg(),
        "menu_popup_settings.png": settings_popup(),
        "about.png": about_popup(),
        "tutor_bg.png": tutor_bg(),
    }
    import tutorial
    files.update(tutorial.pages())
    for name, img in files.items():
        img.save("%s/%s" % (out_dir, name), optimize=True)


# The frames a level draws (its HUD and popups, and the score rows its completed popup shares with
# the map's level popup): a page of their own, so that a level holds none of the menus' frames.
PLAY_FRAMES = frozenset([
    "button_share.png", "clock.png", "down_arrow.png", "game_bottom.png", "game_gray_star.png",
    "game_popup_button_menu.png", "game_popup_button_menu_off.png",
    "game_popup_button_menu_on.png", "game_popup_button_music_off.png",
    "game_popup_button_music_on.png", "game_popup_button_next_off.png",
    "game_popup_button_next_on.png", "game_popup_button_replay.png",
    "game_popup_button_replay_off.png", "game_popup_button_replay_on.png",
    "game_popup_button_resume.png", "game_popup_button_sound_off.png",
    "game_popup_button_sound_on.png", "game_popup_text_bestscore.png",
    "game_popup_text_breaking_stones.png", "game_popup_text_collect_treasures.png",
    "game_popup_text_complete_in.png", "game_popup_text_score_1.png",
    "game_popup_text_score_2.png", "game_popup_title_completed.png", "game_popup_title_failed.png",
    "game_popup_title_paused.png", "game_popup_title_target.png", "game_star_progress.png",
    "game_yellow_star.png", "hand.png", "jewel_icon_crown.png", "jewel_icon_cup.png",
    "jewel_icon_ring.png", "jewel_icon_star.png", "jewel_icon_stone.png", "jewel_icon_stone_2.png",
    "level_star_off.png", "level_star_on.png", "map_level_star_off.png", "map_level_star_on.png",
    "map_user_score.png", "menu_button_connect.png", "new_highscores_icon.png", "pause.png",
    "popup_button_not_now_off.png", "popup_button_not_now_on.png", "popup_button_rate_it_off.png",
    "popup_button_rate_it_on.png", "stick_not_ok.png", "stick_ok.png", "top.png", "tutor_back.png",
    "tutor_back_on.png", "tutor_next.png", "tutor_next_on.png", "tutor_ok.png", "tutor_ok_on.png",
    "tutor_skip.png", "tutor_skip_on.png", "user_photo_bg_2.png",
])


def frames_play():
    return {k: v for k, v in frames().items() if k in PLAY_FRAMES}


def frames_menus():
    return {k: v for k, v in frames().items() if k not in PLAY_FRAMES}
