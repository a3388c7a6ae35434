// The game's set-up, its input and its clock: the pending steps of a turn run in time order,
// with the limit's seconds and the hint clock counted only while the level is being played.
#include "Game.h"

#include <algorithm>

namespace rules {
namespace {

constexpr float kSwapSeconds = 0.25f;
constexpr double kHintAfterSeconds = 10;

} // namespace

Game::Game(const LevelData& level, RandomSource random, std::vector<std::string>* problems)
    : random_(random) {
    // Stands in for the caller's list when none was passed, so dealLevel always has somewhere to
    // write its messages.
    std::vector<std::string> ignored;
    DealtLevel dealt = dealLevel(level, random_, problems ? *problems : ignored);
    // The counters must be set before setUp, which copies the dealt board; only this constructor
    // sets them, since the other takes its squares as they are.
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Square* s = dealt.board.at(row, col); s && s->special == SPECIAL_ICE_BOMB)
                s->iceBombCounter = 5;
    setUp(level.settings, dealt);
}

Game::Game(const LevelSettings& settings, const DealtLevel& dealt, RandomSource random) : random_(random) {
    setUp(settings, dealt);
}

// Both constructors end here. The counts below start from the zeros of the member initializers, so
// this runs once per game.
void Game::setUp(const LevelSettings& s, const DealtLevel& dealt) {
    board_ = dealt.board;
    colorList_ = dealt.colorList;
    colorCount_ = dealt.colorCount;
    status_.goalKind = goalKindOfMode(s.mode);
    status_.movesLeft = s.moves;
    status_.timeLeft = s.time;
    // Moves win over time: with moves above 0 the game's seconds never tick, even if a time is
    // also given; with moves 0 and time 60 the level is timed.
    status_.limitedByMoves = s.moves > 0;
    status_.star1Score = s.star1;
    status_.star2Score = s.star2;
    status_.star3Score = s.star3;
    status_.ringsRequired = s.ring;
    status_.crownsRequired = s.crown;
    status_.cupsRequired = s.cup;
    iceBombsLeft_ = s.iceBomb;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const Square* sq = board_.at(row, col);
            if (!sq) continue;
            if (status_.goalKind == GoalKind::Stones && sq->bg != BG_NONE) ++status_.stonesTotal;
            // Bombs already on the board come out of the level's allowance: a setting of 5 with 2
            // on the board leaves 3.
            if (sq->special == SPECIAL_ICE_BOMB) --iceBombsLeft_;
        }
    }
    startHazardPacing();
}

std::vector<Event> Game::start() {
    const double begin = now_;
    if (started_) return {};
    started_ = true;
    // A level file may already hold runs: they clear while the level is introduced.
    status_.processing = true;
    // When runs were found, processing stays on and is left to the turn's later steps to clear;
    // otherwise no step follows and it is cleared here.
    if (checkMatchesOnBoard())
        fixJewelBoard();
    else
        status_.processing = false;
    runUntil(now_, true);
    return takeEvents(begin);
}

std::vector<Move> Game::legalMoves() const {
    if (status_.state != GameState::Playing) return {};
    return acceptedSwaps(board_);
}

// Each value is folded into the result so far, so the order of the list matters. Pending steps,
// the part of a second already elapsed and the collected items are not included: games differing
// only in those hash alike.
uint64_t Game::hash() const {
    uint64_t h = board_.hash();
    for (uint64_t v : {static_cast<uint64_t>(status_.score), static_cast<uint64_t>(status_.movesLeft),
                       static_cast<uint64_t>(status_.timeLeft), random_.state()}) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

void Game::after(float delay, Step step) {
    pending_.push_back({now_ + std::max(0.0f, delay), order_++, std::move(step)});
    // The standard heap keeps its largest element in front, so the comparison is reversed to put
    // the earliest step there; equal times go by order, first queued first. The comparison in
    // runSteps must stay the same, or pop_heap would break the heap.
    std::push_heap(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        return a.at != b.at ? a.at > b.at : a.order > b.order;
    });
}

void Game::keepOnlyEvents(std::initializer_list<EventKind> kinds) {
    keptKinds_ = 0;
    for (EventKind kind : kinds)
        keptKinds_ |= 1ull << static_cast<unsigned>(kind);
}

// The returned reference points into events_ and holds only until the next record, so callers fill
// in extra fields at once. The square is copied as it is now, even if the delay puts the event
// later.
Event& Game::record(EventKind kind, float delay, Pos pos, int value) {
    Event& e = events_.emplace_back();
    e.kind = kind;
    e.sequence = ++sequence_;
    e.pos = pos;
    e.value = value;
    // The absolute time is kept beside the event, index for index; takeEvents turns it into the
    // delay.
    eventTimes_.push_back(now_ + std::max(0.0f, delay));
    if (const Square* s = board_.at(pos)) e.square = *s;
    return e;
}

void Game::setState(GameState state) {
    status_.state = state;
    emit(EventKind::PhaseChanged, 0, {}, static_cast<int>(state));
}

std::vector<Event> Game::beginPlay() {
    const double start = now_;
    if (status_.state != GameState::Starting) return {};
    setState(GameState::Playing);
    if (!status_.processing && !anyMoveLeft(board_)) {
        status_.shuffleCount = 0;
        status_.processing = true;
        shuffleJewelBoard();
    }
    runUntil(now_, true);
    return takeEvents(start);
}

std::vector<Event> Game::play(Move move) {
    const double start = now_;
    const Square* a = board_.at(move.from);
    const Square* b = board_.at(move.to);
    // Everything is tested before anything changes, and the null tests come before the squares are
    // read.
    if (!acceptsInput() || !a || !b || !areNeighbours(move.from, move.to) || !a->canSwap() || !b->canSwap())
        return {};
    status_.processing = true;
    hintShown_ = false;
    idle_ = 0;
    // The board holds the swapped jewels from here on, a quarter second before onSwapTested judges
    // the move.
    exchangeOccupants(*board_.at(move.from), *board_.at(move.to));
    squareChanged(move.from);
    squareChanged(move.to);
    emit(EventKind::SwapStarted, 0, move.from).other = move.to;
    after(kSwapSeconds, [this, move] { onSwapTested(move); });
    runUntil(now_, true);
    return takeEvents(start);
}

std::vector<Event> Game::advance(double seconds) {
    const double start = now_;
    runUntil(now_ + std::max(0.0, seconds), false);
    return takeEvents(start);
}

std::vector<Event> Game::settle() {
    const double start = now_;
    runUntil(now_, true);
    return takeEvents(start);
}

void Game::pause() {
    // Ignored while a turn is resolving. The phase event waits in events_ and goes out with the
    // next call that returns events.
    if (status_.state == GameState::Playing && !status_.processing) setState(GameState::Paused);
}

void Game::resume() {
    if (status_.state == GameState::Paused) setState(GameState::Playing);
}

void Game::dismissHint() {
    hintShown_ = false;
    idle_ = 0;
}

void Game::snapshot() {
    if (recording_) snapshots_.push_back({now_, board_, status_});
}

void Game::runUntil(double until, bool untilStill) {
    // Taken afresh on each run because the board may have been changed between calls; from here
    // until the steps end, squareChanged keeps them current.
    masks_ = SquareMasks(board_);
    masksKept_ = true;
    runSteps(until, untilStill);
    masksKept_ = false;
}

// Each pass jumps the clock to the nearest thing due and handles just that. With untilStill, steps
// are taken however far off, and seconds due on the way still tick: with a step 0.25 s ahead and
// secondTimer_ at 0.9, the second comes first at 0.1 s, then the step.
void Game::runSteps(double until, bool untilStill) {
    snapshot(); // what the call itself changed (a swap's exchange, a pause)
    const auto later = [](const Pending& a, const Pending& b) {
        return a.at != b.at ? a.at > b.at : a.order > b.order;
    };
    for (;;) {
        if (untilStill && pending_.empty()) return;
        // Read again on each pass, since the step just run may have changed the phase or the
        // processing flag.
        const bool playing = status_.state == GameState::Playing;
        const bool timed = playing && !status_.limitedByMoves;
        const bool hintClock = playing && !status_.processing && !hintShown_;
        // The next thing due: a pending step, the limit's next second, or the hint.
        enum { Nothing, StepDue, SecondDue, HintDue } due = Nothing;
        double next = until;
        if (!pending_.empty() && (untilStill || pending_.front().at <= next)) {
            next = pending_.front().at;
            due = StepDue;
        }
        // On equal times the second goes before the step.
        if (timed && now_ + (1 - secondTimer_) <= next) {
            next = now_ + (1 - secondTimer_);
            due = SecondDue;
        }
        // Strictly earlier, so a hint due exactly at the end of a call waits: after advance(10)
        // from idle 0 nothing shows, and the next advance of any length above 0 shows it at once.
        if (hintClock && now_ + (kHintAfterSeconds - idle_) < next) {
            next = now_ + (kHintAfterSeconds - idle_);
            due = HintDue;
        }
        const double span = std::max(0.0, next - now_);
        if (timed) {
            secondTimer_ += span;
            clockTimer_ += static_cast<float>(span);
            if (status_.goalKind == GoalKind::Treasure) itemTimer_ += static_cast<float>(span);
        }
        if (hintClock) idle_ += span;
        now_ = std::max(now_, next);
        switch (due) {
        case Nothing:
            return;
        case SecondDue:
            secondTimer_ = 0;
            tickSecond();
            break;
        case HintDue:
            showHint();
            break;
        case StepDue: {
            std::pop_heap(pending_.begin(), pending_.end(), later);
            // The step is moved out and removed before it runs, because it may call after, which
            // changes pending_ and can reallocate it.
            Step step = std::move(pending_.back().step);
            pending_.pop_back();
            step();
            break;
        }
        }
        snapshot();
    }
}

void Game::tickSecond() {
    status_.timeLeft = std::max(0, status_.timeLeft - 1);
    emit(EventKind::TimeTick, 0, {}, status_.timeLeft);
    // Reaching 0 during a turn does not end the level here; while play goes on, the next tick
    // finds 0 again and tests once more.
    if (status_.timeLeft == 0 && !status_.processing) endLevelByGoals();
}

void Game::showHint() {
    // Set even if no move is found, which stops the hint clock, so the search is not repeated
    // until a swap or dismissHint clears it.
    hintShown_ = true;
    std::vector<Move> moves = hintMoves(board_);
    idle_ = 0;
    if (moves.empty()) return;
    // The choice draws from the rules' own stream, so a shown hint shifts later random results and
    // the hash.
    const Move& pick = moves[static_cast<size_t>(random_.next()) % moves.size()];
    emit(EventKind::Hint, 0, pick.from).other = pick.to;
}

// Hands over everything recorded since the last take, in time order, with delays counted from
// `since`.
std::vector<Event> Game::takeEvents(double since) {
    std::vector<Event> out;
    out.reserve(events_.size());
    auto take = [&](size_t i) {
        out.push_back(std::move(events_[i]));
        out.back().delay = static_cast<float>(eventTimes_[i] - since);
    };
    if (std::is_sorted(eventTimes_.begin(), eventTimes_.end())) {
        // Recorded in time order already, as the stable sort below would leave them.
        for (size_t i = 0; i < events_.size(); ++i)
            take(i);
    } else {
        std::vector<size_t> order(events_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Indices are sorted so that events and times stay paired and each event moves only once.
        // Stability keeps events of equal time as recorded: times 0.5, 0.1, 0.5 give the order 1,
        // 0, 2.
        std::stable_sort(order.begin(), order.end(),
                         [this](size_t a, size_t b) { return eventTimes_[a] < eventTimes_[b]; });
        for (size_t i : order)
            take(i);
    }
    events_.clear();
    eventTimes_.clear();
    return out;
}

} // namespace rules
