// Saved progress: the key table, a fresh installation, the rules for saving a completed level,
// and the audio switches surviving a restart.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/Progress.h"
#include "common/SettingsKeys.h"
#include "engine/io/Settings.h"
#include "support/GameEnvironment.h"

namespace {

using lumora_test::GameEnvironment;
namespace sk = settings_keys;

eng::Settings& store() {
    return eng::Settings::instance();
}

// The tests build the raw keys themselves, to store a starting state and to ask whether a key
// exists without going through the progress functions they check.
std::string bestKey(int level) {
    return sk::levelKey(sk::kLevelHighscorePrefix, level);
}
std::string starKey(int level) {
    return sk::levelKey(sk::kLevelStarPrefix, level);
}

} // namespace

TEST(SettingsKeys, EveryKeyIsUniqueAndAFreshStoreReadsTheDefaults) {
    GameEnvironment env;
    std::set<std::string> names;
    for (const eng::SettingKey& key : sk::all()) {
        // insert() reports false in its second member when the name is already in the set, which
        // is how a duplicate is caught.
        EXPECT_TRUE(names.insert(key.name).second) << key.name << " is listed twice";
        EXPECT_STRNE(key.writtenBy, "") << key.name;
    }
    // The exact texts matter because stored values are found by name: a changed key would leave a
    // player's saved progress unread.
    EXPECT_EQ(sk::levelKey(sk::kLevelHighscorePrefix, 12), "LUMORA_LEVEL_HIGHSCORE_PREFIX_12");
    EXPECT_EQ(sk::levelKey(sk::kLevelStarPrefix, 0), "LUMORA_LEVEL_STAR_PREFIX_0");
    EXPECT_EQ(sk::requestKey(sk::kRequestConsumedPrefix, "77"), "REQUEST_CONSUMED_STATUS_77");

    // A fresh installation: sound and music on, first level only, nothing earned, never rated.
    EXPECT_TRUE(store().getBool(sk::kSound));
    EXPECT_TRUE(store().getBool(sk::kMusic));
    EXPECT_EQ(unlockedLevel(), 0);
    EXPECT_EQ(levelHighscore(0), 0);
    EXPECT_EQ(levelStars(0), 0);
    EXPECT_EQ(helpCounter(), 0);
    EXPECT_FALSE(isAlreadyRated());
    EXPECT_EQ(increaseHelpCounter(), 1);
}

// A threshold counts once it is equalled: 1000 earns the first star and 999 does not, while 2999
// still has two.
TEST(Progress, StarsCountTheThresholdsReached) {
    EXPECT_EQ(starsForScore(999, 1000, 2000, 3000), 0);
    EXPECT_EQ(starsForScore(1000, 1000, 2000, 3000), 1);
    EXPECT_EQ(starsForScore(2999, 1000, 2000, 3000), 2);
    EXPECT_EQ(starsForScore(3000, 1000, 2000, 3000), 3);
}

TEST(Progress, SavingACompletedLevelOnlyEverRaisesWhatIsStored) {
    struct Stored {
        // Levels count from 0, and finishing level n unlocks at least n + 1. Level 4 with 4
        // unlocked gives 5, level 6 gives 7, and level 2 with 7 unlocked leaves 7.
        int unlocked, best, stars;
    };
    struct Case {
        const char* what;
        int level;
        Stored before;
        int score;
        Stored after;
        bool newBest;
    };
    // Thresholds 1000 / 2000 / 3000 throughout.
    const Case cases[] = {
        {"first completion", 0, {0, 0, 0}, 1500, {1, 1500, 1}, true},
        {"replay, worse", 2, {7, 2600, 2}, 1200, {7, 2600, 2}, false},
        {"replay, better", 2, {7, 2600, 2}, 3100, {7, 3100, 3}, true},
        {"equal to the best", 3, {4, 2500, 2}, 2500, {4, 2500, 2}, false},
        {"unlocked level itself", 4, {4, 0, 0}, 2000, {5, 2000, 2}, true},
        {"beyond the unlocked level", 6, {4, 0, 0}, 1000, {7, 1000, 1}, true},
    };
    for (const Case& c : cases) {
        // A new environment for each case keeps one row's values out of the next; several rows use
        // level 2.
        GameEnvironment env;
        store().setInt(sk::kUnlockedLevel.name, c.before.unlocked);
        // A zero is not stored, so the key is missing, as it is for a level never finished.
        if (c.before.best) store().setInt(bestKey(c.level), c.before.best);
        if (c.before.stars) store().setInt(starKey(c.level), c.before.stars);
        store().flush();

        const LevelResult result = saveLevelResult(c.level, c.score, 1000, 2000, 3000);
        // storedBest and earlierUnlocked describe the state before the save: the better replay
        // reports 2600 although 3100 is now stored.
        EXPECT_EQ(result.storedBest, c.before.best) << c.what;
        EXPECT_EQ(result.earlierUnlocked, c.before.unlocked) << c.what;
        // These are the stars of this run, not the stored ones. The worse replay scores 1200 and
        // reports one star while two stay saved.
        EXPECT_EQ(result.stars, starsForScore(c.score, 1000, 2000, 3000)) << c.what;
        EXPECT_EQ(result.newBest, c.newBest) << c.what;

        // What is on disk after the one flush, not what sits in memory.
        store().reload();
        EXPECT_EQ(unlockedLevel(), c.after.unlocked) << c.what;
        EXPECT_EQ(levelHighscore(c.level), c.after.best) << c.what;
        EXPECT_EQ(levelStars(c.level), c.after.stars) << c.what;
    }
}

TEST(Progress, NothingBeatenWritesNothingButTheUnlockedLevel) {
    GameEnvironment env;
    saveLevelResult(0, 0, 1000, 2000, 3000);
    store().reload();
    // hasKey() is needed because a missing best and a stored 0 both read as 0.
    EXPECT_FALSE(store().hasKey(bestKey(0))) << "a score equal to the (default) best is not written";
    EXPECT_FALSE(store().hasKey(starKey(0)));
    EXPECT_EQ(unlockedLevel(), 1);
}

TEST(Progress, TheLastLevelUnlocksTheNumberOfLevels) {
    GameEnvironment env;
    // If no levels are listed, 30 is used, so the test still has a last level to finish.
    const int levels = numberOfLevels() > 0 ? numberOfLevels() : 30;
    saveLevelResult(levels - 1, 5000, 1000, 2000, 3000);
    // The stored value can therefore be one past the last valid level index.
    EXPECT_EQ(unlockedLevel(), levels);
}

TEST(Progress, SwitchesAndTheRatedFlagSurviveARestart) {
    GameEnvironment env;
    saveSoundSetting(false);
    saveMusicSetting(false);
    saveAlreadyRated();
    // No flush comes before this reload, so the three save functions must have written to disk
    // themselves. Both switches default to on, so a lost write would read as true.
    store().reload();
    EXPECT_FALSE(store().getBool(sk::kSound));
    EXPECT_FALSE(store().getBool(sk::kMusic));
    EXPECT_TRUE(isAlreadyRated());
}
