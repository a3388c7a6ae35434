"""Full-screen pictures: the splash, the menu background, the five level backgrounds and the
25 map tiles. The map is painted as one tall picture (five worlds that blend into each other,
a winding road through the level buttons) and then cut into tiles, so neighbouring tiles join
without a seam whatever the overlap between worlds."""
import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import levels
from draw import (SS, blend_draw, blur, darken, down, fill, lighten, mask_ellipse, mask_poly, mask_poly_aa, mix,
                  new, paint, paste_center, radial, rgba, solid, star_polygon, text_image, vgradient)
from jewels import COLORS, PALETTE, SHAPE_OF, finish, gem_layer

TILE_H = 904
ROAD_END_RISE = 190      # from the last level's button to the road's end
ROAD_END_CHEST = 200     # the chest standing at the road's end
MAP_H = levels.WORLD_STEP * 4 + 900 * 4 + TILE_H     # 21564: the top of the last tile

WORLDS = [
    # name, ground low/high, accent, sky top/bottom (level backgrounds)
    dict(name="Emerald Meadow", g0=(70, 150, 60), g1=(130, 200, 80), road=(226, 200, 140),
         sky=((110, 190, 250), (200, 236, 255)), hill=((60, 150, 70), (30, 100, 50))),
    dict(name="Golden Dunes", g0=(214, 160, 80), g1=(245, 210, 130), road=(170, 120, 70),
         sky=((250, 170, 90), (255, 226, 160)), hill=((220, 150, 70), (170, 100, 40))),
    dict(name="Frost Peaks", g0=(180, 210, 236), g1=(240, 248, 255), road=(120, 150, 190),
         sky=((70, 120, 200), (190, 220, 250)), hill=((220, 235, 250), (140, 170, 210))),
    dict(name="Ember Caves", g0=(60, 40, 44), g1=(110, 70, 60), road=(200, 90, 40),
         sky=((40, 10, 20), (150, 50, 30)), hill=((70, 40, 40), (30, 16, 20))),
    dict(name="Starlit Sky", g0=(60, 50, 140), g1=(120, 110, 210), road=(250, 230, 160),
         sky=((14, 10, 50), (80, 50, 150)), hill=((90, 80, 170), (40, 30, 100))),
]


def smooth_noise(w, h, cell, seed, octaves=3):
    rng = np.random.RandomState(seed)
    out = np.zeros((h, w), np.float32)
    amp, total = 1.0, 0.0
    for o in range(octaves):
        gw, gh = max(2, w // cell + 2), max(2, h // cell + 2)
        g = rng.rand(gh, gw).astype(np.float32)
        im = Image.fromarray((g * 255).astype(np.uint8), "L").resize((w, h), Image.BICUBIC)
        out += amp * np.asarray(im, np.float32) / 255.0
        total += amp
        amp *= 0.5
        cell = max(4, cell // 2)
    return out / total


# --- decorations (pre-rendered small sprites) ---------------------------------------------------
def tree(size, seed, leaf=(60, 160, 60), trunk=(110, 70, 40), pine=False, snow=False):
    S = size * SS
    img = new(S, S)
    d = ImageDraw.Draw(img)
    paint(img, solid((S, S), (0, 0, 0, 70)), blur(mask_ellipse((S, S), (S * 0.2, S * 0.78, S * 0.8, S * 0.95)), 2 * SS))
    d.rectangle((S * 0.45, S * 0.55, S * 0.55, S * 0.88), fill=rgba(trunk))
    if pine:
        for k, (y0, wdt) in enumerate(((0.08, 0.22), (0.28, 0.32), (0.46, 0.4))):
            pts = [(S * 0.5, S * y0), (S * (0.5 + wdt), S * (y0 + 0.3)), (S * (0.5 - wdt), S * (y0 + 0.3))]
            d.polygon(pts, fill=rgba(darken(leaf, 0.1 * k)))
            if snow:
                d.polygon([(S * 0.5, S * y0), (S * (0.5 + wdt * 0.45), S * (y0 + 0.13)), (S * (0.5 - wdt * 0.45), S * (y0 + 0.13))], fill=(255, 255, 255, 255))
    else:
        rng = random.Random(seed)
        for k in range(5):
            x, y, r = S * rng.uniform(0.32, 0.68), S * rng.uniform(0.22, 0.48), S * rng.uniform(0.16, 0.24)
            d.ellipse((x - r, y - r, x + r, y + r), fill=rgba(mix(leaf, (20, 60, 20), 0.25)))
        for k in range(4):
            x, y, r = S * rng.uniform(0.34, 0.62), S * rng.uniform(0.2, 0.4), S * rng.uniform(0.1, 0.16)
            d.ellipse((x - r, y - r, x + r, y + r), fill=rgba(lighten(leaf, 0.15)))
    return down(img, size, size)


def rock(size, seed, col=(140, 135, 130)):
    S = size * SS
    img = new(S, S)
    rng = random.Random(seed)
    pts = [(S / 2 + S * 0.42 * math.cos(a) * rng.uniform(0.75, 1.0), S * 0.6 + S * 0.3 * math.sin(a) * rng.uniform(0.75, 1.0))
           for a in [2 * math.pi * i / 9 for i in range(9)]]
    paint(img, solid((S, S), (0, 0, 0, 70)), blur(mask_ellipse((S, S), (S * 0.1, S * 0.7, S * 0.9, S * 0.98)), 2 * SS))
    m = mask_poly((S, S), pts)
    paint(img, vgradient((S, S), [(0.3, lighten(col, 0.3)), (0.9, darken(col, 0.3))]), m)
    return down(img, size, size)


def flower(size, seed):
    S = size * SS
    img = new(S, S)
    d = ImageDraw.Draw(img)
    rng = random.Random(seed)
    col = [(255, 120, 150), (255, 230, 90), (255, 255, 255), (180, 140, 255)][seed % 4]
    for k in range(3):
        x, y = S * rng.uniform(0.25, 0.75), S * rng.uniform(0.3, 0.7)
        for p in range(5):
            a = 2 * math.pi * p / 5
            r = S * 0.07
            d.ellipse((x + r * math.cos(a) - r, y + r * math.sin(a) - r, x + r * math.cos(a) + r, y + r * math.sin(a) + r), fill=rgba(col))
        d.ellipse((x - S * 0.04, y - S * 0.04, x + S * 0.04, y + S * 0.04), fill=(255, 200, 40, 255))
    return down(img, size, size)


def cactus(size, seed):
    S = size * SS
    img = new(S, S)
    d = ImageDraw.Draw(img)
    paint(img, solid((S, S), (0, 0, 0, 60)), blur(mask_ellipse((S, S), (S * 0.25, S * 0.84, S * 0.75, S * 0.96)), 2 * SS))
    c = (70, 150, 70)
    d.rounded_rectangle((S * 0.42, S * 0.15, S * 0.58, S * 0.9), radius=S * 0.08, fill=rgba(c))
    d.rounded_rectangle((S * 0.2, S * 0.35, S * 0.32, S * 0.62), radius=S * 0.06, fill=rgba(c))
    d.rectangle((S * 0.2, S * 0.55, S * 0.45, S * 0.62), fill=rgba(c))
    d.rounded_rectangle((S * 0.68, S * 0.25, S * 0.8, S * 0.52), radius=S * 0.06, fill=rgba(c))
    d.rectangle((S * 0.55, S * 0.45, S * 0.8, S * 0.52), fill=rgba(c))
    d.line([(S * 0.5, S * 0.2), (S * 0.5, S * 0.88)], fill=rgba(lighten(c, 0.3)), width=SS)
    return down(img, size, size)


def crystal(size, seed, col=(150, 220, 255)):
    S = size * SS
    img = new(S, S)
    d = ImageDraw.Draw(img)
    rng = random.Random(seed)
    paint(img, solid((S, S), (0, 0, 0, 60)), blur(mask_ellipse((S, S), (S * 0.2, S * 0.82, S * 0.8, S * 0.96)), 2 * SS))
    for k in range(3):
        x = S * (0.3 + 0.2 * k)
        h = S * rng.uniform(0.4, 0.7)
        w = S * 0.09
        pts = [(x, S * 0.88 - h), (x + w, S * 0.88 - h + w), (x + w, S * 0.88), (x - w, S * 0.88), (x - w, S * 0.88 - h + w)]
        d.polygon(pts, fill=rgba(col))
        d.polygon([(x, S * 0.88 - h), (x + w, S * 0.88 - h + w), (x + w, S * 0.88), (x, S * 0.88)], fill=rgba(darken(col, 0.25)))
    return down(img, size, size)


def lava_pool(size, seed):
    S = size * SS
    img = new(S, S)
    paint(img, radial((S, S), (S / 2, S / 2), S * 0.5, [(0, (255, 230, 120, 255)), (0.4, (255, 120, 20, 255)), (0.75, (180, 30, 10, 200)), (1, (80, 10, 10, 0))]),
          mask_ellipse((S, S), (S * 0.05, S * 0.25, S * 0.95, S * 0.75)))
    return down(img, size, size)


def cloud(size, seed, col=(255, 255, 255)):
    S = size * SS
    img = new(S, S)
    d = ImageDraw.Draw(img)
    rng = random.Random(seed)
    for k in range(6):
        x, y, r = S * rng.uniform(0.25, 0.75), S * rng.uniform(0.42, 0.58), S * rng.uniform(0.12, 0.2)
        d.ellipse((x - r, y - r, x + r, y + r), fill=rgba(col, 235))
    return down(blur(img, SS), size, size)


def star_deco(size, seed):
    S = size * SS
    img = new(S, S)
    paint(img, radial((S, S), (S / 2, S / 2), S / 2, [(0, (255, 250, 210, 200)), (0.4, (255, 240, 170, 60)), (1, (255, 240, 170, 0))]))
    d = blend_draw(img)
    d.polygon(star_polygon(S / 2, S / 2, S * 0.42, S * 0.08, 4, rot=-90 + 20 * (seed % 3)), fill=(255, 255, 235, 255))
    d.polygon(star_polygon(S / 2, S / 2, S * 0.22, S * 0.06, 4, rot=-45), fill=(255, 255, 255, 200))
    return down(img, size, size)


def decorations(world, rng):
    if world == 0:
        return [tree(90, s) for s in range(4)] + [flower(40, s) for s in range(4)] + [rock(50, s, (150, 150, 140)) for s in range(2)]
    if world == 1:
        return [cactus(80, s) for s in range(3)] + [rock(56, s, (190, 140, 90)) for s in range(3)]
    if world == 2:
        return [tree(96, s, leaf=(40, 110, 90), trunk=(90, 60, 40), pine=True, snow=True) for s in range(3)] + [crystal(60, s) for s in range(3)]
    if world == 3:
        return [rock(64, s, (70, 60, 64)) for s in range(3)] + [lava_pool(80, s) for s in range(2)] + [crystal(60, s, (255, 110, 60)) for s in range(2)]
    return [cloud(120, s) for s in range(3)] + [star_deco(44, s) for s in range(3)] + [cloud(90, s + 5, (220, 210, 255)) for s in range(2)]


# --- the map --------------------------------------------------------------------------------------
def catmull(points, steps=24):
    out = []
    pts = [points[0]] + points + [points[-1]]
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / float(steps)
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    out.append(points[-1])
    return out


def world_weight(y):
    """Per-world blend weights at map height y (smooth cross-fade around each world's start)."""
    w = np.zeros((5,) + y.shape, np.float32)
    for k in range(5):
        start = levels.WORLD_STEP * k + 120
        end = levels.WORLD_STEP * (k + 1) + 120
        a = np.clip((y - (start - 150)) / 300.0, 0, 1) if k > 0 else np.ones_like(y)
        b = 1 - np.clip((y - (end - 150)) / 300.0, 0, 1) if k < 4 else np.ones_like(y)
        w[k] = a * b
    return w / np.maximum(w.sum(0), 1e-6)


def paint_map():
    W, H = 640, MAP_H
    rows = np.arange(H, dtype=np.float32)
    ymap = (H - 1 - rows)[:, None] * np.ones((1, W), np.float32)
    noise = smooth_noise(W, H, 96, 1234)
    fine = smooth_noise(W, H, 16, 99, octaves=2)
    weights = world_weight(ymap)
    rgb = np.zeros((H, W, 3), np.float32)
    for k, wd in enumerate(WORLDS):
        g0, g1 = np.array(wd["g0"], np.float32), np.array(wd["g1"], np.float32)
        t = np.clip(noise * 1.3 - 0.15 + (fine - 0.5) * 0.25, 0, 1)[..., None]
        rgb += weights[k][..., None] * (g0 + (g1 - g0) * t)
    # Twinkling stars over the sky world, embers over the caves, snow glints on the peaks.
    rs = np.random.RandomState(77)
    specks = rs.rand(H, W).astype(np.float32)
    for k, col, dens in ((4, (255, 250, 220), 0.0025), (3, (255, 150, 60), 0.0012), (2, (255, 255, 255), 0.0015)):
        m = (specks < dens).astype(np.float32) * weights[k]
        m = np.asarray(Image.fromarray((m * 255).astype(np.uint8), "L").filter(ImageFilter.MaxFilter(3)).filter(ImageFilter.GaussianBlur(0.8)), np.float32)[..., None] / 255.0
        rgb = rgb * (1 - m) + np.array(col, np.float32) * m
    # Soft vignette on the sides keeps the middle lit.
    xs = np.linspace(-1, 1, W, dtype=np.float32)
    rgb *= (1 - 0.18 * xs ** 2)[None, :, None]
    img = Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
    pos = levels.map_positions()
    # The road ends past the last level at the treasure that crowns the map, below the map's top.
    goal = (320.0, pos[-1][1] + ROAD_END_RISE)
    pts = [(pos[0][0], -200.0)] + pos + [goal]
    path = catmull(pts)
    # Decorations, kept away from the road, from the treasure and from each other.
    rng = random.Random(42)
    placed = [(goal[0] + dx, goal[1] + dy) for dx in (-60, 0, 60) for dy in (0, 60, 120)]
    for k in range(5):
        sprites = decorations(k, rng)
        y0, y1 = levels.WORLD_STEP * k + 40, levels.WORLD_STEP * k + 4500
        for n in range(520):
            x, y = rng.uniform(0, 640), rng.uniform(y0, min(y1, MAP_H - 40))
            if min((abs(x - px) + abs(y - py) * 0.8 for px, py in path[::3] if abs(py - y) < 200), default=1e9) < 95:
                continue
            if any(abs(x - qx) < 60 and abs(y - qy) < 60 for qx, qy in placed[-60:]):
                continue
            placed.append((x, y))
            s = sprites[rng.randrange(len(sprites))]
            img.alpha_composite(s, (int(x - s.size[0] / 2), int(H - y - s.size[1] / 2)))
    # The road, drawn at twice the size for smooth edges, in bands to bound memory.
    band = 3000
    for top in range(0, H, band):
        h = min(band, H - top)
        m_edge = Image.new("L", (W * 2, h * 2), 0)
        m_fill = Image.new("L", (W * 2, h * 2), 0)
        m_dash = Image.new("L", (W * 2, h * 2), 0)
        de, df, dd = ImageDraw.Draw(m_edge), ImageDraw.Draw(m_fill), ImageDraw.Draw(m_dash)
        seg = [((x) * 2, (H - y - top) * 2) for x, y in path if -200 < (H - y - top) < h + 200]
        if len(seg) > 1:
            de.line(seg, fill=255, width=64, joint="curve")
            df.line(seg, fill=255, width=50, joint="curve")
            for i in range(0, len(seg) - 1, 4):
                dd.line(seg[i:i + 2], fill=255, width=8)
        k_world = [WORLDS[min(4, max(0, int((H - top - h / 2) // levels.WORLD_STEP)))]]
        sub = img.crop((0, top, W, top + h))
        edge = m_edge.resize((W, h), Image.LANCZOS)
        fillm = m_fill.resize((W, h), Image.LANCZOS)
        dash = m_dash.resize((W, h), Image.LANCZOS)
        # Road colour follows the world blend of each row.
        yb = (H - 1 - np.arange(top, top + h, dtype=np.float32))[:, None]
        wts = world_weight(yb)[:, :, 0]
        road = np.zeros((h, 3), np.float32)
        for k, wd in enumerate(WORLDS):
            road += wts[k][:, None] * np.array(wd["road"], np.float32)
        road_img = Image.fromarray(np.repeat(road[:, None, :], W, 1).astype(np.uint8), "RGB").convert("RGBA")
        edge_img = Image.fromarray(np.repeat((road * 0.55)[:, None, :], W, 1).astype(np.uint8), "RGB").convert("RGBA")
        dash_img = Image.fromarray(np.repeat(np.minimum(255, road * 1.25 + 30)[:, None, :], W, 1).astype(np.uint8), "RGB").convert("RGBA")
        sh = Image.new("RGBA", (W, h), (0, 0, 0, 0))
        sh.putalpha(edge.filter(ImageFilter.GaussianBlur(6)).point(lambda v: v * 0.5))
        sub.alpha_composite(sh, (0, 6))
        edge_img.putalpha(edge)
        sub.alpha_composite(edge_img)
        road_img.putalpha(fillm)
        sub.alpha_composite(road_img)
        dash_img.putalpha(dash.point(lambda v: v * 0.6))
        sub.alpha_composite(dash_img)
        img.paste(sub, (0, top))
    prize = chest(ROAD_END_CHEST)
    img.alpha_composite(prize, (int(goal[0] - ROAD_END_CHEST / 2), int(H - goal[1] - ROAD_END_CHEST * 0.7)))
    # World names near the start of each world.
    for k, wd in enumerate(WORLDS):
        y = levels.WORLD_STEP * k + 190 if k else 150
        sign = world_sign(k + 1, wd["name"])
        x = 470 if pos[25 * k][0] < 320 else 170
        img.alpha_composite(sign, (int(x - sign.size[0] / 2), int(H - y - sign.size[1] / 2)))
    return img.convert("RGB")


def world_sign(n, name):
    t1 = text_image("World %d" % n, 26, fill=(255, 240, 170), stroke=3, stroke_fill=(70, 30, 10), shadow=2)
    t2 = text_image(name, 22, fill=(255, 255, 255), stroke=3, stroke_fill=(70, 30, 10), shadow=2)
    w = max(t1.size[0], t2.size[0]) + 40
    h = t1.size[1] + t2.size[1] + 26
    S = (w * SS, h * SS)
    img = new(*S)
    from draw import mask_rrect
    fill(img, mask_rrect(S, (0, 0, S[0] - 1, S[1] - 1), 14 * SS), (90, 50, 20, 255))
    paint(img, vgradient(S, [(0, (190, 130, 70)), (1, (130, 80, 40))]), mask_rrect(S, (4 * SS, 4 * SS, S[0] - 4 * SS, S[1] - 4 * SS), 11 * SS))
    img = down(img, w, h)
    paste_center(img, t1, w / 2, 10 + t1.size[1] / 2)
    paste_center(img, t2, w / 2, 14 + t1.size[1] + t2.size[1] / 2)
    return img


def save_quantized(img, path, colors=256, focus=()):
    """256-colour PNG: the palette from a median cut, then the picture dithered onto it (PIL only
    dithers when it is handed a palette), which hides the banding of soft gradients.

    `focus` lists (box, colours, method) areas that get palette entries of their own: the whole
    picture's median cut leaves a soft glow's peak outside its palette (the error diffusion then
    reaches for the stars' colours, a disc of bright specks) and turns small saturated jewels
    brown and grey."""
    rgb = img.convert("RGB")
    if not focus:
        pal = rgb.quantize(colors=colors, method=Image.Quantize.MEDIANCUT)
    else:
        rest = colors - sum(k for _, k, _ in focus)
        entries = rgb.quantize(colors=rest, method=Image.Quantize.MEDIANCUT).getpalette()[:rest * 3]
        for box, k, method in focus:
            entries += rgb.crop(box).quantize(colors=k, method=method).getpalette()[:k * 3]
        pal = Image.new("P", (1, 1))
        pal.putpalette(entries)
    q = rgb.quantize(palette=pal, dither=Image.Dither.FLOYDSTEINBERG)
    q.save(path, optimize=True)


# --- scenes for the level backgrounds, menu and splash ----------------------------------------------
def ridge(w, base_y, amp, ph, k, sharp=False):
    pts = []
    for i in range(129):
        x = w * i / 128.0
        if sharp:
            y = base_y - amp * (1 - abs(((x / 150.0 + ph) % 2) - 1)) * 1.4 + amp * 0.3
        else:
            y = base_y - amp * (0.6 * math.sin(x / 110.0 + ph) + 0.4 * math.sin(x / 47.0 + 2 * ph))
        pts.append((x, y))
    return pts


def scene(k, w=640, h=1400):
    """A landscape for world k: sky, three layers of hills with the world's own details, and a
    darker band in the middle where the board sits."""
    wd = WORLDS[k]
    img = vgradient((w, h), [(0, wd["sky"][0]), (0.55, wd["sky"][1]), (1, wd["hill"][1])]).convert("RGBA")
    rng = random.Random(100 + k)
    d = ImageDraw.Draw(img)
    if k in (3, 4):
        for _ in range(160 if k == 4 else 60):
            x, y = rng.uniform(0, w), rng.uniform(0, h * 0.62)
            r = rng.uniform(0.6, 2.2)
            col = (255, 255, 230, int(rng.uniform(120, 255))) if k == 4 else (255, 160, 80, int(rng.uniform(80, 200)))
            d.ellipse((x - r, y - r, x + r, y + r), fill=col)
    if k == 4:
        paint(img, radial((w, h), (480, 230), 90, [(0, (255, 250, 220, 255)), (0.6, (255, 240, 200, 255)), (0.7, (255, 240, 200, 60)), (1, (255, 240, 200, 0))]))
    elif k in (0, 1):
        paint(img, radial((w, h), (140, 200), 170, [(0, (255, 255, 235, 240)), (0.25, (255, 250, 200, 170)), (1, (255, 250, 200, 0))]))
    if k in (0, 2, 4):
        for i in range(5):
            c = cloud(rng.randint(150, 240), i, (255, 255, 255) if k != 4 else (150, 130, 220))
            c.putalpha(c.getchannel("A").point(lambda v: int(v * (0.75 if k != 4 else 0.5))))
            img.alpha_composite(c, (int(rng.uniform(-60, 520)), int(rng.uniform(40, 420))))
    # Far scenery.
    if k == 1:
        for x0, sz in ((420, 170), (530, 120), (330, 90)):
            base = h * 0.47
            m = mask_poly((w, h), [(x0 - sz, base), (x0, base - sz * 0.9), (x0 + sz, base)])
            paint(img, vgradient((w, h), [(0.3, (230, 170, 90)), (0.5, (170, 110, 50))]), m)
            m2 = mask_poly((w, h), [(x0, base - sz * 0.9), (x0 + sz, base), (x0 + sz * 0.3, base)])
            paint(img, solid((w, h), (120, 70, 30, 110)), m2)
    if k == 3:
        base = h * 0.5
        m = mask_poly_aa((w, h), [(150, base), (300, base - 330), (360, base - 330), (520, base)])
        paint(img, vgradient((w, h), [(0.2, (90, 50, 50)), (0.5, (40, 20, 24))]), m)
        paint(img, radial((w, h), (330, base - 330), 120, [(0, (255, 200, 80, 255)), (0.3, (255, 100, 30, 160)), (1, (255, 60, 0, 0))]))
        # The lava stream: anti-aliased, with a faint glow just outside its edges.
        lava = mask_poly_aa((w, h), [(318, base - 330), (342, base - 330), (380, base - 150), (350, base), (320, base - 120)])
        paint(img, solid((w, h), (255, 110, 30, 90)), ImageChops_multiply(blur(lava, 3), m))
        paint(img, vgradient((w, h), [(0.25, (255, 220, 90)), (0.5, (240, 80, 20))]), lava)
    sprites = {0: [tree(70, s) for s in range(4)], 1: [cactus(60, s) for s in range(3)],
               2: [tree(76, s, leaf=(40, 110, 90), trunk=(90, 60, 40), pine=True, snow=True) for s in range(3)],
               3: [rock(50, s, (60, 50, 56)) for s in range(3)], 4: [star_deco(40, s) for s in range(2)]}[k]
    for layer in range(4):
        base_y = h * (0.46 + 0.12 * layer)
        col = mix(mix(wd["sky"][1], wd["hill"][0], 0.45 + 0.18 * layer), wd["hill"][1], layer / 4.0)
        amp = (60 - 8 * layer) if k != 2 else (170 - 35 * layer)
        pts = ridge(w, base_y, amp, rng.uniform(0, 6), k, sharp=(k == 2))
        m = mask_poly_aa((w, h), [(0, h)] + pts + [(w, h)])
        paint(img, vgradient((w, h), [(0, lighten(col, 0.15)), (1, darken(col, 0.35))]), m)
        if k == 2:
            # Snow on the upper part of each mountain layer.
            caps = [(x, y) for x, y in pts]
            low = [(x, y + 40 + 20 * math.sin(x / 23.0)) for x, y in reversed(pts)]
            cap = mask_poly_aa((w, h), caps + low)
            paint(img, solid((w, h), (250, 252, 255, 230)), ImageChops_multiply(cap, m))
        if k == 4:
            # Floating islands: the ridge's underside drips into the sky.
            pass
        if layer in (1, 2):
            for i in range(9 if k != 4 else 4):
                x = rng.uniform(0, w)
                j = min(128, max(0, int(x / w * 128)))
                y = pts[j][1]
                sp = sprites[rng.randrange(len(sprites))]
                f = 0.7 + 0.3 * layer
                sp2 = sp.resize((int(sp.size[0] * f), int(sp.size[1] * f)), Image.LANCZOS)
                img.alpha_composite(sp2, (int(x - sp2.size[0] / 2), int(y - sp2.size[1] * 0.85)))
    if k == 3:
        for _ in range(7):
            x = rng.uniform(40, 600)
            paint(img, radial((w, h), (x, h * 0.88), 140, [(0, (255, 120, 30, 120)), (1, (255, 60, 0, 0))]))
    if k == 4:
        for i in range(4):
            isl = floating_island(rng.randint(120, 200), i)
            img.alpha_composite(isl, (int(rng.uniform(-40, 500)), int(rng.uniform(250, 1100))))
    # Darken the middle band where the board sits so the jewels stand out.
    paint(img, vgradient((w, h), [(0, (0, 0, 0, 0)), (0.2, (10, 6, 30, 70)), (0.5, (10, 6, 30, 120)), (0.85, (10, 6, 30, 70)), (1, (0, 0, 0, 30))]))
    return img


def ImageChops_multiply(a, b):
    from PIL import ImageChops
    return ImageChops.multiply(a, b)


def floating_island(size, seed):
    S = size * SS
    img = new(S, S)
    rng = random.Random(seed)
    top = S * 0.4
    rock_pts = [(S * 0.05, top), (S * 0.95, top), (S * 0.7, S * 0.7), (S * 0.55, S * 0.95), (S * 0.4, S * 0.75), (S * 0.25, S * 0.6)]
    paint(img, vgradient((S, S), [(0.4, (120, 100, 160)), (0.95, (50, 40, 90))]), mask_poly((S, S), rock_pts))
    grass = mask_ellipse((S, S), (S * 0.02, top - S * 0.08, S * 0.98, top + S * 0.08))
    paint(img, vgradient((S, S), [(0.3, (140, 220, 150)), (0.5, (60, 150, 90))]), grass)
    t = tree(int(size * 0.45), seed)
    img = down(img, size, size)
    img.alpha_composite(t, (int(size * 0.3), int(size * 0.4 - t.size[1] * 0.9)))
    img.putalpha(img.getchannel("A").point(lambda v: int(v * 0.85)))
    return img


GLOW_BOX = (120, 320, 520, 720)   # round the menu background's glow, centred at (320, 520)
# The splash's title is pasted centred at (320, 620): rows 495 to 745.


def menu_background():
    w, h = 640, 1400
    img = vgradient((w, h), [(0, (20, 10, 60)), (0.5, (70, 40, 150)), (1, (30, 16, 80))]).convert("RGBA")
    rng = random.Random(7)
    d = ImageDraw.Draw(img)
    for _ in range(220):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.5, 2.2)
        d.ellipse((x - r, y - r, x + r, y + r), fill=(255, 255, 240, int(rng.uniform(90, 255))))
    paint(img, radial((w, h), (320, 520), 420, [(0, (255, 200, 255, 90)), (1, (255, 200, 255, 0))]))
    # Floating jewels around the edges, kept apart from each other. Rows 100 to 800 hold the
    # title on every screen height (the menu hangs it 100 below the top of the screen, the splash
    # bakes it in at row 620): jewels there keep to the very edges.
    placed = []
    for i in range(16):
        c = COLORS[i % 6]
        size = rng.randint(50, 96)
        g, _ = gem_layer(SHAPE_OF[c], PALETTE[c], size=size)
        gi = finish(g, size).rotate(rng.uniform(-25, 25), resample=Image.BICUBIC, expand=True)
        side = i % 2
        for _ in range(60):
            x = rng.uniform(10, 150) if side == 0 else rng.uniform(490, 630)
            y = rng.uniform(60, h - 60)
            if 100 < y < 800:
                x = x * 0.3 - 20 if side == 0 else 600 + (x - 490) * 0.35
            if all(math.hypot(x - px, y - py) > (size + ps) / 2 + 40 for px, py, ps in placed):
                break
        placed.append((x, y, size))
        gi.putalpha(gi.getchannel("A").point(lambda v: int(v * 0.85)))
        img.alpha_composite(gi, (int(x - gi.size[0] / 2), int(y - gi.size[1] / 2)))
    # Ground, and a treasure chest on the side the buttons leave free.
    pts = [(0, h)] + [(w * i / 40.0, h - 260 - 40 * math.sin(i / 6.0)) for i in range(41)] + [(w, h)]
    paint(img, vgradient((w, h), [(0.75, (60, 40, 130)), (1, (24, 12, 60))]), mask_poly((w, h), pts))
    c = chest(230)
    img.alpha_composite(c, (470 - 115, h - 290 - 150))
    return img


def chest(size=230):
    """An open treasure chest full of jewels, for the menu's empty corner."""
    S = size * SS
    img = new(S, S)
    d = blend_draw(img)
    paint(img, radial((S, S), (S * 0.5, S * 0.45), S * 0.5, [(0, (255, 240, 170, 150)), (1, (255, 220, 120, 0))]))
    # Lid (open, behind), box, gold bands.
    lid = mask_poly((S, S), [(S * 0.14, S * 0.46), (S * 0.2, S * 0.2), (S * 0.8, S * 0.2), (S * 0.86, S * 0.46)])
    paint(img, vgradient((S, S), [(0.2, (150, 80, 40)), (0.46, (90, 44, 20))]), lid)
    gems = [("red", 0.3, 0.47), ("blue", 0.45, 0.44), ("green", 0.6, 0.47), ("yellow", 0.72, 0.5), ("violet", 0.38, 0.52),
            ("aqua", 0.55, 0.53)]
    for c, x, y in gems:
        g, _ = gem_layer(SHAPE_OF[c], PALETTE[c], size=int(size * 0.22))
        gi = down(g, g.size[0], g.size[1])
        gi = gi.resize((int(S * 0.22), int(S * 0.22)), Image.LANCZOS)
        img.alpha_composite(gi, (int(x * S - gi.size[0] / 2), int(y * S - gi.size[1] / 2)))
    box = mask_poly((S, S), [(S * 0.12, S * 0.52), (S * 0.88, S * 0.52), (S * 0.84, S * 0.9), (S * 0.16, S * 0.9)])
    paint(img, vgradient((S, S), [(0.52, (170, 96, 48)), (0.9, (96, 48, 22))]), box)
    for x0 in (0.22, 0.72):
        band = mask_poly((S, S), [(S * x0, S * 0.52), (S * (x0 + 0.06), S * 0.52), (S * (x0 + 0.055), S * 0.9), (S * (x0 + 0.005), S * 0.9)])
        paint(img, vgradient((S, S), [(0.52, (255, 230, 130)), (0.9, (200, 130, 30))]), band)
    rim = mask_poly((S, S), [(S * 0.1, S * 0.5), (S * 0.9, S * 0.5), (S * 0.9, S * 0.57), (S * 0.1, S * 0.57)])
    paint(img, vgradient((S, S), [(0.5, (255, 235, 140)), (0.57, (210, 140, 40))]), rim)
    d.rounded_rectangle((S * 0.45, S * 0.6, S * 0.55, S * 0.74), radius=S * 0.02, fill=(255, 220, 110, 255), outline=(120, 70, 10, 255), width=SS)
    for k in range(6):
        x, y = S * (0.2 + 0.12 * k), S * (0.12 + 0.05 * (k % 3))
        d.polygon(star_polygon(x, y, S * 0.035, S * 0.01, 4), fill=(255, 255, 230, 230))
    return down(img, size, size)


def splash():
    img = menu_background()
    import gui
    t = gui.menu_title()
    paste_center(img, t, 320, 700 - 80)
    s = text_image("Loading...", 30, fill=(255, 255, 255), stroke=3, stroke_fill=(60, 20, 90), shadow=2)
    paste_center(img, s, 320, 860)
    return img


def write_all(out_dir):
    m = paint_map()
    for wi in range(5):
        for ti in range(5):
            y = levels.WORLD_STEP * wi + 900 * ti
            top = MAP_H - (y + TILE_H)
            tile = m.crop((0, top, 640, top + TILE_H))
            save_quantized(tile, "%s/world%02d_%02d.png" % (out_dir, wi + 1, ti + 1))
    # The lava stream gets entries of its own, or the dithering sprinkles it with dark specks.
    lava = ((290, 360, 400, 710), 24, Image.Quantize.MEDIANCUT)
    for k in range(5):
        save_quantized(scene(k), "%s/game_bg%d.png" % (out_dir, k + 1), focus=(lava,) if k == 3 else ())
    # An octree over the whole picture keeps the floating jewels' and the chest's hues.
    glow = (GLOW_BOX, 32, Image.Quantize.MEDIANCUT)
    hues = ((0, 0, 640, 1400), 64, Image.Quantize.FASTOCTREE)
    save_quantized(menu_background(), "%s/menu_bg.png" % out_dir, focus=[glow, hues])
    # The splash bakes the title in, jewels and all.
    save_quantized(splash(), "%s/splash.png" % out_dir,
                   focus=[glow, ((40, 495, 600, 745), 80, Image.Quantize.FASTOCTREE), hues])
