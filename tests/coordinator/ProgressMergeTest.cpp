// The progress merge rules on plain values: unlocked level against the social score, per-level
// bests against the leaderboard list, a best put at its level, and outside texts read as scores.
#include <gtest/gtest.h>

#include <climits>

#include "social/ProgressMerge.h"

namespace pm = progress_merge;

TEST(ProgressMerge, UnlockedLevelAgainstSocialScore) {
    struct Case {
        int unlocked, social;
        pm::LevelSync expected;
    };
    for (const Case& c : {Case{5, 7, pm::LevelSync::TakeSocial}, Case{5, 3, pm::LevelSync::PostDevice},
                          Case{5, 5, pm::LevelSync::Keep}, Case{0, 0, pm::LevelSync::Keep}})
        EXPECT_EQ(pm::compareLevels(c.unlocked, c.social), c.expected) << c.unlocked << " vs " << c.social;
}

TEST(ProgressMerge, HigherBestWinsOnEachSideAndMissingLevelsAreAppended) {
    auto thresholds = [](int level) {
        EXPECT_EQ(level, 0) << "only a level the device takes over needs its thresholds";
        return pm::Thresholds{50, 90, 120};
    };
    const pm::BestsMerge merge = pm::mergeLevelBests({"100", "0"}, {50, 80, 10}, thresholds);
    EXPECT_EQ(merge.remote, (std::vector<std::string>{"100", "80", "10"}));
    EXPECT_TRUE(merge.remoteChanged);
    ASSERT_EQ(merge.local.size(), 1u);
    EXPECT_EQ(merge.local[0].level, 0);
    EXPECT_EQ(merge.local[0].best, 100);
    EXPECT_EQ(merge.local[0].stars, 2) << "100 reaches star2 (90), not star3 (120)";

    const pm::BestsMerge same = pm::mergeLevelBests({"10", "20", "99"}, {10, 20}, thresholds);
    EXPECT_FALSE(same.remoteChanged) << "entries beyond the unlocked levels are kept as they are";
    EXPECT_EQ(same.remote, (std::vector<std::string>{"10", "20", "99"}));
    EXPECT_TRUE(same.local.empty());
}

TEST(ProgressMerge, ScoreGoesToItsLevelIndex) {
    auto fill = [](int level) { return 1000 + level; };
    struct Case {
        std::vector<std::string> list;
        int level, score;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"5", "6"}, 1, 900, {"5", "900"}},                      // inside: replaced
        {{"5", "6"}, 2, 900, {"5", "6", "900"}},                 // next level: appended
        {{"5", "6"}, 4, 900, {"5", "6", "1002", "1003", "900"}}, // a gap is filled from the device
        {{}, 0, 7, {"7"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list = c.list;
        pm::setScoreAt(list, c.level, c.score, fill);
        EXPECT_EQ(list, c.expected) << "level " << c.level;
    }
}

TEST(ProgressMerge, OutsideTextsReadAsScores) {
    struct Case {
        const char* text;
        int expected;
    };
    for (const Case& c : {Case{"120", 120}, Case{"", 0}, Case{"abc", 0}, Case{"12x", 12}, Case{"-3", -3},
                          Case{"99999999999999999999", INT_MAX}, Case{"-99999999999", INT_MIN}})
        EXPECT_EQ(pm::scoreValue(c.text), c.expected) << c.text;
}

TEST(ProgressMerge, JoinedList) {
    EXPECT_EQ(pm::joinScores({"100", "80", "10"}), "100,80,10");
    EXPECT_EQ(pm::joinScores({}), "");
    const std::vector<std::string> many(500, "12345");
    const std::string joined = pm::joinScores(many);
    EXPECT_LE(joined.size(), 1999u);
    EXPECT_EQ(joined.back(), '5') << "only whole entries are sent";
}
