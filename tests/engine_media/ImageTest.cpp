// Image decode and save: lossless PNG round trips with and without alpha, JPEG within its
// tolerance, palette PNGs kept as indices and still read, saved and edited as colours, and
// damaged input refused with a log line naming the source.
#include "MediaFixture.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <png.h>
#include <unistd.h>
#include <zlib.h>

using eng::Image;
using mediatest::palettePng;

namespace {

// Four flat quadrants with partial alpha: flat areas survive JPEG almost exactly.
Image quadrants() {
    Image image(32, 16);
    // Colours are written as red, green, blue, alpha from the high byte down. Two of the alphas
    // are partial, so a lost alpha channel shows up.
    const uint32_t colours[4] = {0xFF000080u, 0x00FF00FFu, 0x0000FF40u, 0xFFFFFFFFu};
    // Each quadrant is 16x8. Pixel (20,3) has column 1 and row 0 and takes colours[1]; pixel
    // (3,10) takes colours[2].
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, colours[(x / 16) + 2 * (y / 8)]);
    return image;
}

// Gives the largest difference in any one channel. Alpha is the low byte, so starting at shift 8
// leaves it out: 0xFF000080 against 0xFA0000FF is 5 without alpha and 127 with it.
int channelDistance(uint32_t a, uint32_t b, bool withAlpha) {
    int worst = 0;
    for (int shift = withAlpha ? 0 : 8; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// A valid PNG whose header claims a huge picture (the header checksum recomputed to match).
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    // Starting from a real one-pixel file keeps everything but the claimed size well formed.
    std::vector<uint8_t> png = Image(1, 1, 0xFFFFFFFFu).encodePng();
    // PNG stores its numbers with the high byte first.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put32(16, width); // IHDR data starts after signature (8), length (4) and type (4)
    put32(20, height);
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, and is
    // stored right after them at 29. It must be computed after both sizes are written, or the file
    // would be refused for its checksum and not its size.
    put32(29, uint32_t(crc32(0, png.data() + 12, 17)));
    return png;
}

} // namespace

TEST(ImageTest, PalettePngStaysIndexedAndReadsSavesAndEditsAsColours) {
    // Opaque, fully transparent and half-transparent entries, so the tRNS chunk is exercised.
    const std::vector<uint32_t> colours = {0x102030FFu, 0x00000000u, 0xFF804080u, 0x00FF00FFu};
    const int width = 7, height = 5;
    std::vector<uint8_t> indices;
    // The first row starts 0, 3, 2, 1, so all four palette entries are used at once. Adding the
    // row number changes the pattern from row to row.
    for (int i = 0; i < width * height; ++i)
        indices.push_back(uint8_t((i * 3 + i / width) % 4));
    const std::vector<uint8_t> png = palettePng(width, height, indices, colours);
    ASSERT_FALSE(png.empty());

    Image image;
    ASSERT_TRUE(image.decodeMemory(png.data(), png.size(), "palette.png"));
    ASSERT_TRUE(image.isIndexed());
    EXPECT_TRUE(image.hadAlpha());
    EXPECT_EQ(image.pixels().size(), size_t(width * height)) << "one byte a pixel";
    std::vector<uint8_t> scratch;
    // Indices have to be turned into colours somewhere, so the pointer may lead into scratch,
    // which must stay alive and unchanged while it is read.
    const uint8_t* rgba = image.rgba(scratch);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t expected = colours[indices[size_t(y * width + x)]];
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
            const uint8_t* p = rgba + (y * width + x) * 4;
            ASSERT_EQ((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3],
                      expected);
        }
    }
    // One past the row's end reads as 0. Running on into the next row would give 0xFF804080, the
    // colour at (0,1).
    EXPECT_EQ(image.pixel(width, 0), 0u);

    // Saved as PNG (with and without alpha) and as JPEG, the colours are those of the palette.
    Image again;
    const std::vector<uint8_t> saved = image.encodePng();
    ASSERT_TRUE(again.decodeMemory(saved.data(), saved.size(), "saved.png"));
    // Passing false saves without alpha. The colour bytes are kept and not blended, so the fully
    // transparent entry comes back as opaque black, 0x000000FF.
    const std::vector<uint8_t> opaque = image.encodePng(false);
    Image flat;
    ASSERT_TRUE(flat.decodeMemory(opaque.data(), opaque.size(), "opaque.png"));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(again.pixel(x, y), image.pixel(x, y)) << x << "," << y;
            EXPECT_EQ(flat.pixel(x, y), image.pixel(x, y) | 0xFFu) << x << "," << y;
        }
    }
    EXPECT_FALSE(image.encodeJpeg().empty());

    // Writing a pixel turns the picture into RGBA without changing the others.
    Image edited = image;
    // The edit is made on a copy, so the indexed original remains to compare with. The copy grows
    // from 35 bytes to 140.
    edited.setPixel(2, 1, 0xABCDEF12u);
    EXPECT_FALSE(edited.isIndexed());
    EXPECT_EQ(edited.pixels().size(), size_t(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(edited.pixel(x, y), x == 2 && y == 1 ? 0xABCDEF12u : image.pixel(x, y))
                << x << "," << y;
}

TEST(ImageTest, RoundTripsKeepPixelsAndAlphaAsAsked) {
    const Image original = quadrants();
    // The PNG cases must match exactly. JPEG is lossy and has no alpha channel, so it is allowed a
    // difference of 6 in each colour channel.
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
        EXPECT_FALSE(decoded.isIndexed()) << "only palette files are kept as indices";
        // Points two pixels or more away from the quadrant edges, where JPEG blurs colours.
        for (int y : {2, 5, 10, 13}) {
            for (int x : {2, 7, 13, 18, 24, 29}) {
                const uint32_t got = decoded.pixel(x, y);
                // When alpha was not saved the original still has its partial values, so they are
                // left out of the distance and opacity is checked separately below.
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
    // The last two files hold one pixel but claim 20000 x 20000 x 4 = 1.6 billion bytes and 16384
    // x 16384 x 4 = 1 GiB, so the refusal has to rest on the claimed size.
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
        // For empty.png the size is 0 and the data pointer of an empty vector may be null, so
        // decodeMemory must cope with both.
        EXPECT_FALSE(image.decodeMemory(c.bytes.data(), c.bytes.size(), c.name));
        EXPECT_TRUE(image.empty());
        // The count must be exactly one, so a failure may not be logged both where it is found and
        // again by its caller.
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains(c.name));
    }
    eng::LogCapture capture;
    Image image;
    EXPECT_FALSE(image.decodeFile("/nonexistent/lumora/missing.png"));
    EXPECT_TRUE(capture.contains("missing.png"));
}

TEST(ImageTest, DecodedPicturesShareOneBudget) {
    const std::vector<uint8_t> png = quadrants().encodePng(); // 32 x 16: 2 KiB decoded
    const std::vector<uint8_t> jpeg = quadrants().encodeJpeg();
    const size_t picture = 32 * 16 * 4;
    // Pictures held elsewhere in the process count too, so the checks are relative to this
    // starting value.
    const size_t before = Image::decodedBytes();
    const size_t savedBudget = Image::decodedBudget();
    // Leaves room for exactly three pictures of 2048 bytes each.
    Image::setDecodedBudget(before + 3 * picture);
    {
        // Empty pictures count nothing yet. This vector and the copy are destroyed at the end of
        // the block, before the last count is checked.
        std::vector<Image> held(3);
        ASSERT_TRUE(held[0].decodeMemory(png.data(), png.size(), "first.png"));
        ASSERT_TRUE(held[1].decodeMemory(jpeg.data(), jpeg.size(), "second.jpg"));
        Image copy = held[0]; // copies hold the memory again and count
        EXPECT_EQ(Image::decodedBytes(), before + 3 * picture);
        eng::LogCapture log;
        // Two decoded pictures and the copy have used up the budget, so a fourth is refused
        // whether it comes as PNG or JPEG.
        EXPECT_FALSE(held[2].decodeMemory(png.data(), png.size(), "fourth.png"));
        EXPECT_FALSE(held[2].decodeMemory(jpeg.data(), jpeg.size(), "fifth.jpg"));
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_TRUE(log.contains("fourth.png") && log.contains("fifth.jpg"));
        EXPECT_TRUE(log.contains("budget"));
        EXPECT_TRUE(held[2].empty());

        copy.clear(); // freeing one makes room for the next
        EXPECT_TRUE(held[2].decodeMemory(png.data(), png.size(), "fourth.png"));
        // Decoding again into a picture replaces what it counted.
        EXPECT_TRUE(held[2].decodeMemory(jpeg.data(), jpeg.size(), "fourth.jpg"));
        // Still three: the JPEG took the place of the PNG in held[2]. Counting both would give
        // four.
        EXPECT_EQ(Image::decodedBytes(), before + 3 * picture);
    }
    EXPECT_EQ(Image::decodedBytes(), before) << "every picture gives its bytes back";
    // The budget is one value for the whole process, so the earlier one is put back for later
    // tests.
    Image::setDecodedBudget(savedBudget);
}

TEST(ImageTest, ReadSizeTakesAPngsFromItsHeaderAndAnyOtherPicturesByDecoding) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const std::string dir =
        std::filesystem::temp_directory_path() / ("lumora-size-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<uint8_t> png = quadrants().encodePng();
    // The 24 bytes of header.png are the signature (8), chunk length (4), type (4), width (4) and
    // height (4). The words.png case is also 24 bytes long, so it must be refused for its content
    // and not for being too short.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"whole.png", png, true},
        // The header alone: what a size-only read needs, and all it looks at.
        {"header.png", std::vector<uint8_t>(png.begin(), png.begin() + 24), true},
        {"photo.jpg", quadrants().encodeJpeg(), true},
        {"huge.png", pngClaiming(20000, 20000), false},
        {"words.png",
         {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e',
          '!', '!', '!', '!', '!', '!', '!', '!', '!', '!', '!', '!'},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        // The string is built with an explicit length because picture data contains zero bytes,
        // which would otherwise end it early.
        ASSERT_TRUE(eng::FileUtils::writeFileAtomically(
            path, std::string(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size())));
        int width = 0, height = 0;
        std::string error;
        // A size-only read refuses the huge claim as well, though it would not need memory for the
        // pixels.
        EXPECT_EQ(Image::readSize(path, width, height, &error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(width, 32);
            EXPECT_EQ(height, 16);
        } else {
            EXPECT_NE(error.find(c.name), std::string::npos) << error;
        }
    }
    int width = 0, height = 0;
    std::string error;
    EXPECT_FALSE(Image::readSize(dir + "/missing.png", width, height, &error));
    std::filesystem::remove_all(dir);
}
