// The board's hazards and collectables: ice bombs counting down and freezing their square and
// its neighbours, glue spreading at the end of a turn, and the treasure items, clocks and ice
// bombs that refills place by their schedules.
#include <algorithm>

#include "Game.h"

namespace rules {
namespace {

constexpr int kIceBombStart = 5;
constexpr int kClockSeconds = 5;

void addOnce(std::vector<Pos>& list, Pos p) {
    if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

bool contains(const std::vector<Pos>& list, Pos p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

Pos takeRandom(std::vector<Pos>& cells, RandomSource& random) {
    const auto index = static_cast<size_t>(random.next()) % cells.size();
    const Pos p = cells[index];
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(index));
    return p;
}

} // namespace

void Game::explodeIceBombs() {
    std::vector<Pos> toFreeze;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Square* bomb = board_.at(row, col);
            if (bomb == nullptr || bomb->special != SPECIAL_ICE_BOMB) continue;
            --bomb->iceBombCounter;
            squareChanged({row, col});
            emit(EventKind::IceBombCounted, 0, {row, col}, bomb->iceBombCounter);
            if (bomb->iceBombCounter != 0) continue;
            addOnce(toFreeze, {row, col});
            // Below first, then the bomb's own row, then above; covered squares and glue are spared.
            static constexpr int kAround[8][2] = {{-1, 0}, {-1, -1}, {-1, 1}, {0, -1},
                                                  {0, 1},  {1, 0},   {1, -1}, {1, 1}};
            for (const auto& offset : kAround) {
                const Pos n{row + offset[0], col + offset[1]};
                const Square* s = board_.at(n);
                if (s != nullptr && s->fg == FG_NONE && s->jewel != JEWEL_GLUE) addOnce(toFreeze, n);
            }
        }
    }
    for (Pos p : toFreeze) {
        Square& s = *board_.at(p);
        if (s.special == SPECIAL_ICE_BOMB && s.iceBombCounter == 0) s.special = SPECIAL_NONE;
        // A frozen ice bomb that has not gone off starts its count again.
        if (s.special == SPECIAL_ICE_BOMB) s.iceBombCounter = kIceBombStart;
        if (s.fg == FG_NONE) s.fg = FG_ICE1;
        squareChanged(p);
        emit(EventKind::Frozen, 0, p);
    }
}

void Game::spreadGlue() {
    std::vector<Pos> plain;
    std::vector<Pos> special;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const Square* glue = board_.at(row, col);
            if (glue == nullptr || glue->jewel != JEWEL_GLUE) continue;
            for (Pos n : {Pos{row - 1, col}, Pos{row, col - 1}, Pos{row, col + 1}, Pos{row + 1, col}}) {
                const Square* s = board_.at(n);
                if (s == nullptr || contains(plain, n) || contains(special, n) || !s->canTakeGlue()) continue;
                (s->special != SPECIAL_NONE ? special : plain).push_back(n);
            }
        }
    }
    // Specials are spared while a plain jewel can take the glue; the first found is taken.
    const std::vector<Pos>& from = !plain.empty() ? plain : special;
    if (from.empty()) return;
    Square& s = *board_.at(from.front());
    s.jewel = JEWEL_GLUE;
    s.special = SPECIAL_NONE;
    s.iceBombCounter = 0;
    s.bonusTime = 0; // glue gives no time back
    s.fg = FG_NONE;
    squareChanged(from.front());
    emit(EventKind::GlueSpread, 0, from.front());
}

void Game::restartItemPacing() {
    if (status_.limitedByMoves) {
        movesSinceItem_ = 0;
        itemIntervalMoves_ = 7 + static_cast<int>(random_.next() % 5);
    } else {
        itemIntervalSeconds_ = static_cast<float>(20 + random_.next() % 15);
        itemTimer_ = 0;
    }
}

void Game::startHazardPacing() {
    if (status_.limitedByMoves && iceBombsLeft_ > 0) {
        iceBombInterval_ = (status_.movesLeft - 10) / iceBombsLeft_ + 5;
        movesSinceIceBomb_ = 0;
    }
    if (!status_.limitedByMoves) {
        clockInterval_ = static_cast<float>(status_.timeLeft / 2);
        clockTimer_ = 0;
    }
    if (status_.goalKind == GoalKind::Treasure) restartItemPacing();
}

void Game::placeHazardsInRefill(std::vector<Pos>& newCells) {
    GameStatus& st = status_;
    const int required[3] = {st.ringsRequired, st.crownsRequired, st.cupsRequired};
    const int collected[3] = {st.ringsCollected, st.crownsCollected, st.cupsCollected};
    // The treasure kind to place, starting at a random kind and going ring, crown, cup; a kind
    // qualifies while more are due than are collected and on the board.
    auto chooseItemKind = [&](const int onBoard[3]) {
        const int first = static_cast<int>(random_.next() % 3);
        for (int step = 0; step < 3; ++step) {
            const int kind = (first + step) % 3;
            if (required[kind] - collected[kind] - onBoard[kind] > 0)
                return static_cast<JEWEL_TYPE>(JEWEL_RING + kind);
        }
        return JEWEL_EMPTY;
    };
    auto becomeItem = [&](JEWEL_TYPE item) {
        const Pos p = takeRandom(newCells, random_);
        board_.at(p)->jewel = item;
        board_.at(p)->special = SPECIAL_NONE;
        squareChanged(p);
        emit(EventKind::PieceChanged, 0, p);
    };

    // Treasure items: at once when none is on the board, after the pacing while one is, never
    // while two are, and never more than are still due.
    const bool itemsDue =
        required[0] > collected[0] || required[1] > collected[1] || required[2] > collected[2];
    if (st.goalKind == GoalKind::Treasure && itemsDue && !newCells.empty()) {
        int onBoard[3] = {0, 0, 0};
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (const Square* s = board_.at(row, col); s && isTreasureItem(s->jewel))
                    ++onBoard[s->jewel - JEWEL_RING];
        const int total = onBoard[0] + onBoard[1] + onBoard[2];
        if (total == 0) {
            const int none[3] = {0, 0, 0};
            becomeItem(chooseItemKind(none));
            restartItemPacing();
        } else if (total == 1) {
            const bool paced = st.limitedByMoves ? movesSinceItem_ >= itemIntervalMoves_
                                                 : itemTimer_ >= itemIntervalSeconds_;
            if (paced) {
                restartItemPacing();
                const JEWEL_TYPE item = chooseItemKind(onBoard);
                if (item != JEWEL_EMPTY) becomeItem(item);
            }
        }
    }

    // Clocks, in time-limited levels only; the clock's jewel stays among the new cells.
    if (!st.limitedByMoves && clockTimer_ >= clockInterval_ && !newCells.empty()) {
        clockTimer_ = 0;
        clockInterval_ = 8 + 7 * static_cast<float>(static_cast<double>(random_.next()) / 2147483648.0);
        const Pos p = newCells[static_cast<size_t>(random_.next()) % newCells.size()];
        board_.at(p)->bonusTime = kClockSeconds;
        squareChanged(p);
        emit(EventKind::PieceChanged, 0, p);
    }

    // Ice bombs, in move-limited levels only; a large refill may take a second one.
    auto becomeIceBomb = [&] {
        const Pos p = takeRandom(newCells, random_);
        board_.at(p)->special = SPECIAL_ICE_BOMB;
        // The end of this very turn counts the bomb down once, so the player still sees 5 next move.
        board_.at(p)->iceBombCounter = kIceBombStart + 1;
        squareChanged(p);
        emit(EventKind::PieceChanged, 0, p);
        --iceBombsLeft_;
    };
    if (st.limitedByMoves && iceBombsLeft_ > 0 && movesSinceIceBomb_ >= iceBombInterval_ &&
        !newCells.empty()) {
        movesSinceIceBomb_ = 0;
        becomeIceBomb();
        if (newCells.size() >= 6 && iceBombsLeft_ >= 1 && random_.next() % 2 == 1) becomeIceBomb();
        if (iceBombsLeft_ > 0) iceBombInterval_ = (st.movesLeft - 5) / iceBombsLeft_;
    }
}

} // namespace rules
