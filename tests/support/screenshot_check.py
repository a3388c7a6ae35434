"""Checks the process tests share on a screenshot the driver wrote: it has the screen's size and
is not one flat picture (a blank or failed render has only a few colours)."""
import sys

from PIL import Image


def check_screenshot(path, size=(640, 1136), min_colours=16):
    """Exits the test with a message when the PNG at `path` is not a real frame of `size`."""
    picture = Image.open(path)
    if picture.size != size:
        sys.exit(f"screenshot is {picture.size}, expected {size}")
    colours = picture.convert("RGB").getcolors(maxcolors=1 << 20)
    if colours is not None and len(colours) < min_colours:
        sys.exit(f"screenshot looks blank ({len(colours)} colours)")
