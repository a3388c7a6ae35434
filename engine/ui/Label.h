// Text nodes: BitmapLabel (AngelCode BMFont pages, one quad per glyph) and TextLabel (a TrueType
// font measured and rasterised with FreeType into a cached texture). Both anchor at their centre.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Texture.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/TrueTypeFont.h"

#include <memory>
#include <string>

namespace eng {

/// A loaded .fnt file with its page textures, shared by every label using it.
class BitmapFont : public Ref {
  public:
    /// The font of a .fnt file found through FileUtils (pages next to it), cached per file name;
    /// nullptr and one log line when the file or a page is missing or malformed.
    static Ptr<BitmapFont> load(const std::string& fntFile);
    /// Forgets the cached fonts.
    static void clearCache();

    const BitmapFontData& data() const { return data_; }
    Texture* page(int index) const;

  private:
    BitmapFont() = default;
    BitmapFontData data_;
    std::vector<Ptr<Texture>> pages_;
};

class BitmapLabel : public Node {
  public:
    /// A label in a bitmap font; a missing font logs one line and the label shows nothing.
    static Ptr<BitmapLabel> create(const std::string& text, const std::string& fntFile);

    /// Changes the text; the content size follows the laid-out text.
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    /// Null when the font could not be loaded.
    BitmapFont* font() const { return font_.get(); }
    /// The glyph quads of the current text (label space).
    const BitmapLayout& layout() const { return layout_; }

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
    void describeState(Value& out) const override;

  protected:
    BitmapLabel();
    bool initWithFont(const std::string& text, const std::string& fntFile);

  private:
    Ptr<BitmapFont> font_;
    std::string text_;
    BitmapLayout layout_;
};

class TextLabel : public Node {
  public:
    /// A label in a TrueType font: a family name (looked up in "fonts.plist") or a ".ttf" file;
    /// `fontSize` in units. With a non-zero dimensions width the text wraps at that width and is
    /// aligned inside it; a zero dimensions height means "as tall as the text".
    static Ptr<TextLabel> create(const std::string& text, const std::string& fontNameOrFile, float fontSize,
                                 Size dimensions = {}, TextAlign align = TextAlign::Center);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    void setDimensions(Size dimensions);
    Size dimensions() const { return dimensions_; }
    void setAlignment(TextAlign align);
    TextAlign alignment() const { return align_; }
    /// The rasterised text (made on first use, shared between labels showing the same thing);
    /// null when no font could be opened.
    Texture* texture() const;
    /// Forgets the rasterised texts (tests, reset).
    static void clearTextureCache();
    /// Opens a font and measures `characters` at `fontSize` ahead of the labels that will show
    /// them, so that building those labels later (inside a frame) finds everything cached.
    static void prepareFont(const std::string& fontNameOrFile, float fontSize, std::string_view characters);

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
    void describeState(Value& out) const override;

  protected:
    TextLabel();
    bool initWithFont(const std::string& text, const std::string& fontNameOrFile, float fontSize,
                      Size dimensions, TextAlign align);

  private:
    void relayout();

    std::shared_ptr<TrueTypeFont> font_;
    std::string fontName_;
    std::string text_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlign align_ = TextAlign::Center;
    TextBlock block_;
    mutable Ptr<Texture> texture_;
};

} // namespace eng
