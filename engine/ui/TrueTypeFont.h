// TrueType fonts through FreeType: name resolution ("fonts.plist" families, .ttf files, the
// DejaVuSans fallback), measuring with word wrap, and rasterising a text block into RGBA pixels.
// Limits: main thread only; horizontal left-to-right text without shaping (kerning pairs only).
#pragma once

#include "engine/io/Image.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

/// Horizontal placement of the lines of a text label inside its width.
enum class TextAlign { Left, Center, Right };

/// A text broken into lines at a pixel size: what measuring produces and rasterising consumes.
struct TextBlock {
    struct Line {
        std::vector<uint32_t> codes;
        float width = 0;
    };
    std::vector<Line> lines;
    float width = 0;  // widest line
    float height = 0; // lines × line height
    float lineHeight = 0;
    float ascender = 0;
    int pixelSize = 0;
};

class TrueTypeFont {
  public:
    /// The fallback used when a font cannot be found.
    static constexpr const char* kFallbackPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    /// The font for a family name (looked up in "fonts.plist" in the resources) or a ".ttf"/".otf"
    /// file name; a missing one logs one line and gives DejaVuSans; nullptr only when even the
    /// fallback cannot be opened. Results are cached per name.
    static std::shared_ptr<TrueTypeFont> forName(const std::string& nameOrFile);
    /// Opens a font file at a full path; nullptr + log line on failure (cached per path).
    static std::shared_ptr<TrueTypeFont> openFile(const std::string& path);
    /// Forgets every cached name and face (tests, resource reloads).
    static void clearCache();

    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    /// Breaks UTF-8 text into lines: at '\n', and at spaces (or inside a word too long for a line)
    /// when `wrapWidth` > 0.
    TextBlock measure(std::string_view utf8, int pixelSize, float wrapWidth) const;
    /// Measures the characters of `utf8` at `pixelSize` once, so that later labels in them are
    /// laid out from the cache (hinting a glyph the first time is what costs).
    void prepare(std::string_view utf8, int pixelSize) const;
    /// Draws a measured block into white pixels whose alpha is the glyph coverage, on a canvas of
    /// `canvasWidth` × `canvasHeight` (at least 1×1), lines from the top, aligned horizontally.
    Image rasterize(const TextBlock& block, TextAlign align, int canvasWidth, int canvasHeight) const;

    /// The full path this face was opened from.
    const std::string& path() const { return path_; }

  private:
    struct Face;
    explicit TrueTypeFont(std::unique_ptr<Face> face, std::string path);
    float advance(uint32_t code, int pixelSize) const;
    float kerning(uint32_t left, uint32_t right, int pixelSize) const;

    std::unique_ptr<Face> face_;
    std::string path_;
    mutable std::unordered_map<uint64_t, float> advances_;
};

} // namespace eng
