"""A rough greedy player used to calibrate the star thresholds: it plays plain boards of a
level's shape (runs, the four specials, cascades, the game's points per cell) and reports the
average points per move. Not a copy of the game's rules: close enough for thresholds."""
import random


def simulate(cells, colors, moves, seed, casual=False):
    rng = random.Random(seed)
    cells = sorted(cells)
    cellset = set(cells)
    board = {}
    for p in cells:
        while True:
            c = rng.randrange(colors)
            r, k = p
            if (board.get((r, k - 1), (None,))[0] == c and board.get((r, k - 2), (None,))[0] == c) or \
               (board.get((r - 1, k), (None,))[0] == c and board.get((r - 2, k), (None,))[0] == c):
                continue
            board[p] = (c, 0)
            break
    score = 0

    def runs(b):
        found = []
        for p in cells:
            c = b[p][0]
            if c is None or c < 0:
                continue
            for d in ((0, 1), (1, 0)):
                prev = (p[0] - d[0], p[1] - d[1])
                if prev in b and b[prev][0] == c:
                    continue
                run = [p]
                q = (p[0] + d[0], p[1] + d[1])
                while q in b and b[q][0] == c:
                    run.append(q)
                    q = (q[0] + d[0], q[1] + d[1])
                if len(run) >= 3:
                    found.append(run)
        return found

    def resolve(b, swap_cell):
        pts = 0
        first = True
        while True:
            rs = runs(b)
            if not rs:
                return pts
            hit = {}
            newspecial = {}
            count = {}
            for run in rs:
                for p in run:
                    count[p] = count.get(p, 0) + 1
            for run in rs:
                per = 10 if len(run) == 3 else 20 if len(run) == 4 else 40
                cross = [p for p in run if count[p] > 1]
                if cross:
                    per = 30
                for p in run:
                    hit[p] = max(hit.get(p, 0), per)
                origin = swap_cell if (first and swap_cell in run) else run[len(run) // 2]
                if cross:
                    newspecial[cross[0]] = (b[cross[0]][0], 1)
                elif len(run) == 4:
                    newspecial[origin] = (b[origin][0], 2)
                elif len(run) >= 5:
                    newspecial[origin] = (-1, 4)
            # Fire specials caught in the clear.
            queue = [p for p in hit if b[p][1] in (1, 2, 3)]
            fired = set()
            while queue:
                p = queue.pop()
                if p in fired:
                    continue
                fired.add(p)
                kind = b[p][1]
                if kind == 1:
                    area = [(p[0] + i, p[1] + j) for i in (-1, 0, 1) for j in (-1, 0, 1)]
                else:
                    area = [q for q in cells if q[0] == p[0]] if rng.random() < 0.5 else [q for q in cells if q[1] == p[1]]
                for q in area:
                    if q in b and q not in hit:
                        hit[q] = 50
                        if b[q][1] in (1, 2, 3):
                            queue.append(q)
            pts += sum(hit.values())
            for p in hit:
                b[p] = (None, 0)
            for p, v in newspecial.items():
                b[p] = v
            # Gravity per column and refill.
            for col in range(8):
                colcells = [p for p in cells if p[1] == col]
                stack = [b[p] for p in colcells if b[p][0] is not None]
                while len(stack) < len(colcells):
                    stack.append((rng.randrange(colors), 0))
                for p, v in zip(colcells, stack):
                    b[p] = v
            first = False

    def neighbours(p):
        for d in ((0, 1), (1, 0)):
            q = (p[0] + d[0], p[1] + d[1])
            if q in cellset:
                yield q

    for m in range(moves):
        best, best_val = None, -1
        for p in cells:
            for q in neighbours(p):
                b = dict(board)
                b[p], b[q] = b[q], b[p]
                if b[p][1] == 4 or b[q][1] == 4:
                    other = b[q] if b[p][1] == 4 else b[p]
                    val = 50 * sum(1 for v in b.values() if v[0] == other[0]) + 100
                else:
                    rs = runs(b)
                    if not rs:
                        continue
                    val = sum(len(r) ** 2 for r in rs) + rng.random()
                if casual:
                    # A casual player takes any move that works, a little drawn to bigger ones.
                    val = rng.random() + 0.05 * val
                if val > best_val:
                    best, best_val = (p, q), val
        if best is None:
            break
        p, q = best
        board[p], board[q] = board[q], board[p]
        if board[p][1] == 4 or board[q][1] == 4:
            sp, other = (p, q) if board[p][1] == 4 else (q, p)
            col = board[other][0]
            targets = [x for x in cells if board[x][0] == col] + [sp]
            score += 50 * len(targets)
            for x in targets:
                board[x] = (rng.randrange(colors), 0)
            score += resolve(board, None)
        else:
            score += resolve(board, q)
    return score / float(max(1, moves))


def points_per_move(cells, colors, moves=20, runs=3, casual=False):
    return sum(simulate(cells, colors, moves, s, casual) for s in range(runs)) / runs


if __name__ == "__main__":
    import levels
    for shape in ("r66", "r77", "r88", "full", "diamond"):
        cs = levels.shape_cells(shape)
        print(shape, len(cs), [round(points_per_move(cs, c, runs=4)) for c in (4, 5, 6)],
              [round(points_per_move(cs, c, runs=4, casual=True)) for c in (4, 5, 6)])
