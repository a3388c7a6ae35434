// A small scene drawn offscreen by the SDL renderer through the engine's tree walk: turned and
// stretched atlas sprites, a bitmap-font label, a TrueType label, a half-full progress bar and a
// scroll view that clips its content. Pixels are checked at points the layout fixes.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrame.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderWalk.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::Vec2;

// Packed as 0xRRGGBBAA, so the alpha is the lowest byte and a shift by 24 leaves the red.
constexpr uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kWhite = 0xffffffff, kYellow = 0xffff00ff,
                   kBlack = 0x000000ff;
// Used for both the design size and the output, so one design unit is one pixel and nothing is
// letterboxed. The row flip in at() relies on that.
constexpr int kSide = 200;

// Three 8 × 8 frames of a 16 × 16 picture, untrimmed and unrotated. The rectangles and the texture
// name must agree with the pixels and the file that SetUp writes.
const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>red.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</string></dict>
  <key>green.png</key><dict><key>frame</key><string>{{8,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</string></dict>
  <key>bar.png</key><dict><key>frame</key><string>{{8,8},{8,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key><string>{16,16}</string>
  <key>textureFileName</key><string>render_atlas.png</string></dict>
</dict></plist>
)";

// One glyph only, code 65 ("A"), advancing by 8, so "AA" is 16 wide. A label with other letters
// needs more char lines here.
const char* kFont =
    "info face=\"Blocks\" size=8 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=0 "
    "padding=0,0,0,0 spacing=0,0\n"
    "common lineHeight=8 base=8 scaleW=16 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"render_font.png\"\n"
    "chars count=1\n"
    "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n";

class SceneRender : public ::testing::Test {
  protected:
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lumora-render-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        eng::Image atlas(16, 16);
        // Image rows run downwards: red and green fill the top half, fully transparent and white
        // the bottom half, matching the frame rectangles in kAtlas.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                atlas.setPixel(x, y, y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? 0 : kWhite));
        }
        ASSERT_TRUE(atlas.savePng((dir_ / "render_atlas.png").string()));
        eng::Image font(16, 16);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                font.setPixel(x, y, kYellow);
        }
        ASSERT_TRUE(font.savePng((dir_ / "render_font.png").string()));
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the test loads it.
        std::ofstream(dir_ / "render_atlas.plist") << kAtlas;
        std::ofstream(dir_ / "render_font.fnt") << kFont;
        savedPaths_ = eng::FileUtils::instance().searchPaths();
        // The scratch folder holds the atlas and the bitmap font; the TrueType font is not written
        // there and has to come from the resources folder.
        eng::FileUtils::instance().setSearchPaths(
            {dir_.string(), std::string(LUMORA_SOURCE_DIR) + "/resources"});
        eng::Director::instance().reset();
    }
    // These caches and search paths belong to the process, not to the fixture, so they are put
    // back here for whatever test runs next.
    void TearDown() override {
        eng::Director::instance().reset();
        eng::BitmapFont::clearCache();
        eng::TextLabel::clearTextureCache();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::vector<std::string> savedPaths_;
};

// Design point (y up) → pixel of the 200 × 200 shot (y down).
uint32_t at(const eng::Image& shot, int x, int y) {
    // Design y 0 is the bottom row, 199; y 10 is row 189.
    return shot.pixel(x, kSide - 1 - y);
}

TEST_F(SceneRender, SpritesLabelsBarAndClippedScrollView) {
    ASSERT_TRUE(eng::SpriteFrameCache::instance().loadAtlas("render_atlas.plist"));
    auto scene = eng::Scene::create();

    // The half diagonal is 16 × √2, about 22.6. The point (50, 30) lies 20 from the centre along
    // an axis, inside; (43, 43) lies 13 + 13 = 26 by the diamond's measure, outside. Unturned,
    // both results would swap.
    auto turned = eng::Sprite::createFromFrame("red.png"); // 32 × 32 once scaled, turned 45°
    turned->setPosition(30, 30);
    turned->setScale(4);
    turned->setRotation(45);
    scene->addChild(turned);

    // Covers x 88 to 112 and y 26 to 34, so the black checks at y 36 and x 114 sit two units
    // beyond its edges.
    auto stretched = eng::Sprite::createFromFrame("green.png"); // 24 × 8
    stretched->setPosition(100, 30);
    stretched->setScaleX(3);
    scene->addChild(stretched);

    // Covers x 22 to 38 and y 96 to 104; the checks at x 25 and x 35 fall in different glyphs.
    auto blocks = eng::BitmapLabel::create("AA", "render_font.fnt"); // two 8 × 8 glyphs, centred
    blocks->setPosition(30, 100);
    scene->addChild(blocks);

    auto bar = eng::ProgressBar::create(eng::Sprite::createFromFrame("bar.png")); // 32 × 32, left half
    // The midpoint fixes the fill to the left edge and the change rate shrinks only its width. Of
    // x 84 to 116, half leaves 84 to 100 at full height, which is why (98, 110) is white and (106,
    // 100) black.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setScale(4);
    bar->setPosition(100, 100);
    scene->addChild(bar);

    // With the view at (140, 140), the sprite would reach from 120 to 200 both ways while the view
    // covers 140 to 180. The points (130, 160) and (160, 185) are therefore black only because of
    // the clip.
    auto content = eng::Node::create();
    auto big = eng::Sprite::createFromFrame("red.png"); // 80 × 80 around (20, 20): wider than the view
    big->setScale(10);
    big->setPosition(20, 20);
    content->addChild(big);
    auto scroll = eng::ScrollView::create({40, 40}, content);
    scroll->setPosition(140, 140);
    scene->addChild(scroll);

    auto text = eng::TextLabel::create("MMM", "Lato-Regular.ttf", 28);
    text->setPosition(60, 170);
    scene->addChild(text);

    auto renderer = eng::SdlRenderer::offscreen(kSide, kSide);
    ASSERT_TRUE(renderer);
    // Clearing to opaque black makes untouched pixels equal kBlack exactly, alpha included.
    eng::renderFrame(*scene, *renderer, {kSide, kSide}, {0, 0, 0, 255});
    const eng::Image shot = renderer->snapshot();

    EXPECT_EQ(at(shot, 30, 30), kRed);
    EXPECT_EQ(at(shot, 50, 30), kRed) << "a turned square reaches further along the axes";
    EXPECT_EQ(at(shot, 30, 10), kRed);
    EXPECT_EQ(at(shot, 43, 43), kBlack) << "and less far along the diagonals";

    EXPECT_EQ(at(shot, 90, 30), kGreen);
    EXPECT_EQ(at(shot, 110, 30), kGreen);
    EXPECT_EQ(at(shot, 100, 36), kBlack);
    EXPECT_EQ(at(shot, 114, 30), kBlack);

    EXPECT_EQ(at(shot, 25, 100), kYellow);
    EXPECT_EQ(at(shot, 35, 100), kYellow);
    EXPECT_EQ(at(shot, 30, 110), kBlack);

    EXPECT_EQ(at(shot, 90, 100), kWhite);
    EXPECT_EQ(at(shot, 98, 110), kWhite);
    EXPECT_EQ(at(shot, 106, 100), kBlack) << "the empty half of the bar";

    EXPECT_EQ(at(shot, 160, 160), kRed);
    EXPECT_EQ(at(shot, 178, 142), kRed);
    EXPECT_EQ(at(shot, 130, 160), kBlack) << "content left of the view is clipped";
    EXPECT_EQ(at(shot, 160, 185), kBlack) << "content above the view is clipped";

    // The TrueType text: lit pixels around its centre, none far to its sides.
    int lit = 0, stray = 0;
    // Counts pixels whose red is above half in a 60 × 30 box, 1800 in all, so faint smoothed edges
    // don't count. The stray strip accepts nothing but pure black.
    for (int y = 155; y < 185; ++y) {
        for (int x = 30; x < 90; ++x)
            lit += (at(shot, x, y) >> 24) > 128;
        for (int x = 0; x < 10; ++x)
            stray += at(shot, x, y) != kBlack;
    }
    // A low bound, so the test doesn't depend on the exact shapes the font rasteriser gives.
    EXPECT_GT(lit, 60);
    EXPECT_EQ(stray, 0);
}

} // namespace
