// The target popup and the tutorial: when taps count, when the tutorial appears, its pages and
// buttons, and the board's slide-in that starts play.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "engine/core/Texture.h"
#include "engine/io/Settings.h"
#include "engine/ui/Label.h"

namespace displaytest {
namespace {

// The default level for `openTargetPopup`. It is limited by moves and sets neither "time" nor
// "mode", so a test of either passes its own settings.
const Setting kMovesLevel = {
    {"moves", 25}, {"numOfColors", 5}, {"star1", 500}, {"star2", 900}, {"star3", 1500}};

// Tests call the scene's handlers directly instead of sending touches, and `run` advances the
// animations between calls. What is checked before a `run` is therefore the immediate effect of
// the call.
class TargetPopupTest : public DisplayTest {
  protected:
    /// Builds the level, shows the target popup and lets it come to rest.
    GameScene& openTargetPopup(const Setting& setting = kMovesLevel) {
        GameScene& g = build(setting);
        g.showLevelInfo();
        g.showTargetPopup();
        // The wait is required: `dismissTargetPopup` is ignored while the popup slides in. 0.3 s
        // is still too early and 0.6 s is enough, as the first test shows.
        run(0.6);
        return g;
    }

    // Writes to the shared `Settings` instance, so call it before the step that decides about the
    // tutorial: `dismissTargetPopup` or `preloadPlayResources`.
    static void setStarts(int starts) { eng::Settings::instance().setInt("LUMORA_HELP_COUNTER", starts); }

    /// Texts of the TrueType labels directly in `layer`.
    static std::vector<std::string> texts(const eng::Node* layer) {
        std::vector<std::string> found;
        // Only direct children are visited. The cast gives null for sprites and other nodes, which
        // are skipped, and the texts keep the order of the children.
        for (const auto& child : layer->children())
            if (auto* label = dynamic_cast<const eng::TextLabel*>(child.get()))
                found.push_back(label->string());
        return found;
    }
};

TEST_F(TargetPopupTest, TapsDuringTheSlideInDoNothing) {
    GameScene& g = build(kMovesLevel);
    g.showLevelInfo();
    g.showTargetPopup();
    run(0.3);
    g.dismissTargetPopup();
    EXPECT_FALSE(g.popupShown);
    ASSERT_TRUE(g.popupLayer);
    EXPECT_EQ(g.popupLayer->parent(), &g);
    // Brings the total to 0.6 s. The popup arrives on time, so the early tap neither cancelled nor
    // delayed the slide.
    run(0.3);
    EXPECT_TRUE(g.popupShown);
    EXPECT_FLOAT_EQ(g.popupLayer->position().x, 0);
}

TEST_F(TargetPopupTest, TutorialOnlyOnTheFirstThreeStartsTheFirstFiveLevelsOncePerRun) {
    struct Case {
        int starts;
        int level;
        bool alreadyShown;
        bool tutorial;
    };
    // Levels count from 0. Row two is the last start and last level that qualify (3 and 4); rows
    // three and four each push one value past its limit; row five qualifies except that the
    // tutorial was already shown.
    const Case cases[] = {{1, 0, false, true},
                          {3, 4, false, true},
                          {4, 0, false, false},
                          {1, 5, false, false},
                          {2, 2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "starts " << c.starts << " level " << c.level);
        setStarts(c.starts);
        selectedLevel = c.level;
        // Must be set for each row, because a row that opens the tutorial leaves `showHelp` true.
        showHelp = c.alreadyShown;
        GameScene& g = openTargetPopup();
        g.dismissTargetPopup();
        EXPECT_EQ(g.tutorialShown, c.tutorial);
        EXPECT_EQ(g.popupName, c.tutorial ? "tutorial" : "");
        EXPECT_EQ(showHelp, c.alreadyShown || c.tutorial);
        // The start sound belongs to the dismissal itself, so it is expected whether or not the
        // tutorial follows.
        EXPECT_EQ(environment.audio().effectsPlayed().back(), "start_game.mp3");
        // Clears the scene by hand so that the next row builds a new one. GoogleTest calls
        // `TearDown` again after the body, so it has to tolerate repeated calls with no `SetUp`
        // between.
        TearDown();
    }
}

TEST_F(TargetPopupTest, DismissWithoutTutorialSlidesTheBoardInAndStartsPlay) {
    setStarts(5);
    GameScene& g = openTargetPopup();
    EXPECT_FLOAT_EQ(g.boardLayer->position().x, -640);
    g.dismissTargetPopup();
    // The popup is released within the call, while the board still has its slide ahead: `Starting`
    // at 0.3 s, `Playing` by 0.6 s.
    EXPECT_FALSE(g.popupLayer);
    EXPECT_FALSE(g.popupShown);
    run(0.3);
    EXPECT_EQ(g.shown.state, GameState::Starting);
    run(0.3);
    EXPECT_FLOAT_EQ(g.boardLayer->position().x, 0);
    EXPECT_EQ(g.shown.state, GameState::Playing);
    // A late second tap finds nothing to dismiss.
    g.dismissTargetPopup();
    EXPECT_EQ(g.shown.state, GameState::Playing);
}

TEST_F(TargetPopupTest, TutorialPagesAndButtons) {
    setStarts(1);
    showHelp = false;
    GameScene& g = openTargetPopup();
    g.dismissTargetPopup();
    ASSERT_TRUE(g.tutorialShown);
    EXPECT_FALSE(g.tutorialBackItem->isVisible());
    EXPECT_FALSE(g.tutorialOkItem->isVisible());
    EXPECT_EQ(frameOf(g.tutorialPageSprite.get()), "tutor1.png");

    // No frames run between the calls, so a page change must not depend on the previous slide
    // having ended. Page numbers start at 0 and picture names at 1: four steps reach page 4, which
    // shows tutor5.png.
    for (int i = 0; i < 4; ++i)
        g.onTutorNextSelected();
    EXPECT_EQ(g.tutorialPage, 4);
    EXPECT_EQ(frameOf(g.tutorialPageSprite.get()), "tutor5.png");
    EXPECT_TRUE(g.tutorialOkItem->isVisible());
    EXPECT_TRUE(g.tutorialBackItem->isVisible());
    EXPECT_FALSE(g.tutorialNextItem->isVisible());
    EXPECT_FALSE(g.tutorialSkipItem->isVisible());
    // The new page slides in from the left.
    EXPECT_FLOAT_EQ(g.tutorialPageSprite->position().x, -320);
    run(0.3);
    EXPECT_FLOAT_EQ(g.tutorialPageSprite->position().x, 320);

    g.onTutorBackSelected();
    EXPECT_EQ(g.tutorialPage, 3);
    EXPECT_TRUE(g.tutorialNextItem->isVisible());
    EXPECT_TRUE(g.tutorialOkItem->isVisible()) << "OK stays where Skip was";
    for (int i = 0; i < 3; ++i)
        g.onTutorBackSelected();
    EXPECT_EQ(g.tutorialPage, 0);
    EXPECT_FALSE(g.tutorialBackItem->isVisible());
    // Going back from the first page must leave the index at 0, not -1.
    g.onTutorBackSelected();
    EXPECT_EQ(g.tutorialPage, 0);

    // Taps on the board no longer dismiss anything; Skip closes and play begins.
    g.dismissTargetPopup();
    EXPECT_EQ(g.popupName, "tutorial");
    g.onTutorSkipSelected();
    EXPECT_FALSE(g.popupLayer);
    EXPECT_FALSE(g.tutorialPageSprite);
    for (const char* picture : kTutorialImages)
        EXPECT_EQ(eng::TextureCache::instance().find(picture), nullptr)
            << picture << ": shown once a run, let go";
    run(0.6);
    EXPECT_EQ(g.shown.state, GameState::Playing);
    // The click is still the last sound after play begins, so closing the tutorial does not repeat
    // start_game.mp3.
    EXPECT_EQ(environment.audio().effectsPlayed().back(), "click.mp3");
}

TEST_F(TargetPopupTest, ALevelLoadsTheTutorialsPicturesOnlyWhenItCanOpenThem) {
    struct Case {
        int starts;
        int level;
        bool alreadyShown;
        bool loaded;
    };
    // Loaded for a level that shows it; dropped, even when cached before, once it can never open
    // in this run; neither loaded nor dropped for a later level (an early one may still open it).
    const Case cases[] = {
        {1, 0, false, true}, {4, 0, false, false}, {2, 2, true, false}, {1, 7, false, false}};
    auto& textures = eng::TextureCache::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "starts " << c.starts << " level " << c.level);
        // Empties the cache so that each row's result comes from its own preload alone.
        textures.removeAll();
        setStarts(c.starts);
        selectedLevel = c.level;
        showHelp = c.alreadyShown;
        preloadPlayResources();
        for (const char* picture : kTutorialImages)
            EXPECT_EQ(textures.find(picture) != nullptr, c.loaded) << picture;
        // Expected in every row, which proves the preload ran even where the tutorial's pictures
        // are absent.
        EXPECT_NE(textures.find("game_popup_paused.png"), nullptr);
    }
    // Relies on the state the last row left: one start, level 7, tutorial not yet shown.
    // Reordering the rows would change what this checks.
    textures.load("tutor1.png");
    preloadPlayResources(); // a later level of a run that may still open it
    EXPECT_NE(textures.find("tutor1.png"), nullptr);
    showHelp = false;
}

TEST_F(TargetPopupTest, TreasureColumnsAndTimeLimit) {
    GameScene& g = openTargetPopup({{"time", 90},
                                    {"numOfColors", 5},
                                    {"mode", 2},
                                    {"ring", 2},
                                    {"cup", 1},
                                    {"star1", 700},
                                    {"star2", 900},
                                    {"star3", 1500}});
    const auto rings = childrenShowing(g.popupLayer.get(), "jewel_icon_ring.png");
    const auto cups = childrenShowing(g.popupLayer.get(), "jewel_icon_cup.png");
    ASSERT_EQ(rings.size(), 1u);
    ASSERT_EQ(cups.size(), 2u) << "the row's icon and the column's";
    EXPECT_FLOAT_EQ(rings[0]->position().x, 270);
    // Index 1 is the column's cup, since the row's icon comes first among the children. The two
    // columns stand 100 apart, centred on 320.
    EXPECT_FLOAT_EQ(cups[1]->position().x, 370);
    EXPECT_TRUE(childrenShowing(g.popupLayer.get(), "jewel_icon_crown.png").empty());
    const auto shown = texts(g.popupLayer.get());
    // 90 seconds read as 90 / 60 = 1 minute and 30 seconds left over. The score below it is the
    // `star1` value.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "01:30"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "700 p"), shown.end());
}

} // namespace
} // namespace displaytest
