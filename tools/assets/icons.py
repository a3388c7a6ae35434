"""Small vector icons (drawn at SS scale, returned at final size) used on buttons and in the HUD."""
import math

from PIL import Image, ImageChops, ImageDraw

from draw import (SS, blend_draw, blur, darken, dilate, down, erode, fill, lighten, mask_ellipse, mask_poly,
                  mask_rrect, new, paint, radial, rgba, shadow_of, solid, star_polygon, vgradient)

WHITE = (255, 255, 255)


def _finish(img, size, shadow=True):
    out = down(img, size, size)
    if shadow:
        s = shadow_of(out, (0, 2), 1.2, 0.45)
        s.alpha_composite(out)
        return s
    return out


def _outlined(img, mask, color, edge=(40, 30, 60), w=2):
    fill(img, dilate(mask, w * SS), edge)
    fill(img, mask, color)


def star(size, color=(255, 214, 40), edge=(150, 80, 0), glossy=True, grey=False):
    S = size * SS
    img = new(S, S)
    pts = star_polygon(S / 2, S / 2 + S * 0.04, S * 0.48, S * 0.2, 5)
    m = mask_poly((S, S), pts)
    if grey:
        top, bot, edge = (150, 150, 170), (90, 90, 110), (50, 50, 66)
    else:
        top, bot = lighten(color, 0.5), darken(color, 0.15)
    fill(img, dilate(m, max(1, size // 18) * SS), edge)
    paint(img, vgradient((S, S), [(0.1, top), (0.9, bot)]), m)
    if glossy:
        hl = mask_poly((S, S), star_polygon(S / 2, S / 2 + S * 0.02, S * 0.34, S * 0.13, 5))
        hl2 = Image.new("L", (S, S), 0)
        ImageDraw.Draw(hl2).rectangle((0, 0, S, S * 0.45), fill=255)
        paint(img, solid((S, S), (255, 255, 255, 90)), ImageChops.multiply(hl, hl2))
    return _finish(img, size)


def pause(size):
    S = size * SS
    img = new(S, S)
    for x in (0.3, 0.56):
        m = mask_rrect((S, S), (x * S, 0.22 * S, (x + 0.14) * S, 0.78 * S), 2 * SS)
        _outlined(img, m, WHITE)
    return _finish(img, size)


def play(size):
    S = size * SS
    img = new(S, S)
    m = mask_poly((S, S), [(0.3 * S, 0.2 * S), (0.8 * S, 0.5 * S), (0.3 * S, 0.8 * S)])
    _outlined(img, m, WHITE)
    return _finish(img, size)


def arrow_right(size):
    S = size * SS
    img = new(S, S)
    m = mask_poly((S, S), [(0.15 * S, 0.38 * S), (0.5 * S, 0.38 * S), (0.5 * S, 0.18 * S), (0.86 * S, 0.5 * S),
                           (0.5 * S, 0.82 * S), (0.5 * S, 0.62 * S), (0.15 * S, 0.62 * S)])
    _outlined(img, m, WHITE)
    return _finish(img, size)


def arrow_left(size):
    return arrow_right(size).transpose(Image.FLIP_LEFT_RIGHT)


def replay(size):
    S = size * SS
    img = new(S, S)
    ring = ImageChops.subtract(mask_ellipse((S, S), (0.16 * S, 0.16 * S, 0.84 * S, 0.84 * S)),
                               mask_ellipse((S, S), (0.32 * S, 0.32 * S, 0.68 * S, 0.68 * S)))
    cut = mask_poly((S, S), [(0.5 * S, 0.5 * S), (0.5 * S, 0), (S, 0), (S, 0.3 * S)])
    ring = ImageChops.subtract(ring, cut)
    head = mask_poly((S, S), [(0.46 * S, 0.04 * S), (0.74 * S, 0.25 * S), (0.46 * S, 0.44 * S)])
    m = ImageChops.lighter(ring, head)
    _outlined(img, m, WHITE)
    return _finish(img, size)


def home(size):
    S = size * SS
    img = new(S, S)
    roof = mask_poly((S, S), [(0.1 * S, 0.5 * S), (0.5 * S, 0.14 * S), (0.9 * S, 0.5 * S)])
    body = mask_rrect((S, S), (0.22 * S, 0.44 * S, 0.78 * S, 0.86 * S), SS)
    door = mask_rrect((S, S), (0.42 * S, 0.6 * S, 0.58 * S, 0.86 * S), SS)
    m = ImageChops.subtract(ImageChops.lighter(roof, body), door)
    _outlined(img, m, WHITE)
    return _finish(img, size)


def note(size, off=False):
    S = size * SS
    img = new(S, S)
    m = ImageChops.lighter(mask_ellipse((S, S), (0.14 * S, 0.6 * S, 0.44 * S, 0.84 * S)),
                           mask_ellipse((S, S), (0.52 * S, 0.52 * S, 0.82 * S, 0.76 * S)))
    d = ImageDraw.Draw(m)
    d.rectangle((0.36 * S, 0.2 * S, 0.43 * S, 0.74 * S), fill=255)
    d.rectangle((0.74 * S, 0.12 * S, 0.81 * S, 0.66 * S), fill=255)
    d.polygon([(0.36 * S, 0.2 * S), (0.81 * S, 0.12 * S), (0.81 * S, 0.26 * S), (0.36 * S, 0.34 * S)], fill=255)
    _outlined(img, m, WHITE)
    if off:
        _slash(img, S)
    return _finish(img, size)


def speaker(size, off=False):
    S = size * SS
    img = new(S, S)
    m = mask_poly((S, S), [(0.12 * S, 0.38 * S), (0.3 * S, 0.38 * S), (0.52 * S, 0.18 * S), (0.52 * S, 0.82 * S),
                           (0.3 * S, 0.62 * S), (0.12 * S, 0.62 * S)])
    if not off:
        for r in (0.18, 0.3):
            arc = Image.new("L", (S, S), 0)
            ImageDraw.Draw(arc).arc(((0.52 - r) * S, (0.5 - r) * S, (0.52 + r) * S, (0.5 + r) * S), -50, 50, fill=255, width=int(0.07 * S))
            m = ImageChops.lighter(m, arc)
    _outlined(img, m, WHITE)
    if off:
        _slash(img, S)
    return _finish(img, size)


def _slash(img, S):
    m = Image.new("L", (S, S), 0)
    ImageDraw.Draw(m).line([(0.18 * S, 0.18 * S), (0.82 * S, 0.82 * S)], fill=255, width=int(0.11 * S))
    fill(img, dilate(m, 2 * SS), (60, 0, 0))
    fill(img, m, (240, 60, 60))


def cross(size, color=(240, 70, 70)):
    S = size * SS
    img = new(S, S)
    m = Image.new("L", (S, S), 0)
    d = ImageDraw.Draw(m)
    d.line([(0.22 * S, 0.22 * S), (0.78 * S, 0.78 * S)], fill=255, width=int(0.18 * S))
    d.line([(0.78 * S, 0.22 * S), (0.22 * S, 0.78 * S)], fill=255, width=int(0.18 * S))
    _outlined(img, m, color, edge=darken(color, 0.6))
    return _finish(img, size)


def tick(size, color=(80, 220, 80)):
    S = size * SS
    img = new(S, S)
    m = Image.new("L", (S, S), 0)
    ImageDraw.Draw(m).line([(0.16 * S, 0.52 * S), (0.42 * S, 0.76 * S), (0.86 * S, 0.22 * S)], fill=255, width=int(0.18 * S), joint="curve")
    _outlined(img, m, color, edge=darken(color, 0.6))
    return _finish(img, size)


def close_x(size):
    return cross(size, WHITE)


def gear(size):
    S = size * SS
    img = new(S, S)
    c = S / 2
    pts = []
    for i in range(32):
        a = 2 * math.pi * i / 32
        r = S * (0.42 if (i // 2) % 2 == 0 else 0.32)
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    m = ImageChops.subtract(mask_poly((S, S), pts), mask_ellipse((S, S), (c - 0.13 * S, c - 0.13 * S, c + 0.13 * S, c + 0.13 * S)))
    _outlined(img, m, WHITE)
    return _finish(img, size)


def heart(size, color=(255, 90, 120)):
    S = size * SS
    img = new(S, S)
    pts = []
    for i in range(40):
        t = 2 * math.pi * i / 40
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((S / 2 + x * S / 38, S / 2 - (y + 2) * S / 38))
    m = mask_poly((S, S), pts)
    _outlined(img, m, color, edge=darken(color, 0.6))
    hl = mask_ellipse((S, S), (0.28 * S, 0.28 * S, 0.45 * S, 0.42 * S))
    paint(img, solid((S, S), (255, 255, 255, 150)), blur(hl, SS * 2))
    return _finish(img, size)


def people(size):
    S = size * SS
    img = new(S, S)
    m = Image.new("L", (S, S), 0)
    d = ImageDraw.Draw(m)
    for cx, s in ((0.36, 1.0), (0.66, 0.85)):
        r = 0.12 * S * s
        d.ellipse((cx * S - r, 0.34 * S - r, cx * S + r, 0.34 * S + r), fill=255)
        d.pieslice((cx * S - 0.22 * S * s, 0.52 * S, cx * S + 0.22 * S * s, 0.98 * S), 180, 360, fill=255)
    _outlined(img, m, WHITE)
    return _finish(img, size)


def plus_people(size):
    return people(size)


def hand(size):
    """A pointing finger: the moves counter."""
    S = size * SS
    img = new(S, S)
    m = Image.new("L", (S, S), 0)
    d = ImageDraw.Draw(m)
    d.rounded_rectangle((0.38 * S, 0.06 * S, 0.56 * S, 0.6 * S), radius=0.09 * S, fill=255)
    d.rounded_rectangle((0.22 * S, 0.42 * S, 0.8 * S, 0.94 * S), radius=0.16 * S, fill=255)
    for x in (0.56, 0.68):
        d.rounded_rectangle((x * S, 0.36 * S, (x + 0.13) * S, 0.62 * S), radius=0.06 * S, fill=255)
    d.rounded_rectangle((0.12 * S, 0.5 * S, 0.3 * S, 0.72 * S), radius=0.08 * S, fill=255)
    fill(img, dilate(m, 2 * SS), (90, 50, 20))
    paint(img, vgradient((S, S), [(0, (255, 236, 210)), (1, (240, 180, 130))]), m)
    return _finish(img, size)


def stopwatch(size):
    S = size * SS
    img = new(S, S)
    c = (S / 2, S * 0.56)
    r = S * 0.38
    d = blend_draw(img)
    d.rectangle((S * 0.44, S * 0.04, S * 0.56, S * 0.18), fill=(60, 60, 80, 255))
    d.ellipse((c[0] - r - 2 * SS, c[1] - r - 2 * SS, c[0] + r + 2 * SS, c[1] + r + 2 * SS), fill=(60, 60, 80, 255))
    face = mask_ellipse((S, S), (c[0] - r, c[1] - r, c[0] + r, c[1] + r))
    paint(img, vgradient((S, S), [(0.2, (255, 255, 255)), (1, (200, 215, 235))]), face)
    d.line([c, (c[0], c[1] - r * 0.75)], fill=(200, 30, 30, 255), width=2 * SS)
    d.line([c, (c[0] + r * 0.55, c[1])], fill=(40, 40, 60, 255), width=2 * SS)
    return _finish(img, size)


def spinner(size, frame):
    S = size * SS
    img = new(S, S)
    d = blend_draw(img)
    for k in range(8):
        a = 2 * math.pi * k / 8 - math.pi / 2
        age = (frame - 1 - k) % 8
        alpha = int(255 * (1 - age / 8.0) ** 1.5)
        r = S * 0.075 * (1.25 - age / 16.0)
        x, y = S / 2 + S * 0.34 * math.cos(a), S / 2 + S * 0.34 * math.sin(a)
        d.ellipse((x - r, y - r, x + r, y + r), fill=(255, 255, 255, max(40, alpha)), outline=(40, 60, 120, max(40, alpha)), width=SS)
    return down(img, size, size)


def down_arrow(w, h):
    S = (w * SS, h * SS)
    img = new(*S)
    m = mask_poly(S, [(0.3 * S[0], 0.02 * S[1]), (0.7 * S[0], 0.02 * S[1]), (0.7 * S[0], 0.45 * S[1]), (0.95 * S[0], 0.45 * S[1]),
                      (0.5 * S[0], 0.98 * S[1]), (0.05 * S[0], 0.45 * S[1]), (0.3 * S[0], 0.45 * S[1])])
    fill(img, dilate(m, 2 * SS), (0, 70, 20))
    paint(img, vgradient(S, [(0, (190, 255, 160)), (1, (40, 180, 60))]), m)
    out = down(img, w, h)
    s = shadow_of(out, (0, 2), 1.2, 0.45)
    s.alpha_composite(out)
    return s


def padlock(size):
    S = size * SS
    img = new(S, S)
    sh = ImageChops.subtract(mask_ellipse((S, S), (0.28 * S, 0.12 * S, 0.72 * S, 0.6 * S)),
                             mask_ellipse((S, S), (0.37 * S, 0.21 * S, 0.63 * S, 0.51 * S)))
    body = mask_rrect((S, S), (0.2 * S, 0.4 * S, 0.8 * S, 0.88 * S), 0.08 * S)
    fill(img, dilate(sh, 2 * SS), (40, 40, 50))
    fill(img, sh, (200, 205, 215))
    fill(img, dilate(body, 2 * SS), (70, 40, 0))
    paint(img, vgradient((S, S), [(0.4, (255, 230, 120)), (0.9, (200, 130, 20))]), body)
    d = blend_draw(img)
    d.ellipse((0.44 * S, 0.54 * S, 0.56 * S, 0.66 * S), fill=(80, 45, 0, 255))
    d.rectangle((0.475 * S, 0.6 * S, 0.525 * S, 0.76 * S), fill=(80, 45, 0, 255))
    return _finish(img, size)
