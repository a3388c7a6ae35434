"""Packs named frames into one PNG page and writes the property-list atlas the engine reads.

Frames are placed largest first, each at the lowest free spot (a maximal-rectangles packer, so
short frames fill the room beside tall ones), with transparent padding around each one; edge
pixels are extruded into the padding so that filtered sampling never pulls in transparent texels.
No rotation and no trimming: every frame keeps its full rectangle and a zero offset. Pages are
exactly as tall as their frames need: decoded pages are most of the game's texture memory.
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


def _split(free, used):
    """Free rectangles left once `used` is taken out of each one that it overlaps."""
    ux, uy, uw, uh = used
    out = []
    for fx, fy, fw, fh in free:
        if ux >= fx + fw or ux + uw <= fx or uy >= fy + fh or uy + uh <= fy:
            out.append((fx, fy, fw, fh))
            continue
        if ux > fx:
            out.append((fx, fy, ux - fx, fh))
        if ux + uw < fx + fw:
            out.append((ux + uw, fy, fx + fw - ux - uw, fh))
        if uy > fy:
            out.append((fx, fy, fw, uy - fy))
        if uy + uh < fy + fh:
            out.append((fx, uy + uh, fw, fy + fh - uy - uh))
    # Drop rectangles that lie inside another one.
    out = sorted(set(out))
    keep = []
    for i, (ax, ay, aw, ah) in enumerate(out):
        inside = False
        for j, (bx, by, bw, bh) in enumerate(out):
            if i != j and bx <= ax and by <= ay and ax + aw <= bx + bw and ay + ah <= by + bh and \
                    ((bx, by, bw, bh) != (ax, ay, aw, ah)):
                inside = True
                break
        if not inside:
            keep.append((ax, ay, aw, ah))
    return keep


def pack(frames, width=2048, max_height=2048):
    """frames: dict name -> RGBA image. Returns (placements dict name->(x,y,w,h), page height)."""
    order = sorted(frames, key=lambda n: (-frames[n].size[0] * frames[n].size[1], -frames[n].size[1], n))
    free = [(0, 0, width, max_height)]
    placements = {}
    height = 0
    for name in order:
        w, h = frames[name].size
        W, H = w + 2 * PAD, h + 2 * PAD
        best = None
        for fx, fy, fw, fh in free:
            if W <= fw and H <= fh:
                key = (fy + H, fx)
                if best is None or key < best[0]:
                    best = (key, fx, fy)
        if best is None:
            raise ValueError("atlas overflow: no room for %s" % name)
        _, fx, fy = best
        placements[name] = (fx + PAD, fy + PAD, w, h)
        height = max(height, fy + H)
        free = _split(free, (fx, fy, W, H))
    return placements, height


def write_atlas(frames, out_dir, base):
    # The narrower page wins when it holds the frames in less area.
    best = None
    for width in (1024, 2048):
        try:
            placements, page_h = pack(frames, width)
        except ValueError:
            continue
        page_w = max(x + w for x, y, w, h in placements.values()) + PAD
        if best is None or page_w * page_h < best[0] * best[1]:
            best = (page_w, page_h, placements)
    page_w, page_h, placements = best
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
