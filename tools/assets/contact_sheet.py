"""Contact sheets of generated pictures for looking at them: frames laid out on a grid with names.
Usage: contact_sheet.py [resources dir] -> /tmp/contact_<atlas>.png (not part of the resources)."""
import os
import plistlib
import re
import sys

from PIL import Image, ImageDraw, ImageFont


def sheet(frames, out, cell=110, cols=12, bg=(60, 70, 110)):
    names = sorted(frames)
    rows = (len(names) + cols - 1) // cols
    img = Image.new("RGBA", (cols * cell, rows * (cell + 14)), bg + (255,))
    f = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 9)
    d = ImageDraw.Draw(img)
    for i, n in enumerate(names):
        x, y = (i % cols) * cell, (i // cols) * (cell + 14)
        im = frames[n]
        s = min(1.0, (cell - 6) / float(max(im.size)))
        if s < 1:
            im = im.resize((max(1, int(im.size[0] * s)), max(1, int(im.size[1] * s))), Image.LANCZOS)
        if (i // cols + i % cols) % 2:
            d.rectangle((x, y, x + cell - 1, y + cell - 1), fill=tuple(min(255, v + 12) for v in bg) + (255,))
        img.alpha_composite(im.convert("RGBA"), (x + (cell - im.size[0]) // 2, y + (cell - im.size[1]) // 2))
        d.text((x + 2, y + cell), n[:22], fill=(255, 255, 255), font=f)
    img.save(out)


def atlas_frames(res, base):
    root = plistlib.load(open(os.path.join(res, base + ".plist"), "rb"))
    page = Image.open(os.path.join(res, root["metadata"]["textureFileName"])).convert("RGBA")
    out = {}
    for name, fr in root["frames"].items():
        x, y, w, h = map(int, re.findall(r"-?\d+", fr["frame"]))
        out[name] = page.crop((x, y, x + w, y + h))
    return out


if __name__ == "__main__":
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    for base in ("lumora", "lumora2", "lumora_gui", "lumora_gui_play"):
        if os.path.exists(os.path.join(res, base + ".plist")):
            sheet(atlas_frames(res, base), "/tmp/contact_%s.png" % base)
            print("/tmp/contact_%s.png" % base)
