// FreeType faces shared per file; the library handle lives for the whole process.
#include "engine/ui/TrueTypeFont.h"

#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"
#include "engine/ui/BitmapFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng {

// Opens font files through FreeType, measures and wraps UTF-8 text, and renders it into an image.
// forName() resolves a name to a path and openFile() shares one font per path, each with its own
// cache. measure() produces a TextBlock of lines in code points, which rasterize() then draws
// using the same advances and kerning, so the drawn widths match the measured ones. A face has a
// single active size and a single glyph slot, shared by all users of the font, so each method
// selects its size before reading from FreeType.
struct TrueTypeFont::Face {
    FT_Face face = nullptr;
    int currentSize = 0;

    ~Face() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
    bool setSize(int pixelSize) {
        if (pixelSize == currentSize) {
            return true;
        }
        // A width of 0 tells FreeType to use the same value as the height. On failure currentSize
        // keeps its old value, so the next request tries again.
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            return false;
        }
        currentSize = pixelSize;
        return true;
    }
};

namespace {

// FreeType is started on first use and the result is kept, so after a failed start each later call
// gets null without another attempt.
FT_Library library() {
    static FT_Library handle = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) {
            log("TrueTypeFont: FreeType cannot start");
            return static_cast<FT_Library>(nullptr);
        }
        return created;
    }();
    return handle;
}

std::unordered_map<std::string, std::shared_ptr<TrueTypeFont>>& facesByPath() {
    static std::unordered_map<std::string, std::shared_ptr<TrueTypeFont>> faces;
    return faces;
}

std::unordered_map<std::string, std::shared_ptr<TrueTypeFont>>& facesByName() {
    static std::unordered_map<std::string, std::shared_ptr<TrueTypeFont>> faces;
    return faces;
}

bool isFontFileName(const std::string& name) {
    // Without this check, size() - 4 would wrap around for shorter names.
    if (name.size() < 4) {
        return false;
    }
    std::string suffix = name.substr(name.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return suffix == ".ttf" || suffix == ".otf" || suffix == ".ttc";
}

// The file a family name stands for, from the resources' "fonts.plist" (family → file).
std::string fileForFamily(const std::string& family) {
    if (!FileUtils::instance().isFileExist("fonts.plist")) {
        return {};
    }
    const std::optional<Value> table = readPlistFile("fonts.plist");
    if (!table) {
        return {};
    }
    // A family that is missing, or whose entry is not a string, gives an empty name, which sends
    // forName() to the fallback font.
    const Value* entry = table->find(family);
    return entry != nullptr && entry->isString() ? entry->asString() : std::string();
}

} // namespace

TrueTypeFont::TrueTypeFont(std::unique_ptr<Face> face, std::string path)
    : face_(std::move(face)), path_(std::move(path)) {}

// Defined here, where Face is a complete type, as the unique_ptr needs in order to delete it.
TrueTypeFont::~TrueTypeFont() = default;

std::shared_ptr<TrueTypeFont> TrueTypeFont::openFile(const std::string& path) {
    auto& cache = facesByPath();
    if (const auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    FT_Library handle = library();
    auto face = std::make_unique<Face>();
    // On failure the Face still holds null, which its destructor checks for. Failed paths are not
    // cached, so a later call tries the file again.
    if (handle == nullptr || FT_New_Face(handle, path.c_str(), 0, &face->face) != 0) {
        log("TrueTypeFont: cannot open font \"%s\"", path.c_str());
        return nullptr;
    }
    std::shared_ptr<TrueTypeFont> font(new TrueTypeFont(std::move(face), path));
    cache.emplace(path, font);
    return font;
}

std::shared_ptr<TrueTypeFont> TrueTypeFont::forName(const std::string& nameOrFile) {
    auto& cache = facesByName();
    if (const auto it = cache.find(nameOrFile); it != cache.end()) {
        return it->second;
    }
    std::string file = isFontFileName(nameOrFile) ? nameOrFile : fileForFamily(nameOrFile);
    std::string path = file.empty() ? std::string() : FileUtils::instance().fullPathForFilename(file);
    std::shared_ptr<TrueTypeFont> font = path.empty() ? nullptr : openFile(path);
    if (!font) {
        log("TextLabel: font \"%s\" not found, using DejaVuSans", nameOrFile.c_str());
        font = openFile(kFallbackPath);
    }
    // The result is stored under the requested name even if it is the fallback or null. A missing
    // font is therefore logged and searched for once per name, until clearCache().
    cache.emplace(nameOrFile, font);
    return font;
}

// Fonts still held elsewhere stay alive through their shared_ptr; the next lookup opens a new
// face.
void TrueTypeFont::clearCache() {
    facesByName().clear();
    facesByPath().clear();
}

float TrueTypeFont::advance(uint32_t code, int pixelSize) const {
    // The size fills the upper 32 bits and the code point the lower 32, so the same character at
    // two sizes gets two entries.
    const uint64_t key = (uint64_t{static_cast<uint32_t>(pixelSize)} << 32) | code;
    if (const auto it = advances_.find(key); it != advances_.end()) {
        return it->second;
    }
    float value = 0;
    if (face_->setSize(pixelSize) && FT_Load_Char(face_->face, code, FT_LOAD_DEFAULT) == 0) {
        // FreeType counts in 1/64 pixel: an advance of 832 is 13 pixels. A glyph that fails to
        // load keeps width 0, and that is cached too.
        value = static_cast<float>(face_->face->glyph->advance.x) / 64.0f;
    }
    advances_.emplace(key, value);
    return value;
}

float TrueTypeFont::kerning(uint32_t left, uint32_t right, int pixelSize) const {
    // The size must be selected first because FreeType scales the kerning to the active size.
    if (!FT_HAS_KERNING(face_->face) || !face_->setSize(pixelSize)) {
        return 0;
    }
    FT_Vector delta{};
    const FT_UInt a = FT_Get_Char_Index(face_->face, left);
    const FT_UInt b = FT_Get_Char_Index(face_->face, right);
    if (FT_Get_Kerning(face_->face, a, b, FT_KERNING_DEFAULT, &delta) != 0) {
        return 0;
    }
    return static_cast<float>(delta.x) / 64.0f;
}

void TrueTypeFont::prepare(std::string_view utf8, int pixelSize) const {
    // Fills the advance cache ahead of time, with the same minimum size of 1 that measure() uses.
    for (const uint32_t code : decodeUtf8(utf8))
        advance(code, std::max(1, pixelSize));
}

// Wraps greedily, one code point at a time. Empty text still gives one line of width 0 and one
// line height, and a trailing newline adds an empty line. If the size cannot be set, the block has
// no lines.
TextBlock TrueTypeFont::measure(std::string_view utf8, int pixelSize, float wrapWidth) const {
    TextBlock block;
    block.pixelSize = std::max(1, pixelSize);
    if (!face_->setSize(block.pixelSize)) {
        return block;
    }
    const FT_Size_Metrics& metrics = face_->face->size->metrics;
    block.lineHeight = static_cast<float>(metrics.height) / 64.0f;
    block.ascender = static_cast<float>(metrics.ascender) / 64.0f;

    auto widthOf = [&](const std::vector<uint32_t>& codes) {
        float width = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            width += advance(codes[i], block.pixelSize);
            if (i > 0) {
                width += kerning(codes[i - 1], codes[i], block.pixelSize);
            }
        }
        return width;
    };
    auto finish = [&](std::vector<uint32_t> codes) {
        TextBlock::Line line;
        line.width = widthOf(codes);
        line.codes = std::move(codes);
        block.lines.push_back(std::move(line));
    };

    std::vector<uint32_t> current;
    for (const uint32_t code : decodeUtf8(utf8)) {
        if (code == '\n') {
            finish(std::move(current));
            current.clear();
            continue;
        }
        // The first code on a line is never tested, so a glyph wider than wrapWidth gets a line to
        // itself instead of producing empty lines endlessly.
        if (wrapWidth > 0 && !current.empty()) {
            const float grown = widthOf(current) + kerning(current.back(), code, block.pixelSize) +
                                advance(code, block.pixelSize);
            if (grown > wrapWidth) {
                // A space that does not fit ends the line and is dropped, so the next line does
                // not start with it.
                if (code == ' ') {
                    finish(std::move(current));
                    current.clear();
                    continue;
                }
                const auto space = std::find(current.rbegin(), current.rend(), uint32_t{' '});
                if (space != current.rend()) {
                    // Break at the last space: the word in progress moves to the next line.
                    const auto cut = space.base() - 1;
                    // With glyphs 10 wide and a wrapWidth of 45, "ab c" fits at 40 but adding "d"
                    // makes 50. The line becomes "ab", the space is dropped, and "c" is carried
                    // over to be joined by "d". The rest is copied before erase() removes it.
                    std::vector<uint32_t> rest(cut + 1, current.end());
                    current.erase(cut, current.end());
                    finish(std::move(current));
                    current = std::move(rest);
                } else {
                    // With no space to break at, the word is split and this code starts the next
                    // line.
                    finish(std::move(current));
                    current.clear();
                }
            }
        }
        current.push_back(code);
    }
    // The last line has no newline after it to finish it.
    finish(std::move(current));
    for (const TextBlock::Line& line : block.lines) {
        block.width = std::max(block.width, line.width);
    }
    block.height = block.lineHeight * static_cast<float>(block.lines.size());
    return block;
}

Image TrueTypeFont::rasterize(const TextBlock& block, TextAlign align, int canvasWidth,
                              int canvasHeight) const {
    // White with alpha 0 in the low byte; glyphs change only the alpha, so edges have no dark
    // fringe and the text can be tinted.
    Image image(std::max(1, canvasWidth), std::max(1, canvasHeight), 0xFFFFFF00u);
    if (block.pixelSize <= 0 || !face_->setSize(block.pixelSize)) {
        return image;
    }
    FT_Face face = face_->face;
    for (size_t row = 0; row < block.lines.size(); ++row) {
        const TextBlock::Line& line = block.lines[row];
        float pen = 0;
        if (align == TextAlign::Center) {
            // A line of 60 on a canvas of 100 starts at 20; a line wider than the canvas starts at
            // a negative position.
            pen = (static_cast<float>(image.width()) - line.width) / 2;
        } else if (align == TextAlign::Right) {
            pen = static_cast<float>(image.width()) - line.width;
        }
        // Image rows run downwards: with an ascender of 20 and a line height of 26, the second
        // baseline is at 46.
        const float baseline = block.ascender + block.lineHeight * static_cast<float>(row);
        for (size_t i = 0; i < line.codes.size(); ++i) {
            if (i > 0) {
                pen += kerning(line.codes[i - 1], line.codes[i], block.pixelSize);
            }
            // Fetched before the glyph is rendered, because advance() may load into the same glyph
            // slot and would replace the bitmap.
            const float step = advance(line.codes[i], block.pixelSize);
            if (FT_Load_Char(face, line.codes[i], FT_LOAD_RENDER) == 0 &&
                face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                // Only the drawing position is rounded; pen keeps its fraction, so rounding errors
                // do not add up along the line.
                const int left = static_cast<int>(std::lround(pen)) + face->glyph->bitmap_left;
                // bitmap_top counts upwards from the baseline, hence the subtraction.
                const int top = static_cast<int>(std::lround(baseline)) - face->glyph->bitmap_top;
                for (unsigned y = 0; y < bitmap.rows; ++y) {
                    for (unsigned x = 0; x < bitmap.width; ++x) {
                        const uint8_t coverage =
                            bitmap.buffer[static_cast<long>(y) * bitmap.pitch + static_cast<long>(x)];
                        const int px = left + static_cast<int>(x);
                        const int py = top + static_cast<int>(y);
                        const uint32_t existing = image.pixel(px, py) & 0xFF;
                        // Where neighbouring glyphs overlap, the stronger coverage wins: 90 over
                        // an existing 200 leaves 200, so a glyph's faint edge cannot erase the one
                        // before it.
                        if (coverage > existing) {
                            image.setPixel(px, py, 0xFFFFFF00u | coverage);
                        }
                    }
                }
            }
            // The pen moves on even if nothing was drawn, which keeps later glyphs where measure()
            // counted them.
            pen += step;
        }
    }
    return image;
}

} // namespace eng
