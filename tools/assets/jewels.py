"""Board pictures: the six faceted jewels (each colour with its own silhouette, kept by every
special of that colour), the colours jewel, blockers, treasures, cell layers and the board frame.
"""
import math
import random

import numpy as np
from PIL import Image, ImageChops, ImageDraw

from draw import (SS, blend_draw, blur, darken, dilate, down, erode, fill, glow_of, lighten, mask_ellipse,
                  mask_poly, mask_rrect, mix, new, paint, radial, regular_polygon, rgba,
                  shadow_of, solid, star_polygon, vgradient)

COLORS = ["red", "green", "blue", "yellow", "violet", "aqua"]
PALETTE = {
    "red": ((226, 32, 56), (255, 150, 160), (105, 0, 22)),
    "green": ((38, 196, 72), (175, 255, 150), (0, 78, 32)),
    "blue": ((40, 104, 236), (150, 200, 255), (10, 28, 112)),
    "yellow": ((252, 204, 24), (255, 252, 180), (168, 88, 0)),
    "violet": ((164, 64, 226), (232, 176, 255), (68, 10, 112)),
    "aqua": ((22, 206, 214), (176, 255, 250), (0, 88, 112)),
}
SHAPE_OF = {"red": "round", "green": "square", "blue": "rhombus", "yellow": "triangle",
            "violet": "hexagon", "aqua": "heart"}
JEWEL = 72          # frame size of every jewel picture


def outline(shape, cx, cy, r):
    """Outer contour of a jewel silhouette; returns (points, facet centre)."""
    if shape == "round":
        return regular_polygon(cx, cy, r * 0.93, 16, rot=-90 + 11.25), (cx, cy)
    if shape == "square":
        s, k = r * 0.84, r * 0.3
        pts = [(cx - s + k, cy - s), (cx + s - k, cy - s), (cx + s, cy - s + k), (cx + s, cy + s - k),
               (cx + s - k, cy + s), (cx - s + k, cy + s), (cx - s, cy + s - k), (cx - s, cy - s + k)]
        return pts, (cx, cy)
    if shape == "rhombus":
        a, b, k = r * 0.98, r * 0.8, r * 0.06
        pts = [(cx - k, cy - a + k), (cx + k, cy - a + k), (cx + b, cy - k), (cx + b, cy + k),
               (cx + k, cy + a - k), (cx - k, cy + a - k), (cx - b, cy + k), (cx - b, cy - k)]
        return pts, (cx, cy)
    if shape == "triangle":
        top, base, half, k = cy - r * 0.95, cy + r * 0.78, r * 0.98, r * 0.16
        A, B, C = (cx, top), (cx + half, base), (cx - half, base)

        def cut(p, q, t):
            return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)
        pts = [cut(A, C, 0.09), cut(A, B, 0.09), cut(B, A, 0.09), cut(B, C, 0.09), cut(C, B, 0.09),
               cut(C, A, 0.09)]
        return pts, (cx, cy + r * 0.18)
    if shape == "hexagon":
        return regular_polygon(cx, cy, r * 0.95, 6, rot=0, sy=0.95), (cx, cy)
    if shape == "heart":
        pts = []
        for i in range(28):
            t = math.pi * 2 * i / 28.0
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((cx + x * r / 17.0, cy - (y + 2.5) * r / 17.0))
        return pts, (cx, cy + r * 0.05)
    if shape == "star":
        return star_polygon(cx, cy, r * 0.98, r * 0.6, 6, rot=-90), (cx, cy)
    raise ValueError(shape)


LIGHT = np.array([-0.42, -0.72, 0.56])
LIGHT = LIGHT / np.linalg.norm(LIGHT)


def _shade(base, light, dark, b):
    """b in -1..1: dark .. base .. light."""
    if b >= 0:
        return mix(base, light, min(1.0, b))
    return mix(base, dark, min(1.0, -b))


def _facet_brightness(cx, cy, pts, slope):
    mx = sum(p[0] for p in pts) / len(pts) - cx
    my = sum(p[1] for p in pts) / len(pts) - cy
    d = math.hypot(mx, my) or 1.0
    n = np.array([mx / d * slope, my / d * slope, math.sqrt(max(0.0, 1 - slope * slope))])
    v = float(np.dot(n, LIGHT))
    return (v - 0.55) * 2.2


def gem_layer(shape, palette, size=JEWEL, scale=1.0, table=0.5, facets=True):
    """The faceted body of a jewel at SS scale (no shadow), plus its silhouette mask."""
    base, light, dark = palette
    S = size * SS
    cx = cy = S / 2.0
    r = S / 2.0 * 0.94 * scale
    pts, (fx, fy) = outline(shape, cx, cy, r)
    img = new(S, S)
    sil = mask_poly((S, S), pts)
    # Rim: a darker edge all around the silhouette.
    fill(img, sil, darken(dark, 0.2))
    inner_pts = [(fx + (x - fx) * 0.94, fy + (y - fy) * 0.94) for x, y in pts]
    tab = [(fx + (x - fx) * table - r * 0.05, fy + (y - fy) * table - r * 0.06) for x, y in pts]
    d = blend_draw(img)
    n = len(pts)
    for i in range(n):
        j = (i + 1) % n
        P, Q, T, U = inner_pts[i], inner_pts[j], tab[j], tab[i]
        for tri, slope in (((P, Q, T), 0.78), ((P, T, U), 0.5)):
            b = _facet_brightness(fx, fy, tri, slope)
            b += 0.18 * math.sin(i * 2.3 + (0 if slope > 0.6 else 1.7))
            d.polygon(tri, fill=rgba(_shade(base, light, dark, b)))
    # Table: flat top with a soft diagonal gradient.
    tmask = mask_poly((S, S), tab)
    g = vgradient((S, S), [(0, lighten(base, 0.55)), (0.45, lighten(base, 0.15)), (1, base)])
    paint(img, g, tmask)
    # Facet edges: thin light lines make the cut readable at small size.
    for i in range(n):
        j = (i + 1) % n
        d.line([inner_pts[i], tab[i]], fill=rgba(lighten(base, 0.45), 110), width=max(1, SS // 2))
        d.line([tab[i], tab[j]], fill=rgba(lighten(base, 0.6), 150), width=max(1, SS // 2))
    # Inner glow from below (light travelling through the stone).
    low = radial((S, S), (cx + r * 0.15, cy + r * 0.55), r * 0.9,
                 [(0, rgba(lighten(base, 0.35), 120)), (1, rgba(base, 0))])
    paint(img, low, erode(sil, 3 * SS))
    # Specular highlight and sparkle, upper left.
    hl = mask_ellipse((S, S), (cx - r * 0.62, cy - r * 0.72, cx - r * 0.05, cy - r * 0.28))
    paint(img, solid((S, S), (255, 255, 255, 150)), ImageChops.multiply(blur(hl, 3 * SS), sil))
    sp = star_polygon(cx - r * 0.36, cy - r * 0.46, r * 0.22, r * 0.05, 4, rot=-90)
    paint(img, solid((S, S), (255, 255, 255, 235)), ImageChops.multiply(mask_poly((S, S), sp), sil))
    # Outline.
    edge = ImageChops.subtract(dilate(sil, SS), erode(sil, SS))
    fill(img, edge, rgba(darken(dark, 0.35), 230))
    img.putalpha(ImageChops.multiply(img.getchannel("A"), dilate(sil, SS)))
    return img, sil


def finish(img_ss, size=JEWEL, shadow=True):
    img = down(img_ss, size, size)
    if shadow:
        out = shadow_of(img, (0, 2), 1.6, 0.5)
        out.alpha_composite(img)
        return out
    return img


TABLE = {"triangle": 0.4, "rhombus": 0.46, "heart": 0.5, "round": 0.52, "square": 0.5, "hexagon": 0.5}


def jewel(color):
    img, _ = gem_layer(SHAPE_OF[color], PALETTE[color], table=TABLE[SHAPE_OF[color]])
    return finish(img)


def thunder_jewel(color, horizontal):
    img, sil = gem_layer(SHAPE_OF[color], PALETTE[color])
    S = img.size[0]
    band = new(S, S)
    d = ImageDraw.Draw(band)
    # Three bright stripes through the stone, with chevrons pointing the way it fires.
    for k, (w, a) in enumerate(((0.2, 200), (0.07, 255))):
        hw = S * w / 2
        if horizontal:
            d.rectangle((0, S / 2 - hw, S, S / 2 + hw), fill=(255, 255, 255, a if k else 130))
        else:
            d.rectangle((S / 2 - hw, 0, S / 2 + hw, S), fill=(255, 255, 255, a if k else 130))
    for side in (-1, 1):
        for off in (0.2, 0.34):
            c = S / 2 + side * S * off
            h = S * 0.09
            if horizontal:
                tri = [(c + side * h, S / 2), (c - side * h * 0.2, S / 2 - h * 1.2), (c - side * h * 0.2, S / 2 + h * 1.2)]
            else:
                tri = [(S / 2, c + side * h), (S / 2 - h * 1.2, c - side * h * 0.2), (S / 2 + h * 1.2, c - side * h * 0.2)]
            d.polygon(tri, fill=(255, 255, 255, 235))
    band = blur(band, SS * 0.6)
    paint(img, band, erode(sil, 2 * SS))
    return finish(img)


def bomb_jewel(color):
    base, light, dark = PALETTE[color]
    S = JEWEL * SS
    img = new(S, S)
    # Dark steel casing in the jewel's own silhouette, the gem set inside it.
    pts, _ = outline(SHAPE_OF[color], S / 2, S / 2, S / 2 * 0.94)
    sil = mask_poly((S, S), pts)
    paint(img, vgradient((S, S), [(0, (120, 128, 150)), (0.5, (52, 56, 72)), (1, (22, 24, 34))]), sil)
    ring_hl = ImageChops.subtract(erode(sil, SS), erode(sil, 3 * SS))
    paint(img, vgradient((S, S), [(0, (255, 255, 255, 170)), (0.5, (255, 255, 255, 30)), (1, (255, 255, 255, 0))]), ring_hl)
    gem, gsil = gem_layer(SHAPE_OF[color], (lighten(base, 0.1), lighten(light, 0.2), dark), scale=0.74)
    img.alpha_composite(gem)
    # White-hot core.
    core = radial((S, S), (S / 2, S / 2 + S * 0.03), S * 0.22,
                  [(0, (255, 255, 230, 255)), (0.45, rgba(lighten(base, 0.5), 200)), (1, rgba(base, 0))])
    paint(img, core, gsil)
    edge = ImageChops.subtract(dilate(sil, SS), erode(sil, SS))
    fill(img, edge, (14, 14, 22, 240))
    return finish(img)


def ice_bomb_jewel(color):
    base, light, dark = PALETTE[color]
    icy = (mix(base, (210, 240, 255), 0.55), lighten(light, 0.5), mix(dark, (40, 90, 140), 0.5))
    img, sil = gem_layer(SHAPE_OF[color], icy)
    S = img.size[0]
    frost = new(S, S)
    d = ImageDraw.Draw(frost)
    rng = random.Random(COLORS.index(color) + 77)
    for _ in range(9):
        x, y = rng.uniform(0.15, 0.85) * S, rng.uniform(0.15, 0.85) * S
        L = rng.uniform(0.06, 0.12) * S
        for k in range(3):
            a = math.pi / 3 * k + 0.3
            d.line([(x - L * math.cos(a), y - L * math.sin(a)), (x + L * math.cos(a), y + L * math.sin(a))],
                   fill=(255, 255, 255, 150), width=SS)
    paint(img, frost, erode(sil, 3 * SS))
    # Frosted white rim in the jewel's own shape, tinted with its colour.
    rim = ImageChops.subtract(sil, erode(sil, 4 * SS))
    paint(img, solid((S, S), (235, 250, 255, 200)), rim)
    edge = ImageChops.subtract(dilate(sil, SS), erode(sil, SS))
    fill(img, edge, rgba(darken(base, 0.45), 240))
    return finish(img)


def colors_jewel():
    S = JEWEL * SS
    img = new(S, S)
    pts, _ = outline("star", S / 2, S / 2, S / 2 * 0.96)
    sil = mask_poly((S, S), pts)
    fill(img, sil, (30, 20, 40))
    d = blend_draw(img)
    inner = [(S / 2 + (x - S / 2) * 0.9, S / 2 + (y - S / 2) * 0.9) for x, y in pts]
    c = (S / 2, S / 2)
    for i in range(12):
        col = PALETTE[COLORS[(i // 2) % 6]]
        tri = [inner[i], inner[(i + 1) % 12], c]
        d.polygon(tri, fill=rgba(col[0] if i % 2 == 0 else col[1]))
    core = radial((S, S), c, S * 0.25, [(0, (255, 255, 255, 255)), (0.5, (255, 255, 255, 190)), (1, (255, 255, 255, 0))])
    paint(img, core, sil)
    hl = mask_ellipse((S, S), (S * 0.22, S * 0.16, S * 0.5, S * 0.36))
    paint(img, solid((S, S), (255, 255, 255, 140)), ImageChops.multiply(blur(hl, 3 * SS), sil))
    edge = ImageChops.subtract(dilate(sil, SS), erode(sil, SS))
    fill(img, edge, (20, 10, 30, 240))
    return finish(img)


# --- blockers and treasures ---------------------------------------------------------------------
def _rock_mask(S, rng, inset):
    pts = []
    n = 11
    for i in range(n):
        a = 2 * math.pi * i / n + 0.2
        rr = S / 2 * (0.9 - inset) * rng.uniform(0.9, 1.0)
        pts.append((S / 2 + rr * math.cos(a) * 1.02, S / 2 + rr * math.sin(a) * 0.95 + S * 0.02))
    return mask_poly((S, S), pts), pts


def stone(level):
    """level 1: whole rock (two hits); level 2: cracked rock (one hit)."""
    S = JEWEL * SS
    rng = random.Random(5)
    img = new(S, S)
    sil, pts = _rock_mask(S, rng, 0.0)
    paint(img, vgradient((S, S), [(0, (178, 172, 160)), (0.5, (128, 122, 112)), (1, (74, 70, 66))]), sil)
    d = blend_draw(img)
    speck = new(S, S)
    sd = ImageDraw.Draw(speck)
    for k in range(40):
        x, y = rng.uniform(0.12, 0.88) * S, rng.uniform(0.12, 0.88) * S
        rr = rng.uniform(0.015, 0.04) * S
        sd.ellipse((x - rr, y - rr, x + rr, y + rr), fill=(90, 86, 80, 90) if k % 2 else (215, 210, 200, 80))
    paint(img, blur(speck, SS * 0.8), sil)
    hl = mask_ellipse((S, S), (S * 0.2, S * 0.14, S * 0.6, S * 0.42))
    paint(img, solid((S, S), (255, 255, 255, 80)), ImageChops.multiply(blur(hl, 4 * SS), sil))
    if level == 2:
        for path in ([(0.5, 0.1), (0.45, 0.35), (0.56, 0.5), (0.42, 0.72), (0.5, 0.92)],
                     [(0.56, 0.5), (0.8, 0.56), (0.9, 0.7)], [(0.45, 0.35), (0.2, 0.3)]):
            d.line([(x * S, y * S) for x, y in path], fill=(30, 26, 24, 255), width=3 * SS, joint="curve")
            d.line([(x * S + SS, y * S + SS) for x, y in path], fill=(210, 205, 195, 120), width=SS)
    else:
        # Iron bands show the stone is sturdy.
        band = new(S, S)
        bd = ImageDraw.Draw(band)
        bd.rectangle((0, S * 0.36, S, S * 0.46), fill=(90, 96, 110, 255))
        bd.rectangle((0, S * 0.36, S, S * 0.385), fill=(170, 176, 190, 255))
        for x in (0.25, 0.5, 0.75):
            bd.ellipse((x * S - 2.2 * SS, S * 0.41 - 2.2 * SS, x * S + 2.2 * SS, S * 0.41 + 2.2 * SS), fill=(200, 205, 215, 255))
        paint(img, band, sil)
    edge = ImageChops.subtract(dilate(sil, SS), erode(sil, SS))
    fill(img, edge, (40, 36, 34, 255))
    return finish(img)


def glue(frame):
    """Pink slime blob that wobbles through 10 frames."""
    S = 75 * SS
    img = new(S, S)
    ph = 2 * math.pi * (frame - 1) / 10.0
    pts = []
    for i in range(40):
        a = 2 * math.pi * i / 40
        rr = S * 0.44 * (1 + 0.035 * math.sin(3 * a + ph) + 0.025 * math.sin(5 * a - 2 * ph))
        pts.append((S / 2 + rr * math.cos(a) * (1 + 0.03 * math.sin(ph)), S / 2 + rr * math.sin(a) * (1 - 0.03 * math.sin(ph))))
    sil = mask_poly((S, S), pts)
    paint(img, vgradient((S, S), [(0, (255, 150, 210)), (0.5, (222, 70, 160)), (1, (140, 20, 100))]), sil)
    d = blend_draw(img)
    rng = random.Random(11)
    for k in range(7):
        x, y = rng.uniform(0.25, 0.75) * S, rng.uniform(0.3, 0.78) * S
        rr = rng.uniform(0.03, 0.07) * S * (1 + 0.15 * math.sin(ph + k))
        d.ellipse((x - rr, y - rr, x + rr, y + rr), outline=(255, 210, 240, 200), width=SS)
        d.ellipse((x - rr * 0.5, y - rr * 0.6, x - rr * 0.1, y - rr * 0.2), fill=(255, 255, 255, 200))
    hl = mask_ellipse((S, S), (S * 0.18, S * 0.12, S * 0.62, S * 0.4))
    paint(img, solid((S, S), (255, 255, 255, 110)), ImageChops.multiply(blur(hl, 4 * SS), sil))
    edge = ImageChops.subtract(dilate(sil, SS), erode(sil, SS))
    fill(img, edge, (100, 10, 70, 255))
    return finish(img, 75)


GOLD = ((250, 200, 60), (255, 246, 180), (150, 90, 10))


def _gold_fill(img, mask):
    S = img.size[0]
    paint(img, vgradient((S, S), [(0, (255, 244, 170)), (0.35, (250, 200, 60)), (0.7, (214, 140, 20)), (1, (150, 84, 8))]), mask)
    edge = ImageChops.subtract(dilate(mask, SS), erode(mask, SS))
    fill(img, edge, (110, 60, 0, 255))


def ring():
    S = JEWEL * SS
    img = new(S, S)
    band = ImageChops.subtract(mask_ellipse((S, S), (S * 0.18, S * 0.34, S * 0.82, S * 0.94)),
                               mask_ellipse((S, S), (S * 0.27, S * 0.45, S * 0.73, S * 0.86)))
    _gold_fill(img, band)
    gem, _ = gem_layer("round", PALETTE["blue"], scale=0.48)
    gem = gem.transform(gem.size, Image.AFFINE, (1, 0, 0, 0, 1, S * 0.2))
    img.alpha_composite(gem)
    return finish(img)


def crown():
    S = JEWEL * SS
    img = new(S, S)
    pts = [(0.12, 0.8), (0.1, 0.3), (0.3, 0.52), (0.5, 0.18), (0.7, 0.52), (0.9, 0.3), (0.88, 0.8)]
    m = mask_poly((S, S), [(x * S, y * S) for x, y in pts])
    m2 = mask_rrect((S, S), (S * 0.12, S * 0.72, S * 0.88, S * 0.88), 2 * SS)
    _gold_fill(img, ImageChops.lighter(m, m2))
    d = blend_draw(img)
    for x, y, r in ((0.1, 0.28, 0.055), (0.5, 0.16, 0.065), (0.9, 0.28, 0.055)):
        d.ellipse(((x - r) * S, (y - r) * S, (x + r) * S, (y + r) * S), fill=(255, 240, 160, 255), outline=(110, 60, 0, 255), width=SS)
    for x, col in ((0.3, "red"), (0.5, "blue"), (0.7, "green")):
        g, _ = gem_layer("round", PALETTE[col], scale=0.2)
        g = g.transform(g.size, Image.AFFINE, (1, 0, -(x - 0.5) * S, 0, 1, -(0.8 - 0.5) * S))
        img.alpha_composite(g)
    return finish(img)


def cup():
    S = JEWEL * SS
    img = new(S, S)
    bowl = mask_poly((S, S), [(S * 0.22, S * 0.14), (S * 0.78, S * 0.14), (S * 0.72, S * 0.44), (S * 0.56, S * 0.58),
                              (S * 0.44, S * 0.58), (S * 0.28, S * 0.44)])
    bowl = ImageChops.lighter(bowl, mask_ellipse((S, S), (S * 0.22, S * 0.1, S * 0.78, S * 0.2)))
    stem = mask_rrect((S, S), (S * 0.45, S * 0.55, S * 0.55, S * 0.76), SS)
    foot = mask_rrect((S, S), (S * 0.28, S * 0.74, S * 0.72, S * 0.88), 3 * SS)
    handles = ImageChops.subtract(mask_ellipse((S, S), (S * 0.08, S * 0.16, S * 0.92, S * 0.46)),
                                  mask_ellipse((S, S), (S * 0.15, S * 0.21, S * 0.85, S * 0.41)))
    m = ImageChops.lighter(ImageChops.lighter(bowl, stem), ImageChops.lighter(foot, handles))
    _gold_fill(img, m)
    g, _ = gem_layer("round", PALETTE["red"], scale=0.22)
    g = g.transform(g.size, Image.AFFINE, (1, 0, 0, 0, 1, S * 0.18))
    img.alpha_composite(g)
    return finish(img)


def clock(frame):
    """A small ticking clock badge in the lower right of a jewel-sized frame."""
    S = JEWEL * SS
    img = new(S, S)
    cx, cy, r = S * 0.72, S * 0.72, S * 0.2
    d = blend_draw(img)
    d.ellipse((cx - r - 2 * SS, cy - r - 2 * SS, cx + r + 2 * SS, cy + r + 2 * SS), fill=(60, 30, 0, 255))
    face = mask_ellipse((S, S), (cx - r, cy - r, cx + r, cy + r))
    paint(img, vgradient((S, S), [(0.5, (255, 255, 255)), (1, (220, 230, 240))]), face)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=(250, 180, 30, 255), width=2 * SS)
    d.rectangle((cx - 2 * SS, cy - r - 5 * SS, cx + 2 * SS, cy - r - 1 * SS), fill=(250, 180, 30, 255))
    for k in range(4):
        a = math.pi / 2 * k
        d.line([(cx + r * 0.7 * math.cos(a), cy + r * 0.7 * math.sin(a)), (cx + r * 0.85 * math.cos(a), cy + r * 0.85 * math.sin(a))], fill=(60, 60, 70, 255), width=SS)
    a = -math.pi / 2 + 2 * math.pi * (frame - 1) / 8.0
    d.line([(cx, cy), (cx + r * 0.75 * math.cos(a), cy + r * 0.75 * math.sin(a))], fill=(220, 30, 30, 255), width=int(1.5 * SS))
    d.line([(cx, cy), (cx, cy - r * 0.5)], fill=(40, 40, 50, 255), width=int(1.5 * SS))
    d.ellipse((cx - SS * 1.5, cy - SS * 1.5, cx + SS * 1.5, cy + SS * 1.5), fill=(40, 40, 50, 255))
    return finish(img)


# --- cell layers and frame ---------------------------------------------------------------------
def cell(odd):
    S = 75 * SS
    img = new(S, S)
    base = (26, 34, 84, 255) if not odd else (40, 52, 112, 255)   # opaque: no scenery behind the jewels
    fill(img, mask_rrect((S, S), (0, 0, S - 1, S - 1), 0), base)
    paint(img, vgradient((S, S), [(0, (255, 255, 255, 26)), (0.5, (255, 255, 255, 0)), (1, (0, 0, 0, 30))]))
    return down(img, 75, 75)


def cell_selected():
    S = 79 * SS
    img = new(S, S)
    outer = mask_rrect((S, S), (SS, SS, S - SS, S - SS), 10 * SS)
    inner = mask_rrect((S, S), (5 * SS, 5 * SS, S - 5 * SS, S - 5 * SS), 7 * SS)
    ring_m = ImageChops.subtract(outer, inner)
    g = new(S, S)
    fill(g, ring_m, (255, 236, 120))
    img.alpha_composite(glow_of(g, 3 * SS, (255, 240, 160), 1.6))
    fill(img, ring_m, (255, 230, 110))
    fill(img, ImageChops.subtract(ring_m, erode(ring_m, SS)), (255, 255, 230))
    paint(img, solid((S, S), (255, 255, 200, 45)), inner)
    return down(img, 79, 79)


FRAME_TOP, FRAME_MID, FRAME_LOW = (255, 236, 150), (222, 168, 60), (140, 90, 20)
# Shade across the frame's band, from one edge to the other. It reads the same from either side:
# the game lays one border picture along the top and the bottom of the board alike (and turns it
# a quarter for the sides), so a lopsided shade would flip from edge to edge and break at the
# corners.
FRAME_PROFILE = [(0, FRAME_LOW), (0.22, FRAME_MID), (0.5, FRAME_TOP), (0.78, FRAME_MID), (1, FRAME_LOW)]


def border():
    img = vgradient((75 * SS, 8 * SS), FRAME_PROFILE)
    return down(img, 75, 8)


def edge():
    """Bottom-right outer corner of the frame: an 8-px band along the right and bottom edges."""
    S = 20 * SS
    B = 8 * SS
    outer = mask_rrect((S, S), (-S, -S, S - 1, S - 1), 9 * SS)
    inner = mask_rrect((S, S), (-S, -S, S - 1 - B, S - 1 - B), 2 * SS)
    band = ImageChops.subtract(outer, inner)
    img = new(S, S)
    # Shade across the band as the straight border does, measured from the band's inner edge.
    yy, xx = np.mgrid[0:S, 0:S]
    # Same sampling as the border's vgradient: 0 on the band's first row, 1 on its last.
    d = np.maximum(xx - (S - B), yy - (S - B)) / float(B - 1)
    d = np.clip(d, 0, 1)
    stops_t = [t for t, _ in FRAME_PROFILE]
    cols = [c for _, c in FRAME_PROFILE]
    arr = np.zeros((S, S, 4))
    for ch in range(3):
        arr[..., ch] = np.interp(d, stops_t, [c[ch] for c in cols])
    arr[..., 3] = 255
    paint(img, Image.fromarray(arr.astype(np.uint8), "RGBA"), band)
    return down(img, 20, 20)


def bg_stone(level):
    """Background stone slabs under the jewels; level 2 (two hits) is darker and riveted."""
    S = 75 * SS
    img = new(S, S)
    rng = random.Random(level)
    if level == 2:
        top, bot = (128, 96, 70), (74, 52, 36)
    else:
        top, bot = (222, 196, 146), (170, 138, 92)
    m = mask_rrect((S, S), (SS, SS, S - SS, S - SS), 6 * SS)
    if level == 2:
        fill(img, mask_rrect((S, S), (0, 0, S - 1, S - 1), 0), (40, 48, 92))
    paint(img, vgradient((S, S), [(0, top), (1, bot)]), m)
    d = blend_draw(img)
    for k in range(14):
        x, y = rng.uniform(0.1, 0.9) * S, rng.uniform(0.1, 0.9) * S
        rr = rng.uniform(0.02, 0.05) * S
        d.ellipse((x - rr, y - rr, x + rr, y + rr), fill=rgba(darken(bot, 0.25), 90))
    bevel = ImageChops.subtract(m, erode(m, 3 * SS))
    paint(img, vgradient((S, S), [(0, (255, 255, 255, 120)), (1, (0, 0, 0, 120))]), bevel)
    if level == 2:
        for x, y in ((0.16, 0.16), (0.84, 0.16), (0.16, 0.84), (0.84, 0.84)):
            d.ellipse(((x - 0.05) * S, (y - 0.05) * S, (x + 0.05) * S, (y + 0.05) * S), fill=(60, 40, 28, 255))
            d.ellipse(((x - 0.035) * S, (y - 0.045) * S, (x + 0.02) * S, (y + 0.01) * S), fill=(190, 160, 130, 255))
        d.line([(S * 0.3, S * 0.5), (S * 0.7, S * 0.5)], fill=(60, 40, 28, 150), width=2 * SS)
        d.line([(S * 0.5, S * 0.3), (S * 0.5, S * 0.7)], fill=(60, 40, 28, 150), width=2 * SS)
    return down(img, 75, 75)


def ice(level):
    S = 75 * SS
    img = new(S, S)
    m = mask_rrect((S, S), (2 * SS, 2 * SS, S - 2 * SS, S - 2 * SS), 8 * SS)
    a0, a1 = (95, 140) if level == 1 else (170, 215)
    paint(img, vgradient((S, S), [(0, (235, 250, 255, a1)), (0.5, (170, 220, 250, a0)), (1, (120, 190, 240, a1))]), m)
    d = blend_draw(img)
    d.polygon([(S * 0.12, S * 0.1), (S * 0.45, S * 0.1), (S * 0.1, S * 0.5)], fill=(255, 255, 255, 110))
    d.polygon([(S * 0.9, S * 0.6), (S * 0.9, S * 0.9), (S * 0.6, S * 0.9)], fill=(255, 255, 255, 60))
    if level == 2:
        # A second, frosted layer: crystals on the surface.
        rng = random.Random(3)
        for _ in range(6):
            x, y, L = rng.uniform(0.2, 0.8) * S, rng.uniform(0.2, 0.8) * S, rng.uniform(0.05, 0.09) * S
            for k in range(3):
                a = math.pi / 3 * k
                d.line([(x - L * math.cos(a), y - L * math.sin(a)), (x + L * math.cos(a), y + L * math.sin(a))], fill=(255, 255, 255, 200), width=SS)
    rim = ImageChops.subtract(m, erode(m, 3 * SS))
    paint(img, solid((S, S), (255, 255, 255, 220)), rim)
    return down(img, 75, 75)


def _chain(d, p0, p1, S, color, dark, n=6):
    for i in range(n):
        t = (i + 0.5) / n
        x, y = p0[0] + (p1[0] - p0[0]) * t, p0[1] + (p1[1] - p0[1]) * t
        a = math.atan2(p1[1] - p0[1], p1[0] - p0[0])
        L, W = S * 0.085, S * 0.045
        if i % 2:
            L, W = S * 0.07, S * 0.03
        pts = [(x + L * math.cos(a + s1) * (1 if k == 0 else 1), y + L * math.sin(a + s1)) for k, s1 in enumerate((0, math.pi))]
        box = (x - L, y - W, x + L, y + W)
        link = Image.new("L", (S, S), 0)
        ImageDraw.Draw(link).ellipse(box, outline=255, width=int(S * 0.025))
        link = link.rotate(-math.degrees(a), center=(x, y))
        yield link


def lock(level):
    S = 75 * SS
    img = new(S, S)
    metal = (200, 206, 220) if level == 1 else (250, 200, 60)
    dark = (70, 76, 92) if level == 1 else (130, 76, 0)
    for p0, p1 in (((0.02, 0.02), (0.98, 0.98)), ((0.98, 0.02), (0.02, 0.98))):
        for link in _chain(None, (p0[0] * S, p0[1] * S), (p1[0] * S, p1[1] * S), S, metal, dark, n=7):
            fill(img, dilate(link, SS), dark)
            fill(img, link, metal)
    # Padlock.
    body = mask_rrect((S, S), (S * 0.3, S * 0.44, S * 0.7, S * 0.78), 4 * SS)
    shackle = ImageChops.subtract(mask_ellipse((S, S), (S * 0.36, S * 0.22, S * 0.64, S * 0.6)),
                                  mask_ellipse((S, S), (S * 0.42, S * 0.28, S * 0.58, S * 0.56)))
    fill(img, dilate(shackle, SS), dark)
    fill(img, shackle, metal)
    fill(img, dilate(body, SS), dark)
    paint(img, vgradient((S, S), [(0.4, lighten(metal, 0.4)), (0.8, darken(metal, 0.3))]), body)
    d = blend_draw(img)
    d.ellipse((S * 0.46, S * 0.53, S * 0.54, S * 0.61), fill=dark)
    d.polygon([(S * 0.48, S * 0.58), (S * 0.52, S * 0.58), (S * 0.53, S * 0.7), (S * 0.47, S * 0.7)], fill=dark)
    if level == 2:
        # Double lock: a second band across the cell.
        band = mask_rrect((S, S), (0, S * 0.84, S - 1, S * 0.94), 2 * SS)
        fill(img, dilate(band, SS), dark)
        paint(img, vgradient((S, S), [(0.84, lighten(metal, 0.3)), (0.94, darken(metal, 0.2))]), band)
        band2 = mask_rrect((S, S), (0, S * 0.06, S - 1, S * 0.16), 2 * SS)
        fill(img, dilate(band2, SS), dark)
        paint(img, vgradient((S, S), [(0.06, lighten(metal, 0.3)), (0.16, darken(metal, 0.2))]), band2)
    out = down(img, 75, 75)
    res = shadow_of(out, (0, 2), 1.5, 0.5)
    res.alpha_composite(out)
    return res


def frames():
    out = {}
    for c in COLORS:
        out["jewel_%s.png" % c] = jewel(c)
        out["jewel_%s_h.png" % c] = thunder_jewel(c, True)
        out["jewel_%s_v.png" % c] = thunder_jewel(c, False)
        out["jewel_bomb_%s.png" % c] = bomb_jewel(c)
        out["jewel_ice_bomb_%s.png" % c] = ice_bomb_jewel(c)
    out["jewel_colors.png"] = colors_jewel()
    for i in range(1, 11):
        out["jewel_glue_%d.png" % i] = glue(i)
    out["jewel_stone_lvl1.png"] = stone(1)
    out["jewel_stone_lvl2.png"] = stone(2)
    out["jewel_ring.png"] = ring()
    out["jewel_crown.png"] = crown()
    out["jewel_cup.png"] = cup()
    for i in range(1, 9):
        out["jewel_clock_%d.png" % i] = clock(i)
    out["bg_stone1.png"] = bg_stone(1)
    out["bg_stone2.jpg"] = bg_stone(2)
    out["fg_ice1.png"] = ice(1)
    out["fg_ice2.png"] = ice(2)
    out["fg_lock1.png"] = lock(1)
    out["fg_lock2.png"] = lock(2)
    out["cell_even.png"] = cell(False)
    out["cell_odd.png"] = cell(True)
    out["cell_selected.png"] = cell_selected()
    out["border.png"] = border()
    out["edge.png"] = edge()
    return out
