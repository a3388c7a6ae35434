// AngelCode BMFont text (.fnt) files: parsing the info/common/page/char/kerning lines and laying
// out UTF-8 text into glyph rectangles. Limits: the text format only (not binary or XML .fnt).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

/// One character of a font page, in page pixels (y down from the page's top-left).
struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

/// A glyph placed by the layout: its page, its source pixels, and its rectangle in label space
/// (units, origin at the bottom-left of the laid-out text, y up).
struct PlacedGlyph {
    int page = 0;
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    float left = 0, bottom = 0, width = 0, height = 0;
};

/// The result of laying out a text: glyph quads and the size of the whole block.
struct BitmapLayout {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;
    float height = 0;
};

/// The parsed contents of a .fnt file (no textures: those belong to the label side).
class BitmapFontData {
  public:
    /// Parses the text of a .fnt file; nullopt when it lacks a common line or any page.
    /// `nameForLog` names the file in the single log line written on failure.
    static std::optional<BitmapFontData> parse(std::string_view text, const std::string& nameForLog);

    /// Lays out UTF-8 text, lines split at '\n', each line left-aligned; characters the font
    /// lacks are skipped.
    BitmapLayout layout(std::string_view utf8) const;

    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    /// Page image file names by page id, as written in the file (relative to the .fnt).
    const std::vector<std::string>& pageFiles() const { return pages_; }
    /// The glyph of a code point, or nullptr.
    const BitmapGlyph* glyph(uint32_t codePoint) const;
    /// The kerning adjustment between two code points (0 when none).
    int kerning(uint32_t first, uint32_t second) const;

  private:
    int lineHeight_ = 0;
    int base_ = 0;
    std::vector<std::string> pages_;
    std::unordered_map<uint32_t, BitmapGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kernings_;
};

/// Decodes UTF-8 into code points; malformed bytes become U+FFFD (never read past the end).
std::vector<uint32_t> decodeUtf8(std::string_view text);

} // namespace eng
