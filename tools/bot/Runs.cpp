// One play drives the game as the level scene does: start, begin play, then a swap whenever
// the board accepts one, with the thinking time passing on the game's clock between swaps.
#include "Runs.h"

#include <algorithm>
#include <thread>

#include "rules/Game.h"

namespace bot {
namespace {

// Far more calls than any level needs; a play that gets here is reported as stuck.
constexpr int kMaxCalls = 20000;

// Follows the limit through a call's events and notes what is left when the goal is reached.
struct LimitWatch {
    int moves = 0;
    int seconds = 0;
    bool byMoves = true;
    std::optional<int> leftOnWin;
    int shuffles = 0;

    void take(const std::vector<rules::Event>& events) {
        for (const rules::Event& e : events) {
            switch (e.kind) {
            case rules::EventKind::MoveCounted:
                moves = e.value;
                break;
            case rules::EventKind::TimeTick:
                seconds = e.value;
                break;
            case rules::EventKind::ShuffleStarted:
                ++shuffles;
                break;
            case rules::EventKind::PhaseChanged:
                if (e.value == static_cast<int>(GameState::Won) && !leftOnWin)
                    leftOnWin = byMoves ? moves : seconds;
                break;
            default:
                break;
            }
        }
    }
};

} // namespace

PlayResult playLevel(const rules::LevelData& level, long seed, const PlayOptions& options) {
    rules::Game game(level, rules::RandomSource(seed));
    // The only events the watch reads; the game records no others.
    game.keepOnlyEvents({rules::EventKind::MoveCounted, rules::EventKind::TimeTick,
                         rules::EventKind::ShuffleStarted, rules::EventKind::PhaseChanged});
    // The player's own stream: far from the game's so that its choices never echo the deal.
    rules::RandomSource own(seed * 7919 + 104729);
    LimitWatch watch;
    watch.byMoves = game.status().limitedByMoves;
    watch.moves = game.status().movesLeft;
    watch.seconds = game.status().timeLeft;
    watch.take(game.start());
    watch.take(game.beginPlay());
    PlayResult result;
    result.seed = seed;
    int calls = 0;
    while (!game.status().completed && calls++ < kMaxCalls) {
        if (!game.acceptsInput()) {
            watch.take(game.settle());
            if (!game.status().completed && !game.acceptsInput()) watch.take(game.advance(1.0));
            continue;
        }
        if (!watch.byMoves) {
            watch.take(game.advance(options.thinkSeconds));
            if (!game.acceptsInput()) continue;
        }
        const std::optional<rules::Move> move = chooseMove(game, options.player, own);
        if (!move) {
            watch.take(game.advance(1.0));
            continue;
        }
        ++result.swaps;
        watch.take(game.play(*move));
        // A score level plays on after its target: what is left counts from the turn that reached it.
        if (game.status().goalKind == GoalKind::Score && !watch.leftOnWin &&
            game.status().score >= game.status().star1Score)
            watch.leftOnWin = watch.byMoves ? game.status().movesLeft : game.status().timeLeft;
    }
    const rules::GameStatus& st = game.status();
    result.stuck = !st.completed;
    result.won = st.completed.value_or(false);
    result.score = st.score;
    result.shuffles = watch.shuffles;
    if (result.won) {
        result.leftOnWin = watch.leftOnWin.value_or(0);
        result.stars = st.score >= st.star3Score ? 3 : st.score >= st.star2Score ? 2 : 1;
    }
    return result;
}

std::vector<PlayResult> playMany(const rules::LevelData& level, int runs, const PlayOptions& options,
                                 unsigned threads, std::atomic<int>* done) {
    std::vector<PlayResult> results(static_cast<size_t>(std::max(0, runs)));
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max(1, runs)));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < runs; i = next++) {
            results[static_cast<size_t>(i)] = playLevel(level, i + 1, options);
            if (done) ++*done;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    return results;
}

} // namespace bot
