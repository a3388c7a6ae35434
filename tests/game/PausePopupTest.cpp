// The pause popup: when the pause button opens it, Resume, and the music and sound switches.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "engine/io/Settings.h"

namespace displaytest {
namespace {

// The level is put into play by setting its state, then the pause popup is opened through the
// button's handler or directly. The pause button and the music and sound switches act after a
// short press animation, so the tests run 0.2 s before looking at the result, while Resume takes
// effect at once. The switches change the global `musicOn` and `soundOn` and store them, and the
// tests check the flag, the visible item, the stored value and the audio.
const Setting kLevel = {{"moves", 20}, {"numOfColors", 5}, {"star1", 500}, {"star2", 900}, {"star3", 1500}};

class PausePopupTest : public DisplayTest {
  protected:
    GameScene& playing() {
        GameScene& g = build(kLevel);
        g.showLevelInfo();
        g.shown.state = GameState::Playing;
        // Chooses the tune that must come back when music is switched on again: index 1 plays
        // "game_music2.mp3".
        g.musicIndex = 1;
        // The item has no callback of its own; the tests pass it to onPauseSelected() as the
        // pressed button.
        pauseButton = eng::MenuItem::withImages("pause.png", "pause.png", "pause.png", nullptr);
        g.addChild(pauseButton, 10);
        return g;
    }

    eng::Ptr<eng::MenuItem> pauseButton;
};

// An open popup makes the handler return before its click. A board still sliding in or a move
// being resolved lets the press click, but the popup stays closed.
TEST_F(PausePopupTest, PauseButtonOpensThePopupOnlyDuringIdlePlay) {
    struct Case {
        const char* name;
        GameState gameState;
        bool processing;
        bool otherPopup;
        int clicks;
        bool opens;
    };
    // Two presses each: every press that is not ignored outright plays its click.
    const Case cases[] = {{"idle play", GameState::Playing, false, false, 2, true},
                          {"board still sliding in", GameState::Starting, false, false, 2, false},
                          {"move resolving", GameState::Playing, true, false, 2, false},
                          {"another popup open", GameState::Playing, false, true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene& g = playing();
        g.shown.state = c.gameState;
        g.shown.processing = c.processing;
        g.popupShown = c.otherPopup;
        // Building the level may already have played sounds, so the count starts here.
        environment.audio().clearCalls();
        g.onPauseSelected(pauseButton.get());
        // A second press during the first one's press animation must not stack a second popup.
        g.onPauseSelected(pauseButton.get());
        run(0.2);
        EXPECT_EQ(played("click.mp3"), c.clicks);
        EXPECT_EQ(g.popupName == "paused", c.opens);
        if (c.opens) {
            EXPECT_EQ(g.shown.state, GameState::Paused);
            EXPECT_TRUE(g.popupShown);
            int pausedLayers = 0;
            // The popup layer sits at order 50, so counting the children at that order would
            // reveal a second popup stacked on the first.
            for (const auto& child : g.children())
                pausedLayers += child->zOrder() == 50 ? 1 : 0;
            EXPECT_EQ(pausedLayers, 1);
        }
        TearDown();
    }
}

TEST_F(PausePopupTest, ResumeClosesThePopupAndHidesTheAdvertisements) {
    // Must come before the popup opens, or its two show calls would go unrecorded.
    recordHostCalls();
    GameScene& g = playing();
    g.showPausedPopup();
    EXPECT_EQ(hostCallsStarting("showBannerAds:showAds"), 1);
    EXPECT_EQ(hostCallsStarting("showVazuzazoAds:showVazuzazoAds"), 1);
    g.onResumeSelected(nullptr);
    // The banner's hide call passes the same text as its show call, so only the method name tells
    // them apart.
    EXPECT_EQ(hostCallsStarting("hideBannerAds:showAds"), 1);
    EXPECT_EQ(hostCallsStarting("hideVazuzazoAds:hideVazuzazoAds"), 1);
    EXPECT_EQ(g.shown.state, GameState::Playing);
    EXPECT_FALSE(g.popupShown);
    EXPECT_FALSE(g.popupLayer);
}

TEST_F(PausePopupTest, MusicOffAndOnRestartsTheLevelsTuneAndIsSaved) {
    GameScene& g = playing();
    g.showPausedPopup();
    // The visible item shows the current setting, and pressing it switches to the opposite one.
    ASSERT_TRUE(g.musicOnItem->isVisible());
    ASSERT_FALSE(g.musicOffItem->isVisible());
    environment.audio().clearCalls();

    g.onMusicOnSelected(g.musicOnItem.get());
    run(0.2);
    EXPECT_FALSE(musicOn);
    EXPECT_FALSE(g.musicOnItem->isVisible());
    EXPECT_TRUE(g.musicOffItem->isVisible());
    EXPECT_FALSE(environment.audio().isBackgroundMusicPlaying());
    eng::Settings::instance().reload();
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_FALSE(eng::Settings::instance().getBool("LUMORA_MUSIC_SETTING_KEY", true));

    g.onMusicOffSelected(g.musicOffItem.get());
    run(0.2);
    EXPECT_TRUE(musicOn);
    EXPECT_TRUE(g.musicOnItem->isVisible());
    EXPECT_EQ(environment.audio().currentMusic(), "game_music2.mp3");
    EXPECT_TRUE(environment.audio().isBackgroundMusicPlaying());
    eng::Settings::instance().reload();
    EXPECT_TRUE(eng::Settings::instance().getBool("LUMORA_MUSIC_SETTING_KEY", false));
    // Both presses click, because the sound setting is separate from the music.
    EXPECT_EQ(played("click.mp3"), 2);
}

// The two presses give one click in all, where the music switch gives two, since effects are
// silent while sound is off. Comparing the whole list also rules out any other effect.
TEST_F(PausePopupTest, SoundOffAndOnPlaysExactlyOneClick) {
    GameScene& g = playing();
    g.showPausedPopup();
    environment.audio().clearCalls();
    g.onSoundOnSelected(g.soundOnItem.get());
    run(0.2);
    EXPECT_FALSE(soundOn);
    EXPECT_TRUE(g.soundOffItem->isVisible());
    eng::Settings::instance().reload();
    EXPECT_FALSE(eng::Settings::instance().getBool("LUMORA_SOUND_SETTING_KEY", true));
    g.onSoundOffSelected(g.soundOffItem.get());
    run(0.2);
    EXPECT_TRUE(soundOn);
    EXPECT_TRUE(g.soundOnItem->isVisible());
    EXPECT_EQ(environment.audio().effectsPlayed(), std::vector<std::string>{"click.mp3"});
}

} // namespace
} // namespace displaytest
