// Area-averaged reduction of pictures for a window smaller than the design: flat colours stay
// exact, transparent texels lend no colour, odd ratios match the plain area mean, and rows the
// reducer reports done are never read again (the renderer gives their memory back).
#include "engine/render/Downscale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

} // namespace
