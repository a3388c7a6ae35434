// Image decode and save: lossless PNG round trips with and without alpha, JPEG within its
// tolerance, and damaged input refused with a log line naming the source.
#include "MediaFixture.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <cstdlib>

#include <zlib.h>

using eng::Image;

namespace {

// Four flat quadrants with partial alpha: flat areas survive JPEG almost exactly.
Image quadrants() {
    Image image(32, 16);
    const uint32_t colours[4] = {0xFF000080u, 0x00FF00FFu, 0x0000FF40u, 0xFFFFFFFFu};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, colours[(x / 16) + 2 * (y / 8)]);
    return image;
}

int channelDistance(uint32_t a, uint32_t b, bool withAlpha) {
    int worst = 0;
    for (int shift = withAlpha ? 0 : 8; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// A valid PNG whose header claims a huge picture (the header checksum recomputed to match).
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = Image(1, 1, 0xFFFFFFFFu).encodePng();
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put32(16, width); // IHDR data starts after signature (8), length (4) and type (4)
    put32(20, height);
    put32(29, uint32_t(crc32(0, png.data() + 12, 17)));
    return png;
}

} // namespace

TEST(ImageTest, RoundTripsKeepPixelsAndAlphaAsAsked) {
    const Image original = quadrants();
    struct Case {
        const char* name;
        bool jpeg;
        bool alpha;
        int tolerance;
    } cases[] = {{"rgba.png", false, true, 0}, {"rgb.png", false, false, 0}, {"photo.jpg", true, false, 6}};
    const std::string dir = std::filesystem::temp_directory_path() / "lumora-image-test";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/" + c.name;
        ASSERT_TRUE(c.jpeg ? original.saveJpeg(file, 95) : original.savePng(file, c.alpha));
        Image decoded;
        ASSERT_TRUE(decoded.decodeFile(file));
        ASSERT_EQ(decoded.width(), 32);
        ASSERT_EQ(decoded.height(), 16);
        EXPECT_EQ(decoded.hadAlpha(), c.alpha);
        // Points two pixels or more away from the quadrant edges, where JPEG blurs colours.
        for (int y : {2, 5, 10, 13}) {
            for (int x : {2, 7, 13, 18, 24, 29}) {
                const uint32_t got = decoded.pixel(x, y);
                EXPECT_LE(channelDistance(got, original.pixel(x, y), c.alpha), c.tolerance) << x << "," << y;
                if (!c.alpha) {
                    EXPECT_EQ(got & 0xFF, 0xFFu) << "opaque without alpha";
                }
            }
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(ImageTest, DamagedDataIsRefusedWithOneLineNamingTheSource) {
    const std::vector<uint8_t> png = quadrants().encodePng();
    const std::vector<uint8_t> jpeg = quadrants().encodeJpeg();
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2))},
        {"truncated.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40)},
        {"words.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"empty.png", {}},
        {"huge.png", pngClaiming(20000, 20000)},
        {"wide.png", pngClaiming(16384, 16384)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::LogCapture capture;
        Image image;
        EXPECT_FALSE(image.decodeMemory(c.bytes.data(), c.bytes.size(), c.name));
        EXPECT_TRUE(image.empty());
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains(c.name));
    }
    eng::LogCapture capture;
    Image image;
    EXPECT_FALSE(image.decodeFile("/nonexistent/lumora/missing.png"));
    EXPECT_TRUE(capture.contains("missing.png"));
}
