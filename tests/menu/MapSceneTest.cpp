// The level map: the lowest scroll position, the initial scroll, the fling, locked buttons and
// the level popup's stars and target, drawn from pictures its set-up has loaded.
#include "MenuFixture.h"

#include "common/GameGlobals.h"
#include "common/Progress.h"
#include "engine/core/SpriteFrame.h"
#include "engine/ui/Label.h"
#include "menu/MapScene.h"

#include <chrono>

namespace {

// Casts the running scene's first child, so it needs a scene with at least one child. It gives
// nullptr when no scene runs or that child is of another type, which the tests below read as "the
// map has been left".
MapScene* mapLayer() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    return scene ? dynamic_cast<MapScene*>(scene->children().front().get()) : nullptr;
}

} // namespace

// Adds nothing to the fixture. GoogleTest builds a new object for each test, so members such as
// dir_ and log_ start fresh, while the globals are put back by SetUp.
class MapSceneTest : public MenuFixture {};

// The visible origin's y is added to the lowest position: -20603 + 176 = -20427. With origin 0 the
// last tile, whose top is at 20660 + 904 = 21564 by the tile sums further down, ends at 961, just
// above the 960-unit screen.
TEST_F(MapSceneTest, LowestPositionFollowsTheScreenHeight) {
    visibleOrgin = eng::Vec2(0, 0);
    EXPECT_FLOAT_EQ(MapScene::lowestMapY(), -20603);
    visibleOrgin = eng::Vec2(0, 176);
    EXPECT_FLOAT_EQ(MapScene::lowestMapY(), -20427);
}

// Reaching a threshold exactly earns its star: best 100 against 100/200/300 gives one star and the
// next target, 200. Once no threshold is left the target is the best score itself, as with 301.
// Thresholds of 0 count as reached even by a score of 0.
TEST_F(MapSceneTest, PopupTargetIsTheNextThresholdOrTheBest) {
    struct Case {
        int best, s1, s2, s3, stars, target;
    } cases[] = {
        {0, 100, 200, 300, 0, 100},   {100, 100, 200, 300, 1, 200}, {250, 100, 200, 300, 2, 300},
        {301, 100, 200, 300, 3, 301}, {0, 0, 0, 0, 3, 0},           {42, 0, 0, 0, 3, 42}, // no level file
    };
    for (const Case& c : cases) {
        const auto shown = MapScene::popupTargetFor(c.best, c.s1, c.s2, c.s3);
        EXPECT_EQ(shown.stars, c.stars) << c.best;
        EXPECT_EQ(shown.target, c.target) << c.best;
    }
}

// The stored unlocked value is a zero-based index and includes that level: 1 enables buttons 0 and
// 1 and leaves 2 locked. Settings are written before the scene is made, because its set-up reads
// them.
TEST_F(MapSceneTest, OpensAtTheUnlockedLevelAndLocksTheRest) {
    eng::Settings::instance().setInt("LUMORA_UNLOCKED_LEVEL_KEY", 1);
    eng::Settings::instance().setInt("LUMORA_LEVEL_STAR_PREFIX_0", 2);
    run(MapScene::scene());
    MapScene* map = mapLayer();
    ASSERT_NE(map, nullptr);
    // An assertion that ends the test, since the lines below index up to button 2.
    ASSERT_GE(map->levelButtons.size(), 3u);
    EXPECT_TRUE(map->levelButtons[0]->isEnabled());
    EXPECT_TRUE(map->levelButtons[1]->isEnabled());
    EXPECT_FALSE(map->levelButtons[2]->isEnabled());
    // Looks at the item's direct children, where a level's number is a BitmapLabel.
    auto hasNumber = [](const eng::MenuItem* item) {
        for (const auto& child : item->children())
            if (dynamic_cast<const eng::BitmapLabel*>(child.get())) return true;
        return false;
    };
    EXPECT_TRUE(hasNumber(map->levelButtons[1].get()));
    EXPECT_FALSE(hasNumber(map->levelButtons[2].get())) << "a locked level shows its lock, not its number";

    eng::Value state;
    map->describeState(state);
    EXPECT_EQ(state.find("levels")->asArray()[0].find("stars")->asInt(), 2);
    // The scroll position runs from 0 at the bottom of the map down to lowestMapY() at its top, so
    // it is never positive.
    const float y = map->mapLayer->position().y;
    EXPECT_LE(y, 0);
    EXPECT_GT(y, MapScene::lowestMapY());
}

// A stored value equal to the number of levels means that all are completed. It is one past the
// last index, so the map must bring 5 back to 4 before using it to pick a button, and it opens at
// y 0 instead of scrolling to that level.
TEST_F(MapSceneTest, EveryLevelCompletedOpensAtTheBottomWithTheMarkerOnTheLastLevel) {
    const int levels = numberOfLevels();
    // Also shows that the fixture's own levels.plist was found before the bundled one.
    ASSERT_EQ(levels, kLevels);
    eng::Settings::instance().setInt("LUMORA_UNLOCKED_LEVEL_KEY", levels);
    run(MapScene::scene());
    MapScene* map = mapLayer();
    EXPECT_FLOAT_EQ(map->mapLayer->position().y, 0);
    EXPECT_EQ(map->unlockedLevel, levels - 1);
    const eng::Vec2 last = map->levelButtons.back()->position();
    // The marker stands 90 units left of the button and level with it: a button at x 470 puts it
    // at 380.
    EXPECT_FLOAT_EQ(map->meMarker->position().x, last.x - 90);
    EXPECT_FLOAT_EQ(map->meMarker->position().y, last.y);
}

// The speed is in units per second but loses 100 per frame, whatever the frame's length. From 250
// with dt 0.01 the map moves 2.5, then 1.5 at speed 150. The remaining 50 would move it 0.5 more,
// yet the slide ends there and the position stays at -5004.
TEST_F(MapSceneTest, FlingSlowsByOneHundredPerFrame) {
    run(MapScene::scene());
    MapScene* map = mapLayer();
    // Far from both ends, so that the limits of the map don't cut the slide short.
    map->mapLayer->setPosition(0, -5000);
    // These three lines start a slide without a touch: the flag, the speed, and the scheduling
    // that lets the map be updated on each tick. A positive speed lowers y.
    map->flinging = true;
    map->flingSpeed = 250;
    map->scheduleUpdate();
    const double dt = 0.01;
    tick(dt);
    // Floats near 5000 lie about 0.0005 apart, so the tolerance can't be much tighter than 1e-3.
    EXPECT_NEAR(map->mapLayer->position().y, -5000 - 2.5, 1e-3);
    tick(dt);
    EXPECT_NEAR(map->mapLayer->position().y, -5000 - 2.5 - 1.5, 1e-3);
    tick(dt);
    EXPECT_NEAR(map->mapLayer->position().y, -5004, 1e-3);
    EXPECT_FALSE(map->flinging);
}

// Both touch events come without a tick between them, so no frame time has passed from which to
// take a speed. The three ticks afterwards would show a slide if one had begun.
TEST_F(MapSceneTest, TouchWithinOneFrameDoesNotSlide) {
    run(MapScene::scene());
    MapScene* map = mapLayer();
    const float before = map->mapLayer->position().y;
    touch(eng::TouchPhase::Began, 320, 500);
    touch(eng::TouchPhase::Ended, 320, 500);
    ticks(3);
    EXPECT_FLOAT_EQ(map->mapLayer->position().y, before);
    EXPECT_FALSE(map->flinging);
}

// The back key works in two stages: with the popup open it closes the popup and the same map keeps
// running; pressed again, it leaves the map.
TEST_F(MapSceneTest, LevelPopupOpensClosesAndBlocksTheBackButton) {
    run(MapScene::scene());
    MapScene* map = mapLayer();
    // Calls the handler that follows the button's press animation, so the popup is there at once
    // and no ticks are needed.
    map->onLevelAnimatedCompleted(map->levelButtons[0].get());
    EXPECT_TRUE(map->popupShown);
    EXPECT_EQ(selectedLevel, 0);
    eng::Director::instance().handleBackKey();
    EXPECT_FALSE(map->popupShown);
    EXPECT_EQ(mapLayer(), map);
    eng::Director::instance().handleBackKey();
    // The change of scene takes effect in a tick; a zero time step is enough.
    tick(0);
    EXPECT_EQ(mapLayer(), nullptr) << "the back key leads to the menu";
}

// With a high score of 1500, thresholds of 1000/2000/3000 give one lit star and the target 2000.
// Without a level file the thresholds are 0, so all three stars are lit and the target is the
// score, 1500.
TEST_F(MapSceneTest, LevelPopupReadsTheThresholdsOfTheLevelFile) {
    // The atlases must be loaded before the search path is narrowed below, as the bundled
    // resources can't be found after that.
    for (const char* atlas : kSpriteSheets)
        eng::SpriteFrameCache::instance().loadAtlas(atlas);
    eng::FileUtils::instance().setSearchPaths({dir_.string()}); // levels.plist and the level below only
    // Builds a level file whose three thresholds are written with the given plist element, integer
    // or string, so both spellings go through the same reading code.
    auto settingWith = [](const char* type) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>setting</key><dict>";
        const std::pair<const char*, const char*> stars[] = {
            {"star1", "1000"}, {"star2", "2000"}, {"star3", "3000"}};
        for (const auto& [key, value] : stars)
            xml += std::string("<key>") + key + "</key><" + type + ">" + value + "</" + type + ">";
        return xml + "</dict></dict></plist>\n";
    };
    struct Case {
        const char* what;
        std::string levelFile; // empty: no file
        int starsOn;
        std::string target;
    } cases[] = {
        {"no level file: thresholds 0", "", 3, "1500"},
        {"numbers", settingWith("integer"), 1, "2000"},
        {"decimal text, as level files may hold", settingWith("string"), 1, "2000"},
    };
    eng::Settings::instance().setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_0", 1500);
    for (const Case& c : cases) {
        // Level files are numbered from 1, so button 0 reads level_1.plist. Removing it first
        // keeps one case's file from reaching the next.
        std::filesystem::remove(dir_ / "level_1.plist");
        if (!c.levelFile.empty()) {
            ASSERT_TRUE(eng::FileUtils::writeFileAtomically((dir_ / "level_1.plist").string(), c.levelFile));
        }
        // A new scene for each case, so that no popup or map from the case before is looked at.
        run(MapScene::scene());
        MapScene* map = mapLayer();
        map->onLevelAnimatedCompleted(map->levelButtons[0].get());
        ASSERT_TRUE(map->levelPopupLayer) << c.what;
        int starsOn = 0;
        std::vector<std::string> texts;
        for (const auto& child : map->levelPopupLayer->children()) {
            // Lit stars are told apart by their frame's name; sprites without a frame are skipped
            // before the name is read.
            if (auto* star = dynamic_cast<eng::Sprite*>(child.get()); star && star->spriteFrame())
                starsOn += star->spriteFrame()->name() == "map_level_star_on.png";
            if (auto* label = dynamic_cast<eng::BitmapLabel*>(child.get())) texts.push_back(label->string());
        }
        EXPECT_EQ(starsOn, c.starsOn) << c.what;
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.target), texts.end()) << c.what;
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Level 1"), texts.end()) << c.what;
    }
}

TEST_F(MapSceneTest, ALevelPopupOpenedOnAFreshStartDecodesNothingInsideAFrame) {
    // Nothing cached, as after a level jump: the map's set-up loads what its popup draws.
    eng::LogCapture capture;
    // The capture above is already running, so set-up's log lines are checked along with those of
    // the popup.
    run(MapScene::scene());
    tap(150, 300); // level 1
    ticks(30);
    // Without this the log check below would pass even if the tap had missed. The tap uses the
    // fixture's coordinates of the first level, which match the screen while the map is at y 0.
    ASSERT_TRUE(mapLayer()->popupShown);
    for (const std::string& line : capture.lines())
        EXPECT_EQ(line.find("decoded inside a frame"), std::string::npos) << line;
}

// Follows the tiles through set-up, a scroll over nearly the whole map and the map's end. At every
// stop the cache and the map's own record must agree tile by tile.
TEST_F(MapSceneTest, HoldsTheTilesNearTheScreenOnlyAndLetsThemAllGoWithTheMap) {
    auto& cache = eng::TextureCache::instance();
    // All 25 tiles are cached beforehand, so set-up has to release the distant ones for the first
    // check to pass.
    for (int i = 0; i < 25; ++i)
        cache.load(MapTiles::fileName(i)); // as the splash leaves them
    eng::LogCapture capture;
    run(MapScene::scene());
    MapScene* map = mapLayer();
    // Ticks at least once, so the map can react to its new position before the pending count is
    // read, and once more after loading ends. The limit of 30 real seconds keeps a stalled load
    // from hanging the test.
    const auto settle = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do
            tick(1.0 / 60);
        while (cache.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline);
        tick(1.0 / 60);
    };
    // Held: on the 960-unit screen and within a screen of it, no more; and only those cached.
    const auto near = [&](int index, float screens) {
        // Tiles come in groups of five: groups start 4265 apart, tiles within one 900 apart, and
        // each is 904 high. Tile 7 starts at 4265 + 1800 = 6065. At map y 0 and screens 0, tile 1
        // at 900 is near and tile 2 at 1800 is not.
        const float bottom = 4265.0f * static_cast<float>(index / 5) +
                             900.0f * static_cast<float>(index % 5) + map->mapLayer->position().y;
        return bottom < 960 + screens * 960 && bottom + 904 > -screens * 960;
    };
    const auto expectHeld = [&](const char* when) {
        int held = 0;
        for (int i = 0; i < 25; ++i) {
            SCOPED_TRACE(std::string(when) + ": " + MapTiles::fileName(i));
            const bool holds = map->tiles->holds(i);
            held += holds;
            EXPECT_EQ(cache.find(MapTiles::fileName(i)) != nullptr, holds);
            if (near(i, 0)) {
                EXPECT_TRUE(holds) << "on screen";
            }
            // Two screens, not one, so tiles between the required and the forbidden range may be
            // in either state. At y 0 tile 3, at 2700, lies below the limit of 2880 and is left
            // open; tile 4, at 3600, must be gone.
            if (!near(i, 2)) {
                EXPECT_FALSE(holds) << "far from the screen";
            }
        }
        EXPECT_LE(held, 6) << when;
    };
    expectHeld("set-up");
    EXPECT_TRUE(map->tiles->holds(0));
    settle();
    expectHeld("a screen ahead loaded");

    // Dragged up to the top: the tiles there come in (decoded on the worker), the bottom ones go.
    for (float y = map->mapLayer->position().y; y > MapScene::lowestMapY() + 300; y -= 150) {
        // Steps of 150 are well under a screen, so a tile can load ahead before it comes into
        // view. The last stop is 300 to 450 units short of the end, where tile 24 is already on
        // screen.
        map->mapLayer->setPosition(0, y); // as a drag moves it
        settle();
    }
    expectHeld("at the top");
    EXPECT_FALSE(map->tiles->holds(0));
    EXPECT_TRUE(map->tiles->holds(24));
    for (const std::string& line : capture.lines())
        EXPECT_EQ(line.find("decoded inside a frame"), std::string::npos) << line;

    // The map may be destroyed in the ticks that follow, so neither the pointer nor the lambdas
    // that read through it may be used from here on.
    map->backToMenuScene();
    ticks(2);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(cache.find(MapTiles::fileName(i)), nullptr)
            << MapTiles::fileName(i) << " stayed after the map";
}

// Tries the first level, some between, the last, and the value one past it for a finished game. In
// that last case the map opens at y 0, so tiles 0 and 1 are expected.
TEST_F(MapSceneTest, TheTilesForetoldForTheFirstFrameAreTheOnesItShows) {
    // The loading scene keeps only these decoded for the map (a window parks the rest): a wrong
    // forecast would decode tiles inside the map's first frame or hold ones it never shows.
    for (int unlocked : {0, 1, 3, kLevels - 1, kLevels}) {
        SCOPED_TRACE("unlocked " + std::to_string(unlocked));
        eng::Settings::instance().setInt("LUMORA_UNLOCKED_LEVEL_KEY", unlocked);
        // Taken before the scene exists: the forecast has to come from the stored settings, not
        // from a running map.
        const std::vector<std::string> foretold = MapScene::tilesShownFirst();
        run(MapScene::scene());
        MapScene* map = mapLayer();
        ASSERT_NE(map, nullptr);
        std::vector<std::string> shown;
        for (int i = 0; i < 25; ++i) {
            const float bottom = 4265.0f * static_cast<float>(i / 5) + 900.0f * static_cast<float>(i % 5) +
                                 map->mapLayer->position().y;
            // Overlap with the screen from 0 to 960; a tile that just touches an edge doesn't
            // count.
            if (bottom < 960 && bottom + 904 > 0) {
                shown.push_back(MapTiles::fileName(i));
                EXPECT_TRUE(map->tiles->holds(i)) << MapTiles::fileName(i);
            }
        }
        // Keeps two empty lists from passing as a match. The comparison below also checks the
        // order, lowest tile first.
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(foretold, shown);
    }
}

// The second tap comes three frames into the first press. The back key then closes the popup the
// map knows of, so any child still at z-order 100, where popups are placed, would be a second one.
TEST_F(MapSceneTest, ASecondTapDuringTheButtonsPressOpensNoSecondPopup) {
    run(MapScene::scene());
    MapScene* map = mapLayer();
    tap(150, 300); // level 1
    ticks(3);
    tap(150, 300); // again, while the first press still animates
    ticks(30);
    ASSERT_TRUE(map->popupShown);
    eng::Director::instance().handleBackKey();
    EXPECT_FALSE(map->popupShown);
    for (const auto& child : map->children())
        EXPECT_NE(child->zOrder(), 100) << "a level popup is left on the map with nothing to close it";
}

// If the level button took the tap, the map would still be running after 30 frames. Leaving the
// map shows that Play got it.
TEST_F(MapSceneTest, PlayInTheLevelPopupWinsOverTheLevelButtonUnderIt) {
    for (const char* atlas : kSpriteSheets)
        eng::SpriteFrameCache::instance().loadAtlas(atlas);
    eng::Settings::instance().setInt("LUMORA_UNLOCKED_LEVEL_KEY", 1);
    run(MapScene::scene());
    MapScene* map = mapLayer();
    // The map centres the unlocked level, so its button lies under the popup's Play.
    const eng::Vec2 under = map->mapLayer->convertToWorldSpace(map->levelButtons[1]->position());
    map->onLevelAnimatedCompleted(map->levelButtons[1].get());
    tap(under.x, under.y);
    ticks(30);
    EXPECT_EQ(mapLayer(), nullptr) << "Play must start the level";
}

// Both ways of moving the map are held to its range. The drag would take y from -40 to 60 and
// stops at 0. The slide would go from 30 above the lowest position to 70 below it, and stops there
// with its flag cleared although the speed is still high.
TEST_F(MapSceneTest, QuickSwipesStopAtTheEndsOfTheMap) {
    run(MapScene::scene());
    MapScene* map = mapLayer();
    map->mapLayer->setPosition(0, -40);
    touch(eng::TouchPhase::Began, 320, 300);
    tick(1.0 / 60);
    touch(eng::TouchPhase::Moved, 320, 400); // drags the map 100 up: past its bottom end
    EXPECT_FLOAT_EQ(map->mapLayer->position().y, 0);

    map->mapLayer->setPosition(0, MapScene::lowestMapY() + 30);
    map->flinging = true;
    map->flingSpeed = 6000; // 100 units a frame downwards
    map->scheduleUpdate();
    tick(1.0 / 60);
    EXPECT_FLOAT_EQ(map->mapLayer->position().y, MapScene::lowestMapY());
    EXPECT_FALSE(map->flinging) << "the slide ends at the end of the map";
}
