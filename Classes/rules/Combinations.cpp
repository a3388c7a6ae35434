// Two swapped specials fire one combined effect instead of ordinary matching. Each combination
// scores and strikes the swapped pair directly (so their own powers do not go off), then sweeps
// the board through hitCell with delays that carry the effect outwards.
#include <algorithm>

#include "Game.h"

namespace rules {
namespace {

constexpr int kComboPoints = 50;
constexpr float kLineStep = 0.08f;

bool isPlain(JEWEL_SPECIAL_TYPE special) {
    return special == SPECIAL_NONE || special == SPECIAL_ICE_BOMB;
}

struct Combiner {
    Game& g;
    /// The squares a colours jewel's beams strike (the colours and plain jewel combination).
    std::vector<PathPoint> beams;

    Square& at(Pos p) { return *g.board_.at(p); }

    // The swapped square is scored and struck directly, never through hitCell.
    void hitSwapped(Pos p, bool near) {
        Square& s = at(p);
        const int bonusTime = s.bonusTime;
        g.status_.score += kComboPoints;
        if (g.isCountBG(s) && g.status_.goalKind == GoalKind::Stones) {
            ++g.status_.stonesBroken;
            g.emit(EventKind::StoneBroken, 0, {}, g.status_.stonesBroken);
        }
        if (near) g.hitNear(p, 0);
        g.hitSquare(p, 0, kComboPoints);
        // A clock used in a combination still gives its time back, as any cleared clock does.
        if (bonusTime >= 1) {
            s.bonusTime = bonusTime;
            g.squareChanged(p);
            g.giveTimeBack(p, 0);
        }
    }

    // One square of a thunder line, `distance` squares from the swapped pair.
    void hitLine(int row, int col, int distance) {
        const Square* s = g.board_.at(row, col);
        if (s && s->hittable())
            g.hitCell({row, col}, static_cast<float>(distance) * kLineStep, kComboPoints, false);
    }

    void raiseDelay(int squares) {
        g.maxHitDelay_ = std::max(g.maxHitDelay_, kLineStep * static_cast<float>(squares));
    }

    void doubleThunder(Pos a, Pos b) {
        const int r = b.row;
        const int c = b.col;
        auto [c0, c1] = g.board_.columnSpan(r);
        auto [r0, r1] = g.board_.rowSpan(c);
        raiseDelay(std::max({r - r0, r1 - r, c - c0, c1 - c}));
        hitSwapped(a, false);
        hitSwapped(b, false);
        for (int col = c - 1; col >= c0; --col)
            hitLine(r, col, c - col);
        for (int col = c + 1; col <= c1; ++col)
            hitLine(r, col, col - c);
        for (int row = r - 1; row >= r0; --row)
            hitLine(row, c, r - row);
        for (int row = r + 1; row <= r1; ++row)
            hitLine(row, c, row - r);
    }

    void thunderBomb(Pos a, Pos b) {
        if (a.row == b.row) {
            // Side by side: the row and the row below it, and both columns.
            const int R = b.row;
            const int cMin = std::min(a.col, b.col);
            const int cMax = cMin + 1;
            auto [c0, c1] = g.board_.columnSpan(R);
            auto [r0, r1] = g.board_.rowSpan(b.col);
            raiseDelay(std::max({R - r0, r1 - R, cMin - c0, c1 - cMax}));
            hitSwapped(a, false);
            hitSwapped(b, false);
            for (int col = cMin - 1; col >= c0; --col) {
                hitLine(R, col, cMin - col);
                if (R > 0) hitLine(R - 1, col, cMin - col);
            }
            for (int col = cMax + 1; col <= c1; ++col) {
                hitLine(R, col, col - cMax);
                if (R > 0) hitLine(R - 1, col, col - cMax);
            }
            for (int row = R - 1; row >= r0; --row) {
                hitLine(row, a.col, R - row);
                hitLine(row, b.col, R - row);
            }
            for (int row = R + 1; row <= r1; ++row) {
                hitLine(row, a.col, row - R);
                hitLine(row, b.col, row - R);
            }
            return;
        }
        // One above the other: the column and the column to its left, and both rows.
        const int C = b.col;
        const int rMin = std::min(a.row, b.row);
        const int rMax = rMin + 1;
        auto [c0, c1] = g.board_.columnSpan(b.row);
        auto [r0, r1] = g.board_.rowSpan(C);
        raiseDelay(std::max({r1 - rMax, rMin - r0, c1 - C, C - c0}));
        hitSwapped(a, false);
        hitSwapped(b, false);
        for (int col = C - 1; col >= c0; --col) {
            hitLine(a.row, col, C - col);
            hitLine(b.row, col, C - col);
        }
        for (int col = C + 1; col <= c1; ++col) {
            hitLine(a.row, col, col - C);
            hitLine(b.row, col, col - C);
        }
        for (int row = rMin - 1; row >= r0; --row) {
            hitLine(row, C, rMin - row);
            if (C > 0) hitLine(row, C - 1, rMin - row);
        }
        for (int row = rMax + 1; row <= r1; ++row) {
            hitLine(row, C, row - rMax);
            if (C > 0) hitLine(row, C - 1, row - rMax);
        }
    }

    void doubleBomb(Pos a, Pos b) {
        hitSwapped(a, false);
        hitSwapped(b, false);
        // Five rows by six columns side by side, six rows by five columns one above the other.
        const bool sideBySide = a.row == b.row;
        const int rowFirst = sideBySide ? a.row - 2 : std::min(a.row, b.row) - 2;
        const int rowLast = sideBySide ? a.row + 2 : std::min(a.row, b.row) + 3;
        const int colFirst = sideBySide ? std::min(a.col, b.col) - 2 : a.col - 2;
        const int colLast = sideBySide ? std::min(a.col, b.col) + 3 : a.col + 2;
        for (int row = rowFirst; row <= rowLast; ++row) {
            for (int col = colFirst; col <= colLast; ++col) {
                const Pos p{row, col};
                const Square* s = g.board_.at(p);
                if (p == a || p == b || !s || !s->hittable()) continue;
                g.hitCell(p, 0, kComboPoints, true);
            }
        }
    }

    void doubleColors(Pos a, Pos b) {
        hitSwapped(a, true);
        hitSwapped(b, true);
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (const Square* s = g.board_.at(row, col); s && s->hittable())
                    g.hitCell({row, col}, 0, kComboPoints, true);
    }

    // The partner, then every jewel of its colour that carries `power` already or is plain (given
    // `power` now: a bomb, or a thunder of a random direction); other specials stay out.
    std::vector<Pos> recruit(Pos partner, JEWEL_SPECIAL_TYPE power) {
        std::vector<Pos> listed{partner};
        const JEWEL_TYPE colour = at(partner).jewel;
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                Square* s = g.board_.at(row, col);
                if (s == nullptr || s->jewel != colour || !isColorJewel(s->jewel)) continue;
                const bool alreadyPowered =
                    power == SPECIAL_BOMB ? s->special == SPECIAL_BOMB : isThunder(s->special);
                if (alreadyPowered) {
                    listed.push_back({row, col}); // the partner itself comes round a second time here
                    continue;
                }
                if (!isPlain(s->special)) continue;
                if (power == SPECIAL_BOMB)
                    s->special = SPECIAL_BOMB;
                else
                    s->special =
                        g.random_.next() % 2 == 1 ? SPECIAL_THUNDER_VERTICAL : SPECIAL_THUNDER_HORIZONTAL;
                g.squareChanged({row, col});
                g.emit(EventKind::PieceChanged, 0, {row, col});
                listed.push_back({row, col});
            }
        }
        return listed;
    }

    void thunderColors(Pos colours, Pos thunder) {
        const std::vector<Pos> thunders = recruit(thunder, SPECIAL_THUNDER_HORIZONTAL);
        hitSwapped(colours, false);
        // One thunder every 0.2 s; those a previous line already cleared give up their turn.
        float delay = 0;
        for (Pos p : thunders) {
            if (at(p).jewel == JEWEL_EMPTY) continue;
            g.hitCell(p, delay, kComboPoints, true);
            delay += 0.2f;
        }
    }

    void bombColors(Pos colours, Pos bomb) {
        const std::vector<Pos> bombs = recruit(bomb, SPECIAL_BOMB);
        hitSwapped(colours, false);
        for (Pos p : bombs)
            if (at(p).jewel != JEWEL_EMPTY) g.hitCell(p, 0.5f, kComboPoints, true);
    }

    void jewelColors(Pos colours, Pos partner) {
        const JEWEL_TYPE target = at(partner).jewel;
        hitSwapped(partner, true);
        hitSwapped(colours, true);
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                const Square* s = g.board_.at(row, col);
                if (s == nullptr || s->jewel != target || !isColorJewel(target) ||
                    s->special == SPECIAL_COLORS)
                    continue;
                g.hitCell({row, col}, 0.3f, kComboPoints, true);
                beams.push_back({row, col});
            }
        }
        g.maxHitDelay_ += 0.4f;
    }
};

} // namespace

bool Game::fireCombination(Pos first, Pos second) {
    const Combination kind = combinationOf(*board_.at(first), *board_.at(second));
    if (kind == Combination::None) return false;
    const size_t announced = events_.size();
    emit(EventKind::Combination, 0, first, static_cast<int>(kind)).other = second;
    Combiner c{*this, {}};
    const bool firstIsColours = board_.at(first)->special == SPECIAL_COLORS;
    const Pos colours = firstIsColours ? first : second;
    const Pos partner = firstIsColours ? second : first;
    switch (kind) {
    case Combination::DoubleColors:
        c.doubleColors(first, second);
        break;
    case Combination::ColorsJewel:
        c.jewelColors(colours, partner);
        break;
    case Combination::ColorsBomb:
        c.bombColors(colours, partner);
        break;
    case Combination::ColorsThunder:
        c.thunderColors(colours, partner);
        break;
    case Combination::DoubleBomb:
        c.doubleBomb(first, second);
        break;
    case Combination::ThunderBomb:
        c.thunderBomb(first, second);
        break;
    case Combination::DoubleThunder:
        c.doubleThunder(first, second);
        break;
    case Combination::None:
        break;
    }
    if (keeps(EventKind::Combination)) events_[announced].path = std::move(c.beams);
    return true;
}

} // namespace rules
