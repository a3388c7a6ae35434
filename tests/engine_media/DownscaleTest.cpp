// Area-averaged reduction of pictures for a window smaller than the design: flat colours stay
// exact, transparent texels lend no colour, odd ratios match the plain area mean, and rows the
// reducer reports done are never read again (the renderer gives their memory back). Pictures
// decoded straight to a scale equal the whole decode reduced, whichever way the file is read.
#include "MediaFixture.h"

#include "engine/io/PngRows.h"
#include "engine/render/Downscale.h"
#include "engine/render/ScaledDecode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

using eng::DownscaledRows;
using eng::Image;

namespace {

std::vector<uint8_t> reduceAll(const Image& source, int width, int height) {
    DownscaledRows reduced(source, width, height);
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    reduced.next(height, out.data());
    return out;
}

uint32_t at(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

Image noise(int width, int height, unsigned seed) {
    Image image(width, height);
    srand(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (uint32_t(rand()) << 8) | uint32_t(rand() % 256));
    return image;
}

TEST(Downscale, FlatColoursStayExactAtAnyRatio) {
    const struct {
        int fromW, fromH, toW, toH;
        uint32_t colour;
    } cases[] = {
        {7, 5, 3, 2, 0x3366ccffu},  {640, 1400, 450, 984, 0x102030ffu}, {9, 9, 9, 9, 0xff000080u},
        {10, 3, 1, 1, 0x00ff0040u}, {100, 64, 70, 45, 0xfefefeffu},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> out = reduceAll(Image(c.fromW, c.fromH, c.colour), c.toW, c.toH);
        for (int y = 0; y < c.toH; ++y)
            for (int x = 0; x < c.toW; ++x)
                ASSERT_EQ(at(out, c.toW, x, y), c.colour)
                    << c.fromW << "x" << c.fromH << " at " << x << "," << y;
    }
}

TEST(Downscale, TransparentTexelsLendNoColourOnlyCoverage) {
    // Opaque red beside fully transparent black: halving gives red at half coverage, not a
    // darkened red (which bilinear drawing of the reduced picture would spread as a dark fringe).
    Image image(4, 2);
    for (int y = 0; y < 2; ++y) {
        image.setPixel(0, y, 0xff0000ffu);
        image.setPixel(1, y, 0x00000000u);
        image.setPixel(2, y, 0xff000080u); // half-covered red beside opaque blue
        image.setPixel(3, y, 0x0000ffffu);
    }
    const std::vector<uint8_t> out = reduceAll(image, 2, 1);
    EXPECT_EQ(at(out, 2, 0, 0), 0xff000080u);
    // Weighted by coverage: red counts half as much as blue; 255 * 128 / 383 = 85.
    EXPECT_EQ(at(out, 2, 1, 0), 0x5500aac0u);
}

TEST(Downscale, OddRatiosGiveTheAreaMeanOfEachCoveredRegion) {
    const Image image = noise(13, 11, 7);
    const int toW = 5, toH = 4;
    const std::vector<uint8_t> out = reduceAll(image, toW, toH);
    // Each output pixel against the integral over its footprint, sampled finely.
    const int kSub = 64;
    for (int oy = 0; oy < toH; ++oy) {
        for (int ox = 0; ox < toW; ++ox) {
            double sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const double fx = (ox + (sx + 0.5) / kSub) * 13.0 / toW;
                    const double fy = (oy + (sy + 0.5) / kSub) * 11.0 / toH;
                    const uint32_t p = image.pixel(static_cast<int>(fx), static_cast<int>(fy));
                    const double a = p & 0xff;
                    sum[0] += a * (p >> 24);
                    sum[1] += a * ((p >> 16) & 0xff);
                    sum[2] += a * ((p >> 8) & 0xff);
                    sum[3] += a;
                }
            }
            const uint32_t got = at(out, toW, ox, oy);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(double((got >> (24 - 8 * c)) & 0xff), sum[c] / sum[3], 3.0)
                    << "channel " << c << " at " << ox << "," << oy;
            EXPECT_NEAR(double(got & 0xff), sum[3] / (kSub * kSub), 2.0) << "alpha at " << ox << "," << oy;
        }
    }
}

TEST(Downscale, RowsReportedDoneAreNeverReadAgain) {
    const Image original = noise(37, 29, 3);
    const int toW = 26, toH = 20;
    const std::vector<uint8_t> whole = reduceAll(original, toW, toH);
    for (int strip : {1, 3, 7}) {
        Image source = original;
        DownscaledRows reduced(source, toW, toH);
        std::vector<uint8_t> out(static_cast<size_t>(toW) * toH * 4);
        int done = 0;
        for (int row = 0; row < toH; row += strip) {
            reduced.next(strip, out.data() + static_cast<size_t>(row) * toW * 4);
            ASSERT_GE(reduced.sourceRowsDone(), done);
            done = reduced.sourceRowsDone();
            // What the renderer hands back to the system: spoil it.
            for (int y = 0; y < done; ++y)
                for (int x = 0; x < 37; ++x)
                    source.setPixel(x, y, 0xff00ffffu);
        }
        EXPECT_EQ(done, 29);
        EXPECT_EQ(out, whole) << "strips of " << strip;
    }
}

// Rows as the sink gets them.
class KeepRows : public eng::PngRowSink {
  public:
    bool start(int width, int, bool) override {
        rowBytes_ = static_cast<size_t>(width) * 4;
        return true;
    }
    void row(const uint8_t* rgba) override { rows.insert(rows.end(), rgba, rgba + rowBytes_); }
    std::vector<uint8_t> rows;

  private:
    size_t rowBytes_ = 0;
};

// A 16-bit linear grey PNG, which libpng's rows would not give as the whole decode does.
std::vector<uint8_t> grey16Png(int width, int height) {
    std::vector<uint16_t> samples(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint16_t>(i * 977);
    return mediatest::libpngEncoded(width, height, PNG_FORMAT_LINEAR_Y, samples.data());
}

class ScaledDecode : public mediatest::MediaTest {};

TEST_F(ScaledDecode, EqualsTheWholeDecodeReducedWhicheverWayTheFileIsRead) {
    ASSERT_TRUE(noise(130, 70, 5).savePng(path("rgba.png")));
    ASSERT_TRUE(noise(97, 121, 6).savePng(path("rgb.png"), false));
    ASSERT_TRUE(noise(60, 200, 8).savePng(path("narrow.png")));
    const std::vector<uint8_t> grey = grey16Png(90, 80);
    ASSERT_FALSE(grey.empty());
    writeText("grey16.png", std::string(grey.begin(), grey.end()));
    const struct {
        std::string file;
        bool streamed; // its rows can be read one by one (else decoded whole, then reduced)
        bool reduced;  // smaller than the file (else the whole picture)
    } cases[] = {
        {path("rgba.png"), true, true},
        {path("rgb.png"), true, true},
        {path("narrow.png"), true, false}, // under 64 pixels a side: as it is
        {path("grey16.png"), false, true},
        {std::string(LUMORA_SOURCE_DIR) + "/resources/lumora2.png", true, true}, // a board sheet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Image whole;
        ASSERT_TRUE(whole.decodeFile(c.file));
        int width = whole.width(), height = whole.height();
        DownscaledRows::sizeAtScale(0.7f, width, height);
        std::vector<uint8_t> expected = whole.pixels();
        if (c.reduced) {
            expected.resize(static_cast<size_t>(width) * height * 4);
            DownscaledRows(whole, width, height).next(height, expected.data());
        }

        Image out;
        int fullWidth = 0, fullHeight = 0;
        std::string error;
        ASSERT_TRUE(eng::decodeAtScale(c.file, 0.7f, out, fullWidth, fullHeight, error)) << error;
        EXPECT_EQ(fullWidth, whole.width());
        EXPECT_EQ(fullHeight, whole.height());
        EXPECT_EQ(out.width() != whole.width(), c.reduced);
        EXPECT_EQ(out.width(), width);
        EXPECT_EQ(out.height(), height);
        EXPECT_TRUE(out.pixels() == expected) << "reduced pixels differ";

        KeepRows rows;
        const eng::PngRowsRead read = eng::readPngRows(c.file, rows, error);
        EXPECT_EQ(read, c.streamed ? eng::PngRowsRead::Streamed : eng::PngRowsRead::NotStreamed) << error;
        std::vector<uint8_t> scratch;
        const uint8_t* rgba = whole.rgba(scratch);
        if (c.streamed) {
            EXPECT_TRUE(rows.rows == std::vector<uint8_t>(rgba, rgba + whole.width() * whole.height() * 4));
        }
    }
}

TEST_F(ScaledDecode, PalettePicturesStayWholeAndDamagedFilesFailWithAReason) {
    std::vector<uint8_t> indices(100 * 80);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i % 3);
    const std::vector<uint8_t> png = mediatest::palettePng(100, 80, indices, {0xFF0000FFu, 0x00FF0080u, 0});
    writeText("palette.png", std::string(png.begin(), png.end()));
    Image out;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(eng::decodeAtScale(path("palette.png"), 0.5f, out, width, height, error)) << error;
    EXPECT_TRUE(out.isIndexed()) << "a byte a pixel already takes less than reduced RGBA";
    EXPECT_EQ(out.width(), 100);
    EXPECT_EQ(width, 100);

    // Cut short inside the picture's data: libpng's error comes back, nothing leaks or crashes.
    ASSERT_TRUE(noise(200, 150, 9).savePng(path("whole.png")));
    std::ifstream in(path("whole.png"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), bytes.substr(0, 40)}) {
        writeText("cut.png", damaged);
        error.clear();
        EXPECT_FALSE(eng::decodeAtScale(path("cut.png"), 0.5f, out, width, height, error));
        EXPECT_TRUE(out.empty());
        EXPECT_NE(error.find("cut.png"), std::string::npos) << error;
    }
    error.clear();
    EXPECT_FALSE(eng::decodeAtScale(path("missing.png"), 0.5f, out, width, height, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

} // namespace
