// Sprite frames (a rectangle of a texture, possibly trimmed and turned in the atlas) and the
// process-wide cache that reads texture-packer property-list atlases (format 2). Main thread.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Texture.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace eng {

class Value;

class SpriteFrame : public Ref {
  public:
    /// A frame over `rect` (texture pixels, y down from the top-left; the upright size of the
    /// picture). `rotated`: the picture is stored turned a quarter turn clockwise, so it occupies
    /// rect.height × rect.width pixels at rect.origin. `offset`: the trimmed picture's centre
    /// relative to the original's centre (pixels, y up). `originalSize`: the untrimmed size
    /// (defaults to rect's size).
    static Ptr<SpriteFrame> create(Ptr<Texture> texture, Rect rect, bool rotated = false, Vec2 offset = {},
                                   Size originalSize = {});
    /// The whole texture as one frame.
    static Ptr<SpriteFrame> createFromTexture(Ptr<Texture> texture);
    /// A frame over a 1×1 placeholder texture (stands in for a missing frame or file).
    static Ptr<SpriteFrame> createPlaceholder(const std::string& name);

    Texture* texture() const { return texture_.get(); }
    const Ptr<Texture>& texturePtr() const { return texture_; }
    /// The upright picture's rectangle in texture pixels (see create()).
    Rect rect() const { return rect_; }
    /// The pixels the picture occupies on the texture (rect with width and height swapped when
    /// rotated).
    Rect textureRect() const;
    bool isRotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }
    /// True for a stand-in.
    bool isPlaceholder() const { return texture_ && texture_->isPlaceholder(); }
    /// The name the frame was registered under in an atlas (empty for loose frames).
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

  private:
    SpriteFrame() = default;

    Ptr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

class SpriteFrameCache {
  public:
    /// The process-wide cache.
    static SpriteFrameCache& instance();

    /// Reads an atlas property list (found through FileUtils) and its page texture (named by
    /// metadata.textureFileName, next to the plist); false + one log line when the plist or
    /// its texture is missing or malformed. Frames already known under the same name are replaced.
    bool loadAtlas(const std::string& plistFile);
    /// The same with the page texture decoded on the texture cache's worker: the property list is
    /// read now, the frames are registered when the page arrives (inside a later tick), then
    /// `done` runs with true, or with false after one log line.
    void loadAtlasAsync(const std::string& plistFile, std::function<void(bool loaded)> done);
    /// The same for a sheet not drawn for a while: its page is cached parked (only its size read,
    /// with the texture cache's parking on; see TextureCache::loadParkedAsync).
    void loadAtlasParkedAsync(const std::string& plistFile, std::function<void(bool loaded)> done);
    /// Reads atlas frames from an already parsed plist onto `texture`; returns the frame count.
    size_t addFramesFromAtlas(const Value& root, Ptr<Texture> texture, const std::string& nameForLog);
    /// Registers one frame under a name.
    void addFrame(const std::string& name, Ptr<SpriteFrame> frame);
    /// The frame, or nullptr and one log line naming it.
    SpriteFrame* frame(const std::string& name) const;
    /// The frame or nullptr, silently.
    SpriteFrame* findFrame(const std::string& name) const;
    bool hasFrame(const std::string& name) const { return findFrame(name) != nullptr; }
    /// Drops one frame.
    void removeFrame(const std::string& name);
    /// Drops every frame.
    void removeAll();
    size_t size() const { return frames_.size(); }

  private:
    SpriteFrameCache() = default;
    void loadAtlasAsync(const std::string& plistFile, std::function<void(bool loaded)> done, bool parked);

    std::unordered_map<std::string, Ptr<SpriteFrame>> frames_;
};

} // namespace eng
