"""Which squares of a board a falling or sliding jewel can reach, by the game's gravity.

The game's rules, as the board's gravity applies them: new jewels are dealt at the top of a
column and fall straight down through holes; an occupant that cannot move (a stone or glue
blocker, a locked jewel) stops everything above it; a jewel slides diagonally down into the
square beside it only when that square is shut off from above by such an occupant. A square
nothing can reach stays empty once it is cleared. Fixed occupants are taken as staying where the
level puts them (the worst case); their own squares must be reachable once they are freed.
Stdlib only: the asset check imports this too.
"""

# Level-file codes of occupants and covers that never fall or slide.
FIXED_JEWEL_CODES = (5, 6, 7)      # two-hit stone, stone, glue
FIXED_COVER_CODES = (3, 4)         # one- and two-hit locks


def is_fixed(jewel_code, cover_code):
    return jewel_code in FIXED_JEWEL_CODES or cover_code in FIXED_COVER_CODES


def unreachable_squares(cells, fixed):
    """The squares of `cells` ((row, col), row 0 at the bottom) that no jewel can ever reach
    while the squares of `fixed` hold their occupants."""
    cells, fixed = set(cells), set(fixed) & set(cells)

    def nearest_above(r, c):
        above = [p for p in cells if p[1] == c and p[0] > r]
        return min(above) if above else None

    def fixed_above(r, c):
        return any(p[1] == c and p[0] > r for p in fixed)

    reached = set()
    changed = True
    while changed:
        changed = False
        for r, c in sorted(cells, reverse=True):
            if (r, c) in reached:
                continue
            up = nearest_above(r, c)
            sources = [p for p in ((r + 1, c - 1), (r + 1, c + 1)) if p in reached and p not in fixed]
            if not fixed_above(r, c) or (up in reached and up not in fixed) or sources:
                reached.add((r, c))
                changed = True
    return cells - reached
