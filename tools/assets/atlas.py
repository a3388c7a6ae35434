"""Packs named frames into one PNG page and writes the property-list atlas the engine reads.

Frames are placed on shelves, tallest first, with transparent padding around each one; edge pixels
are extruded into the padding so that filtered sampling never pulls in transparent texels.
No rotation and no trimming: every frame keeps its full rectangle and a zero offset.
"""
import plistlib

from PIL import Image

PAD = 2


def _extrude(page, img, x, y):
    w, h = img.size
    page.paste(img, (x, y))
    # One-pixel extrusion on every side (inside the padding), so bilinear edges stay clean.
    page.paste(img.crop((0, 0, w, 1)), (x, y - 1))
    page.paste(img.crop((0, h - 1, w, h)), (x, y + h))
    page.paste(img.crop((0, 0, 1, h)), (x - 1, y))
    page.paste(img.crop((w - 1, 0, w, h)), (x + w, y))


def pack(frames, width=2048, max_height=2048):
    """frames: dict name -> RGBA image. Returns (placements dict name->(x,y,w,h), height)."""
    order = sorted(frames, key=lambda n: (-frames[n].size[1], -frames[n].size[0], n))
    placements = {}
    x, y, shelf_h = PAD, PAD, 0
    for name in order:
        w, h = frames[name].size
        if x + w + PAD > width:
            x = PAD
            y += shelf_h + 2 * PAD
            shelf_h = 0
        placements[name] = (x, y, w, h)
        x += w + 2 * PAD
        shelf_h = max(shelf_h, h)
    height = y + shelf_h + PAD
    if height > max_height:
        raise ValueError("atlas overflow: %d px needed" % height)
    # Power-of-two page heights are friendlier to older GPUs.
    page_h = 1
    while page_h < height:
        page_h *= 2
    return placements, page_h


def write_atlas(frames, out_dir, base, width=2048):
    placements, page_h = pack(frames, width)
    # Shrink the page width when the frames need less.
    used_w = max(x + w for x, y, w, h in placements.values()) + PAD
    page_w = 1
    while page_w < used_w:
        page_w *= 2
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    for name in sorted(placements):
        x, y, w, h = placements[name]
        _extrude(page, frames[name].convert("RGBA"), x, y)
    png_name = base + ".png"
    page.save(f"{out_dir}/{png_name}", optimize=True)
    frame_dict = {}
    for name in sorted(placements):
        x, y, w, h = placements[name]
        frame_dict[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    root = {
        "frames": frame_dict,
        "metadata": {"format": 2, "textureFileName": png_name, "size": "{%d,%d}" % (page_w, page_h)},
    }
    with open(f"{out_dir}/{base}.plist", "wb") as f:
        plistlib.dump(root, f, sort_keys=True)
    return page_w, page_h, len(frame_dict)
