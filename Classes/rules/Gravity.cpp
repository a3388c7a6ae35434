// Gravity and refill. A wave is decided in the data first: occupants fall straight through
// holes, slide diagonally past squares that can never be filled from above, and new jewels are
// dealt at the top, each occupant recording its path. Then every path plays at once (the Fall
// and Spawn events), items that reached the bottom are collected, and the board is searched
// for the next wave's runs once the longest path has ended.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "Game.h"

namespace rules {
namespace {

constexpr float kSpawnHeight = 1136;
constexpr float kSquareSize = 75;
constexpr float kSquareOriginY = 142.5f;
constexpr float kFallSecondsPerRow = 0.15f;
constexpr float kSlideSecondsPerStep = 0.21f;
constexpr float kSpawnSecondsPerSquare = 0.1f;
constexpr int kTreasurePoints = 100;
constexpr PathPoint kSpawnPoint{-1, -1};

float squareY(int row) {
    return static_cast<float>(row) * kSquareSize + kSquareOriginY;
}

// The seconds of a step down `rows` rows (0 to 10), straight or diagonally, worked out once and
// looked up for every step of every path (the same sums, so the same float to the last bit).
struct StepSeconds {
    std::array<float, kBoardRows + 1> fall{};
    std::array<float, kBoardRows + 1> slide{};
    StepSeconds() {
        for (int k = 0; k <= kBoardRows; ++k) {
            const float rows = std::fabs(std::trunc(static_cast<float>(k) * kSquareSize));
            fall[static_cast<size_t>(k)] = rows * kFallSecondsPerRow / kSquareSize;
            slide[static_cast<size_t>(k)] = rows * kSlideSecondsPerStep / kSquareSize;
        }
    }
};
const StepSeconds kStepSeconds;

// The seconds of one step between two squares: a row's fall or a diagonal slide.
float stepSeconds(PathPoint from, PathPoint to) {
    const auto rows = static_cast<size_t>(std::abs(to.row - from.row));
    return to.col == from.col ? kStepSeconds.fall[rows] : kStepSeconds.slide[rows];
}

// Adds the next square to the path. The seconds of a step from a square are added up as the
// steps are taken, in the order pathSeconds would add them, so to the same float.
void extend(Game::Track& path, PathPoint to) {
    if (path.empty() || path.back() == kSpawnPoint)
        path.push_back(to);
    else
        path.push_back(to, stepSeconds(path.back(), to));
}

// extend() for a piece falling straight down the column over the squares rows[from],
// rows[from - 1], ..., rows[to] (each a fall, down one row or more past holes), the sum kept
// in a register on the way.
void extendDown(Game::Track& path, int col, const std::array<int, kBoardRows>& rows, int from, int to) {
    PathPoint prev = path.back();
    float seconds = path.stepSeconds;
    int size = path.size;
    for (int k = from; k >= to && size < static_cast<int>(path.points.size()); --k) {
        const PathPoint next{rows[static_cast<size_t>(k)], col};
        seconds += kStepSeconds.fall[static_cast<size_t>(prev.row - next.row)];
        path.points[static_cast<size_t>(size++)] = Game::Track::pointOf(next);
        prev = next;
    }
    path.size = size;
    path.stepSeconds = seconds;
}

// The seconds a recorded path takes: a new jewel's drop from where it was dealt to the first
// square it filled, then a row's fall or a diagonal slide per step. A path that started on a
// square has them added up already.
float pathSeconds(const Game::Track& path, int startY) {
    if (path.size <= 1) return 0;
    if (!(path.front() == kSpawnPoint)) return path.stepSeconds;
    // A new jewel (the spot above the column comes first only): the drop, then its steps.
    const PathPoint first = path[1];
    const PathPoint last = path.back();
    float drop = static_cast<float>(startY) - squareY(last.row);
    if (first.row != last.row) drop -= static_cast<float>(first.row - last.row) * kSquareSize;
    float total = 0;
    total += drop * kSpawnSecondsPerSquare / kSquareSize;
    for (int i = 2; i < path.size; ++i)
        total += stepSeconds(path[i - 1], path[i]);
    return total;
}

// A drawn value modulo the level's number of colours (1 to 6, dealLevel sees to it). Each count
// is spelt out so that the compiler reduces by a multiply: a refill deals a jewel to every empty
// square of every wave, and a division of a 64-bit value is slow.
long drawColour(long drawn, int colours) {
    switch (colours) {
    case 1:
        return 0;
    case 2:
        return drawn % 2;
    case 3:
        return drawn % 3;
    case 4:
        return drawn % 4;
    case 5:
        return drawn % 5;
    case 6:
        return drawn % 6;
    default:
        return drawn % colours;
    }
}

} // namespace

void Game::moveWithPath(Pos a, Pos b) {
    Square& sa = board_.slot(a.row, a.col);
    Square& sb = board_.slot(b.row, b.col);
    exchangeOccupants(sa, sb);
    squareChanged(a);
    squareChanged(b);
    const size_t ia = squareIndex(a);
    const size_t ib = squareIndex(b);
    std::swap(trackIndex_[ia], trackIndex_[ib]);
    const bool aMoving = isMoving(ia);
    setMoving(ia, isMoving(ib));
    setMoving(ib, aMoving);
    // An empty path stands for the square the occupant started the wave on.
    auto arrive = [this](Pos from, Pos to) {
        Track& path = trackOf(to);
        if (path.empty()) path.push_back({from.row, from.col});
        extend(path, {to.row, to.col});
        setMoving(squareIndex(to), true);
    };
    if (!sa.empty()) arrive(b, a);
    if (!sb.empty()) arrive(a, b);
}

void Game::fixJewelBoard() {
    // Every occupant's path starts empty (the last wave's end cleared them), standing for the
    // square it is on; its first move writes that square down before the next.
    spawnHeights_.fill(kSpawnHeight);
    for (;;) {
        // The empty squares, one bit a column in each row: the fill visits only those, in the
        // same order as a scan of every square. Straight falls know where they left them.
        std::array<unsigned, kBoardRows> emptyInRow{};
        const bool fellStraight = shiftLoop(emptyInRow);
        std::vector<Pos>& newCells = refill_;
        newCells.clear();
        bool leftEmpty = false;
        // A square is open to the top when every square above it is empty and unlocked. The fill
        // below goes up from the bottom row, so no square it fills stands above one it has yet
        // to look at: the board before the fill decides them all. After straight falls every
        // empty square stands above every lock of its column, under empty squares only.
        std::array<unsigned, kBoardRows> openInRow{};
        for (int row = 0; row < kBoardRows && !fellStraight; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                const Square& s = board_.slot(row, col);
                emptyInRow[static_cast<size_t>(row)] |= static_cast<unsigned>(s.exists & s.empty()) << col;
            }
        if (fellStraight) openInRow = emptyInRow;
        for (int col = 0; col < kBoardCols && !fellStraight; ++col) {
            bool open = true;
            for (int row = kBoardRows - 1; row >= 0; --row) {
                const Square* s = board_.at(row, col);
                if (s == nullptr) continue;
                if (open) openInRow[static_cast<size_t>(row)] |= 1u << col;
                open = open && s->empty() && !s->locked();
            }
        }
        for (int row = 0; row < kBoardRows; ++row) {
            const unsigned empty = emptyInRow[static_cast<size_t>(row)];
            leftEmpty = leftEmpty || (empty & ~openInRow[static_cast<size_t>(row)]) != 0;
            for (unsigned bits = empty & openInRow[static_cast<size_t>(row)]; bits != 0; bits &= bits - 1) {
                const int col = std::countr_zero(bits);
                Square& s = board_.slot(row, col);
                s.jewel = colorList_[static_cast<size_t>(drawColour(random_.next(), colorCount_))];
                s.special = SPECIAL_NONE;
                masks_.filled({row, col});
                Track& t = trackOf({row, col});
                t.clear();
                t.push_back(kSpawnPoint);
                t.push_back({row, col});
                t.startY = static_cast<int>(spawnHeights_[static_cast<size_t>(col)]);
                setMoving(squareIndex({row, col}), true);
                spawnHeights_[static_cast<size_t>(col)] += kSquareSize;
                newCells.push_back({row, col});
            }
        }
        if (newCells.empty()) break;
        placeHazardsInRefill(newCells);
        // A refill that left no square empty leaves nothing to fall or to deal: whether a square
        // is open to the top depends only on the squares above it, which the refill does not empty.
        if (!leftEmpty) break;
    }
    onFillLoopCompleted();
}

bool Game::fallStraightWhenNothingSlides(std::array<unsigned, kBoardRows>& emptyInRow) {
    // A piece slides only into an empty square with nothing but empty squares between it and a
    // lock or a blocker above. While every empty square stands above every lock and blocker of
    // its column there is none, and straight falls keep it so (they move empty squares up only):
    // each column then settles on its own, its pieces from the bottom up falling as far as they
    // go, one square at a time, exactly as the passes below would move them.
    std::array<int, kBoardCols> lowestEmpty;
    SquareMasks scratch;
    const SquareMasks& masks = this->masks(scratch);
    for (int col = 0; col < kBoardCols; ++col) {
        const unsigned empty = masks.emptyInColumn(col); // one bit a row
        const unsigned stops = masks.stopsInColumn(col); // locks and blockers
        // (An empty locked square counts: a piece may fall into it.)
        const int lowest = empty == 0 ? kBoardRows : std::countr_zero(empty);
        if (lowest <= static_cast<int>(std::bit_width(stops)) - 1) return false;
        lowestEmpty[static_cast<size_t>(col)] = lowest;
    }
    for (int col = 0; col < kBoardCols; ++col)
        if (lowestEmpty[static_cast<size_t>(col)] < kBoardRows)
            settleColumn(col, lowestEmpty[static_cast<size_t>(col)], emptyInRow);
    return true;
}

void Game::settleColumn(int col, int lowestEmpty, std::array<unsigned, kBoardRows>& emptyInRow) {
    // Falling one square at a time, each piece passes the empty squares below it, and each of
    // those (with what it still holds, its path number and its moving mark) moves up one as the
    // exchange leaves it. So the pieces end at the bottom in their order and the empty squares
    // above them in theirs; each piece's path lists every square it passed.
    std::array<int, kBoardRows> rows{}; // the squares from the lowest empty one up, bottom first
    int count = 0;
    for (int row = lowestEmpty; row < kBoardRows; ++row)
        if (board_.slot(row, col).exists) rows[static_cast<size_t>(count++)] = row;
    struct Left { // an empty square's occupant fields, path number and moving mark
        Occupant occupant;
        uint8_t track;
        bool moving;
    };
    std::array<Left, kBoardRows> empties; // filled before it is read
    int emptyCount = 0;
    int settled = 0; // rows[0 .. settled) hold pieces that have come to rest
    for (int i = 0; i < count; ++i) {
        const int row = rows[static_cast<size_t>(i)];
        const size_t square = squareIndex({row, col});
        const Square& s = board_.slot(row, col);
        if (s.empty()) {
            Left& left = empties[static_cast<size_t>(emptyCount++)];
            left.occupant = occupantOf(s);
            left.track = trackIndex_[square];
            left.moving = isMoving(square);
            continue;
        }
        if (i > settled) {
            const int to = rows[static_cast<size_t>(settled)];
            const size_t target = squareIndex({to, col});
            placeOccupant(board_.slot(to, col), occupantOf(s));
            trackIndex_[target] = trackIndex_[square];
            Track& path = tracks_[trackIndex_[target]];
            if (path.empty()) path.push_back({row, col});
            extendDown(path, col, rows, i - 1, settled);
            setMoving(target, true);
        }
        ++settled;
    }
    unsigned leftEmpty = 0; // the column's empty squares now, a bit a row
    for (int k = 0; k < emptyCount; ++k) {
        const int row = rows[static_cast<size_t>(settled + k)];
        const size_t square = squareIndex({row, col});
        const Left& left = empties[static_cast<size_t>(k)];
        placeOccupant(board_.slot(row, col), left.occupant);
        trackIndex_[square] = left.track;
        setMoving(square, left.moving);
        emptyInRow[static_cast<size_t>(row)] |= 1u << col;
        leftEmpty |= 1u << row;
    }
    masks_.settled(col, lowestEmpty, leftEmpty);
}

bool Game::shiftLoop(std::array<unsigned, kBoardRows>& emptyInRow) {
    if (fallStraightWhenNothingSlides(emptyInRow)) return true;
    bool moved = true;
    while (moved) {
        moved = false;
        // An occupant only ever moves down into an empty square, so empty squares only move up:
        // nothing at or below the lowest empty row when a pass begins can move in that pass.
        int lowestEmpty = kBoardRows;
        for (int row = 0; row < kBoardRows && lowestEmpty == kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (const Square& s = board_.slot(row, col); s.exists && s.empty()) lowestEmpty = row;
        for (int row = lowestEmpty + 1; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                const Square& s = board_.slot(row, col);
                if (s.exists && s.canShift() && !settledOnItsNeighbours({row, col}) && shiftFrom({row, col}))
                    moved = true;
            }
        }
    }
    return false;
}

bool Game::settledOnItsNeighbours(Pos p) const {
    // shiftFrom's first look, without its searches: the square right below is filled and each
    // square diagonally below is a hole or filled, so the occupant can neither fall nor slide.
    if (p.row == 0) return false;
    const Square& below = board_.slot(p.row - 1, p.col);
    if (!below.exists || below.empty()) return false;
    for (int col : {p.col - 1, p.col + 1}) {
        if (col < 0 || col >= kBoardCols) continue;
        const Square& diagonal = board_.slot(p.row - 1, col);
        if (diagonal.exists && diagonal.empty()) return false;
    }
    return true;
}

bool Game::shiftFrom(Pos start) {
    bool movedAtAll = false;
    Pos c = start;
    // The occupant only ever stands on a square (it falls or slides onto squares only).
    while (board_.slot(c.row, c.col).canShift()) {
        // Straight down, through any holes, to the next square.
        int below = c.row - 1;
        while (below >= 0 && !board_.slot(below, c.col).exists)
            --below;
        if (below >= 0 && board_.slot(below, c.col).empty()) {
            moveWithPath(c, {below, c.col});
            c = {below, c.col};
            movedAtAll = true;
            continue;
        }
        // Diagonally, only into a square that nothing can ever reach from above: the first
        // filled square above it (from the occupant's row up) cannot move.
        std::optional<Pos> target;
        for (int side : {-1, 1}) {
            const int col = c.col + side;
            if (c.row - 1 < 0 || col < 0 || col >= kBoardCols) continue;
            const Square& diagonal = board_.slot(c.row - 1, col);
            if (!diagonal.exists || !diagonal.empty()) continue;
            const Square* blocker = nullptr;
            for (int row = c.row; row < kBoardRows && blocker == nullptr; ++row)
                if (const Square& s = board_.slot(row, col); s.exists && !s.empty()) blocker = &s;
            if (blocker != nullptr && !blocker->canShift()) {
                target = Pos{c.row - 1, col};
                break;
            }
        }
        if (!target) break;
        moveWithPath(c, *target);
        c = *target;
        movedAtAll = true;
    }
    return movedAtAll;
}

void Game::onFillLoopCompleted() {
    float longest = 0;
    std::array<int, kBoardCols> lowest{};
    SquareMasks scratch;
    const SquareMasks& masks = this->masks(scratch);
    for (int col = 0; col < kBoardCols; ++col)
        lowest[static_cast<size_t>(col)] = masks.bottomRow(col);
    std::array<float, kBoardCols>
        landedAtBottom{}; // the seconds of the fall ending on each column's lowest square
    // Row by row, as the squares' indices go; an occupant that stayed where it was has no path,
    // takes no time and makes no event.
    const bool recordsPaths = keeps(EventKind::Fall) || keeps(EventKind::Spawn);
    for (size_t word = 0; word < moving_.size(); ++word) {
        for (uint64_t bits = moving_[word]; bits != 0; bits &= bits - 1) {
            const size_t square = word * 64 + static_cast<size_t>(std::countr_zero(bits));
            const int row = static_cast<int>(square) / kBoardCols;
            const int col = static_cast<int>(square) % kBoardCols;
            const Square* s = board_.at(row, col);
            if (s == nullptr || s->empty()) continue;
            Track& t = trackOf({row, col});
            if (t.empty()) continue;
            const float seconds = pathSeconds(t, t.startY);
            if (row == lowest[static_cast<size_t>(col)]) landedAtBottom[static_cast<size_t>(col)] = seconds;
            longest = std::max(longest, seconds);
            const bool spawned = recordsPaths && t.size > 1 && t.front() == kSpawnPoint;
            const EventKind kind = spawned ? EventKind::Spawn : EventKind::Fall;
            if (recordsPaths && t.size > 1 && keeps(kind)) {
                Event& e = emit(kind, 0, {row, col});
                e.seconds = seconds;
                t.copyTo(e.path);
                if (spawned) e.startHeight = static_cast<float>(t.startY);
            }
            t.clear();
            setMoving(square, false);
        }
    }
    bool collected = false;
    for (int col = 0; col < kBoardCols; ++col) {
        const int bottom = lowest[static_cast<size_t>(col)];
        if (bottom < 0) continue;
        if (!isTreasureItem(board_.at(bottom, col)->jewel)) continue;
        if (collectTreasureItem({bottom, col}, landedAtBottom[static_cast<size_t>(col)] + 0.02f))
            collected = true;
    }
    if (collected)
        after(longest + 0.08f, [this] { fixJewelBoard(); });
    else
        after(longest + 0.03f, [this] { onReadyForMatchedBoard(); });
}

bool Game::collectTreasureItem(Pos p, float delay) {
    Square& s = *board_.at(p);
    // An item leaves only from an uncovered square with no background stone; anywhere else the
    // blow would stop at the cover or the stone and leave it there, to be counted again later.
    if (s.bg != BG_NONE || s.fg != FG_NONE) return false;
    const JEWEL_TYPE item = s.jewel;
    int& collected = item == JEWEL_CROWN ? status_.crownsCollected
                     : item == JEWEL_CUP ? status_.cupsCollected
                                         : status_.ringsCollected;
    ++collected;
    status_.score += kTreasurePoints;
    emit(EventKind::Collected, delay, p, item);
    hitSquare(p, delay, kTreasurePoints);
    return true;
}

} // namespace rules
