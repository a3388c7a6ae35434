// A blow to one square, layer by layer (cover, then occupant, then background), the one road by
// which the rules clear a square (hitCell), the near hits of a cleared jewel, and the four
// special powers. The board changes at once; each event carries the delay at which the blow
// shows, so an effect travels visibly over a board whose state is already final.
#include <algorithm>

#include "Game.h"

namespace rules {
namespace {

constexpr int kEffectPoints = 50;
constexpr float kThunderStep = 0.08f;

} // namespace

void Game::hitSquare(Pos p, float delay, int points) {
    Square& s = *board_.at(p);
    const Square before = s;
    bool reachesBackground = true;
    auto shown = [&] {
        squareChanged(p);
        emit(EventKind::Hit, delay, p, points).before = before;
    };

    switch (s.fg) {
    case FG_ICE1:
        s.fg = FG_NONE;
        return shown();
    case FG_ICE2:
        s.fg = FG_ICE1;
        return shown();
    case FG_LOCK1:
    case FG_LOCK2:
        s.fg = s.fg == FG_LOCK2 ? FG_LOCK1 : FG_NONE;
        reachesBackground = false;
        if (isTreasureItem(s.jewel)) return shown();
        break;
    default:
        break;
    }
    // Past the ice: a clock's seconds go with its jewel (hitCell hands them on). A blow that the
    // ice stops keeps them.
    s.bonusTime = 0;

    switch (s.jewel) {
    case JEWEL_STONE_LVL1:
        s.jewel = JEWEL_STONE_LVL2;
        return shown();
    case JEWEL_STONE_LVL2:
    case JEWEL_GLUE:
        s.special = SPECIAL_NONE;
        s.jewel = JEWEL_EMPTY;
        return shown();
    case JEWEL_RING:
    case JEWEL_CROWN:
    case JEWEL_CUP:
        if (s.bg != BG_NONE) break; // the item stays; the blow goes to the stone under it
        s.jewel = JEWEL_EMPTY;
        return shown();
    case JEWEL_EMPTY:
        // Reached again in the same turn for its lock or background: no jewel left to break.
        if (!reachesBackground) return shown();
        break;
    default:
        s.special = SPECIAL_NONE;
        s.jewel = JEWEL_EMPTY;
        if (!reachesBackground) return shown();
        break;
    }

    switch (s.bg) {
    case BG_STONE2:
        s.bg = BG_STONE1;
        break;
    case BG_STONE1:
        s.bg = BG_NONE;
        break;
    default:
        break;
    }
    shown();
}

bool Game::isCountBG(const Square& s) const {
    return s.fg == FG_NONE && !isBlocker(s.jewel) && s.bg == BG_STONE1;
}

void Game::countStone(float delay) {
    after(delay, [this] {
        if (status_.goalKind != GoalKind::Stones) return;
        ++status_.stonesBroken;
        emit(EventKind::StoneBroken, 0, {}, status_.stonesBroken);
    });
}

void Game::giveTimeBack(Pos p, float delay) {
    after(delay, [this, p] {
        Square& s = *board_.at(p);
        if (status_.state != GameState::Playing) return;
        const int seconds = s.bonusTime;
        status_.timeLeft += seconds;
        s.bonusTime = 0;
        squareChanged(p);
        emit(EventKind::TimeAdded, 0, p, seconds);
    });
}

void Game::hitCell(Pos p, float delay, int points, bool near) {
    if (near) hitNear(p, delay);
    Square& s = *board_.at(p);
    switch (s.special) {
    case SPECIAL_BOMB:
        return hitBomb(p, delay);
    case SPECIAL_THUNDER_HORIZONTAL:
        return hitThunder(p, delay, true);
    case SPECIAL_THUNDER_VERTICAL:
        return hitThunder(p, delay, false);
    case SPECIAL_COLORS:
        return hitColors(p, delay);
    default:
        break;
    }
    const int bonusTime = s.bonusTime;
    const bool heldJewel = s.jewel != JEWEL_EMPTY;
    status_.score += points;
    if (isCountBG(s)) countStone(delay);
    if (s.jewel == JEWEL_GLUE) glueHitThisTurn_ = true;
    hitSquare(p, delay, points);
    if (bonusTime >= 1) {
        // The blow wipes a clock's seconds; keep them for the delayed hand-over. They come once,
        // when the clock's jewel is cleared: not when only its ice breaks.
        s.bonusTime = bonusTime;
        squareChanged(p);
        if (heldJewel && s.jewel == JEWEL_EMPTY) giveTimeBack(p, delay);
    }
}

void Game::hitNear(Pos p, float delay) {
    const Square& s = *board_.at(p);
    if (s.jewel == JEWEL_EMPTY || isBlocker(s.jewel) || s.iced()) return;
    // A neighbour that is a hole or off the grid takes nothing.
    auto hitIfInTheWay = [&](int row, int col) {
        if (static_cast<unsigned>(row) >= unsigned{kBoardRows} ||
            static_cast<unsigned>(col) >= unsigned{kBoardCols})
            return;
        const Square& ns = board_.slot(row, col);
        if (!ns.exists || !(isBlocker(ns.jewel) || ns.iced())) return;
        if (ns.jewel == JEWEL_GLUE) glueHitThisTurn_ = true;
        // The first of two hits on a stone or on thick ice scores nothing.
        const int points = (ns.jewel == JEWEL_STONE_LVL1 || ns.fg == FG_ICE2) ? 0 : kEffectPoints;
        status_.score += points;
        hitSquare({row, col}, delay, points);
    };
    hitIfInTheWay(p.row + 1, p.col); // above
    hitIfInTheWay(p.row - 1, p.col); // below
    hitIfInTheWay(p.row, p.col - 1); // left
    hitIfInTheWay(p.row, p.col + 1); // right
}

void Game::hitBomb(Pos p, float delay) {
    maxHitDelay_ = std::max(maxHitDelay_, delay);
    emit(EventKind::SpecialFired, delay, p, SPECIAL_BOMB);
    status_.score += kEffectPoints;
    if (isCountBG(*board_.at(p))) countStone(delay);
    hitSquare(p, delay, kEffectPoints);
    for (int row = p.row - 1; row <= p.row + 1; ++row) {
        for (int col = p.col - 1; col <= p.col + 1; ++col) {
            if (row == p.row && col == p.col) continue;
            const Square* n = board_.at(row, col);
            if (n && n->hittable()) hitCell({row, col}, delay, kEffectPoints, true);
        }
    }
}

void Game::hitThunder(Pos p, float delay, bool horizontal) {
    auto [first, last] = horizontal ? board_.columnSpan(p.row) : board_.rowSpan(p.col);
    const int at = horizontal ? p.col : p.row;
    const float reach = static_cast<float>(std::max(at - first, last - at)) * kThunderStep + delay;
    if (maxHitDelay_ < reach) maxHitDelay_ = reach;
    emit(EventKind::SpecialFired, delay, p,
         horizontal ? SPECIAL_THUNDER_HORIZONTAL : SPECIAL_THUNDER_VERTICAL);
    status_.score += kEffectPoints;
    if (isCountBG(*board_.at(p))) countStone(delay);
    hitSquare(p, delay, kEffectPoints);
    auto strike = [&](int i) {
        const Pos target = horizontal ? Pos{p.row, i} : Pos{i, p.col};
        const Square* t = board_.at(target);
        if (t && t->hittable())
            hitCell(target, delay + static_cast<float>(i > at ? i - at : at - i) * kThunderStep,
                    kEffectPoints, false);
    };
    for (int i = at - 1; i >= first; --i)
        strike(i);
    for (int i = at + 1; i <= last; ++i)
        strike(i);
}

void Game::hitColors(Pos p, float delay) {
    // Drawn from all six colours, so it may pick one the level never deals.
    const JEWEL_TYPE colour = colorList_[static_cast<size_t>(random_.next() % 6)];
    emit(EventKind::SpecialFired, delay, p, SPECIAL_COLORS);
    status_.score += kEffectPoints;
    if (isCountBG(*board_.at(p))) countStone(delay);
    hitNear(p, delay);
    hitSquare(p, delay, kEffectPoints);
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const Square* t = board_.at(row, col);
            if (t && t->jewel == colour && t->special != SPECIAL_COLORS)
                hitCell({row, col}, delay, kEffectPoints, true);
        }
    }
}

} // namespace rules
