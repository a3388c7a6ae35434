// Atlas frames and sprites: rectangles read from a texture-packer plist (now or with the page
// decoded on the worker), trimmed and turned frames placed and sampled correctly, missing
// pictures standing in as placeholders, and the debug line naming a decode inside a frame.
#include "MediaFixture.h"

#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/io/Log.h"
#include "engine/io/Value.h"
#include "engine/render/RenderWalk.h"

#include <optional>

using namespace eng;
using mediatest::RecordingRenderer;

namespace {

// Takes atlas frames from plist to screen: entries are read into SpriteFrameCache, fetched by
// name, and drawn as sprites into a renderer that records their quads. The fixture writes a 32x32
// page and this plist before each test, and the tests load it at once or on the worker, or build
// entries in memory. The entries are a plain, a trimmed, a turned and an off-page frame, so
// expected numbers below can be worked out from the rectangles here. SpriteFrameCache and
// TextureCache are shared instances, so what one step leaves in them is seen by the next.
const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>plain.png</key>
    <dict>
      <key>frame</key><string>{{2,4},{10,6}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{10,6}}</string>
      <key>sourceSize</key><string>{10,6}</string>
    </dict>
    <key>trimmed.png</key>
    <dict>
      <key>frame</key><string>{{20,0},{8,4}}</string>
      <key>offset</key><string>{2,-1}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{8,5},{8,4}}</string>
      <key>sourceSize</key><string>{20,12}</string>
    </dict>
    <key>turned.png</key>
    <dict>
      <key>frame</key><string>{{0,16},{12,5}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{0,0},{12,5}}</string>
      <key>sourceSize</key><string>{12,5}</string>
    </dict>
    <key>outside.png</key>
    <dict>
      <key>frame</key><string>{{60,60},{10,10}}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{10,10}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>page.png</string>
    <key>size</key><string>{32,32}</string>
  </dict>
</dict>
</plist>
)";

class AtlasSpriteTest : public mediatest::MediaTest {
  protected:
    // The page size matches the plist's metadata. The turned frame, stored as 5x12 from row 16,
    // ends at row 28 and fits; the frame at (60,60) cannot.
    void SetUp() override {
        MediaTest::SetUp();
        writeGradientPng("page.png", 32, 32);
        writeText("atlas.plist", kAtlas);
    }

    // Draws the scene once and returns the quads.
    std::vector<RecordingRenderer::Quad> drawScene() {
        // With a 640x960 view the recorded corners come out in the same units as node positions,
        // so tests can compare them directly.
        RecordingRenderer renderer;
        renderFrame(*scene, renderer, Size(640, 960), Color4{});
        return renderer.quads;
    }
};

// Compares corners in drawing order, starting from the one that samples the source's bottom-left.
// A quad covering the right area but mirrored or turned therefore fails. Callers pass all four
// corners; a shorter list would leave the rest unchecked.
void expectCorners(const RecordingRenderer::Quad& quad, std::initializer_list<Vec2> expected) {
    int i = 0;
    for (Vec2 corner : expected) {
        EXPECT_NEAR(quad.corners[i].x, corner.x, 1e-3) << "corner " << i;
        EXPECT_NEAR(quad.corners[i].y, corner.y, 1e-3) << "corner " << i;
        ++i;
    }
}

} // namespace

TEST_F(AtlasSpriteTest, AtlasGivesFramesWithTheirRectanglesAndDropsFramesOffThePage) {
    // The capture has to exist before the load, or the line about the dropped frame would be
    // missed.
    LogCapture capture;
    auto& frames = SpriteFrameCache::instance();
    ASSERT_TRUE(frames.loadAtlas("atlas.plist"));
    // This frame would span 60 to 70 on a page 32 wide. It costs only itself: the load still
    // returns true and the other frames are registered.
    EXPECT_TRUE(capture.contains("outside.png")) << "the frame leaving the page is reported";
    EXPECT_FALSE(frames.hasFrame("outside.png"));

    SpriteFrame* plain = frames.frame("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->rect(), Rect(2, 4, 10, 6));
    EXPECT_EQ(plain->texture()->pixelWidth(), 32);
    SpriteFrame* trimmed = frames.frame("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    // The page holds only 8x4 pixels of this picture; 20x12 is its size before trimming, and the
    // offset is how far the kept part's centre lies from the full picture's centre.
    EXPECT_EQ(trimmed->originalSize(), Size(20, 12));
    EXPECT_EQ(trimmed->offset(), Vec2(2, -1));
    SpriteFrame* turned = frames.frame("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The plist gives the upright size, 12x5. On the page the block lies on its side, so the
    // texture rectangle keeps the origin and swaps the sides to 5x12.
    EXPECT_EQ(turned->textureRect(), Rect(0, 16, 5, 12));
    EXPECT_EQ(plain->texture(), turned->texture()) << "one page texture for the atlas";
}

TEST_F(AtlasSpriteTest, FramesWithNonFiniteNumbersAreDropped) {
    // Builds one entry as a plist would hold it, with the numbers still inside strings, so the
    // text parsing is tested too.
    auto frameEntry = [](const char* frame, const char* offset, const char* size) {
        return Value(Value::Dictionary{
            {"frame", Value(frame)}, {"offset", Value(offset)}, {"sourceSize", Value(size)}});
    };
    // C number parsing accepts "nan" and "inf" as words, and 1e300 fits a double but not a float.
    // Plain bounds checks can miss these: comparisons such as greater-than are false for NaN, and
    // -inf + 40 is still -inf, which is not beyond the right edge.
    const Value root(Value::Dictionary{
        {"frames", Value(Value::Dictionary{
                       {"nan-x.png", frameEntry("{{nan,0},{4,4}}", "{0,0}", "{4,4}")},
                       {"inf-width.png", frameEntry("{{0,0},{inf,4}}", "{0,0}", "{4,4}")},
                       {"minus-inf-x.png", frameEntry("{{-inf,0},{40,4}}", "{0,0}", "{4,4}")},
                       {"nan-height.png", frameEntry("{{0,0},{4,nan}}", "{0,0}", "{4,4}")},
                       {"beyond-float.png", frameEntry("{{1e300,0},{4,4}}", "{0,0}", "{4,4}")},
                       {"bad-extras.png", frameEntry("{{0,0},{4,4}}", "{nan,inf}", "{inf,1e300}")},
                   })},
    });
    auto texture = Texture::createFromImage(Image(32, 32, 0xFFFFFFFFu), "page");
    LogCapture capture;
    auto& frames = SpriteFrameCache::instance();
    // The result counts the frames added: one of the six, because only bad-extras.png has a usable
    // rectangle.
    EXPECT_EQ(frames.addFramesFromAtlas(root, texture, "hostile.plist"), 1u);
    EXPECT_TRUE(capture.contains("hostile.plist"));
    for (const char* name :
         {"nan-x.png", "inf-width.png", "minus-inf-x.png", "nan-height.png", "beyond-float.png"})
        EXPECT_FALSE(frames.hasFrame(name)) << name;
    // A usable rectangle keeps its frame; offset and source size fall back to the plain ones.
    SpriteFrame* kept = frames.frame("bad-extras.png");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->offset(), Vec2(0, 0));
    // 4x4 is the size of the frame's own rectangle, taken in place of the source size {inf,1e300}.
    EXPECT_EQ(kept->originalSize(), Size(4, 4));
}

TEST_F(AtlasSpriteTest, SpritesPlaceTrimmedAndTurnedFramesInTheirBox) {
    ASSERT_TRUE(SpriteFrameCache::instance().loadAtlas("atlas.plist"));
    auto trimmed = Sprite::createFromFrame("trimmed.png");
    trimmed->setPosition(100, 100);
    trimmed->setOpacity(128);
    trimmed->setColor(Color3{255, 0, 0});
    scene->addChild(trimmed);
    auto turned = Sprite::createFromFrame("turned.png");
    turned->setPosition(300, 300);
    scene->addChild(turned);

    EXPECT_EQ(trimmed->contentSize(), Size(20, 12)) << "content is the untrimmed size";
    const auto quads = drawScene();
    // Siblings of equal order are drawn as they were added, so quad 0 is the trimmed sprite and
    // quad 1 the turned one. A wrong count stops the test before it indexes past the end.
    ASSERT_EQ(quads.size(), 2u);

    // Box 20x12 centred on (100,100): bottom-left (90,94). The 8x4 picture's centre sits 2 right
    // and 1 down of the box centre, (12,5) in content space: x 8..16, y 3..7.
    EXPECT_EQ(quads[0].source, Rect(20, 0, 8, 4));
    expectCorners(quads[0], {{98, 97}, {106, 97}, {106, 101}, {98, 101}});
    // White texels would show the sprite's colour and opacity unchanged, so the tint carries red
    // from setColor and about 128 from setOpacity.
    EXPECT_EQ(quads[0].tint.r, 255);
    EXPECT_EQ(quads[0].tint.g, 0);
    EXPECT_NEAR(quads[0].tint.a, 128, 1);

    // A turned frame samples its 5x12 stored block; the stored bottom-left is the upright
    // bottom-right corner of the 12x5 picture centred on (300,300).
    EXPECT_EQ(quads[1].source, Rect(0, 16, 5, 12));
    // The box spans x 294..306 and y 297.5..302.5. The corners run bottom-right, top-right,
    // top-left, bottom-left, which is the stored block turned a quarter counter-clockwise to stand
    // upright.
    expectCorners(quads[1], {{306, 297.5f}, {306, 302.5f}, {294, 302.5f}, {294, 297.5f}});
}

TEST_F(AtlasSpriteTest, FlipsMirrorTheQuadAndTheTrimOffset) {
    ASSERT_TRUE(SpriteFrameCache::instance().loadAtlas("atlas.plist"));
    auto sprite = Sprite::createFromFrame("trimmed.png");
    // With the anchor at the bottom-left and no position set, the quad's corners are plain
    // coordinates inside the 20x12 box.
    sprite->setAnchorPoint(Vec2(0, 0));
    // The mirror line is the middle of the whole box, not of the trimmed part, so the offset of 2
    // acts as -2: the picture's centre moves from x 12 to x 8.
    sprite->setFlipX(true);
    scene->addChild(sprite);
    const auto quads = drawScene();
    ASSERT_EQ(quads.size(), 1u);
    // Unflipped the picture spans x 8..16 of the 20-wide box; mirrored it spans 4..12, with its
    // left source edge now on the right.
    expectCorners(quads[0], {{12, 3}, {4, 3}, {4, 7}, {12, 7}});
}

TEST_F(AtlasSpriteTest, MissingPicturesGivePlaceholdersAndOneLineEach) {
    // The three creators share one signature, so a function pointer lets the same checks run on
    // each.
    struct Case {
        const char* name;
        Ptr<Sprite> (*make)(const std::string&);
    } cases[] = {{"no_such_frame.png", &Sprite::createFromFrame},
                 {"no_such_file.png", &Sprite::createFromFile},
                 {"neither.png", &Sprite::createFromFrameOrFile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the line count below to that case alone.
        LogCapture capture;
        Ptr<Sprite> sprite = c.make(c.name);
        ASSERT_TRUE(sprite);
        ASSERT_NE(sprite->spriteFrame(), nullptr);
        EXPECT_TRUE(sprite->spriteFrame()->isPlaceholder());
        // createFromFrameOrFile has two places to look but must still report a missing picture
        // once, not once per place.
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains(c.name));
    }
    // A frame is preferred to a file; a file is used when no frame has the name.
    ASSERT_TRUE(SpriteFrameCache::instance().loadAtlas("atlas.plist"));
    // The size tells which source was used: 10x6 can only come from the atlas frame, 32x32 from
    // the page file.
    EXPECT_EQ(Sprite::createFromFrameOrFile("plain.png")->contentSize(), Size(10, 6));
    EXPECT_EQ(Sprite::createFromFrameOrFile("page.png")->contentSize(), Size(32, 32));
}

TEST_F(AtlasSpriteTest, AtlasWithMissingTextureOrBadPlistIsRefused) {
    // The text stops right after a key, with its value and the closing tags absent.
    writeText("broken.plist", "<plist><dict><key>frames</key>");
    // Both names have eight characters and the page name occurs once in the plist, so only the
    // texture reference changes and the frames stay well formed.
    writeText("orphan.plist",
              std::string(kAtlas).replace(std::string(kAtlas).find("page.png"), 8, "gone.png"));
    for (const char* file : {"broken.plist", "orphan.plist", "absent.plist"}) {
        SCOPED_TRACE(file);
        LogCapture capture;
        EXPECT_FALSE(SpriteFrameCache::instance().loadAtlas(file));
        EXPECT_FALSE(capture.lines().empty());
    }
    // The orphan's frames parse correctly, so a count of zero shows that frames are not registered
    // without their page.
    EXPECT_EQ(SpriteFrameCache::instance().size(), 0u);
}

TEST_F(AtlasSpriteTest, AtlasOnTheWorkerRegistersItsFramesWhenItsPageArrives) {
    auto& textures = TextureCache::instance();
    // The texture cache outlives this test, so its setting is remembered here and put back at the
    // end.
    const bool wasDeterministic = textures.isDeterministic();
    textures.setDeterministic(true); // the "worker" decodes inside the next tick
    writeText("orphan.plist",
              std::string(kAtlas).replace(std::string(kAtlas).find("page.png"), 8, "gone.png"));
    writeText("broken.plist", "<plist><dict><key>frames</key>");
    struct Case {
        const char* file;
        bool loaded;
        bool answeredAtOnce; // a plist that cannot be read needs no page
    } cases[] = {{"atlas.plist", true, false}, {"orphan.plist", false, false}, {"broken.plist", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture capture;
        // An empty optional means the callback has not run, which a plain bool could not tell
        // apart from an answer of false.
        std::optional<bool> answer;
        SpriteFrameCache::instance().loadAtlasAsync(c.file, [&](bool loaded) { answer = loaded; });
        EXPECT_EQ(answer.has_value(), c.answeredAtOnce);
        EXPECT_FALSE(SpriteFrameCache::instance().hasFrame("plain.png")) << "registered before its page";
        // A step of zero gives the load its chance to finish and call back without adding any
        // time.
        Director::instance().tick(0);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.loaded);
        EXPECT_EQ(SpriteFrameCache::instance().hasFrame("plain.png"), c.loaded);
        EXPECT_EQ(capture.lines().empty(), false) << "atlas.plist drops its off-page frame; the others fail";
        if (c.loaded) {
            EXPECT_EQ(SpriteFrameCache::instance().frame("turned.png")->textureRect(), Rect(0, 16, 5, 12));
        }
        // Without this, plain.png from atlas.plist would still be registered when orphan.plist
        // starts, and the check made before its page arrives would fail.
        SpriteFrameCache::instance().removeAll();
    }
    textures.setDeterministic(wasDeterministic);
}

TEST_F(AtlasSpriteTest, DebugBuildsNameAPictureDecodedInsideAFrame) {
#ifdef NDEBUG
    // The skip returns from the test, so in builds with NDEBUG the checks below are compiled but
    // not run.
    GTEST_SKIP() << "only debug builds log it";
#endif
    LogCapture capture;
    Sprite::createFromFile("page.png"); // between frames: a load, not a hitch
    EXPECT_FALSE(capture.contains("inside a frame"));
    // The first sprite left the page in the texture cache. It has to go, or the next sprite would
    // reuse it and there would be no decode to report.
    TextureCache::instance().remove("page.png");
    // The posted function waits for the tick below, which puts its decode inside a frame.
    Director::instance().postToMainThread([] { Sprite::createFromFile("page.png"); });
    Director::instance().tick(0);
    EXPECT_TRUE(capture.contains("\"page.png\" decoded inside a frame"));
}
