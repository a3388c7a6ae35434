// Whole plays: the same seeds give the same results on any number of threads, a time-limited
// level runs on the game's clock (the thinking time counts), the summary's shares and
// percentiles, and a sample of the bundled levels that the look-ahead player wins.
#include <gtest/gtest.h>

#include "BotFixture.h"
#include "LevelFile.h"
#include "Runs.h"
#include "Summary.h"

namespace {

rules::LevelData level(const std::string& settings) {
    std::string error;
    auto data = bot::parseLevel(bottest::levelText(settings), error);
    EXPECT_TRUE(data) << error;
    return data.value_or(rules::LevelData{});
}

TEST(Runs, SameSeedsSameResultsOnAnyThreadCount) {
    const rules::LevelData data =
        level("<key>star1</key><integer>3000</integer><key>moves</key><integer>8</integer>"
              "<key>numOfColors</key><integer>5</integer>");
    const bot::PlayOptions options{bot::PlayerKind::Random, 1.0};
    std::atomic<int> done{0};
    const auto one = bot::playMany(data, 12, options, 1);
    const auto three = bot::playMany(data, 12, options, 3, &done);
    EXPECT_EQ(done.load(), 12);
    ASSERT_EQ(one.size(), 12u);
    ASSERT_EQ(three.size(), 12u);
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].seed, static_cast<long>(i + 1));
        EXPECT_EQ(three[i].seed, one[i].seed);
        EXPECT_EQ(three[i].score, one[i].score);
        EXPECT_EQ(three[i].swaps, one[i].swaps);
        EXPECT_FALSE(one[i].stuck);
        EXPECT_LE(one[i].swaps, 8);
    }
}

TEST(Runs, TimeLimitRunsOnTheGameClock) {
    // Twenty seconds: thinking three seconds per swap, at most seven swaps fit; thinking one,
    // more do. An unreachable target: the level is lost when the clock runs out.
    const rules::LevelData data = level("<key>star1</key><integer>10000000</integer><key>time</key>"
                                        "<integer>20</integer><key>numOfColors</key><integer>5</integer>");
    const bot::PlayResult slow = bot::playLevel(data, 1, {bot::PlayerKind::Random, 3.0});
    const bot::PlayResult quick = bot::playLevel(data, 1, {bot::PlayerKind::Random, 1.0});
    EXPECT_FALSE(slow.won);
    EXPECT_FALSE(slow.stuck);
    EXPECT_GE(slow.swaps, 1);
    EXPECT_LE(slow.swaps, 7);
    EXPECT_GT(quick.swaps, slow.swaps);
}

TEST(Runs, WinsReportWhatIsLeftAndTheirStars) {
    // A target reached on the first swap: the moves left then, and stars by the final score.
    const rules::LevelData data =
        level("<key>star1</key><integer>1</integer><key>star2</key><integer>2</integer>"
              "<key>star3</key><integer>100000000</integer><key>moves</key>"
              "<integer>5</integer><key>numOfColors</key><integer>5</integer>");
    const bot::PlayResult r = bot::playLevel(data, 3, {bot::PlayerKind::Greedy, 1.0});
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.stars, 2);
    EXPECT_EQ(r.leftOnWin, 4);
    EXPECT_EQ(r.swaps, 5); // a score level plays on to its limit
}

TEST(Summary, SharesAndPercentiles) {
    std::vector<bot::PlayResult> results;
    for (int i = 1; i <= 20; ++i) {
        bot::PlayResult r;
        r.seed = i;
        r.score = i * 100;
        r.won = i > 10;
        r.stars = r.won ? (i > 18 ? 3 : i > 15 ? 2 : 1) : 0;
        r.leftOnWin = r.won ? i - 10 : 0;
        r.shuffles = i == 1 ? 4 : 0;
        results.push_back(r);
    }
    const bot::LevelSummary s =
        bot::summarize("level_x.plist", bot::PlayerKind::LookAhead, false, results, 2.0);
    EXPECT_EQ(s.wins, 10);
    EXPECT_DOUBLE_EQ(s.winRate, 0.5);
    EXPECT_DOUBLE_EQ(s.starShare[0], 0.5);
    EXPECT_DOUBLE_EQ(s.starShare[1], 0.25);
    EXPECT_DOUBLE_EQ(s.starShare[2], 0.1);
    EXPECT_EQ(s.medianScore, 1000);
    EXPECT_EQ(s.p95Score, 1900);
    EXPECT_DOUBLE_EQ(s.medianLeftOnWin, 5);
    EXPECT_DOUBLE_EQ(s.shufflesPerRun, 0.2);
    EXPECT_DOUBLE_EQ(s.playsPerSecond, 10);
    EXPECT_EQ(bot::quantile({}, 0.5), 0);
    EXPECT_EQ(bot::quantile({7}, 0.95), 7);
    const std::string csv = bot::csvReport({s});
    EXPECT_NE(csv.find("\nlevel_x.plist,lookahead,moves,20,10,0.5000,"), std::string::npos) << csv;
    EXPECT_EQ(bot::playsReport("level_x.plist", bot::PlayerKind::Greedy, {results[19]}),
              "level_x.plist,greedy,20,1,10,2000,3,0,0\n");
    EXPECT_NE(bot::jsonReport({s}, 4).find("\"stars\": [0.5000, 0.2500, 0.1000]"), std::string::npos);
}

// A sample across the map, levels that bring in an element among them; the balance
// script checks every level the same way.
TEST(BundledLevels, LookAheadWinsASampleWithinTheLimit) {
    for (int n : {1, 4, 8, 10, 14, 20, 26, 63, 83, 100, 124}) {
        std::string error;
        const auto data =
            bot::readLevelFile(bottest::resourcesDir() + "level_" + std::to_string(n) + ".plist", error);
        ASSERT_TRUE(data) << error;
        bool won = false;
        for (long seed = 1; seed <= 5 && !won; ++seed)
            won = bot::playLevel(*data, seed, {bot::PlayerKind::LookAhead, 1.0}).won;
        EXPECT_TRUE(won) << "the look-ahead player wins level " << n << " on none of seeds 1-5";
    }
}

} // namespace
