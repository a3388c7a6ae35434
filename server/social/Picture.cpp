// Generated and scaled profile pictures, and the base64 form pictures are stored in.
#include "social/Picture.h"

#include "engine/io/Image.h"
#include "engine/ui/TrueTypeFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace lumora::server::social {
namespace {

// The initials' typeface (Debian's fonts-dejavu-core); without it the 5 × 7 glyphs below serve.
constexpr const char* kInitialsFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A FreeType face serves one thread at a time; the service's handlers run on several.
std::mutex fontMutex;

// Draws the initials in white over the middle of `image`, smoothed; false without the font.
bool drawWithFont(eng::Image& image, const std::string& initials) {
    // Held to the end of the function, so pictures drawn with the font are made one at a time.
    std::lock_guard lock(fontMutex);
    // Opened at the first call and kept, and a failure is kept too: a font installed later is not
    // noticed until the server restarts.
    static const std::shared_ptr<eng::TrueTypeFont> font = eng::TrueTypeFont::openFile(kInitialsFont);
    if (!font) return false;
    const int side = std::min(image.width(), image.height());
    // Two initials start at 38 percent of the shorter side and a single one at 46, so a 200 × 200
    // picture starts at 76 or 92 pixels. Tiny pictures are held at 4.
    int pixelSize = std::max(4, side * (initials.size() > 1 ? 38 : 46) / 100);
    eng::TextBlock block = font->measure(initials, pixelSize, 0);
    // Wide letters shrink by a tenth at a time until they fill at most 80 percent of the width, as
    // in 76, 68, 61. The integer division lowers every size above 4, so the loop ends, and at 4
    // the text is taken whatever its width.
    while (pixelSize > 4 && block.width > image.width() * 0.8f) {
        pixelSize = pixelSize * 9 / 10;
        block = font->measure(initials, pixelSize, 0);
    }
    const int height = std::max(1, static_cast<int>(std::ceil(block.height)));
    // The strip is as wide as the picture and centred by the rasteriser, so columns match one to
    // one and only the vertical position remains to be worked out.
    const eng::Image text = font->rasterize(block, eng::TextAlign::Center, image.width(), height);
    // Capitals sit between the baseline and the cap height: centre that band, not the line box.
    const float capTop = block.ascender - pixelSize * 0.73f;
    // Puts the middle of the capitals on the middle of the picture. At 76 pixels in a 200-pixel
    // picture the capitals are about 55.5 high and should start at about 72.3; with an ascender of
    // 70 they start 14.5 into the strip, so the strip goes to row 58.
    const int top = static_cast<int>(std::lround((image.height() - pixelSize * 0.73f) / 2 - capTop));
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            // Pixels are packed with red in the highest byte and alpha in the lowest, and the
            // text's alpha says how much of the pixel a letter covers.
            const uint32_t coverage = text.pixel(x, y) & 0xFF;
            if (coverage == 0) continue;
            const uint32_t under = image.pixel(x, top + y);
            uint32_t mixed = 0xFF;
            for (int shift = 24; shift >= 8; shift -= 8) {
                // Mixes each colour channel towards white by the coverage: a channel of 71 under a
                // coverage of 128 becomes 163, and full coverage gives 255. The result starts as
                // 0xFF, so the picture stays opaque.
                const uint32_t channel = (under >> shift) & 0xFF;
                mixed |= ((channel * (255 - coverage) + 255 * coverage) / 255) << shift;
            }
            image.setPixel(x, top + y, mixed);
        }
    }
    return true;
}

// 5 × 7 glyphs, one byte a row, the lowest five bits from the left.
struct Glyph {
    char letter;
    uint8_t rows[7];
};
// Holds every character initialsOf can return: the capitals, the digits and the question mark. The
// question mark has to stay last, because glyphFor falls back on the final entry.
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
};

const Glyph& glyphFor(char letter) {
    for (const Glyph& g : kGlyphs)
        if (g.letter == letter) return g;
    return kGlyphs[std::size(kGlyphs) - 1];
}

// Saturated but not loud, each readable under white letters.
constexpr uint32_t kColours[] = {0xE05A47FF, 0xE0884AFF, 0xC9A227FF, 0x6BA83AFF, 0x2E9E7AFF, 0x2A8FBDFF,
                                 0x4C6FD6FF, 0x7A5CD1FF, 0xA94FC2FF, 0xD14B8FFF, 0x8A6A4FFF, 0x56707FFF};

// The colour depends on nothing but the id, so a player keeps it across requests and restarts.
// Adding, removing or reordering entries of kColours gives existing players other colours. The
// multiplication is meant to wrap, which unsigned arithmetic defines.
uint32_t colourFor(int64_t id) {
    uint64_t hash = 1469598103934665603ull; // FNV-1a over the id's decimal text
    for (char c : std::to_string(id)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return kColours[hash % std::size(kColours)];
}

// Five digits at most keep atoi far from overflow, and the digit test refuses signs, spaces and
// fractions. An empty text fails too, which pictureSizeFrom relies on. The side may already be
// overwritten when the answer is false, so callers must drop it then.
bool parseSide(const std::string& text, int& side) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    side = std::atoi(text.c_str());
    return side >= 1 && side <= kLargestPictureSide;
}

// Scales `source` to cover width × height and crops the middle, averaging the source pixels
// under each target pixel (good when shrinking; nearest when growing).
eng::Image coverScaled(const eng::Image& source, int width, int height) {
    eng::Image target(width, height, 0xFFFFFFFF);
    std::vector<uint8_t> scratch;
    const uint8_t* rgba = source.rgba(scratch);
    // The larger of the two ratios fills both directions and leaves the excess to be cropped. For
    // 400 × 200 into 100 × 100 the ratios are 0.25 and 0.5; at 0.5 the source becomes 200 × 100,
    // and offsetX is 50, which cuts 100 source columns from each side.
    const double scale =
        std::max(static_cast<double>(width) / source.width(), static_cast<double>(height) / source.height());
    const double offsetX = (source.width() * scale - width) / 2;
    const double offsetY = (source.height() * scale - height) / 2;
    std::vector<uint8_t>& out = target.writablePixels();
    for (int y = 0; y < height; ++y) {
        // Maps a target row back to the source rows beneath it, y1 excluded. The clamps absorb
        // rounding at the edges, and y1 is at least y0 + 1, so there is always a row to average
        // and count cannot be 0. When growing, neighbouring target rows read the same source row.
        const int y0 = std::clamp(static_cast<int>((y + offsetY) / scale), 0, source.height() - 1);
        const int y1 = std::clamp(static_cast<int>((y + 1 + offsetY) / scale), y0 + 1, source.height());
        for (int x = 0; x < width; ++x) {
            const int x0 = std::clamp(static_cast<int>((x + offsetX) / scale), 0, source.width() - 1);
            const int x1 = std::clamp(static_cast<int>((x + 1 + offsetX) / scale), x0 + 1, source.width());
            uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += rgba[(static_cast<size_t>(sy) * source.width() + sx) * 4 + c];
            const uint64_t count = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
            // Transparent parts of an upload show white, the way a page would show them.
            const uint64_t alpha = sum[3] / count;
            for (int c = 0; c < 3; ++c) {
                // The averaged colour is laid over white by the averaged alpha: a colour of 200
                // with an alpha of 51 comes out as 244.
                const uint64_t colour = sum[c] / count;
                out[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<uint8_t>((colour * alpha + 255 * (255 - alpha)) / 255);
            }
            // JPEG has no transparency, so the result is made opaque here.
            out[(static_cast<size_t>(y) * width + x) * 4 + 3] = 255;
        }
    }
    return target;
}

} // namespace

// Once either side is given, the type is ignored and both sides must be valid; a width alone
// yields nullopt instead of falling back on the type.
std::optional<PictureSize> pictureSizeFrom(const std::string& width, const std::string& height,
                                           const std::string& type) {
    if (!width.empty() || !height.empty()) {
        PictureSize size;
        if (!parseSide(width, size.width) || !parseSide(height, size.height)) return std::nullopt;
        return size;
    }
    if (type.empty() || type == "square" || type == "small") return PictureSize{50, 50};
    if (type == "normal") return PictureSize{100, 100};
    if (type == "large") return PictureSize{200, 200};
    return std::nullopt;
}

// Keeps the first initial found and overwrites last at each later word, so middle words drop out:
// "red fox 7" gives "R7". A single word gives one letter.
std::string initialsOf(const std::string& name) {
    std::string initials;
    char last = 0;
    bool atWordStart = true;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isspace(u)) {
            atWordStart = true;
            continue;
        }
        // Only the first character of a word is considered, so a word that opens with a bracket or
        // a non-ASCII letter gives no initial at all. The ASCII test keeps the bytes of UTF-8
        // letters out, for which kGlyphs has no entry.
        if (atWordStart && u < 0x80 && std::isalnum(u)) {
            const char letter = static_cast<char>(std::toupper(u));
            if (initials.empty())
                initials += letter;
            else
                last = letter;
        }
        atWordStart = false;
    }
    if (last) initials += last;
    return initials.empty() ? "?" : initials;
}

std::vector<uint8_t> generatedPicture(int64_t playerId, const std::string& name, PictureSize size) {
    eng::Image image(size.width, size.height, colourFor(playerId));
    const std::string initials = initialsOf(name);
    // drawWithFont gives up before it touches the image, so the block letters below start on a
    // plain background.
    if (drawWithFont(image, initials)) return image.encodeJpeg(90);
    const int letters = static_cast<int>(initials.size());
    // Glyphs of 5 × 7 cells with one cell between letters, filling about half the picture.
    const int columns = letters * 6 - 1;
    // The cell is limited by 60 percent of the width and half of the height. Two letters on 100 ×
    // 100 take 11 columns, so the limits are 5 and 7 pixels; the cell is 5, and the letters start
    // at column 22 and row 32.
    const int cell = std::max(1, std::min(size.width * 6 / 10 / columns, size.height / 2 / 7));
    const int left = (size.width - columns * cell) / 2;
    const int top = (size.height - 7 * cell) / 2;
    for (int i = 0; i < letters; ++i) {
        const Glyph& glyph = glyphFor(initials[static_cast<size_t>(i)]);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                // The mask starts at the leftmost of the five bits and moves right with the
                // column.
                if (!(glyph.rows[row] & (0x10 >> column))) continue;
                for (int dy = 0; dy < cell; ++dy)
                    for (int dx = 0; dx < cell; ++dx)
                        image.setPixel(left + (i * 6 + column) * cell + dx, top + row * cell + dy,
                                       0xFFFFFFFF);
            }
    }
    return image.encodeJpeg(90);
}

// The size is used as given, so callers should pass one that pictureSizeFrom has accepted. An
// empty result is the only sign of failure, since the decoder's error text is dropped.
std::vector<uint8_t> scaledPicture(const std::string& bytes, PictureSize size) {
    eng::Image source;
    std::string error;
    if (bytes.empty() || !source.decodeMemory(bytes.data(), bytes.size(), "picture", &error)) return {};
    return coverScaled(source, size.width, size.height).encodeJpeg(90);
}

std::vector<uint8_t> normalisedUpload(const std::string& bytes, int largestSide) {
    eng::Image source;
    std::string error;
    if (bytes.empty() || !source.decodeMemory(bytes.data(), bytes.size(), "upload", &error)) return {};
    // Capped at 1 so that small uploads are never enlarged. With a largest side of 500, a 2000 ×
    // 1000 picture becomes 500 × 250, while a 300 × 200 one keeps its size.
    const double scale =
        std::min(1.0, static_cast<double>(largestSide) / std::max(source.width(), source.height()));
    // A very thin picture could round down to nothing: 5000 × 3 at a scale of 0.1 would have a
    // height of 0, so each side is kept at 1 or more.
    const int width = std::max(1, static_cast<int>(source.width() * scale));
    const int height = std::max(1, static_cast<int>(source.height() * scale));
    // Runs even when the size does not change, so an upload is always decoded and written anew and
    // its transparent parts turn white.
    return coverScaled(source, width, height).encodeJpeg(90);
}

} // namespace lumora::server::social
