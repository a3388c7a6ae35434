// Fuzz target: texture-packer atlas plists read into frames over one 64 x 64 page. Every frame
// kept must lie on the page with finite numbers.
#include "FuzzSupport.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/io/Plist.h"

#include <cmath>
#include <string_view>

// Parses the input as a plist and hands its root to the shared frame cache with one static page,
// then looks up the names listed under "frames" and checks the frames it finds. The cache is a
// singleton that outlives the call, so the run ends by emptying it; otherwise frames of one input
// could answer the lookups of the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    static const eng::Ptr<eng::Texture> page = eng::Texture::createFromImage(eng::Image(64, 64), "page");
    const std::optional<eng::Value> root =
        eng::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz atlas");
    if (!root) return 0;
    auto& frames = eng::SpriteFrameCache::instance();
    frames.addFramesFromAtlas(*root, page, "fuzz atlas");
    if (const eng::Value* listed = root->find("frames"); listed && listed->isDictionary()) {
        for (const auto& entry : listed->asDictionary()) {
            const eng::SpriteFrame* frame = frames.findFrame(entry.first);
            if (!frame) continue;
            const eng::Rect r = frame->textureRect();
            // Touching the page's edge is allowed: x 60 with width 4 gives maxX 64 and passes. A
            // NaN edge fails its comparison, so it is caught here too.
            fuzz::require(r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= 64 && r.maxY() <= 64,
                          "a frame lies on its page");
            fuzz::require(std::isfinite(frame->offset().x) && std::isfinite(frame->offset().y) &&
                              std::isfinite(frame->originalSize().width) &&
                              std::isfinite(frame->originalSize().height),
                          "a frame's numbers are finite");
        }
    }
    frames.removeAll();
    return 0;
}
