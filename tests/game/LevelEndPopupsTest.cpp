// The level-end popups: the completed popup's timeline, saving and badge, the rate prompt and its
// counters, the interstitial advertisement's count, and the failed popup's goal recap.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "engine/io/Settings.h"
#include "engine/ui/Label.h"

#include <functional>

namespace displaytest {
namespace {

// A level is ended by setting its score and state by hand and opening the completed or failed
// popup directly. What follows is checked in three places: the sprites in the popup layer, the
// values in the settings, and the recorded sounds and host calls. Landing times are measured on
// the virtual clock from the moment the popup opens. The rating and advertisement counters live
// outside the scene and carry over from one level to the next, so tests that end several levels
// rely on them surviving TearDown().
const Setting kScoreLevel = {
    {"moves", 20}, {"numOfColors", 5}, {"star1", 500}, {"star2", 900}, {"star3", 1500}};

class LevelEndPopupsTest : public DisplayTest {
  protected:
    // The counters outlive a test, so each one starts from the same values whatever ran before it.
    void SetUp() override {
        DisplayTest::SetUp();
        ratingPlayCounter = 1;
        nextRatingCounter = 5;
        adsPlayCounter = 0;
        recordHostCalls();
    }

    // Sets the state to Won even where the caller then opens the failed popup, since the popup
    // methods are called directly. The returned scene belongs to the fixture's `level`, so the
    // reference must not be used after TearDown() or another build.
    GameScene& wonWith(int score, const Setting& setting = kScoreLevel) {
        GameScene& g = build(setting);
        g.showLevelInfo();
        g.shown.score = score;
        g.shown.state = GameState::Won;
        return g;
    }

    // A result of -1 means that the key was never stored, which a saved 0 could not be mistaken
    // for.
    static int storedInt(const std::string& key) { return eng::Settings::instance().getInt(key, -1); }

    /// Sprites directly in the popup layer showing `frame`.
    std::vector<eng::Node*> inPopup(const std::string& frame) {
        // Looks at direct children only; a picture nested inside a row or a button is not counted.
        return childrenShowing(game().popupLayer.get(), frame);
    }
};

TEST_F(LevelEndPopupsTest, ThreeStarsLandInTurnThenTheBadgeThenTheRatePrompt) {
    // Meets the threshold of 5 set in SetUp(), so this level end is the one that asks. The
    // threshold then moves on to 8 and the count starts again from 0.
    ratingPlayCounter = 5;
    GameScene& g = wonWith(1600);
    g.showLevelCompletedPopup();
    EXPECT_FALSE(g.boardLayer->isVisible());
    EXPECT_FALSE(g.animationLayer->isVisible()) << "effects still flying go with the board";
    EXPECT_FALSE(g.detachedJewelLayer->isVisible());
    EXPECT_EQ(g.popupName, "completed");
    EXPECT_EQ(nextRatingCounter, 8);
    EXPECT_EQ(ratingPlayCounter, 0);
    // All three stars and the badge exist as soon as the popup opens. Their pointers are taken now
    // and followed while they move.
    const auto stars = inPopup("map_level_star_on.png");
    ASSERT_EQ(stars.size(), 3u);
    const auto badges = inPopup("new_highscores_icon.png");
    ASSERT_EQ(badges.size(), 1u);
    const float p = visibleCenterY() + 70;

    const double start = eng::Director::instance().clock();
    const double landings[] = {0.92, 1.42, 1.92};
    for (int j = 0; j < 3; ++j) {
        // Checking 0.01 s early and then at the exact moment pins each landing from both sides.
        // runUntil() shortens its last frame, so the clock reads exactly 0.92, 1.42 and 1.92 s
        // after the start. The stars come to rest 130 apart around 320, at 190, 320 and 450.
        runUntil(start + landings[j] - 0.01);
        EXPECT_EQ(played("star.mp3"), j) << j;
        runUntil(start + landings[j]);
        EXPECT_EQ(played("star.mp3"), j + 1) << j;
        EXPECT_FLOAT_EQ(stars[j]->position().x, 320 + (j - 1) * 130.0f);
        EXPECT_FLOAT_EQ(stars[j]->position().y, p + 180);
    }
    // The badge waits at 1200 until 2.0 s and reaches 540 at 2.2 s. The prompt follows 0.2 s after
    // that.
    runUntil(start + 2.0);
    EXPECT_FLOAT_EQ(badges[0]->position().x, 1200);
    runUntil(start + 2.2);
    EXPECT_FLOAT_EQ(badges[0]->position().x, 540);
    EXPECT_EQ(played("new_highscore.mp3"), 1);
    EXPECT_FALSE(g.shareMenu->isVisible()) << "not logged in to the social network";
    runUntil(start + 2.39);
    EXPECT_FALSE(g.ratePopupShown);
    runUntil(start + 2.4);
    EXPECT_TRUE(g.ratePopupShown);
    // The completed popup is hidden, not destroyed, while the prompt is up.
    EXPECT_FALSE(g.popupLayer->isVisible());
    EXPECT_EQ(g.ratePopupLayer->zOrder(), 55);

    // Nothing leaves the scene while the prompt is up.
    environment.audio().clearCalls();
    // With the earlier sounds cleared, an empty list proves that none of the three handlers even
    // clicked.
    g.replay();
    g.nextGame();
    g.onBackSelected();
    EXPECT_TRUE(environment.audio().effectsPlayed().empty());
    EXPECT_TRUE(g.popupLayer);
}

TEST_F(LevelEndPopupsTest, CompletedPopupSavesTheResult) {
    // 950 passes the thresholds 500 and 900 but not 1500, so two stars are stored and lit. The
    // keys end in the level's index, 0, and the unlocked level becomes the next index, 1.
    GameScene& g = wonWith(950);
    g.showLevelCompletedPopup();
    EXPECT_EQ(storedInt("LUMORA_UNLOCKED_LEVEL_KEY"), 1);
    EXPECT_EQ(storedInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_0"), 950);
    EXPECT_EQ(storedInt("LUMORA_LEVEL_STAR_PREFIX_0"), 2);
    EXPECT_EQ(inPopup("map_level_star_on.png").size(), 2u);
    EXPECT_EQ(inPopup("map_level_star_off.png").size(), 3u);
    EXPECT_EQ(played("win.mp3"), 1);
    EXPECT_EQ(hostCallsStarting("showBannerAds"), 1);
    // Not logged in: the player's own row with the best just saved, and a Connect button.
    eng::Node* row = g.popupLayer->childByTag(10);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->zOrder(), 4);
    bool bestShown = false;
    // The label may sit at any depth in the row, so the search visits the whole subtree. It is a
    // std::function because the lambda has to call itself.
    std::function<void(const eng::Node*)> find = [&](const eng::Node* node) {
        if (auto* label = dynamic_cast<const eng::TextLabel*>(node)) bestShown |= label->string() == "950";
        for (const auto& child : node->children())
            find(child.get());
    };
    find(row);
    EXPECT_TRUE(bestShown);
}

TEST_F(LevelEndPopupsTest, EqualToTheStoredBestShowsItWithoutBadge) {
    // The best must be stored before the popup opens and compares it. Only a higher score counts
    // as new, so 700 against 700 brings neither the badge nor the Share menu.
    eng::Settings::instance().setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_0", 700);
    GameScene& g = wonWith(700);
    g.showLevelCompletedPopup();
    EXPECT_TRUE(inPopup("new_highscores_icon.png").empty());
    EXPECT_FALSE(g.shareMenu);
}

TEST_F(LevelEndPopupsTest, RatePromptButtons) {
    GameScene& g = wonWith(600);
    g.showRatePopup();
    ASSERT_TRUE(g.ratePopupShown);
    // Declining destroys the prompt and stores nothing, so the player can be asked again.
    g.notNow();
    EXPECT_FALSE(g.ratePopupShown);
    EXPECT_FALSE(g.ratePopupLayer);
    EXPECT_FALSE(eng::Settings::instance().getBool("LUMORA_ALREADY_RATED", false));
    EXPECT_EQ(hostCallsStarting("openURL"), 0);

    g.showRatePopup();
    g.rateIt();
    EXPECT_FALSE(g.ratePopupShown);
    // The settings are loaded again before the check, so the flag must have been written out and
    // not just held in memory.
    eng::Settings::instance().reload();
    EXPECT_TRUE(eng::Settings::instance().getBool("LUMORA_ALREADY_RATED", false));
    EXPECT_EQ(hostCallsStarting("openURL"), 1);
}

TEST_F(LevelEndPopupsTest, AnAlreadyRatedPlayerIsNotAskedButTheCountStillResets) {
    eng::Settings::instance().setBool("LUMORA_ALREADY_RATED", true);
    ratingPlayCounter = 5;
    GameScene& g = wonWith(600);
    g.showLevelCompletedPopup();
    EXPECT_EQ(ratingPlayCounter, 0);
    EXPECT_EQ(nextRatingCounter, 8);
    // Three seconds go well past the 2.4 s at which the prompt would appear.
    run(3);
    EXPECT_FALSE(g.ratePopupShown);
}

// Odd ends fail and even ends are won, and both kinds add to the same count: the third end is a
// failure and the sixth a win, and each asks once.
TEST_F(LevelEndPopupsTest, EveryThirdLevelEndAsksForAnInterstitialAHalfSecondLater) {
    for (int end = 1; end <= 6; ++end) {
        SCOPED_TRACE(end);
        GameScene& g = wonWith(100);
        if (end % 2) {
            g.showLevelFailedPopup();
        } else {
            g.shown.score = 600;
            g.showLevelCompletedPopup();
        }
        run(0.5);
        // The count is taken after exactly half a second and again three frames later. A call made
        // too early would already be in `before` and leave a difference of 0.
        const int before = hostCallsStarting("showInterstitialAds");
        run(0.05);
        EXPECT_EQ(hostCallsStarting("showInterstitialAds") - before, end % 3 == 0 ? 1 : 0);
        // Releases the scene but leaves the counter and the recorded calls, because only SetUp()
        // resets the counter.
        TearDown();
    }
    EXPECT_EQ(hostCallsStarting("showInterstitialAds:admob interstitial ads"), 2);
}

TEST_F(LevelEndPopupsTest, FailedPopupRecapsEveryGoal) {
    // 400 reaches the first threshold of 300 while one stone of four is left, so one goal is
    // ticked and the other is not. The cup level below turns this round: both cups are collected,
    // but 100 misses 300.
    GameScene& stones = wonWith(
        400,
        {{"moves", 20}, {"numOfColors", 5}, {"mode", 1}, {"star1", 300}, {"star2", 900}, {"star3", 1500}});
    stones.shown.stonesTotal = 4;
    stones.shown.stonesBroken = 3;
    stones.showLevelFailedPopup();
    EXPECT_EQ(stones.popupName, "failed");
    EXPECT_FALSE(stones.boardLayer->isVisible());
    EXPECT_FALSE(stones.animationLayer->isVisible()) << "no shards over the scenery";
    EXPECT_TRUE(stones.popupShown);
    EXPECT_EQ(inPopup("stick_ok.png").size(), 1u) << "the score was reached";
    EXPECT_EQ(inPopup("stick_not_ok.png").size(), 1u) << "a stone is left";
    EXPECT_EQ(played("fail.mp3"), 1);
    EXPECT_EQ(storedInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_0"), -1) << "a failed level saves nothing";
    TearDown();

    GameScene& cups = wonWith(100, {{"moves", 20},
                                    {"numOfColors", 5},
                                    {"mode", 2},
                                    {"cup", 2},
                                    {"star1", 300},
                                    {"star2", 900},
                                    {"star3", 1500}});
    cups.shown.cupsCollected = 2;
    cups.showLevelFailedPopup();
    const auto icons = inPopup("jewel_icon_cup.png");
    ASSERT_EQ(icons.size(), 1u);
    // A single required kind is centred at 320.
    EXPECT_FLOAT_EQ(icons[0]->position().x, 320);
    EXPECT_EQ(inPopup("stick_ok.png").size(), 1u) << "every cup collected";
    EXPECT_EQ(inPopup("stick_not_ok.png").size(), 1u) << "the score was not reached";
}

} // namespace
} // namespace displaytest

namespace displaytest {
namespace {

TEST_F(LevelEndPopupsTest, ReplayBuildsTheLevelAgainAndClicksOnlyWhenNotPaused) {
    struct Case {
        GameState gameState;
        int clicks;
    };
    for (const Case c : {Case{GameState::Lost, 1}, Case{GameState::Paused, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.gameState));
        GameScene& g = wonWith(100);
        g.showLevelFailedPopup();
        // Set after the popup has opened, because replay() chooses between click and silence by
        // the state it finds.
        g.shown.state = c.gameState;
        environment.audio().clearCalls();
        g.replay();
        EXPECT_EQ(played("click.mp3"), c.clicks);
        EXPECT_FALSE(g.popupLayer);
        // No frame has run since replay(), so the new scene is still waiting to take over from
        // `root`.
        ASSERT_NE(eng::Director::instance().pendingScene(), nullptr);
        EXPECT_NE(eng::Director::instance().pendingScene(), root.get());
        TearDown();
        // Drops the waiting scene, so the next case cannot pass on this one's result.
        eng::Director::instance().reset();
    }
}

} // namespace
} // namespace displaytest
