// SpriteFrame and the atlas reader. Frames whose rectangle leaves the page are dropped (and the
// atlas file named once in the log) rather than sampling outside the texture.
#include "engine/core/SpriteFrame.h"

#include "engine/core/Director.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"
#include "engine/io/Value.h"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace eng {

// Takes `rect` as given, without comparing it to the texture; addFramesFromAtlas() does that for
// atlas frames. Both sides of `originalSize` must be positive, so 64×0 counts as absent and the
// size of `rect` is used.
Ptr<SpriteFrame> SpriteFrame::create(Ptr<Texture> texture, Rect rect, bool rotated, Vec2 offset,
                                     Size originalSize) {
    Ptr<SpriteFrame> frame(new SpriteFrame());
    frame->texture_ = std::move(texture);
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return frame;
}

Ptr<SpriteFrame> SpriteFrame::createFromTexture(Ptr<Texture> texture) {
    // Read before the move on the next line, which leaves `texture` empty. A null texture gives a
    // frame of size zero.
    const Size size = texture ? texture->pixelSize() : Size{};
    return create(std::move(texture), Rect({0, 0}, size));
}

Ptr<SpriteFrame> SpriteFrame::createPlaceholder(const std::string& name) {
    // The name goes to the texture only. The frame's own name stays empty, which marks it as never
    // registered.
    return createFromTexture(Texture::createPlaceholder(name));
}

Rect SpriteFrame::textureRect() const {
    if (!rotated_) {
        return rect_;
    }
    // Only the size is swapped and the origin stays: a turned 30×50 frame at (10, 20) occupies x
    // 10..60 and y 20..50.
    return Rect(rect_.origin, Size(rect_.size.height, rect_.size.width));
}

SpriteFrameCache& SpriteFrameCache::instance() {
    // Created on first use and never destroyed, so references to it and the `this` captured by
    // pending atlas loads stay valid. A director reset empties the cache instead, through the hook
    // registered once here.
    static SpriteFrameCache* cache = [] {
        auto* created = new SpriteFrameCache();
        Director::instance().addResetHook([created] { created->removeAll(); });
        return created;
    }();
    return *cache;
}

namespace {

std::string directoryOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    // Keeps the trailing slash, so the result can be put straight before a file name:
    // "ui/hud.plist" gives "ui/", and "hud.plist" gives an empty string.
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The atlas's property list and the file of its page texture (next to it), or nothing and one
// log line.
std::optional<std::pair<Value, std::string>> readAtlas(const std::string& plistFile) {
    std::optional<Value> root = readPlistFile(plistFile);
    if (!root) {
        return std::nullopt; // the reader has logged the file
    }
    const Value* frames = root->find("frames");
    if (frames == nullptr || !frames->isDictionary()) {
        log("SpriteFrameCache: atlas \"%s\" has no frames dictionary", plistFile.c_str());
        return std::nullopt;
    }
    std::string textureFile;
    if (const Value* metadata = root->find("metadata")) {
        if (const Value* name = metadata->find("textureFileName"); name != nullptr && name->isString()) {
            textureFile = name->asString();
        }
    }
    // Without a name in the metadata, the page is taken to be the plist's namesake: "ui/hud.plist"
    // becomes "ui/hud.png", then "hud.png", because the folder is put back in the return below.
    if (textureFile.empty()) {
        const size_t dot = plistFile.find_last_of('.');
        textureFile = plistFile.substr(0, dot) + ".png";
        textureFile = textureFile.substr(directoryOf(textureFile).size());
    }
    // front() needs a non-empty string, which the fallback above ensures. The ".." test looks at
    // the plain text, so a name such as "a..b.png" is refused too.
    if (textureFile.find("..") != std::string::npos || textureFile.front() == '/') {
        log("SpriteFrameCache: atlas \"%s\" names a texture outside its folder", plistFile.c_str());
        return std::nullopt;
    }
    return std::make_pair(std::move(*root), directoryOf(plistFile) + textureFile);
}

} // namespace

bool SpriteFrameCache::loadAtlas(const std::string& plistFile) {
    std::optional<std::pair<Value, std::string>> atlas = readAtlas(plistFile);
    if (!atlas) {
        return false;
    }
    Ptr<Texture> texture = TextureCache::instance().load(atlas->second);
    if (!texture) {
        log("SpriteFrameCache: atlas \"%s\" cannot load its texture \"%s\"", plistFile.c_str(),
            atlas->second.c_str());
        return false;
    }
    // The count is not used: true means that the plist and its page were loaded, even if some
    // frames were dropped.
    addFramesFromAtlas(atlas->first, texture, plistFile);
    return true;
}

void SpriteFrameCache::loadAtlasAsync(const std::string& plistFile, std::function<void(bool)> done) {
    loadAtlasAsync(plistFile, std::move(done), false);
}

void SpriteFrameCache::loadAtlasParkedAsync(const std::string& plistFile, std::function<void(bool)> done) {
    loadAtlasAsync(plistFile, std::move(done), true);
}

// `done` may be empty. It can run before this call returns, when the plist is unusable or the
// texture cache can hand over the page at once. It does not run at all if the texture cache's
// pending loads are cancelled or reset first, since that discards the waiting callbacks.
void SpriteFrameCache::loadAtlasAsync(const std::string& plistFile, std::function<void(bool)> done,
                                      bool parked) {
    std::optional<std::pair<Value, std::string>> atlas = readAtlas(plistFile);
    if (!atlas) {
        if (done) done(false);
        return;
    }
    // Shared because the callback is stored as a std::function, which must be copyable; copies
    // then refer to one parsed tree, which lives until the last of them is gone.
    auto root = std::make_shared<Value>(std::move(atlas->first));
    auto& textures = TextureCache::instance();
    auto arrived = [this, root, plistFile, done](Texture* texture) {
        // A page that failed to load arrives as a 1×1 placeholder and not as null. Without this
        // test the frames would be checked against that size and the load reported as a success.
        const bool loaded = texture != nullptr && !texture->isPlaceholder();
        if (loaded) {
            addFramesFromAtlas(*root, Ptr<Texture>(texture), plistFile);
        } else {
            log("SpriteFrameCache: atlas \"%s\" cannot load its texture", plistFile.c_str());
        }
        // Runs after registration, so `done` can already look the frames up by name.
        if (done) done(loaded);
    };
    if (parked) {
        // A parked page knows its size but holds no pixels, and the size is all that the bounds
        // check needs.
        textures.loadParkedAsync(atlas->second, std::move(arrived));
    } else {
        textures.loadAsync(atlas->second, std::move(arrived));
    }
}

namespace {

// Atlas numbers are pixels: NaN and infinities pass every comparison of the bounds check, and a
// double beyond float range has no float to become. A bad offset or source size is ignored.
bool plausibleCoordinate(double value) {
    // Negative values pass: offsets may well be negative, and a rectangle with a negative origin
    // is caught later by the page check.
    return std::isfinite(value) && std::abs(value) <= 1e7;
}

bool plausible(const PlistPoint& point) {
    return plausibleCoordinate(point.x) && plausibleCoordinate(point.y);
}

bool plausible(const PlistRect& rect) {
    return plausibleCoordinate(rect.x) && plausibleCoordinate(rect.y) && plausibleCoordinate(rect.width) &&
           plausibleCoordinate(rect.height);
}

} // namespace

// Judges each entry on its own: a bad one is skipped and the rest still go in. Only the first bad
// name is kept, so a broken atlas costs one log line however many entries fail. Returns the number
// registered.
size_t SpriteFrameCache::addFramesFromAtlas(const Value& root, Ptr<Texture> texture,
                                            const std::string& nameForLog) {
    const Value* frames = root.find("frames");
    if (frames == nullptr || !frames->isDictionary() || !texture) {
        log("SpriteFrameCache: atlas \"%s\" has no frames dictionary", nameForLog.c_str());
        return 0;
    }
    const Rect page({0, 0}, texture->pixelSize());
    size_t added = 0;
    std::string firstBad;
    for (const auto& [name, entry] : frames->asDictionary()) {
        const Value* frameText = entry.find("frame");
        const std::optional<PlistRect> rect =
            frameText != nullptr ? parseRectString(frameText->asString()) : std::nullopt;
        if (!rect || !plausible(*rect) || rect->width <= 0 || rect->height <= 0) {
            if (firstBad.empty()) {
                firstBad = name;
            }
            continue;
        }
        const Value* rotatedValue = entry.find("rotated");
        const bool rotated = rotatedValue != nullptr && rotatedValue->asBool();
        // A missing or unusable offset leaves the picture centred, and a missing source size makes
        // create() use the rectangle's size. Unlike a bad rectangle, neither drops the frame.
        Vec2 offset;
        if (const Value* text = entry.find("offset")) {
            if (const std::optional<PlistPoint> point = parsePointString(text->asString())) {
                if (plausible(*point))
                    offset = Vec2(static_cast<float>(point->x), static_cast<float>(point->y));
            }
        }
        Size original;
        if (const Value* text = entry.find("sourceSize")) {
            if (const std::optional<PlistPoint> point = parsePointString(text->asString())) {
                if (plausible(*point))
                    original = Size(static_cast<float>(point->x), static_cast<float>(point->y));
            }
        }
        const Rect upright(static_cast<float>(rect->x), static_cast<float>(rect->y),
                           static_cast<float>(rect->width), static_cast<float>(rect->height));
        Ptr<SpriteFrame> frame = SpriteFrame::create(texture, upright, rotated, offset, original);
        // The check needs the occupied pixels, not the upright rectangle. On a 256×256 page, a
        // turned 30×50 frame at (200, 220) reaches (250, 250) and fits, though its upright
        // rectangle would end at y 270. Touching the page's edge is allowed.
        const Rect occupied = frame->textureRect();
        if (occupied.minX() < 0 || occupied.minY() < 0 || occupied.maxX() > page.maxX() ||
            occupied.maxY() > page.maxY()) {
            if (firstBad.empty()) {
                firstBad = name;
            }
            continue;
        }
        frame->setName(name);
        // Sprites showing an earlier frame of this name hold their own reference and keep it until
        // they are given another. A rejected entry never gets here, so an earlier frame under its
        // name stays registered.
        frames_[name] = frame;
        ++added;
    }
    if (!firstBad.empty()) {
        log("SpriteFrameCache: atlas \"%s\" has unusable frames (first: \"%s\")", nameForLog.c_str(),
            firstBad.c_str());
    }
    return added;
}

void SpriteFrameCache::addFrame(const std::string& name, Ptr<SpriteFrame> frame) {
    if (frame) {
        // A frame that already has a name keeps it, so one frame can be registered under several
        // keys and still describe itself by its first name.
        if (frame->name().empty()) {
            frame->setName(name);
        }
        frames_[name] = std::move(frame);
    }
}

SpriteFrame* SpriteFrameCache::frame(const std::string& name) const {
    SpriteFrame* found = findFrame(name);
    if (found == nullptr) {
        log("SpriteFrameCache: frame \"%s\" not found", name.c_str());
    }
    return found;
}

SpriteFrame* SpriteFrameCache::findFrame(const std::string& name) const {
    const auto it = frames_.find(name);
    // The pointer is borrowed from the cache. A caller that keeps it past a removal or replacement
    // must hold it in a Ptr.
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeFrame(const std::string& name) {
    // Gives up only the cache's reference, so sprites using the frame are unaffected; an unknown
    // name does nothing.
    frames_.erase(name);
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
}

} // namespace eng
