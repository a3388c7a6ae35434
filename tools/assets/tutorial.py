"""The five tutorial pages: small boards drawn with the real jewel pictures, a hand showing the
move, and two lines of advice each.

A page is shown 20 above the centre of the screen and the tutorial's buttons (60 tall) 125 below
it, so the page's bottom 40 rows lie behind the button row: pictures stay within the top 190
rows (the panel's inset ends there) and the advice fills rows 198 to 252."""
from PIL import Image, ImageDraw

import icons
from draw import SS, down, fill, mask_rrect, new, paste_center, text_image
from jewels import bomb_jewel, colors_jewel, jewel, thunder_jewel

W, H = 500, 290
CELL = 46


def board(img, grid, x0, y0, highlight=(), cell=CELL):
    rows, cols = len(grid), len(grid[0])
    bw, bh = cols * cell, rows * cell
    S = (img.size[0] * SS, img.size[1] * SS)
    ov = new(*S)
    fill(ov, mask_rrect(S, ((x0 - 6) * SS, (y0 - 6) * SS, (x0 + bw + 6) * SS, (y0 + bh + 6) * SS), 10 * SS), (255, 214, 110, 255))
    fill(ov, mask_rrect(S, ((x0 - 3) * SS, (y0 - 3) * SS, (x0 + bw + 3) * SS, (y0 + bh + 3) * SS), 8 * SS), (26, 30, 80, 255))
    img.alpha_composite(down(ov, *img.size))
    d = ImageDraw.Draw(img)
    for r in range(rows):
        for c in range(cols):
            if (r + c) % 2:
                d.rectangle((x0 + c * cell, y0 + r * cell, x0 + (c + 1) * cell - 1, y0 + (r + 1) * cell - 1), fill=(44, 54, 116, 255))
            if (r, c) in highlight:
                d.rounded_rectangle((x0 + c * cell + 1, y0 + r * cell + 1, x0 + (c + 1) * cell - 2, y0 + (r + 1) * cell - 2), radius=8,
                                    outline=(255, 240, 140, 255), width=3)
    for r in range(rows):
        for c in range(cols):
            p = grid[r][c]
            if p is None:
                continue
            pic = p.resize((cell - 4, cell - 4), Image.LANCZOS)
            paste_center(img, pic, x0 + c * cell + cell / 2, y0 + r * cell + cell / 2)


def arrow(img, p0, p1):
    d = ImageDraw.Draw(img)
    d.line([p0, p1], fill=(255, 255, 255, 255), width=6)
    import math
    a = math.atan2(p1[1] - p0[1], p1[0] - p0[0])
    L = 16
    d.polygon([p1, (p1[0] - L * math.cos(a - 0.5), p1[1] - L * math.sin(a - 0.5)),
               (p1[0] - L * math.cos(a + 0.5), p1[1] - L * math.sin(a + 0.5))], fill=(255, 255, 255, 255))


TEXT_BOTTOM = 252   # last row of the advice; the buttons' tops are 259 rows down


def page(lines, draw_fn):
    img = new(W, H)
    draw_fn(img)
    step = 28
    y = TEXT_BOTTOM - 13 - step * (len(lines) - 1)
    for ln in lines:
        t = text_image(ln, 23, fill=(255, 255, 255), stroke=3, stroke_fill=(50, 20, 90), shadow=1)
        paste_center(img, t, W / 2, y)
        y += step
    return img


def pages():
    R, G, B, Y, V, A = (jewel(c) for c in ("red", "green", "blue", "yellow", "violet", "aqua"))
    hand = icons.hand(44)

    def p1(img):
        grid = [[G, B, Y, V, A], [B, R, R, G, R], [Y, V, A, B, Y]]
        board(img, grid, 135, 20, highlight={(1, 3), (1, 4)})
        arrow(img, (135 + 4.5 * CELL, 20 + 1.5 * CELL + 32), (135 + 3.5 * CELL, 20 + 1.5 * CELL + 32))
        paste_center(img, hand, 135 + 4.5 * CELL + 10, 20 + 2.4 * CELL)

    def p2(img):
        grid = [[B, Y, V, A, G], [R, R, B, R, Y], [V, A, R, Y, B]]
        board(img, grid, 60, 20, highlight={(1, 2), (2, 2)})
        arrow(img, (60 + 2.5 * CELL, 20 + 2.5 * CELL), (60 + 2.5 * CELL, 20 + 1.6 * CELL))
        paste_center(img, thunder_jewel("red", False).resize((64, 64), Image.LANCZOS), 380, 60)
        paste_center(img, thunder_jewel("red", True).resize((64, 64), Image.LANCZOS), 440, 60)
        arrow(img, (310, 60), (345, 60))

    def p3(img):
        grid = [[G, Y, B, A, V], [B, V, G, Y, A], [G, G, Y, G, B], [A, B, G, V, Y]]
        board(img, grid, 70, 10, highlight={(2, 2), (2, 3)}, cell=42)
        paste_center(img, bomb_jewel("green").resize((70, 70), Image.LANCZOS), 410, 94)
        arrow(img, (330, 94), (365, 94))

    def p4(img):
        grid = [[A, B, V, Y, G], [Y, Y, B, Y, Y], [V, A, Y, G, B]]
        board(img, grid, 60, 20, highlight={(1, 2), (2, 2)})
        paste_center(img, colors_jewel().resize((70, 70), Image.LANCZOS), 410, 60)
        arrow(img, (330, 60), (365, 60))

    def p5(img):
        # No box of its own: the panel's inset already backs the picture.
        paste_center(img, icons.star(60), 110, 95)
        paste_center(img, icons.hand(54), 250, 95)
        paste_center(img, icons.stopwatch(54), 390, 95)
        for x, t in ((110, "Goal"), (250, "Moves"), (390, "Time")):
            paste_center(img, text_image(t, 20, fill=(255, 230, 150), stroke=2, stroke_fill=(40, 20, 80)), x, 145)

    return {
        "tutor1.png": page(["Swap two neighbouring jewels", "to line up three of a colour."], p1),
        "tutor2.png": page(["Line up four: a thunder jewel", "clears a whole row or column."], p2),
        "tutor3.png": page(["Match in an L or T shape", "to make a bomb."], p3),
        "tutor4.png": page(["Line up five for the colours jewel:", "swap it to clear one colour."], p4),
        "tutor5.png": page(["Reach the goal before the moves", "or the time run out. Good luck!"], p5),
    }
