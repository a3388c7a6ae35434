"""Drawing helpers shared by the picture modules: supersampled canvases, gradients clipped to
masks, soft shadows, glows, glossy panels and outlined text.

Everything is drawn at SS times the final size and scaled down once, which gives smooth edges
without relying on PIL's (absent) polygon anti-aliasing.
"""
import math

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4
FONT_DIR = "/usr/share/fonts/truetype"
FONT_BLACK = FONT_DIR + "/lato/Lato-Black.ttf"
FONT_BOLD = FONT_DIR + "/lato/Lato-Bold.ttf"
FONT_HEAVY = FONT_DIR + "/lato/Lato-Heavy.ttf"
FONT_REGULAR = FONT_DIR + "/lato/Lato-Regular.ttf"
FONT_EXTRABOLD = FONT_DIR + "/open-sans/OpenSans-ExtraBold.ttf"


def rgba(c, a=255):
    if len(c) == 4:
        return tuple(int(v) for v in c)
    return (int(c[0]), int(c[1]), int(c[2]), a)


def mix(c1, c2, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def lighten(c, t):
    return mix(c, (255, 255, 255), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def new(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def down(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def mask_poly(size, pts):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).polygon([tuple(p) for p in pts], fill=255)
    return m


def mask_poly_aa(size, pts, ss=SS):
    """mask_poly with anti-aliased edges, for pictures drawn at their final size: the polygon
    is drawn ss times larger and scaled down."""
    w, h = size
    m = mask_poly((w * ss, h * ss), [(x * ss, y * ss) for x, y in pts])
    return m.resize((w, h), Image.BOX)


def mask_ellipse(size, box):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).ellipse(box, fill=255)
    return m


def mask_rrect(size, box, r):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle(box, radius=r, fill=255)
    return m


def solid(size, color):
    return Image.new("RGBA", size, rgba(color))


def paint(base, layer_rgba, mask=None):
    """Alpha-composites layer over base, optionally limited by a mask (L image)."""
    if mask is not None:
        a = layer_rgba.getchannel("A")
        layer_rgba = layer_rgba.copy()
        layer_rgba.putalpha(ImageChops.multiply(a, mask))
    base.alpha_composite(layer_rgba)
    return base


def fill(base, mask, color):
    return paint(base, solid(base.size, color), mask)


def vgradient(size, stops):
    """stops: list of (t, color) with t in 0..1 from top to bottom."""
    w, h = size
    t = np.linspace(0, 1, h)[:, None]
    out = np.zeros((h, 1, 4))
    ts = [s[0] for s in stops]
    cols = [np.array(rgba(s[1]), float) for s in stops]
    for ch in range(4):
        out[:, 0, ch] = np.interp(t[:, 0], ts, [c[ch] for c in cols])
    out = np.repeat(out, w, axis=1)
    return Image.fromarray(out.astype(np.uint8), "RGBA")


def hgradient(size, stops):
    return vgradient((size[1], size[0]), stops).transpose(Image.TRANSPOSE)


def radial(size, center, radius, stops):
    w, h = size
    yy, xx = np.mgrid[0:h, 0:w]
    d = np.sqrt((xx - center[0]) ** 2 + (yy - center[1]) ** 2) / float(radius)
    d = np.clip(d, 0, 1)
    ts = [s[0] for s in stops]
    cols = [np.array(rgba(s[1]), float) for s in stops]
    out = np.zeros((h, w, 4))
    for ch in range(4):
        out[..., ch] = np.interp(d, ts, [c[ch] for c in cols])
    return Image.fromarray(out.astype(np.uint8), "RGBA")


def blur(img, r):
    return img.filter(ImageFilter.GaussianBlur(r))


def shadow_of(img, offset=(0, 3), radius=3, alpha=0.45, color=(0, 0, 0)):
    a = img.getchannel("A").point(lambda v: int(v * alpha))
    sh = Image.new("RGBA", img.size, rgba(color, 0))
    sh.putalpha(a)
    sh = blur(sh, radius)
    out = new(*img.size)
    out.alpha_composite(sh, (int(offset[0]), int(offset[1])))
    return out


def with_shadow(img, offset=(0, 3), radius=3, alpha=0.45):
    out = shadow_of(img, offset, radius, alpha)
    out.alpha_composite(img)
    return out


def glow_of(img, radius, color, strength=1.0):
    a = img.getchannel("A")
    g = Image.new("RGBA", img.size, rgba(color, 0))
    g.putalpha(blur(a, radius).point(lambda v: min(255, int(v * strength))))
    return g


def erode(mask, px):
    return mask.filter(ImageFilter.MinFilter(px * 2 + 1)) if px > 0 else mask


def dilate(mask, px):
    return mask.filter(ImageFilter.MaxFilter(px * 2 + 1)) if px > 0 else mask


def regular_polygon(cx, cy, r, n, rot=-90.0, sx=1.0, sy=1.0):
    return [(cx + r * sx * math.cos(math.radians(rot + 360.0 * i / n)),
             cy + r * sy * math.sin(math.radians(rot + 360.0 * i / n))) for i in range(n)]


def star_polygon(cx, cy, r_out, r_in, n, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# --- text ---------------------------------------------------------------------------------------
_font_cache = {}


def font(path, size):
    key = (path, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size)
    return _font_cache[key]


def text_image(text, size, fill=(255, 255, 255), path=FONT_BLACK, stroke=0, stroke_fill=(0, 0, 0),
               gradient=None, shadow=0, shadow_alpha=0.5, outer=0, outer_fill=(255, 255, 255),
               tracking=0):
    """Text drawn at SS scale with an optional vertical gradient fill, an outline (stroke), a second
    outline outside it (outer) and a drop shadow, cropped to its ink and scaled down."""
    f = font(path, size * SS)
    pad = (stroke + outer + shadow + 4) * SS
    l, t, r, b = f.getbbox(text, stroke_width=(stroke + outer) * SS)
    w, h = r - l + 2 * pad + tracking * SS * len(text), b - t + 2 * pad
    img = new(w, h)
    origin = (pad - l, pad - t)

    def draw_text(target, color, sw=0, sf=None):
        d = ImageDraw.Draw(target)
        if tracking:
            x = origin[0]
            for ch in text:
                d.text((x, origin[1]), ch, font=f, fill=color, stroke_width=sw, stroke_fill=sf)
                x += f.getlength(ch) + tracking * SS
        else:
            d.text(origin, text, font=f, fill=color, stroke_width=sw, stroke_fill=sf)

    if outer:
        o = new(w, h)
        draw_text(o, rgba(outer_fill), (stroke + outer) * SS, rgba(outer_fill))
        img.alpha_composite(o)
    if stroke:
        s = new(w, h)
        draw_text(s, rgba(stroke_fill), stroke * SS, rgba(stroke_fill))
        img.alpha_composite(s)
    body_mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(body_mask)
    tmp = new(w, h)
    draw_text(tmp, (255, 255, 255, 255))
    body_mask = tmp.getchannel("A")
    if gradient:
        bb = body_mask.getbbox() or (0, 0, w, h)
        g = new(w, h)
        g.paste(vgradient((w, bb[3] - bb[1] + 1), gradient), (0, bb[1]))
        if bb[1] > 0:
            g.paste(solid((w, bb[1]), gradient[0][1]), (0, 0))
        paint(img, g, body_mask)
    else:
        paint(img, solid(img.size, fill), body_mask)
    if shadow:
        img = with_shadow(img, (0, shadow * SS), shadow * SS * 0.6, shadow_alpha)
    bb = img.getbbox()
    img = img.crop(bb)
    return down(img, max(1, round(img.size[0] / SS)), max(1, round(img.size[1] / SS)))


def fit_text(text, max_w, size, **kw):
    """text_image, shrinking the size until the picture is at most max_w wide."""
    while True:
        img = text_image(text, size, **kw)
        if img.size[0] <= max_w or size <= 10:
            return img
        size -= 1


def paste_center(base, img, cx, cy):
    base.alpha_composite(img, (int(round(cx - img.size[0] / 2.0)), int(round(cy - img.size[1] / 2.0))))
    return base


# --- glossy panels and buttons ------------------------------------------------------------------
def glossy_rrect(w, h, r, top, bottom, rim=None, rim_w=3, gloss=0.35, inner_shadow=True):
    """A rounded rectangle with a vertical gradient, a darker rim and a soft top gloss, at final size."""
    W, H, R = w * SS, h * SS, r * SS
    img = new(W, H)
    rim = rim or darken(bottom, 0.45)
    outer = mask_rrect((W, H), (0, 0, W - 1, H - 1), R)
    fill(img, outer, rim)
    rw = rim_w * SS
    inner = mask_rrect((W, H), (rw, rw, W - 1 - rw, H - 1 - rw), max(1, R - rw))
    paint(img, vgradient((W, H), [(0, lighten(top, 0.1)), (0.5, top), (1, bottom)]), inner)
    if inner_shadow:
        edge = ImageChops.subtract(inner, erode(inner, 3 * SS))
        paint(img, solid((W, H), (0, 0, 0, 60)), blur(edge, 2 * SS))
    if gloss:
        g = mask_rrect((W, H), (rw + 3 * SS, rw + 2 * SS, W - 1 - rw - 3 * SS, int(H * 0.5)),
                       max(1, R - rw - 2 * SS))
        paint(img, vgradient((W, H), [(0, (255, 255, 255, int(255 * gloss))),
                                      (0.5, (255, 255, 255, int(255 * gloss * 0.25))),
                                      (1, (255, 255, 255, 0))]), g)
    return down(img, w, h)


def button(w, h, label, color, text_size=None, icon=None, pressed=False, radius=None):
    """A glossy pill button with a baked caption (and optional icon picture on its left)."""
    top = lighten(color, 0.25)
    bottom = darken(color, 0.2)
    if pressed:
        top, bottom = darken(color, 0.1), darken(color, 0.35)
    r = radius if radius is not None else h // 2
    body = glossy_rrect(w - 6, h - 8, r, top, bottom, rim=darken(color, 0.55), rim_w=3)
    img = new(w, h)
    img.alpha_composite(shadow_of(body, (0, 4), 3, 0.45), (3, 2))
    img.alpha_composite(body, (3, 2 if not pressed else 4))
    if label:
        ts = text_size or int(h * 0.42)
        avail = w - 34 - (icon.size[0] + 6 if icon else 0)
        t = fit_text(label, avail, ts, fill=(255, 255, 255), stroke=2,
                     stroke_fill=darken(color, 0.6), shadow=1)
        total = t.size[0] + (icon.size[0] + 8 if icon else 0)
        x = (w - total) / 2.0
        cy = (h - 8) / 2.0 + (2 if not pressed else 4)
        if icon:
            paste_center(img, icon, x + icon.size[0] / 2.0, cy)
            x += icon.size[0] + 8
        paste_center(img, t, x + t.size[0] / 2.0, cy)
    elif icon:
        paste_center(img, icon, w / 2.0, (h - 8) / 2.0 + (2 if not pressed else 4))
    return img


def round_button(d, color, icon, pressed=False):
    """A round glossy button holding an icon picture."""
    D = d * SS
    img = new(D, D)
    c = darken(color, 0.5)
    fill(img, mask_ellipse((D, D), (2 * SS, 1 * SS, D - 2 * SS, D - 5 * SS)), c)
    inner = mask_ellipse((D, D), (5 * SS, 4 * SS, D - 5 * SS, D - 8 * SS))
    top, bottom = (lighten(color, 0.3), darken(color, 0.15)) if not pressed else (darken(color, 0.05), darken(color, 0.35))
    paint(img, vgradient((D, D), [(0, top), (1, bottom)]), inner)
    g = mask_ellipse((D, D), (int(D * 0.2), int(D * 0.1), int(D * 0.8), int(D * 0.5)))
    paint(img, vgradient((D, D), [(0, (255, 255, 255, 120)), (0.5, (255, 255, 255, 0)), (1, (255, 255, 255, 0))]), g)
    img = down(img, d, d)
    out = shadow_of(img, (0, 3), 2, 0.4)
    out.alpha_composite(img)
    if icon is not None:
        paste_center(out, icon, d / 2.0, d / 2.0 - 2)
    return out


class _BlendDraw:
    """ImageDraw that blends what it draws over the picture (PIL replaces RGBA pixels instead):
    every call draws on a clear layer that is then composited."""

    def __init__(self, img):
        self.img = img

    def __getattr__(self, name):
        def call(*args, **kw):
            layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
            getattr(ImageDraw.Draw(layer), name)(*args, **kw)
            self.img.alpha_composite(layer)
        return call


def blend_draw(img):
    return _BlendDraw(img)
