// The course of a turn and of a level's end: the swap's test, each wave's re-check, the end of
// the turn (hazards, the goal and limit checks, the shuffle of a board without a move, praise),
// the final try that fires the specials left on a won board, and the bonus specials.
#include "Game.h"

namespace rules {
namespace {

// Seconds from a rejected swap's event until `processing` is released; the board itself is put
// back at once.
constexpr float kSwapBackRelease = 0.26f;
constexpr float kAfterHits = 0.2f;
constexpr int kBonusPoints = 500;
constexpr int kPraiseFrom = 500;

// The jewel is tested as well as the special because they are separate fields: an empty square
// never fires, whatever its special field holds.
bool firesWhenHit(const Square& s) {
    return s.jewel != JEWEL_EMPTY && isFiringSpecial(s.special);
}

// A square may take a bonus special: a plain colour jewel, or an ice bomb (which the bonus replaces).
bool takesBonusSpecial(const Square* s) {
    return s && isColorJewel(s->jewel) && (s->special == SPECIAL_NONE || s->special == SPECIAL_ICE_BOMB);
}

} // namespace

// Runs with the two occupants already exchanged on the board, so a rejection has to exchange them
// back. The per-turn values are reset before checkMatches, since the hits it makes belong to this
// turn.
void Game::onSwapTested(Move move) {
    maxHitDelay_ = 0;
    glueHitThisTurn_ = false;
    hazardsDoneThisTurn_ = false;
    scoreAtSwap_ = status_.score;

    // A rejected swap costs no move and runs no hazards: it returns before the move is counted and
    // never reaches fixJewelBoard.
    if (!checkMatches(move.from, move.to)) {
        exchangeOccupants(*board_.at(move.from), *board_.at(move.to));
        squareChanged(move.from);
        squareChanged(move.to);
        emit(EventKind::SwapRejected, 0, move.from).other = move.to;
        after(kSwapBackRelease, [this] {
            status_.processing = false;
            emit(EventKind::Settled, 0);
        });
        return;
    }
    // Only an accepted swap in a move-limited level gets here, so the two "since" counters stand
    // still in timed levels.
    if (status_.limitedByMoves) {
        --status_.movesLeft;
        emit(EventKind::MoveCounted, 0, {}, status_.movesLeft);
        if (iceBombsLeft_ >= 1) ++movesSinceIceBomb_;
        if (status_.goalKind == GoalKind::Treasure) ++movesSinceItem_;
    }
    // Row 0 is the bottom, so after a vertical swap this is the square an item may have been moved
    // down to. It is collected only on the column's lowest existing square, which need not be row
    // 0.
    const Pos lower = move.from.row > move.to.row ? move.to : move.from;
    if (isTreasureItem(board_.at(lower)->jewel) && lower.row == board_.rowSpan(lower.col).first)
        collectTreasureItem(lower, 0);
    idle_ = 0;
    // The delay is computed now, so everything that can raise maxHitDelay_ must come before this
    // call.
    after(maxHitDelay_ + kAfterHits, [this] { fixJewelBoard(); });
}

void Game::onReadyForMatchedBoard() {
    maxHitDelay_ = 0;
    if (checkMatchesOnBoard()) {
        after(maxHitDelay_ + kAfterHits, [this] { fixJewelBoard(); });
        return;
    }
    onTurnSettled();
}

// Reached whenever a wave leaves no run, so possibly several times a turn; the flag lets the
// hazards act only once. They come before the goal and limit checks, which therefore judge the
// board the hazards leave.
void Game::onTurnSettled() {
    if (!hazardsDoneThisTurn_) {
        explodeIceBombs();
        if (!glueHitThisTurn_) spreadGlue();
        hazardsDoneThisTurn_ = true;
    }
    GameStatus& st = status_;
    if (st.state == GameState::Playing) {
        // The goal is tested before the limit, so a goal reached with the last move wins. A score
        // level past its first star with 3 moves left takes neither branch and plays on.
        if (checkLevelCompleted()) {
            // A score level goes on until its limit is used up.
            if (st.goalKind != GoalKind::Score || (st.movesLeft < 1 && st.timeLeft < 1)) {
                setState(GameState::Won);
                levelCompleted();
                return;
            }
        } else if ((st.limitedByMoves && st.movesLeft == 0) || (!st.limitedByMoves && st.timeLeft == 0)) {
            setState(GameState::Lost);
            levelFailed();
            return;
        }
    }
    // The two closing states return before the search for a move, so a won board is never
    // shuffled. Each settled wave comes back here to fire the next special.
    if (st.state == GameState::FinalTry) {
        finalTry();
        return;
    }
    if (st.state == GameState::Bonus) {
        if (!findAndHitSpecialJewel()) after(1.0f, [this] { endWithPopup(); });
        return;
    }
    if (!anyMoveLeft(board_)) {
        st.shuffleCount = 0;
        shuffleJewelBoard();
        return;
    }
    // Counts the points of all waves since the swap: from 1200 to 1700 is 500, just enough for
    // praise.
    const int gained = st.score - scoreAtSwap_;
    if (gained >= kPraiseFrom) emit(EventKind::Praise, 0, {}, gained);
    st.processing = false;
    emit(EventKind::Settled, 0);
}

bool Game::checkLevelCompleted() const {
    const GameStatus& st = status_;
    if (st.goalKind == GoalKind::Score) return st.score >= st.star1Score;
    if (st.goalKind == GoalKind::Treasure)
        return st.ringsCollected == st.ringsRequired && st.cupsCollected == st.cupsRequired &&
               st.crownsCollected == st.crownsRequired;
    // Stones and unknown modes end here. Holes give a null square and are skipped.
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (const Square* s = board_.at(row, col); s && s->bg != BG_NONE) return false;
    return true;
}

void Game::endLevelByGoals() {
    if (checkLevelCompleted()) {
        setState(GameState::Won);
        levelCompleted();
    } else {
        setState(GameState::Lost);
        levelFailed();
    }
}

void Game::levelCompleted() {
    setState(GameState::FinalTry);
    after(1.0f, [this] { finalTry(); });
}

void Game::levelFailed() {
    after(0.6f, [this] {
        status_.completed = false;
        emit(EventKind::LevelEnded, 0, {}, 0);
    });
}

// `completed` depends on the score alone here, whatever the goal kind.
void Game::endWithPopup() {
    status_.completed = status_.score >= status_.star1Score;
    emit(EventKind::LevelEnded, 0, {}, *status_.completed ? 1 : 0);
}

// Fires one special per call; once none is left, the unused limit becomes bonus specials: 12 moves
// give 12, 23 seconds give 4. The state must change before bonusJewels, or the next settled wave
// would convert the limit again.
void Game::finalTry() {
    maxHitDelay_ = 0;
    if (findAndHitSpecialJewel()) return;
    const GameStatus& st = status_;
    int bonus = 0;
    if (st.goalKind != GoalKind::Score) {
        if (st.movesLeft > 0)
            bonus = st.movesLeft;
        else if (st.timeLeft > 0)
            bonus = st.timeLeft / 5;
    }
    setState(GameState::Bonus);
    bonusJewels(bonus);
}

// Fires only the first special in scan order, because its hits and the fall may change the rest.
// The caller must have reset maxHitDelay_, which sets the wait.
bool Game::findAndHitSpecialJewel() {
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const Square* s = board_.at(row, col);
            if (!s || !firesWhenHit(*s)) continue;
            hitCell({row, col}, 0, 0, true);
            after(maxHitDelay_ + kAfterHits, [this] { fixJewelBoard(); });
            return true;
        }
    }
    return false;
}

void Game::bonusJewels(int n) {
    if (n <= 0) {
        after(1.0f, [this] { endWithPopup(); });
        return;
    }
    static constexpr JEWEL_SPECIAL_TYPE kBonusSpecials[] = {SPECIAL_BOMB, SPECIAL_THUNDER_HORIZONTAL,
                                                            SPECIAL_THUNDER_VERTICAL};
    // Specials are placed on the board at once, so a later pick can't choose the same square; only
    // payment and display are staggered. With n = 3 they pay at 0, 0.2 and 0.4 seconds, and firing
    // starts at 0.6.
    for (int i = 0; i < n; ++i) {
        std::optional<Pos> pick = pickBonusSquare();
        if (pick) {
            board_.at(*pick)->special = kBonusSpecials[random_.next() % 3];
            squareChanged(*pick);
        }
        // A bonus special that finds no plain jewel still pays its move or its seconds.
        after(static_cast<float>(i) * 0.2f, [this, pick] {
            GameStatus& st = status_;
            if (st.limitedByMoves) {
                --st.movesLeft;
            } else {
                // The remainder goes with the last payment: 23 seconds run 18, 13, 8, then 3,
                // which becomes 0.
                st.timeLeft -= 5;
                if (st.timeLeft <= 4) st.timeLeft = 0;
            }
            st.score += kBonusPoints;
            emit(EventKind::BonusPaid, 0, pick.value_or(Pos{}),
                 st.limitedByMoves ? st.movesLeft : st.timeLeft);
            if (pick) emit(EventKind::PieceChanged, 0, *pick);
        });
    }
    after(static_cast<float>(n) * 0.2f, [this] {
        maxHitDelay_ = 0;
        if (!findAndHitSpecialJewel()) after(1.0f, [this] { endWithPopup(); });
    });
}

std::optional<Pos> Game::pickBonusSquare() {
    bool anySuitable = false;
    for (int row = 0; row < kBoardRows && !anySuitable; ++row)
        for (int col = 0; col < kBoardCols && !anySuitable; ++col)
            anySuitable = takesBonusSpecial(board_.at(row, col));
    // Without this check the draws below would never end on a board that has no plain jewel left.
    if (!anySuitable) return std::nullopt;
    // Draws row, then column, until a square suits, so each suitable square is equally likely. The
    // number of draws varies, and they come from the same stream as the choice of special.
    for (;;) {
        const int row = static_cast<int>(random_.next() % kBoardRows);
        const int col = static_cast<int>(random_.next() % kBoardCols);
        if (takesBonusSpecial(board_.at(row, col))) return Pos{row, col};
    }
}

void Game::shuffleJewelBoard() {
    ++status_.shuffleCount;
    emit(EventKind::ShuffleStarted, 0, {}, status_.shuffleCount);
    after(1.2f, [this] { onShuffleBoard(); });
}

void Game::onShuffleBoard() {
    std::vector<Pos> movable;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (const Square* s = board_.at(row, col); s && s->canSwap() && !isTreasureItem(s->jewel))
                movable.push_back({row, col});
    // Needs a non-empty list, which the loop's size test ensures for both calls. Erasing keeps the
    // order, so equal seeds give equal shuffles.
    auto takeAtRandom = [&] {
        const size_t index = static_cast<size_t>(random_.next()) % movable.size();
        const Pos p = movable[index];
        movable.erase(movable.begin() + static_cast<std::ptrdiff_t>(index));
        return p;
    };
    // Each square is exchanged at most once; with 5 movable squares, two pairs swap and one stays.
    while (movable.size() > 1) {
        const Pos a = takeAtRandom();
        const Pos b = takeAtRandom();
        exchangeOccupants(*board_.at(a), *board_.at(b));
        squareChanged(a);
        squareChanged(b);
    }
    emit(EventKind::Shuffled, 0);
    after(0.6f, [this] { onShuffleBoardCompleted(); });
}

void Game::onShuffleBoardCompleted() {
    if (!anyMoveLeft(board_)) {
        // The count starts at 1 for the first shuffle, so the fifth that leaves no move ends the
        // level by its goals.
        const bool givingUp = status_.shuffleCount > 4;
        if (givingUp) endLevelByGoals();
        status_.processing = true;
        if (!givingUp) shuffleJewelBoard();
        return;
    }
    // A shuffle can form runs by itself; they are cleared like any wave before input is released.
    maxHitDelay_ = 0;
    if (checkMatchesOnBoard()) {
        after(maxHitDelay_ + kAfterHits, [this] { fixJewelBoard(); });
        return;
    }
    status_.processing = false;
    emit(EventKind::Settled, 0);
}

} // namespace rules
