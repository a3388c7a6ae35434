"""Bitmap fonts (AngelCode BMFont text format, one PNG page each) rendered from the freely
licensed Lato family with outlines and shadows baked in; the TTF files and the family table
"fonts.plist"; the licences of everything bundled."""
import plistlib
import shutil

from PIL import Image, ImageDraw, ImageFont

from draw import FONT_BLACK, SS, blur, darken, lighten, new, paint, solid, vgradient
from jewels import COLORS, PALETTE

LATO = "/usr/share/fonts/truetype/lato/"
CHARS = [chr(c) for c in range(32, 127)]


def _glyph_condensed(f, ch, ascent, line_h, pad, ring, stroke, outer, top, bottom, stroke_color, outer_color,
                     shadow, condense):
    """One glyph drawn at SS times its size and squeezed horizontally by `condense` on the way
    down, so narrow HUD slots still get the heavy face with a full-height outline. The pen sits
    at x = pad of the returned picture."""
    cw = int(f.getlength(ch) * condense / SS) + 2 * pad + 4
    ch_h = line_h + 2 * pad
    big_w, big_h = int(round(cw * SS / condense)), ch_h * SS
    org = (pad * SS / condense + ring * SS, (pad + ring) * SS)

    def squeeze(im):
        return im.resize((cw, ch_h), Image.LANCZOS)

    img = new(cw, ch_h)
    if ch == " ":
        return img
    layers = new(big_w, big_h)
    if outer:
        ImageDraw.Draw(layers).text(org, ch, font=f, fill=outer_color + (255,), stroke_width=ring * SS,
                                    stroke_fill=outer_color + (255,))
    ImageDraw.Draw(layers).text(org, ch, font=f, fill=stroke_color + (255,), stroke_width=stroke * SS,
                                stroke_fill=stroke_color + (255,))
    layers = squeeze(layers)
    if shadow:
        sh = new(cw, ch_h)
        sh.putalpha(layers.getchannel("A").point(lambda v: v // 2))
        img.alpha_composite(blur(sh, 1), (0, shadow))
    img.alpha_composite(layers)
    body = new(big_w, big_h)
    ImageDraw.Draw(body).text(org, ch, font=f, fill=(255, 255, 255, 255))
    body = squeeze(body)
    g = vgradient((cw, ch_h), [(0, top), ((pad + ring + ascent * 0.25) / ch_h, top), ((pad + ring + ascent) / ch_h, bottom), (1, bottom)])
    paint(img, g, body.getchannel("A"))
    return img


def render_font(name, size, top, bottom, stroke, stroke_color, shadow=2, path=FONT_BLACK,
                outer=0, outer_color=(255, 255, 255), condense=1.0, tracking=None):
    """condense < 1 narrows every glyph (drawn supersampled); tracking is the advance added to
    each glyph's own width (the outline's width unless given)."""
    f = ImageFont.truetype(path, size)
    ascent, descent = f.getmetrics()
    ring = stroke + outer
    pad = ring + shadow + 2
    line_h = ascent + descent + 2 * ring
    base = ascent + ring
    if tracking is None:
        tracking = ring
    big = ImageFont.truetype(path, size * SS) if condense != 1.0 else None
    glyphs = {}
    for ch in CHARS:
        if big is not None:
            img = _glyph_condensed(big, ch, ascent, line_h, pad, ring, stroke, outer, top, bottom, stroke_color,
                                   outer_color, shadow, condense)
            bb = img.getbbox()
            adv = int(round(big.getlength(ch) * condense / SS)) + tracking
            glyphs[ch] = (None, 0, 0, adv) if bb is None else (img.crop(bb), bb[0] - pad, bb[1] - pad, adv)
            continue
        cw = int(f.getlength(ch)) + 2 * pad + 4
        ch_h = line_h + 2 * pad
        img = new(cw, ch_h)
        org = (pad + ring, pad + ring)
        d = ImageDraw.Draw(img)
        if ch != " ":
            layers = new(cw, ch_h)
            if outer:
                ImageDraw.Draw(layers).text(org, ch, font=f, fill=outer_color + (255,), stroke_width=ring, stroke_fill=outer_color + (255,))
            ImageDraw.Draw(layers).text(org, ch, font=f, fill=stroke_color + (255,), stroke_width=stroke, stroke_fill=stroke_color + (255,))
            if shadow:
                sh = new(cw, ch_h)
                a = layers.getchannel("A")
                sh.paste((0, 0, 0, 0), (0, 0, cw, ch_h))
                sh.putalpha(a.point(lambda v: v // 2))
                sh = blur(sh, 1)
                img.alpha_composite(sh, (0, shadow))
            img.alpha_composite(layers)
            body = new(cw, ch_h)
            ImageDraw.Draw(body).text(org, ch, font=f, fill=(255, 255, 255, 255))
            g = vgradient((cw, ch_h), [(0, top), ((pad + ring + ascent * 0.25) / ch_h, top), ((pad + ring + ascent) / ch_h, bottom), (1, bottom)])
            paint(img, g, body.getchannel("A"))
        bb = img.getbbox()
        adv = int(round(f.getlength(ch))) + tracking
        if bb is None:
            glyphs[ch] = (None, 0, 0, adv)
        else:
            glyphs[ch] = (img.crop(bb), bb[0] - pad, bb[1] - pad, adv)
    # Shelf-pack the glyphs on one page, choosing the page width that wastes the least area (pages
    # are exactly as tall as their glyphs need: decoded font pages count against the memory budget).
    best = None
    for W in (256, 512, 1024, 2048):
        x = y = 1
        row_h = 0
        place = {}
        for ch in CHARS:
            im = glyphs[ch][0]
            w, h = (im.size if im else (0, 0))
            if x + w + 2 > W:
                x, y = 1, y + row_h + 2
                row_h = 0
            place[ch] = (x, y)
            x += w + 2
            row_h = max(row_h, h)
        H = y + row_h + 2
        if H <= 2048 and (best is None or W * H < best[0] * best[1]):
            best = (W, H, place)
    W, Hp, place = best
    page = Image.new("RGBA", (W, Hp), (0, 0, 0, 0))
    lines = ['info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=%d smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=2,2 outline=%d' % ("Lato Black", size, round(condense * 100), ring),
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 '
             'greenChnl=0 blueChnl=0' % (line_h, base, W, Hp),
             'page id=0 file="%s.png"' % name,
             'chars count=%d' % len(CHARS)]
    for ch in CHARS:
        im, xo, yo, adv = glyphs[ch]
        px, py = place[ch]
        w, h = im.size if im else (0, 0)
        if im:
            page.alpha_composite(im, (px, py))
        lines.append("char id=%-4d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d xadvance=%-5d page=0  chnl=15"
                     % (ord(ch), px, py, w, h, xo, yo, adv))
    lines.append("kernings count=0")
    return page, "\n".join(lines) + "\n"


FONTS = {
    # name: size, gradient top, bottom, stroke width, stroke colour[, extra render_font arguments]
    # The HUD's font: condensed and tightly set, so "01:30" clears the clock and "LEVEL 125" and
    # five-digit scores stay inside their boxes.
    "akashi": (36, (255, 255, 255), (255, 226, 140), 3, (60, 24, 96), dict(condense=0.88, tracking=1)),
    "game_num": (32, (255, 255, 255), (220, 230, 255), 3, (30, 30, 70)),
    "game_text": (36, (255, 250, 190), (255, 170, 30), 3, (110, 40, 0)),
    "game_level": (40, (255, 255, 255), (210, 230, 255), 3, (20, 40, 110)),
    "level_title": (58, (255, 250, 200), (255, 180, 40), 4, (90, 30, 110)),
    "target_score": (46, (255, 255, 255), (255, 214, 90), 3, (80, 30, 100)),
}


LICENSES = """# Licences of bundled resources

All pictures, sounds, music, level files and bitmap-font pages in this directory are generated
by `tools/assets/` from the project's own code and are part of Lumora.

## Fonts

| File(s) | Font | Licence | Origin |
|---|---|---|---|
| UTM_Akashi.ttf | Lato Black 2.0, unmodified, renamed to the file name the game asks for | SIL Open Font License 1.1 | Debian package fonts-lato 2.0-2.1 (/usr/share/fonts/truetype/lato/Lato-Black.ttf) |
| Lato-Regular.ttf, Lato-Bold.ttf | Lato 2.0, unmodified (the "Helvetica" family of fonts.plist) | SIL Open Font License 1.1 | Debian package fonts-lato 2.0-2.1 |
| akashi.png, game_num.png, game_text.png, game_level.png, level_title.png, target_score.png, game_score_*.png (bitmap-font pages) | glyphs rendered from Lato Black 2.0 | SIL Open Font License 1.1 | Debian package fonts-lato 2.0-2.1 |

Lato: Copyright (c) 2010-2011, Łukasz Dziedzic (http://www.latofonts.com).
The fonts may be used, bundled, embedded and redistributed with any software; they may not be
sold by themselves. The full licence text follows.

"""


def write_all(out_dir):
    for name, (size, top, bottom, stroke, sc, *extra) in FONTS.items():
        page, text = render_font(name, size, top, bottom, stroke, sc, **(extra[0] if extra else {}))
        page.save("%s/%s.png" % (out_dir, name), optimize=True)
        with open("%s/%s.fnt" % (out_dir, name), "w") as f:
            f.write(text)
    for c in COLORS:
        base, light, dark = PALETTE[c]
        name = "game_score_%s" % c
        page, text = render_font(name, 32, lighten(light, 0.4), base, 3, darken(dark, 0.3), outer=1,
                                 outer_color=(255, 255, 255))
        page.save("%s/%s.png" % (out_dir, name), optimize=True)
        with open("%s/%s.fnt" % (out_dir, name), "w") as f:
            f.write(text)
    shutil.copyfile(LATO + "Lato-Black.ttf", "%s/UTM_Akashi.ttf" % out_dir)
    shutil.copyfile(LATO + "Lato-Regular.ttf", "%s/Lato-Regular.ttf" % out_dir)
    shutil.copyfile(LATO + "Lato-Bold.ttf", "%s/Lato-Bold.ttf" % out_dir)
    families = {"Helvetica": "Lato-Regular.ttf", "Helvetica-Bold": "Lato-Bold.ttf",
                "UTM_Akashi": "UTM_Akashi.ttf"}
    with open("%s/fonts.plist" % out_dir, "wb") as f:
        plistlib.dump(families, f, sort_keys=True)
    ofl = open("/usr/share/doc/fonts-lato/copyright", encoding="utf-8").read()
    with open("%s/LICENSES.md" % out_dir, "w", encoding="utf-8") as f:
        f.write(LICENSES)
        f.write("```\n" + ofl.strip() + "\n```\n")
