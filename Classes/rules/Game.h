// One level being played, as plain data: the board, the limit, the score and goals, the phase
// of the level and every pending step of the turn on the game's own clock. It is given a
// level's data and a random source, takes a move and returns what happened as events. Nothing
// here draws, plays a sound or reads a clock; the caller passes time in.
//
// Sections: set-up and queries · input (play, advance, pause) · the turn's steps, implemented
// by concern in Matching.cpp, Hits.cpp, Combinations.cpp, Gravity.cpp, Hazards.cpp, Turn.cpp.
#pragma once

#include <array>
#include <cassert>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "Board.h"
#include "Events.h"
#include "Level.h"
#include "MoveSearch.h"
#include "Random.h"
#include "Runs.h"
#include "SquareMasks.h"

namespace rules {

/// The values a view shows: everything but the board.
struct GameStatus {
    GameState state = GameState::Starting;
    GoalKind goalKind = GoalKind::Score;
    bool processing = false;
    bool limitedByMoves = false;
    int score = 0;
    int movesLeft = 0;
    int timeLeft = 0;
    int star1Score = 0;
    int star2Score = 0;
    int star3Score = 0;
    int stonesTotal = 0;
    int stonesBroken = 0;
    int ringsRequired = 0;
    int crownsRequired = 0;
    int cupsRequired = 0;
    int ringsCollected = 0;
    int crownsCollected = 0;
    int cupsCollected = 0;
    int shuffleCount = 0;
    /// Set when the level has ended: the completed popup (true) or the failed one.
    std::optional<bool> completed;
};

/// The board and status as the rules had them at one instant of the game's clock.
struct Snapshot {
    double at = 0;
    Board board;
    GameStatus status;
};

class Game {
  public:
    /// Deals the level from `random` (which the game keeps as its own stream); `problems`
    /// receives one line per bad entry.
    Game(const LevelData& level, RandomSource random, std::vector<std::string>* problems = nullptr);
    /// A game on a board already dealt (a board painted by a test or a tool, or a level scene's
    /// board as it stands), with the level's settings; the squares are taken as they are.
    Game(const LevelSettings& settings, const DealtLevel& dealt, RandomSource random);

    // ----- queries -----
    const Board& board() const { return board_; }
    const GameStatus& status() const { return status_; }
    const std::array<JEWEL_TYPE, 6>& colorList() const { return colorList_; }
    int colorCount() const { return colorCount_; }
    /// The game's clock: seconds since the level was dealt.
    double now() const { return now_; }
    /// The rules stream as it stands (for hashes and tests).
    const RandomSource& random() const { return random_; }
    /// Every swap the player may make now that the rules would keep.
    std::vector<Move> legalMoves() const;
    /// True while the player may swap: playing and not resolving.
    bool acceptsInput() const { return status_.state == GameState::Playing && !status_.processing; }
    /// Board, score, limit and stream in one 64-bit value.
    uint64_t hash() const;

    // ----- input -----
    /// Clears the runs a level file may hold (while the level is introduced); once.
    std::vector<Event> start();
    /// The board has slid in: play begins (a board without a move is shuffled first). Runs
    /// until the board is still; returns what happened.
    std::vector<Event> beginPlay();
    /// Swaps two neighbours and resolves until the board is still (or the level has ended).
    /// A swap the player cannot make returns nothing and changes nothing.
    std::vector<Event> play(Move move);
    /// Lets `seconds` pass: the time limit, the hint clock and any pending step.
    std::vector<Event> advance(double seconds);
    /// Runs every pending step, however far off, and the clock with them.
    std::vector<Event> settle();
    /// Pauses and resumes play (the clock of the limit and the hint wait meanwhile).
    void pause();
    void resume();
    /// The player touched the board after a hint: it goes, and the idle clock starts again.
    void dismissHint();
    /// While on, every call records the board and status after each of its steps (a view
    /// shows the rules' values at the instant they held); `takeSnapshots` hands them over.
    void recordSnapshots(bool on) { recording_ = on; }
    std::vector<Snapshot> takeSnapshots() { return std::exchange(snapshots_, {}); }
    /// From now on the calls return events of the given kinds only (all kinds until this is
    /// called): a trial turn that reads a few kinds saves recording the rest.
    void keepOnlyEvents(std::initializer_list<EventKind> kinds);

    // ----- the turn's steps (public for the rule files; not for callers) -----
    using Step = std::function<void()>;
    /// Runs `step` `delay` seconds from now on the game's clock, after those already due then.
    void after(float delay, Step step);
    /// Records an event of a kept kind; one of another kind is written to a scratch event.
    Event& emit(EventKind kind, float delay, Pos pos = {}, int value = 0) {
        return keeps(kind) ? record(kind, delay, pos, value) : dropped_;
    }

    // Matching.cpp
    bool checkMatches(Pos first, Pos second);
    bool checkMatchAt(Pos p);
    bool checkMatchesOnBoard();
    // Hits.cpp
    void hitCell(Pos p, float delay, int points, bool near);
    void hitSquare(Pos p, float delay, int points);
    void hitNear(Pos p, float delay);
    void hitBomb(Pos p, float delay);
    void hitThunder(Pos p, float delay, bool horizontal);
    void hitColors(Pos p, float delay);
    bool isCountBG(const Square& s) const;
    void countStone(float delay);
    void giveTimeBack(Pos p, float delay);
    // Combinations.cpp
    bool fireCombination(Pos first, Pos second);
    // Gravity.cpp
    void fixJewelBoard();
    bool collectTreasureItem(Pos p, float delay);
    // Hazards.cpp
    void explodeIceBombs();
    void spreadGlue();
    void placeHazardsInRefill(std::vector<Pos>& newCells);
    void restartItemPacing();
    void startHazardPacing();
    // Turn.cpp
    void onSwapTested(Move move);
    void onReadyForMatchedBoard();
    void onTurnSettled();
    bool checkLevelCompleted() const;
    void endLevelByGoals();
    void levelCompleted();
    void levelFailed();
    void endWithPopup();
    std::optional<Pos> pickBonusSquare();
    void finalTry();
    bool findAndHitSpecialJewel();
    void bonusJewels(int n);
    void shuffleJewelBoard();
    void onShuffleBoard();
    void onShuffleBoardCompleted();
    void setState(GameState state);

    Board board_;
    /// The board's empty squares and fall stops, column by column, kept while the game runs its
    /// steps (taken from the board when a call starts them, since a tool or a test may have
    /// painted it): every change of a square is followed by squareChanged.
    SquareMasks masks_;
    bool masksKept_ = false;
    void squareChanged(Pos p) { masks_.take(board_, p); }
    /// The masks of the board as it stands: the kept ones while steps run (debug builds check
    /// them against the board), else `scratch` taken from the board.
    const SquareMasks& masks(SquareMasks& scratch) const {
        if (!masksKept_) return scratch = SquareMasks(board_);
        assert(masks_ == SquareMasks(board_) && "a square changed without squareChanged");
        return masks_;
    }
    GameStatus status_;
    RandomSource random_;
    std::array<JEWEL_TYPE, 6> colorList_{};
    int colorCount_ = 6;
    float maxHitDelay_ = 0;
    int scoreAtSwap_ = 0;
    bool glueHitThisTurn_ = false;
    bool hazardsDoneThisTurn_ = false;
    int iceBombsLeft_ = 0;
    int movesSinceIceBomb_ = 0;
    int iceBombInterval_ = 0;
    int movesSinceItem_ = 0;
    int itemIntervalMoves_ = 0;
    float itemIntervalSeconds_ = 0;
    float clockInterval_ = 0;
    float clockTimer_ = 0; ///< seconds of play since the last clock was placed
    float itemTimer_ = 0;  ///< seconds of play since the treasure pacing restarted (time-limited levels)
    /// The path the occupant of a square has taken in this gravity wave (it travels with the
    /// occupant; empty while it has not moved), and for a new jewel the height it was dealt at.
    /// Every step of a wave takes the occupant at least a row lower, so a path holds at most its
    /// starting point (or the spot above the column) and one square a row: it is kept inline,
    /// and a wave's moves allocate nothing. Its points take a byte a coordinate: the game's
    /// eighty tracks stay small enough to sit in the cache beside the board, and a copy of a
    /// game is short.
    struct Track {
        struct Point {
            int8_t row = 0;
            int8_t col = 0;
        };
        std::array<Point, kBoardRows + 1> points{};
        int size = 0;
        int startY = 0;
        float stepSeconds = 0; ///< the seconds of its steps so far, added up as they were taken
        bool empty() const { return size == 0; }
        PathPoint operator[](int i) const {
            const Point& p = points[static_cast<size_t>(i)];
            return {p.row, p.col};
        }
        PathPoint front() const { return (*this)[0]; }
        PathPoint back() const { return (*this)[size - 1]; }
        static Point pointOf(PathPoint p) { return {static_cast<int8_t>(p.row), static_cast<int8_t>(p.col)}; }
        void push_back(PathPoint p) {
            if (size < static_cast<int>(points.size())) points[static_cast<size_t>(size++)] = pointOf(p);
        }
        /// A step to p that takes `seconds`.
        void push_back(PathPoint p, float seconds) {
            if (size == static_cast<int>(points.size())) return;
            points[static_cast<size_t>(size++)] = pointOf(p);
            stepSeconds += seconds;
        }
        void clear() {
            size = 0;
            stepSeconds = 0;
        }
        /// The path as an event lists it.
        void copyTo(std::vector<PathPoint>& path) const {
            path.clear();
            for (int i = 0; i < size; ++i)
                path.push_back((*this)[i]);
        }
    };
    std::array<Track, kBoardRows * kBoardCols> tracks_{};
    /// Which of the tracks each square's occupant has: a move exchanges two numbers, not two paths.
    std::array<uint8_t, kBoardRows* kBoardCols> trackIndex_ = [] {
        std::array<uint8_t, kBoardRows * kBoardCols> identity{};
        for (size_t i = 0; i < identity.size(); ++i)
            identity[i] = static_cast<uint8_t>(i);
        return identity;
    }();
    static size_t squareIndex(Pos p) { return static_cast<size_t>(p.row * kBoardCols + p.col); }
    /// The squares whose occupant has a path in this wave, one bit each by squareIndex: the end
    /// of a wave visits only those.
    std::array<uint64_t, 2> moving_{};
    void setMoving(size_t square, bool on) {
        const uint64_t bit = uint64_t{1} << (square % 64);
        moving_[square / 64] = on ? moving_[square / 64] | bit : moving_[square / 64] & ~bit;
    }
    bool isMoving(size_t square) const { return (moving_[square / 64] >> (square % 64)) & 1u; }
    std::array<float, kBoardCols> spawnHeights_{};
    std::vector<Pos> refill_; ///< the squares a fill dealt new jewels to (kept for its buffer)
    Track& trackOf(Pos p) { return tracks_[trackIndex_[squareIndex(p)]]; }
    /// Lets every piece fall or slide as far as it goes; true when all fell straight (nothing
    /// could slide), and then the squares left empty are marked in `emptyInRow` (bit col of
    /// entry row).
    bool shiftLoop(std::array<unsigned, kBoardRows>& emptyInRow);
    /// The shift of a board on which nothing can slide, column by column; false (and nothing
    /// moved) on any other board.
    bool fallStraightWhenNothingSlides(std::array<unsigned, kBoardRows>& emptyInRow);
    /// Every piece of the column from its lowest empty square up falls as far as it goes; the
    /// squares left empty are marked.
    void settleColumn(int col, int lowestEmpty, std::array<unsigned, kBoardRows>& emptyInRow);
    bool shiftFrom(Pos p);
    bool settledOnItsNeighbours(Pos p) const;
    void moveWithPath(Pos a, Pos b);
    void onFillLoopCompleted();

  private:
    /// The settings' values, the stones and ice bombs the board holds, the hazards' pacing.
    void setUp(const LevelSettings& settings, const DealtLevel& dealt);
    struct Pending {
        double at;
        uint64_t order;
        Step step;
    };
    /// Runs the clock and the pending steps up to `until` (or until nothing is pending).
    void runUntil(double until, bool untilStill);
    void runSteps(double until, bool untilStill);
    /// The limit's second ticks: one less second, and the level ends on 0 when the board is still.
    void tickSecond();
    void showHint();
    std::vector<Event> takeEvents(double since);
    void snapshot();
    Event& record(EventKind kind, float delay, Pos pos, int value);
    bool keeps(EventKind kind) const { return (keptKinds_ & (1ull << static_cast<unsigned>(kind))) != 0; }

    double now_ = 0;
    double secondTimer_ = 0; ///< seconds of play since the limit last ticked
    double idle_ = 0;        ///< seconds the board has waited for a move since the last one
    bool hintShown_ = false;
    bool started_ = false;
    uint64_t order_ = 0;
    uint64_t sequence_ = 0;
    std::vector<Pending> pending_;
    std::vector<Event> events_;
    std::vector<double> eventTimes_;
    bool recording_ = false;
    std::vector<Snapshot> snapshots_;
    uint64_t keptKinds_ = ~0ull; ///< bit n: events of kind n are kept (room for 64 kinds)
    Event dropped_;              ///< what an event of a kind not kept is written to
};

} // namespace rules
