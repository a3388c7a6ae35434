// Labels: a bitmap font with two pages and kerning laid out to the right width and quads, missing
// glyphs and fonts handled quietly, and TrueType labels measured headless (families, fallback,
// word wrap), rasterised to their content size, and laid out alike whether their font was prepared
// ahead or not.
#include "MediaFixture.h"

#include "engine/io/Log.h"
#include "engine/render/RenderWalk.h"
#include "engine/ui/Label.h"

using namespace eng;

namespace {

// Follows labels from font files on disk to the quads a renderer receives. The fixture writes this
// description and its two page pictures before each test, so labels are created by file name and
// bitmap sizes are checked against sums of the numbers below. drawScene renders the fixture's
// scene, so a label has to be added there first. TrueType expectations are measured from the font
// file the label should end up using, and log lines are counted from the moment a LogCapture is
// opened.
const char* kFont =
    R"(info face="Test" size=16 bold=0 italic=0 charset="" unicode=1 padding=0,0,0,0 spacing=1,1
common lineHeight=16 base=13 scaleW=32 scaleH=32 pages=2 packed=0
page id=0 file="test_0.png"
page id=1 file="test_1.png"
chars count=3
char id=65   x=0    y=0    width=10   height=12   xoffset=1    yoffset=2    xadvance=11   page=0  chnl=15
char id=86   x=4    y=8    width=9    height=12   xoffset=0    yoffset=2    xadvance=10   page=1  chnl=15
char id=32   x=0    y=0    width=0    height=0    xoffset=0    yoffset=0    xadvance=5    page=0  chnl=15
kernings count=1
kerning first=65  second=86  amount=-2
)";

class LabelTest : public mediatest::MediaTest {
  protected:
    void SetUp() override {
        // Has to come first: it creates the scratch folder and makes it the search path, and the
        // writers below put their files there.
        MediaTest::SetUp();
        writeGradientPng("test_0.png", 32, 32);
        writeGradientPng("test_1.png", 32, 32);
        writeText("test.fnt", kFont);
    }
    // Returns a copy because the renderer is local; the texture pointers inside the quads are not
    // owned.
    std::vector<mediatest::RecordingRenderer::Quad> drawScene() {
        mediatest::RecordingRenderer renderer;
        renderFrame(*scene, renderer, Size(640, 960), Color4{});
        return renderer.quads;
    }
};

} // namespace

TEST_F(LabelTest, BitmapLabelLaysOutWithKerningAcrossPages) {
    // Widths are sums of xadvance plus kerning: "AV A" gives 11 - 2 + 10 + 5 + 11 = 35. Each line
    // adds lineHeight 16, and empty text still counts as one line, hence 0x16.
    struct Case {
        const char* text;
        Size size;
        size_t quads;
    } cases[] = {
        {"AV A", {11 - 2 + 10 + 5 + 11, 16}, 3}, // kerned pair, a space without a quad
        {"AV\nA", {19, 32}, 3},                  // two lines: the wider one sets the width
        {"A?A", {22, 16}, 2},                    // the font has no '?': skipped
        {"", {0, 16}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = BitmapLabel::create(c.text, "test.fnt");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->contentSize(), c.size);
        EXPECT_EQ(label->layout().glyphs.size(), c.quads);
    }

    auto label = BitmapLabel::create("AV", "test.fnt");
    label->setPosition(100, 100);
    label->setColor(Color3{10, 20, 30});
    scene->addChild(label);
    const auto quads = drawScene();
    ASSERT_EQ(quads.size(), 2u);
    // Centred 19x16 box: bottom-left (90.5, 92). 'A' sits 1 in and 2 down from the line top.
    EXPECT_NEAR(quads[0].corners[0].x, 91.5f, 1e-3);
    // The line top is at 92 + 16 = 108; yoffset 2 and height 12 put the bottom edge at 108 - 2 -
    // 12 = 94.
    EXPECT_NEAR(quads[0].corners[0].y, 94.0f, 1e-3);
    EXPECT_EQ(quads[0].source, Rect(0, 0, 10, 12));
    // 'V' after the kerned advance of 9, drawn from the second page.
    EXPECT_NEAR(quads[1].corners[0].x, 99.5f, 1e-3);
    EXPECT_EQ(quads[1].source, Rect(4, 8, 9, 12));
    // Both page pictures have identical pixels, so only the texture pointers can tell the pages
    // apart.
    EXPECT_NE(quads[0].texture, quads[1].texture);
    EXPECT_EQ(quads[1].tint.g, 20);
}

// Three lines of 2147483647 add up to 6442450941, beyond a 32-bit int, so the sums must not be
// made in int. The glyphs still have to be laid out, not dropped.
TEST_F(LabelTest, HostileFontNumbersLayOutWithoutOverflow) {
    const auto font = BitmapFontData::parse("common lineHeight=2147483647 base=2147483647\n"
                                            "page id=0 file=\"p.png\"\n"
                                            "char id=65 x=0 y=0 width=2147483647 height=2147483647 "
                                            "xoffset=-2147483648 yoffset=2147483647 xadvance=2147483647\n",
                                            "hostile.fnt");
    ASSERT_TRUE(font);
    const BitmapLayout layout = font->layout("A\nA\nA");
    EXPECT_FLOAT_EQ(layout.height, 3.0f * 2147483647.0f);
    EXPECT_EQ(layout.glyphs.size(), 3u);
}

TEST_F(LabelTest, MissingOrMalformedBitmapFontLogsOnceAndShowsNothing) {
    writeText("bad.fnt", "this is not a font\n");
    // The replacement has the same ten characters' length, so the description still parses and
    // only the picture of page 1 is absent. That alone must leave the label without a font,
    // although page 0 exists.
    writeText("nopage.fnt",
              std::string(kFont).replace(std::string(kFont).find("test_1.png"), 10, "gone_1.png"));
    for (const char* file : {"absent.fnt", "bad.fnt", "nopage.fnt"}) {
        SCOPED_TRACE(file);
        LogCapture capture;
        auto label = BitmapLabel::create("AV", file);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->font(), nullptr);
        EXPECT_EQ(label->contentSize(), Size(0, 0));
        // The log has to name the font file the caller asked for, even when it is a page picture
        // that is absent.
        EXPECT_TRUE(capture.contains(file));
        scene->addChild(label);
    }
    EXPECT_TRUE(drawScene().empty());
}

TEST_F(LabelTest, TextLabelIsMeasuredHeadlessThroughFamiliesWithFallbackAndWrap) {
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", path("body.ttf"));
    // Maps the family name Body to the copied file; it has to be written before a label asks for
    // that family.
    writeText("fonts.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Body</key><string>body.ttf</string></dict></plist>)");
    auto mono = TrueTypeFont::openFile(path("body.ttf"));
    auto sans = TrueTypeFont::openFile(TrueTypeFont::kFallbackPath);
    ASSERT_TRUE(mono && sans);

    auto family = TextLabel::create("iiii", "Body", 20);
    // The label rounds its measured width up to whole units, so the raw measurement goes through
    // ceil before the exact comparison.
    EXPECT_EQ(family->contentSize().width, std::ceil(mono->measure("iiii", 20, 0).width));
    EXPECT_GT(family->contentSize().height, 20);

    // Opened after the family label, so the single line expected below belongs to the fallback
    // alone.
    LogCapture capture;
    auto fallback = TextLabel::create("iiii", "NoSuchFamily", 20);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("NoSuchFamily"));
    EXPECT_EQ(fallback->contentSize().width, std::ceil(sans->measure("iiii", 20, 0).width));
    // The letter i is narrow in a proportional face but full width in a monospaced one, so equal
    // widths would mean both labels used the same font.
    EXPECT_NE(fallback->contentSize().width, family->contentSize().width);

    const float lineHeight = sans->measure("x", 20, 0).lineHeight;
    // Width 80 is fixed and height 0 leaves the height to the text. The content width therefore
    // stays 80 even if every wrapped line is shorter, while the height grows to at least three
    // lines.
    auto wrapped =
        TextLabel::create("one two three four five", "missing.ttf", 20, Size(80, 0), TextAlign::Left);
    EXPECT_EQ(wrapped->contentSize().width, 80);
    EXPECT_GE(wrapped->contentSize().height, 3 * lineHeight - 1);
    for (const auto& line : sans->measure("one two three four five", 20, 80).lines)
        EXPECT_LE(line.width, 80);

    Texture* picture = wrapped->texture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixelWidth(), 80);
    EXPECT_EQ(float(picture->pixelHeight()), std::ceil(wrapped->contentSize().height));
    // Pixels are 0xRRGGBBAA, so the low byte is alpha; one pixel more than half opaque proves that
    // text was drawn.
    bool inked = false;
    for (int y = 0; y < picture->pixelHeight() && !inked; ++y)
        for (int x = 0; x < picture->pixelWidth() && !inked; ++x)
            inked = (picture->image().pixel(x, y) & 0xFF) > 128;
    EXPECT_TRUE(inked);
}

TEST_F(LabelTest, PreparedFontLaysOutLikeAFreshOneAtEverySize) {
    const std::string text = "Wide 0123 iiii";
    std::vector<float> fresh;
    for (const int size : {20, 40})
        fresh.push_back(TextLabel::create(text, "missing.ttf", float(size))->contentSize().width);
    // Drops the fonts loaded for the first measurements; otherwise the second round could reuse
    // them and prove nothing about preparation.
    TrueTypeFont::clearCache();

    LogCapture capture;
    TextLabel::prepareFont("missing.ttf", 40, "W0123 adeiW"); // one size only, and not every letter
    EXPECT_EQ(capture.lines().size(), 1u); // the fallback, named like a label would name it
    EXPECT_TRUE(capture.contains("missing.ttf"));
    std::vector<float> prepared;
    for (const int size : {20, 40})
        prepared.push_back(TextLabel::create(text, "missing.ttf", float(size))->contentSize().width);
    // Compares floats exactly: size 20, which was not prepared, must match as strictly as size 40.
    EXPECT_EQ(prepared, fresh);
    // Creating the labels must not report the fallback a second time.
    EXPECT_EQ(capture.lines().size(), 1u);
}
