"""Animated effect frames: explosions, thunder beams, bursts, breaks of every layer, looping
overlays of the specials, the star burst, and the big texts shown over the board."""
import math
import random

from PIL import Image, ImageChops, ImageDraw

from draw import (SS, blend_draw, blur, darken, down, fill, glow_of, lighten, mask_ellipse, mask_poly, mix,
                  new, paint, radial, rgba, shadow_of, solid, star_polygon, text_image, vgradient,
                  with_shadow)
from jewels import COLORS, PALETTE, SHAPE_OF, gem_layer, outline


def ease_out(t):
    return 1 - (1 - t) ** 2


def burst(size, t, seed, count, colors, kind="shard", spread=0.46, grow=0.18, gravity=0.0,
          flash=None, ring=None, fade_from=0.45, psize=(0.05, 0.1), spin=True):
    """One frame (t in 0..1) of particles flying out from the centre."""
    S = size * SS
    img = new(S, S)
    rng = random.Random(seed)
    c = S / 2.0
    alpha_all = 1.0 if t < fade_from else max(0.0, 1 - (t - fade_from) / (1 - fade_from))
    if flash is not None and t < 0.5:
        a = int(255 * (1 - t / 0.5) ** 1.5)
        r = S * (0.12 + 0.3 * ease_out(t / 0.5))
        paint(img, radial((S, S), (c, c), r, [(0, rgba(flash, a)), (1, rgba(flash, 0))]))
    if ring is not None:
        rr = S * (0.08 + 0.4 * ease_out(t))
        w = max(SS, int(S * 0.05 * (1 - t)))
        m = Image.new("L", (S, S), 0)
        ImageDraw.Draw(m).ellipse((c - rr, c - rr, c + rr, c + rr), outline=255, width=w)
        paint(img, solid((S, S), rgba(ring, int(220 * (1 - t)))), blur(m, SS))
    d = blend_draw(img)
    for k in range(count):
        ang = 2 * math.pi * k / count + rng.uniform(-0.3, 0.3)
        speed = rng.uniform(0.6, 1.0)
        dist = S * (0.06 + spread * ease_out(t) * speed)
        x = c + dist * math.cos(ang)
        y = c + dist * math.sin(ang) + gravity * S * t * t
        ps = S * rng.uniform(*psize) * (1 - grow * t)
        col = colors[k % len(colors)]
        a = int(255 * alpha_all)
        rot = ang + (t * rng.uniform(2, 6) if spin else 0)
        if kind == "shard":
            pts = [(x + ps * math.cos(rot), y + ps * math.sin(rot)),
                   (x + ps * 0.5 * math.cos(rot + 2.2), y + ps * 0.5 * math.sin(rot + 2.2)),
                   (x + ps * 0.7 * math.cos(rot + 3.8), y + ps * 0.7 * math.sin(rot + 3.8))]
            d.polygon(pts, fill=rgba(col, a))
            d.line(pts[:2], fill=rgba(lighten(col, 0.6), a), width=SS)
        elif kind == "rock":
            pts = [(x + ps * math.cos(rot + i * 1.3) * (0.7 + 0.3 * (i % 2)), y + ps * math.sin(rot + i * 1.3) * (0.7 + 0.3 * (i % 2))) for i in range(5)]
            d.polygon(pts, fill=rgba(col, a), outline=rgba(darken(col, 0.5), a))
        elif kind == "drop":
            d.ellipse((x - ps, y - ps, x + ps, y + ps), fill=rgba(col, a))
            d.ellipse((x - ps * 0.5, y - ps * 0.6, x - ps * 0.05, y - ps * 0.15), fill=(255, 255, 255, int(a * 0.8)))
        elif kind == "star":
            d.polygon(star_polygon(x, y, ps, ps * 0.4, 4, rot=math.degrees(rot)), fill=rgba(col, a))
        elif kind == "puff":
            pr = ps * (1 + 2.5 * t)
            d.ellipse((x - pr, y - pr, x + pr, y + pr), fill=rgba(col, int(a * 0.6)))
    img = blur(img, SS * 0.3)
    return down(img, size, size)


def seq(n):
    return [(i, (i - 1) / float(max(1, n - 1))) for i in range(1, n + 1)]


def bomb_explosion(t):
    S = 128 * SS
    img = new(S, S)
    c = S / 2
    r = S * (0.1 + 0.4 * ease_out(t))
    fade = 1 - max(0, (t - 0.35) / 0.65)
    paint(img, radial((S, S), (c, c), r, [(0, (255, 255, 230, int(255 * fade))), (0.35, (255, 210, 80, int(240 * fade))),
                                          (0.7, (250, 110, 20, int(200 * fade))), (1, (200, 40, 10, 0))]))
    rng = random.Random(9)
    d = blend_draw(img)
    for k in range(14):
        a = 2 * math.pi * k / 14 + rng.uniform(-0.2, 0.2)
        dist = S * (0.1 + 0.42 * ease_out(t) * rng.uniform(0.7, 1.0))
        pr = S * 0.06 * (0.5 + t) * rng.uniform(0.7, 1.2)
        x, y = c + dist * math.cos(a), c + dist * math.sin(a)
        d.ellipse((x - pr, y - pr, x + pr, y + pr), fill=(90, 80, 80, int(140 * fade)))
    ring = S * (0.12 + 0.42 * ease_out(t))
    m = Image.new("L", (S, S), 0)
    ImageDraw.Draw(m).ellipse((c - ring, c - ring, c + ring, c + ring), outline=255, width=int(S * 0.04 * (1 - t) + SS))
    paint(img, solid((S, S), (255, 240, 200, int(230 * (1 - t)))), blur(m, SS))
    return down(blur(img, SS * 0.5), 128, 128)


def fuse_spark(i):
    S = 44 * SS
    img = new(S, S)
    rng = random.Random(i)
    c = S / 2
    paint(img, radial((S, S), (c, c), S * 0.45, [(0, (255, 255, 220, 255)), (0.3, (255, 200, 60, 220)), (1, (255, 120, 0, 0))]))
    d = blend_draw(img)
    for k in range(8):
        a = 2 * math.pi * k / 8 + i * 0.4
        L = S * rng.uniform(0.28, 0.48)
        d.line([(c, c), (c + L * math.cos(a), c + L * math.sin(a))], fill=(255, 250, 200, 230), width=SS)
    return down(img, 44, 44)


def line_glow(i, horizontal):
    W, H = (104, 72) if horizontal else (72, 104)
    S = (W * SS, H * SS)
    img = new(*S)
    pulse = 0.75 + 0.25 * math.sin(2 * math.pi * (i - 1) / 4)
    if horizontal:
        g = radial(S, (S[0] / 2, S[1] / 2), S[0] / 2, [(0, (255, 255, 255, int(230 * pulse))), (0.6, (255, 240, 150, int(120 * pulse))), (1, (255, 200, 80, 0))])
        m = mask_ellipse(S, (0, S[1] * 0.28, S[0], S[1] * 0.72))
    else:
        g = radial(S, (S[0] / 2, S[1] / 2), S[1] / 2, [(0, (255, 255, 255, int(230 * pulse))), (0.6, (255, 240, 150, int(120 * pulse))), (1, (255, 200, 80, 0))])
        m = mask_ellipse(S, (S[0] * 0.28, 0, S[0] * 0.72, S[1]))
    paint(img, g, blur(m, 3 * SS))
    return down(img, W, H)


def colors_sparkle(i):
    S = 160 * SS
    img = new(S, S)
    c = S / 2
    d = blend_draw(img)
    rot = (i - 1) * 60 / 6.0
    paint(img, radial((S, S), (c, c), S * 0.3, [(0, (255, 255, 255, 200)), (1, (255, 255, 255, 0))]))
    for k in range(12):
        a = math.radians(rot + 30 * k)
        col = PALETTE[COLORS[k % 6]][1]
        L = S * (0.3 + 0.08 * ((k + i) % 2))
        d.polygon([(c + L * math.cos(a), c + L * math.sin(a)), (c + S * 0.05 * math.cos(a + 1.4), c + S * 0.05 * math.sin(a + 1.4)),
                   (c + S * 0.05 * math.cos(a - 1.4), c + S * 0.05 * math.sin(a - 1.4))], fill=rgba(col, 200))
    for k in range(6):
        a = math.radians(-rot * 1.5 + 60 * k + 15)
        x, y = c + S * 0.4 * math.cos(a), c + S * 0.4 * math.sin(a)
        d.polygon(star_polygon(x, y, S * 0.06, S * 0.018, 4, rot=rot), fill=rgba(PALETTE[COLORS[k]][1], 255))
    return down(blur(img, SS * 0.4), 160, 160)


def frost_overlay(i):
    S = 72 * SS
    img = new(S, S)
    c = S / 2
    d = blend_draw(img)
    for k in range(5):
        a = 2 * math.pi * (k / 5.0 + (i - 1) / 14.0)
        x, y = c + S * 0.33 * math.cos(a), c + S * 0.33 * math.sin(a)
        tw = 0.5 + 0.5 * math.sin(2 * math.pi * (i - 1) / 14.0 * 2 + k)
        L = S * (0.05 + 0.04 * tw)
        for m in range(3):
            b = math.pi / 3 * m + a
            d.line([(x - L * math.cos(b), y - L * math.sin(b)), (x + L * math.cos(b), y + L * math.sin(b))],
                   fill=(255, 255, 255, int(140 + 110 * tw)), width=SS)
    return down(img, 72, 72)


def ice_blast(t):
    S = 192 * SS
    img = new(S, S)
    c = S / 2
    fade = 1 - max(0, (t - 0.4) / 0.6)
    r = S * (0.1 + 0.38 * ease_out(t))
    paint(img, radial((S, S), (c, c), r, [(0, (255, 255, 255, int(220 * fade))), (0.6, (170, 225, 255, int(160 * fade))), (1, (120, 190, 255, 0))]))
    d = blend_draw(img)
    for k in range(8):
        a = 2 * math.pi * k / 8 + 0.2
        L = S * (0.12 + 0.34 * ease_out(t))
        w = S * 0.05
        x, y = c + L * math.cos(a), c + L * math.sin(a)
        pts = [(x + S * 0.06 * math.cos(a), y + S * 0.06 * math.sin(a)), (x + w * math.cos(a + 1.57), y + w * math.sin(a + 1.57)),
               (x - S * 0.08 * math.cos(a), y - S * 0.08 * math.sin(a)), (x + w * math.cos(a - 1.57), y + w * math.sin(a - 1.57))]
        d.polygon(pts, fill=(230, 248, 255, int(235 * fade)), outline=(120, 190, 240, int(255 * fade)))
    return down(img, 192, 192)


def thunder_beam(direction):
    """Lightning bolt; the bright head points where the beam travels."""
    horizontal = direction in ("left", "right")
    W, H = 160, 56
    S = (W * SS, H * SS)
    img = new(*S)
    rng = random.Random(4)
    pts = []
    n = 12
    for k in range(n + 1):
        x = S[0] * k / n
        y = S[1] / 2 + (rng.uniform(-0.28, 0.28) * S[1] if 0 < k < n else 0)
        pts.append((x, y))
    core = new(*S)
    d = ImageDraw.Draw(core)
    d.line(pts, fill=(255, 255, 255, 255), width=3 * SS, joint="curve")
    g = new(*S)
    dg = ImageDraw.Draw(g)
    dg.line(pts, fill=(140, 200, 255, 255), width=10 * SS, joint="curve")
    img.alpha_composite(blur(g, 4 * SS))
    img.alpha_composite(core)
    head = radial(S, (S[0] * 0.9, S[1] / 2), S[1] * 0.55, [(0, (255, 255, 255, 255)), (0.5, (180, 220, 255, 160)), (1, (120, 180, 255, 0))])
    img.alpha_composite(head)
    # Tail fades out behind the head.
    fade = hgradient_alpha(S, 0.0, 1.0)
    img.putalpha(ImageChops.multiply(img.getchannel("A"), fade))
    img = down(img, W, H)
    if direction == "left":
        img = img.transpose(Image.FLIP_LEFT_RIGHT)
    elif direction == "up":
        img = img.rotate(90, expand=True)
    elif direction == "down":
        img = img.rotate(-90, expand=True)
    return img


def hgradient_alpha(size, a0, a1):
    w, h = size
    row = Image.linear_gradient("L").rotate(90).resize((w, h))
    row = row.transpose(Image.FLIP_LEFT_RIGHT)
    return row.point(lambda v: int(255 * (a0 + (a1 - a0) * (v / 255.0) ** 0.7)))


def ice2_crack(t):
    S = 300 * SS
    img = new(S, S)
    c = S / 2
    fade = 1 - t
    d = blend_draw(img)
    rng = random.Random(21)
    for k in range(9):
        a = 2 * math.pi * k / 9 + rng.uniform(-0.2, 0.2)
        x, y = c, c
        L = S * 0.42 * min(1, 0.4 + t * 1.5)
        pts = [(x, y)]
        for s in range(4):
            a2 = a + rng.uniform(-0.4, 0.4)
            x, y = x + L / 4 * math.cos(a2), y + L / 4 * math.sin(a2)
            pts.append((x, y))
        d.line(pts, fill=(255, 255, 255, int(255 * fade)), width=6 * SS)
    paint(img, radial((S, S), (c, c), S * 0.45, [(0, (220, 245, 255, int(200 * fade))), (1, (200, 235, 255, 0))]))
    return down(img, 300, 300)


def dust(t, size, color, seed):
    return burst(size, t, seed, 10, [color, lighten(color, 0.3)], kind="puff", spread=0.3, grow=0, psize=(0.06, 0.1), fade_from=0.2)


def special_burst(t):
    S = 100 * SS
    img = new(S, S)
    c = S / 2
    fade = 1 - t
    paint(img, radial((S, S), (c, c), S * (0.2 + 0.3 * t), [(0, (255, 255, 255, int(255 * fade))), (0.5, (255, 240, 150, int(200 * fade))), (1, (255, 220, 80, 0))]))
    d = blend_draw(img)
    for k in range(8):
        a = 2 * math.pi * k / 8 + t
        L = S * (0.2 + 0.28 * t)
        d.polygon([(c + L * math.cos(a), c + L * math.sin(a)), (c + S * 0.04 * math.cos(a + 1.5), c + S * 0.04 * math.sin(a + 1.5)),
                   (c + S * 0.04 * math.cos(a - 1.5), c + S * 0.04 * math.sin(a - 1.5))], fill=(255, 255, 230, int(255 * fade)))
    return down(img, 100, 100)


def jewel_break(color, t):
    """The jewel bursts into facets of its own colour with a small flash."""
    base, light, dark = PALETTE[color]
    img = burst(100, t, COLORS.index(color) * 13 + 1, 12, [base, light, lighten(base, 0.3)], kind="shard",
                spread=0.42, flash=lighten(light, 0.5), psize=(0.06, 0.11))
    if t < 0.25:
        # The stone itself shrinks away during the first frames.
        g, _ = gem_layer(SHAPE_OF[color], PALETTE[color], size=100, scale=0.7 * (1 - t / 0.25))
        gi = down(g, 100, 100)
        gi.putalpha(gi.getchannel("A").point(lambda v: int(v * (1 - t / 0.25))))
        gi.alpha_composite(img)
        img = gi
    return img


def level_star(t):
    S = 64 * SS
    img = new(S, S)
    c = S / 2
    fade = 1 - max(0, (t - 0.3) / 0.7)
    d = blend_draw(img)
    for k in range(10):
        a = 2 * math.pi * k / 10 + t * 0.6
        dist = S * (0.05 + 0.4 * ease_out(t))
        x, y = c + dist * math.cos(a), c + dist * math.sin(a)
        r = S * 0.07 * (1 - 0.5 * t)
        d.polygon(star_polygon(x, y, r, r * 0.42, 5, rot=math.degrees(a)), fill=(255, 236, 120, int(255 * fade)))
    paint(img, radial((S, S), (c, c), S * 0.35 * (0.4 + t), [(0, (255, 255, 220, int(230 * fade))), (1, (255, 220, 100, 0))]))
    return down(img, 64, 64)


PRAISE = {
    "good_txt.png": ("Good!", [(0, (200, 255, 190)), (1, (40, 180, 60))], (10, 70, 20)),
    "excellent_txt.png": ("Excellent!", [(0, (200, 240, 255)), (1, (40, 120, 230))], (10, 30, 100)),
    "amazing_txt.png": ("Amazing!", [(0, (255, 220, 255)), (1, (180, 60, 220))], (60, 10, 90)),
    "awesome_txt.png": ("Awesome!", [(0, (255, 240, 200)), (1, (250, 130, 30))], (100, 40, 0)),
    "perfect_txt.png": ("Perfect!", [(0, (255, 255, 210)), (1, (250, 190, 20))], (120, 50, 0)),
    "final_try_txt.png": ("Final try!", [(0, (255, 230, 230)), (1, (230, 50, 70))], (90, 0, 20)),
    "move_bonus_txt.png": ("Move bonus!", [(0, (255, 255, 210)), (1, (250, 190, 20))], (120, 50, 0)),
    "time_bonus_txt.png": ("Time bonus!", [(0, (220, 255, 255)), (1, (20, 190, 200))], (0, 60, 80)),
    "no_more_match_txt.png": ("No more matches", [(0, (255, 255, 255)), (1, (200, 210, 230))], (40, 40, 80)),
}


def praise(name):
    text, grad, edge = PRAISE[name]
    size = 52 if name != "no_more_match_txt.png" else 40
    img = text_image(text, size, gradient=grad, stroke=4, stroke_fill=edge, outer=2,
                     outer_fill=(255, 255, 255), shadow=3)
    limit = 360 if name in ("final_try_txt.png", "move_bonus_txt.png", "time_bonus_txt.png") else 390
    if img.size[0] > limit:
        img = img.resize((limit, int(img.size[1] * limit / img.size[0])), Image.LANCZOS)
    return img


def frames_board_effects():
    """Frames that live with the jewels: looping overlays and the texts over the board."""
    out = {}
    for i in range(1, 6):
        out["anim_jewel_bomb_action_top_%d.png" % i] = fuse_spark(i)
    for i in range(1, 5):
        out["anim_jewel_h_%d.png" % i] = line_glow(i, True)
        out["anim_jewel_v_%d.png" % i] = line_glow(i, False)
    for i in range(1, 7):
        out["anim_jewel_colors_%d.png" % i] = colors_sparkle(i)
    for i in range(1, 15):
        out["anim_jewel_ice_bomb_%d.png" % i] = frost_overlay(i)
    out["anim_jewel_thunder_action_h_1.png"] = thunder_beam("left")
    out["anim_jewel_thunder_action_h_2.png"] = thunder_beam("right")
    out["anim_jewel_thunder_action_v_1.png"] = thunder_beam("up")
    out["anim_jewel_thunder_action_v_2.png"] = thunder_beam("down")
    for name in PRAISE:
        out[name] = praise(name)
    for c in COLORS:
        for i, t in seq(9):
            out["anim_jewel_%s_broken_%d.png" % (c, i)] = trim_centred(jewel_break(c, t))
    return out


def trim_centred(img):
    """The frame cut down by the same transparent margin on opposite sides. The game draws these
    one-shot frames centred on their square, so the picture on screen is unchanged while the
    atlas keeps less empty space; a frame with nothing left becomes 2 x 2."""
    bb = img.getchannel("A").getbbox()
    if bb is None:
        return Image.new("RGBA", (2, 2), (0, 0, 0, 0))
    w, h = img.size
    # Two clear rows and columns stay round the picture: the atlas extrudes a frame's edge into
    # its padding, and a scaled-up blast would sample a painted edge there.
    mx, my = max(0, min(bb[0], w - bb[2]) - 2), max(0, min(bb[1], h - bb[3]) - 2)
    return img.crop((mx, my, w - mx, h - my))


def frames_breaks():
    """One-shot break and blast animations, each drawn centred where it plays (see trim_centred)."""
    return {name: trim_centred(img) for name, img in _breaks().items()}


def _breaks():
    out = {}
    for i, t in seq(17):
        out["anim_jewel_bomb_action_%d.png" % i] = bomb_explosion(t)
    for i, t in seq(14):
        out["anim_jewel_ice_bomb_blast_%d.png" % i] = ice_blast(t)
    for i in range(5, 14):
        t = (i - 5) / 8.0
        out["anim_jewel_ice_1_broken_%d.png" % i] = burst(100, t, 31, 10, [(230, 248, 255), (170, 220, 250), (255, 255, 255)],
                                                         kind="shard", spread=0.45, gravity=0.15, psize=(0.06, 0.1))
    for i, t in seq(5):
        out["anim_jewel_ice_2_broken_%d.png" % i] = ice2_crack(t)
    for i, t in seq(6):
        out["anim_jewel_stone_2_broken_%d.png" % i] = burst(300, t, 41, 12, [(150, 144, 134), (100, 96, 90)], kind="rock",
                                                           spread=0.3, psize=(0.04, 0.07), flash=(230, 220, 200))
    for i, t in seq(13):
        out["anim_jewel_stone_1_broken_%d.png" % i] = burst(100, t, 43, 9, [(150, 144, 134), (110, 104, 96), (180, 174, 160)],
                                                           kind="rock", spread=0.45, gravity=0.2, psize=(0.07, 0.12))
    for i, t in seq(14):
        out["anim_jewel_glue_broken_%d.png" % i] = burst(220, t, 47, 12, [(240, 110, 190), (255, 170, 220), (200, 50, 140)],
                                                        kind="drop", spread=0.4, gravity=0.12, psize=(0.04, 0.08))
    for i, t in seq(5):
        out["anim_special_jewels_broken_%d.png" % i] = special_burst(t)
    for i, t in seq(11):
        out["anim_level_star_%d.png" % i] = level_star(t)
    return out
