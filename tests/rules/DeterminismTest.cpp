// The core's determinism check: a seeded level played by the greedy player to its end gives a
// known board hash and score. A change of any rule or of the order of random draws moves them;
// an intended change updates the values here in the same commit, saying which rule changed.
#include <iterator>
#include <optional>

#include "RulesFixture.h"
#include "support/RulesLevels.h"

namespace {

using namespace rulestest;

struct Played {
    uint64_t hash;
    int score;
    int turns;
    std::vector<EventKind> kinds;
};

Played playGreedily(long seed, std::optional<std::initializer_list<EventKind>> keptKinds = std::nullopt) {
    rules::Game game(lumora_test::mixedStonesLevel(), rules::RandomSource(seed));
    if (keptKinds) game.keepOnlyEvents(*keptKinds);
    Played run{0, 0, 0, {}};
    auto keep = [&run](const std::vector<Event>& events) {
        for (const Event& e : events)
            run.kinds.push_back(e.kind);
    };
    keep(game.start());
    keep(game.beginPlay());
    while (game.acceptsInput()) {
        const std::optional<rules::Move> move = rules::greedyMove(game.board());
        if (!move) break;
        keep(game.play(*move));
        ++run.turns;
    }
    run.hash = game.hash();
    run.score = game.status().score;
    return run;
}

TEST(DeterminismTest, TheSeededLevelPlayedGreedilyEndsInItsKnownBoardAndScore) {
    const Played run = playGreedily(11);
    // Won after 20 of 25 moves: every background stone broken, then the final try and 5 bonus specials.
    EXPECT_EQ(run.hash, 10515359690241265867ull);
    EXPECT_EQ(run.score, 18180);
    EXPECT_EQ(run.turns, 20);
    EXPECT_EQ(std::count(run.kinds.begin(), run.kinds.end(), EventKind::BonusPaid), 5);
}

TEST(DeterminismTest, TheSameSeedPlaysTheSameEventsAndAnotherSeedOthers) {
    const Played a = playGreedily(5);
    const Played b = playGreedily(5);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.kinds, b.kinds);
    EXPECT_NE(playGreedily(6).hash, a.hash);
}

TEST(DeterminismTest, AGameKeepingOnlySomeEventsPlaysTheSameAndReturnsThoseInOrder) {
    const Played all = playGreedily(11);
    const Played few = playGreedily(11, {{EventKind::SpecialMade, EventKind::PhaseChanged}});
    EXPECT_EQ(few.hash, all.hash);
    EXPECT_EQ(few.score, all.score);
    EXPECT_EQ(few.turns, all.turns);
    std::vector<EventKind> expected;
    std::copy_if(all.kinds.begin(), all.kinds.end(), std::back_inserter(expected),
                 [](EventKind k) { return k == EventKind::SpecialMade || k == EventKind::PhaseChanged; });
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(few.kinds, expected);
}

} // namespace
