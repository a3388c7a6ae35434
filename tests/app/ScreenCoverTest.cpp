// Backgrounds and dimming sheets cover every screen shape: pillar-boxed tablets and phones up to
// 21:9, whatever the picture's anchor.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Node.h"
#include "engine/io/Image.h"
#include "scenes/ScreenCover.h"

namespace {

eng::Director& director() {
    return eng::Director::instance();
}

TEST(ScreenCover, EveryScreenShapeIsCoveredWhateverTheAnchor) {
    struct Screen {
        // The frame is the device's size in pixels; the visible rectangle is what should be seen
        // of it, in design units.
        eng::Size frame;
        eng::Rect visible;
    };
    // With the width fixed at 640, a 1080 pixel frame has a scale of 1.6875, so 2400 pixels show
    // 1422.222 units. The 768 × 1024 tablet is wider than 2:3: the height of 960 decides, 720
    // units fit across, and the extra 80 are split into 40 on each side, hence the left edge at
    // -40.
    const Screen screens[] = {{{640, 960}, {0, 0, 640, 960}},
                              {{640, 1136}, {0, 0, 640, 1136}},
                              {{768, 1024}, {-40, 0, 720, 960}},
                              {{1080, 2400}, {0, 0, 640, 1422.222f}},
                              {{1080, 2520}, {0, 0, 640, 1493.333f}}};
    struct Placement {
        eng::Vec2 anchor, position;
    };
    // A 640 × 1400 sheet centred on the visible middle, or standing on the bottom edge.
    for (const Screen& screen : screens) {
        director().reset();
        director().setFrameSize(screen.frame);
        director().setDesignResolution(640, 960, eng::ResolutionPolicy::FixedWidth);
        // Asked for only after the frame and design size are set, since it depends on both.
        const eng::Rect area = visibleArea();
        EXPECT_NEAR(area.minX(), screen.visible.minX(), 1e-3);
        EXPECT_NEAR(area.maxX(), screen.visible.maxX(), 1e-3);
        EXPECT_NEAR(area.maxY(), screen.visible.maxY(), 1e-3);
        for (const Placement& p :
             {Placement{{0.5f, 0.5f}, {320, area.midY()}}, Placement{{0.5f, 0}, {320, 0}}}) {
            SCOPED_TRACE(std::to_string(screen.frame.width) + "x" + std::to_string(screen.frame.height) +
                         " anchor y " + std::to_string(p.anchor.y));
            // The anchor decides which way scaling grows the sheet: about its middle, or upwards
            // from the bottom edge. At 1422.222 units high the 1400 sheet needs a scale of about
            // 1.016 in both placements; on the tablet the width decides, with 720 / 640 = 1.125.
            auto sheet = eng::Node::create();
            sheet->setContentSize({640, 1400});
            sheet->setAnchorPoint(p.anchor);
            sheet->setPosition(p.position);
            coverVisibleArea(*sheet);
            const eng::Rect box = sheet->boundingBox();
            // The checks are one-sided, because the sheet may reach past the screen but must leave
            // no gap. The small allowance absorbs float rounding.
            EXPECT_LE(box.minX(), area.minX() + 1e-3);
            EXPECT_GE(box.maxX(), area.maxX() - 1e-3);
            EXPECT_LE(box.minY(), area.minY() + 1e-3);
            EXPECT_GE(box.maxY(), area.maxY() - 1e-3);
            // Only as much larger as the screen needs: a 2:3 phone keeps the picture as drawn.
            if (screen.frame.width * 1.5f == screen.frame.height) {
                // Of the five screens only 640 × 960 gets here. The sheet already covers it in
                // both placements, so any scaling would be needless.
                EXPECT_FLOAT_EQ(sheet->scale(), 1.0f);
            }
        }
    }
    // The director is shared by the whole test program, so the last screen's size must not stay
    // behind.
    director().reset();
}

TEST(ScreenCover, TheDimmingSheetIsThePicturesOneColourOverTheWholeVisibleArea) {
    // The rectangle stands for the bundled picture: a repainted picture must be one colour still,
    // and that colour.
    eng::Image picture;
    // An assertion, because with an empty picture the loops below would run zero times and pass.
    ASSERT_TRUE(picture.decodeFile(std::string(LUMORA_SOURCE_DIR) + "/resources/semi_trans_bg.png"));
    // Every seventh row and fifth column is sampled. The expected value has red in the top byte
    // and alpha in the lowest.
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 5)
            ASSERT_EQ(picture.pixel(x, y), (uint32_t{kDimmingColour.r} << 24) |
                                               (uint32_t{kDimmingColour.g} << 16) |
                                               (uint32_t{kDimmingColour.b} << 8) | kDimmingColour.a)
                << x << ", " << y;
    for (eng::Size frame : {eng::Size{640, 1136}, eng::Size{768, 1024}, eng::Size{1080, 2520}}) {
        director().reset();
        director().setFrameSize(frame);
        director().setDesignResolution(640, 960, eng::ResolutionPolicy::FixedWidth);
        auto sheet = makeDimmingSheet();
        // The sheet is a drawn rectangle and not the picture itself, which is why the colours are
        // compared above.
        ASSERT_TRUE(dynamic_cast<eng::FilledRect*>(sheet.get()));
        const eng::Rect box = sheet->boundingBox(), area = visibleArea();
        // Unlike the covering test, this one asks for equal edges: neither a gap nor an overhang.
        EXPECT_NEAR(box.minX(), area.minX(), 1e-3);
        EXPECT_NEAR(box.maxX(), area.maxX(), 1e-3);
        EXPECT_NEAR(box.minY(), area.minY(), 1e-3);
        EXPECT_NEAR(box.maxY(), area.maxY(), 1e-3);
    }
    director().reset();
}

} // namespace
