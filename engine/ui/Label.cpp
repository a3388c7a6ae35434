// BitmapFont loading and the two label nodes. Rasterised TextLabel pictures are shared through a
// small cache keyed by everything that shapes the pixels, so equal labels cost one texture.
#include "engine/ui/Label.h"

#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/io/Value.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <unordered_map>

namespace eng {

namespace {

// Rasterised texts kept at most; past it the cache starts over (labels keep their own texture).
constexpr size_t kMaxCachedTexts = 256;

std::unordered_map<std::string, Ptr<BitmapFont>>& bitmapFonts() {
    static std::unordered_map<std::string, Ptr<BitmapFont>> fonts;
    return fonts;
}

std::unordered_map<std::string, Ptr<Texture>>& textTextures() {
    static std::unordered_map<std::string, Ptr<Texture>> textures;
    return textures;
}

// Caches of this file belong to the director's notion of a fresh start.
void registerResetOnce() {
    static const bool registered = [] {
        Director::instance().addResetHook([] {
            BitmapFont::clearCache();
            TextLabel::clearTextureCache();
            TrueTypeFont::clearCache();
        });
        return true;
    }();
    (void)registered;
}

std::string directoryOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The four corners of a label-space rectangle mapped to world space (bl, br, tr, tl).
void worldCorners(const AffineTransform& world, float left, float bottom, float width, float height,
                  Vec2 out[4]) {
    out[0] = world.apply(Vec2(left, bottom));
    out[1] = world.apply(Vec2(left + width, bottom));
    out[2] = world.apply(Vec2(left + width, bottom + height));
    out[3] = world.apply(Vec2(left, bottom + height));
}

} // namespace

// --- BitmapFont -----------------------------------------------------------------------------

Ptr<BitmapFont> BitmapFont::load(const std::string& fntFile) {
    registerResetOnce();
    auto& cache = bitmapFonts();
    if (const auto it = cache.find(fntFile); it != cache.end()) {
        return it->second;
    }
    const std::optional<std::string> text = FileUtils::instance().readFile(fntFile);
    if (!text) {
        log("BitmapLabel: font \"%s\" not found", fntFile.c_str());
        return nullptr;
    }
    std::optional<BitmapFontData> data = BitmapFontData::parse(*text, fntFile);
    if (!data) {
        return nullptr; // the parser named the file
    }
    Ptr<BitmapFont> font(new BitmapFont());
    font->data_ = std::move(*data);
    for (const std::string& pageFile : font->data_.pageFiles()) {
        Ptr<Texture> page;
        if (pageFile.find("..") == std::string::npos && pageFile.front() != '/') {
            page = TextureCache::instance().load(directoryOf(fntFile) + pageFile);
        }
        if (!page) {
            log("BitmapLabel: font \"%s\" cannot load its page \"%s\"", fntFile.c_str(), pageFile.c_str());
            return nullptr;
        }
        font->pages_.push_back(std::move(page));
    }
    cache.emplace(fntFile, font);
    return font;
}

void BitmapFont::clearCache() {
    bitmapFonts().clear();
}

Texture* BitmapFont::page(int index) const {
    return index >= 0 && static_cast<size_t>(index) < pages_.size() ? pages_[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

// --- BitmapLabel ----------------------------------------------------------------------------

BitmapLabel::BitmapLabel() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Ptr<BitmapLabel> BitmapLabel::create(const std::string& text, const std::string& fntFile) {
    Ptr<BitmapLabel> label(new BitmapLabel());
    if (!label->init() || !label->initWithFont(text, fntFile)) {
        return nullptr;
    }
    return label;
}

bool BitmapLabel::initWithFont(const std::string& text, const std::string& fntFile) {
    font_ = BitmapFont::load(fntFile);
    setString(text);
    return true;
}

void BitmapLabel::setString(const std::string& text) {
    text_ = text;
    layout_ = font_ ? font_->data().layout(text_) : BitmapLayout{};
    setContentSize(Size(layout_.width, layout_.height));
}

void BitmapLabel::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (!font_) {
        return;
    }
    const Color4 tint = Color4::fromColor3(color(), opacity);
    for (const PlacedGlyph& glyph : layout_.glyphs) {
        Vec2 corners[4];
        worldCorners(world, glyph.left, glyph.bottom, glyph.width, glyph.height, corners);
        const Rect source(static_cast<float>(glyph.sourceX), static_cast<float>(glyph.sourceY),
                          static_cast<float>(glyph.sourceWidth), static_cast<float>(glyph.sourceHeight));
        renderer.drawQuad(font_->page(glyph.page), source, corners, tint);
    }
}

void BitmapLabel::describeState(Value& out) const {
    out["text"] = text_;
}

// --- TextLabel ------------------------------------------------------------------------------

TextLabel::TextLabel() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Ptr<TextLabel> TextLabel::create(const std::string& text, const std::string& fontNameOrFile, float fontSize,
                                 Size dimensions, TextAlign align) {
    Ptr<TextLabel> label(new TextLabel());
    if (!label->init() || !label->initWithFont(text, fontNameOrFile, fontSize, dimensions, align)) {
        return nullptr;
    }
    return label;
}

bool TextLabel::initWithFont(const std::string& text, const std::string& fontNameOrFile, float fontSize,
                             Size dimensions, TextAlign align) {
    registerResetOnce();
    font_ = TrueTypeFont::forName(fontNameOrFile);
    fontName_ = fontNameOrFile;
    text_ = text;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    align_ = align;
    relayout();
    return true;
}

void TextLabel::prepareFont(const std::string& fontNameOrFile, float fontSize, std::string_view characters) {
    registerResetOnce();
    if (const auto font = TrueTypeFont::forName(fontNameOrFile))
        font->prepare(characters, static_cast<int>(std::lround(fontSize)));
}

void TextLabel::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        relayout();
    }
}

void TextLabel::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void TextLabel::setDimensions(Size dimensions) {
    dimensions_ = dimensions;
    relayout();
}

void TextLabel::setAlignment(TextAlign align) {
    align_ = align;
    texture_.reset();
}

void TextLabel::relayout() {
    texture_.reset();
    if (!font_) {
        block_ = TextBlock{};
        setContentSize(Size(dimensions_.width, dimensions_.height));
        return;
    }
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_)));
    block_ = font_->measure(text_, pixelSize, dimensions_.width);
    const float width = dimensions_.width > 0 ? dimensions_.width : std::ceil(block_.width);
    const float height = dimensions_.height > 0 ? dimensions_.height : std::ceil(block_.height);
    setContentSize(Size(width, height));
}

Texture* TextLabel::texture() const {
    if (texture_ || !font_ || text_.empty()) {
        return texture_.get();
    }
    const Size size = contentSize();
    const int width = std::max(1, static_cast<int>(std::ceil(size.width)));
    const int height = std::max(1, static_cast<int>(std::ceil(size.height)));
    const std::string key = font_->path() + '\n' + std::to_string(block_.pixelSize) + '\n' +
                            std::to_string(width) + 'x' + std::to_string(height) + '\n' +
                            std::to_string(static_cast<int>(align_)) + '\n' + text_;
    auto& cache = textTextures();
    if (const auto it = cache.find(key); it != cache.end()) {
        texture_ = it->second;
        return texture_.get();
    }
    if (cache.size() >= kMaxCachedTexts) {
        cache.clear();
    }
    texture_ = Texture::createFromImage(font_->rasterize(block_, align_, width, height));
    cache.emplace(key, texture_);
    return texture_.get();
}

void TextLabel::clearTextureCache() {
    textTextures().clear();
}

void TextLabel::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    Texture* picture = texture();
    if (picture == nullptr) {
        return;
    }
    Vec2 corners[4];
    const Size size = contentSize();
    worldCorners(world, 0, 0, size.width, size.height, corners);
    const Rect source(0, 0, static_cast<float>(picture->pixelWidth()),
                      static_cast<float>(picture->pixelHeight()));
    renderer.drawQuad(picture, source, corners, Color4::fromColor3(color(), opacity));
}

void TextLabel::describeState(Value& out) const {
    out["text"] = text_;
}

} // namespace eng
