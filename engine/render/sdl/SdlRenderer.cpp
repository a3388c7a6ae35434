// SDL2 drawing of the director's quads.
#include "engine/render/sdl/SdlRenderer.h"

#include "engine/core/Texture.h"
#include "engine/io/Log.h"
#include "engine/render/Downscale.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace eng {
namespace {

// Several SDL renderers may draw the same texture (the window and an offscreen screenshot), so
// the texture's single renderer slot holds one upload per SDL renderer.
struct UploadSet {
    struct Upload {
        SDL_Renderer* owner;
        SDL_Texture* texture;
        uint64_t version;
        int width, height;             // the picture's own size when uploaded
        int uploadWidth, uploadHeight; // the texture's (smaller when reduced to the screen)
    };
    std::vector<Upload> uploads;
};

size_t bytesOf(const UploadSet& set) {
    size_t bytes = 0;
    for (const auto& upload : set.uploads)
        bytes += static_cast<size_t>(upload.uploadWidth) * upload.uploadHeight * 4;
    return bytes;
}

void releaseUploads(void* handle) {
    auto* set = static_cast<UploadSet*>(handle);
    for (const auto& upload : set->uploads)
        SDL_DestroyTexture(upload.texture);
    delete set;
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::forWindow(SDL_Window* window, bool vsync) {
    const Uint32 sync = vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, sync);
    if (!renderer) {
        log("renderer: cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    auto result = std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr));
    // A window shows the design scaled to the screen, where nearest sampling looks jagged;
    // offscreen frames stay exact (nearest), which screenshots and pixel checks rely on.
    result->smooth_ = true;
    result->releasesPixels_ = true;
    return result;
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        log("renderer: refused an offscreen surface of %d x %d", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("renderer: cannot create an offscreen surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("renderer: cannot create a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    batches_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

SdlRenderer::~SdlRenderer() {
    batchVertices_.clear(); // never drawn: its textures go now
    batchIndices_.clear();
    dropTextures();
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::dropTextures() {
    drawBatch(); // before the textures it names are destroyed
    Texture::forEachLive([this](Texture& texture) {
        if (!texture.rendererHandle) return;
        auto* set = static_cast<UploadSet*>(texture.rendererHandle);
        std::erase_if(set->uploads, [this](const UploadSet::Upload& upload) {
            if (upload.owner != renderer_) return false;
            SDL_DestroyTexture(upload.texture);
            return true;
        });
        texture.rendererBytes = bytesOf(*set);
        if (set->uploads.empty()) texture.releaseRendererHandle();
    });
}

void SdlRenderer::outputSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
}

void SdlRenderer::viewport(int& x, int& y, int& width, int& height) const {
    x = viewport_.x;
    y = viewport_.y;
    width = viewport_.w;
    height = viewport_.h;
}

void SdlRenderer::beginFrame(Size design, Color4 clear) {
    design_ = design;
    int outW = 0, outH = 0;
    outputSize(outW, outH);
    const float designW = std::max(design.width, 1.0f);
    const float designH = std::max(design.height, 1.0f);
    scale_ = std::min(static_cast<float>(outW) / designW, static_cast<float>(outH) / designH);
    const float viewW = designW * scale_;
    const float viewH = designH * scale_;
    originX_ = std::floor((static_cast<float>(outW) - viewW) / 2);
    originY_ = std::floor((static_cast<float>(outH) - viewH) / 2);
    viewport_ = {static_cast<int>(originX_), static_cast<int>(originY_), static_cast<int>(std::lround(viewW)),
                 static_cast<int>(std::lround(viewH))};
    if (atDisplayScale_) {
        // A window grown past the scale its pictures were reduced to gets them again, sharper.
        const float wanted = std::min(1.0f, scale_);
        if (uploadScale_ > 0 && wanted > uploadScale_ * 1.02f) dropTextures();
        if (wanted > uploadScale_) uploadScale_ = wanted;
    }
    clips_.clear();
    clipEmpty_ = false;
    batchVertices_.clear();
    batchIndices_.clear();
    batchesDrawn_ = 0;

    // Bars outside the design area stay black; the design area gets the clear colour. Without
    // bars one clear does both (a full-screen pass less each frame).
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (viewport_.x <= 0 && viewport_.y <= 0 && viewport_.w >= outW && viewport_.h >= outH) {
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect area{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderFillRect(renderer_, &area);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    applyClip();
}

SdlRenderer::PixelRect SdlRenderer::toPixels(const Rect& world) const {
    const float left = originX_ + world.minX() * scale_;
    const float right = originX_ + world.maxX() * scale_;
    const float top = originY_ + (design_.height - world.maxY()) * scale_;
    const float bottom = originY_ + (design_.height - world.minY()) * scale_;
    const int x0 = static_cast<int>(std::lround(std::min(left, right)));
    const int x1 = static_cast<int>(std::lround(std::max(left, right)));
    const int y0 = static_cast<int>(std::lround(std::min(top, bottom)));
    const int y1 = static_cast<int>(std::lround(std::max(top, bottom)));
    return {x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::pushClip(const Rect& world) {
    PixelRect rect = toPixels(world);
    const PixelRect& outer = clips_.empty() ? viewport_ : clips_.back();
    const int x0 = std::max(rect.x, outer.x);
    const int y0 = std::max(rect.y, outer.y);
    const int x1 = std::min(rect.x + rect.w, outer.x + outer.w);
    const int y1 = std::min(rect.y + rect.h, outer.y + outer.h);
    rect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    clips_.push_back(rect);
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        log("renderer: popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    drawBatch(); // its quads belong to the clip they were drawn under
    const PixelRect& rect = clips_.empty() ? viewport_ : clips_.back();
    // SDL reads an empty clip rectangle as "no clipping", so an empty one suppresses drawing here.
    clipEmpty_ = rect.w <= 0 || rect.h <= 0;
    if (clipEmpty_) return;
    const SDL_Rect sdl{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderSetClipRect(renderer_, &sdl);
}

bool SdlRenderer::outsideClip(const SDL_Vertex vertices[4]) const {
    // A quad SDL would clip away entirely is not drawn, so its picture is not uploaded either:
    // most of a long scrolled map lies outside the view. The margin keeps SDL's rounding of
    // edges on the safe side.
    constexpr float kMargin = 2;
    float left = vertices[0].position.x, right = left, top = vertices[0].position.y, bottom = top;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, vertices[i].position.x);
        right = std::max(right, vertices[i].position.x);
        top = std::min(top, vertices[i].position.y);
        bottom = std::max(bottom, vertices[i].position.y);
    }
    const PixelRect& clip = clips_.empty() ? viewport_ : clips_.back();
    return right < static_cast<float>(clip.x) - kMargin ||
           left > static_cast<float>(clip.x + clip.w) + kMargin ||
           bottom < static_cast<float>(clip.y) - kMargin ||
           top > static_cast<float>(clip.y + clip.h) + kMargin;
}

SDL_Texture* SdlRenderer::textureFor(const Texture& source) {
    auto& texture = const_cast<Texture&>(source);
    if (texture.pixelWidth() <= 0 || texture.pixelHeight() <= 0) return nullptr;
    if (!texture.rendererHandle) {
        texture.rendererHandle = new UploadSet();
        texture.rendererRelease = releaseUploads;
    }
    auto* set = static_cast<UploadSet*>(texture.rendererHandle);
    auto it = std::find_if(set->uploads.begin(), set->uploads.end(),
                           [this](const UploadSet::Upload& upload) { return upload.owner == renderer_; });
    if (it != set->uploads.end() && it->version == texture.version()) return it->texture;
    int width = texture.pixelWidth(), height = texture.pixelHeight();
    int uploadWidth = width, uploadHeight = height;
    reducedSize(uploadWidth, uploadHeight);
    // A copy the cache decoded at this size goes up as it is (a pixel either way: a window resized
    // a little since may round a side differently); one made for another scale (the window has
    // grown since) does not, and the whole picture is decoded again.
    const Image* held = texture.reducedCopy();
    if (held && (std::abs(held->width() - uploadWidth) > 1 || std::abs(held->height() - uploadHeight) > 1))
        held = nullptr;
    if (held) {
        uploadWidth = held->width();
        uploadHeight = held->height();
    } else {
        // Only now: a texture whose pixels were released decodes its file again here.
        const Image& image = texture.image();
        if (image.empty()) return nullptr;
        width = image.width();
        height = image.height();
        uploadWidth = width;
        uploadHeight = height;
        reducedSize(uploadWidth, uploadHeight);
    }
    const bool reducing = !held && (uploadWidth != width || uploadHeight != height);
    if (it != set->uploads.end() && (it->width != width || it->height != height ||
                                     it->uploadWidth != uploadWidth || it->uploadHeight != uploadHeight)) {
        SDL_DestroyTexture(it->texture);
        set->uploads.erase(it);
        it = set->uploads.end();
    }
    // A picture bigger than its reduced copy (whole RGBA) is reduced before the driver's copy is made
    // (the driver clears a new texture whole), its rows given back as they are read: a big sheet's
    // pixels and that copy never exist side by side. A smaller one (palette indices, a byte a pixel)
    // goes strip by strip straight into the driver's copy: no whole reduced copy beside the two.
    const size_t reducedBytes = static_cast<size_t>(uploadWidth) * uploadHeight * 4;
    const bool reduceFirst = reducing && texture.image().pixels().size() >= reducedBytes;
    std::vector<uint8_t> reduced;
    if (reduceFirst) {
        reduced.resize(reducedBytes);
        reduceInStrips(texture, uploadWidth, uploadHeight, [&](int row, int rows, const uint8_t* strip) {
            std::copy_n(strip, static_cast<size_t>(rows) * uploadWidth * 4,
                        reduced.data() + static_cast<size_t>(row) * uploadWidth * 4);
            return true;
        });
    }
    if (it == set->uploads.end()) {
        SDL_Texture* created = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 uploadWidth, uploadHeight);
        if (!created) {
            log("renderer: cannot upload texture %s: %s", texture.name().c_str(), SDL_GetError());
            if (releasesPixels_) texture.releasePixels();
            return nullptr;
        }
        SDL_SetTextureBlendMode(created, SDL_BLENDMODE_BLEND);
        if (smooth_) SDL_SetTextureScaleMode(created, SDL_ScaleModeLinear);
        set->uploads.push_back({renderer_, created, 0, width, height, uploadWidth, uploadHeight});
        it = set->uploads.end() - 1;
    }
    drawBatch(); // it may hold this texture's old pixels
    SDL_Texture* target = it->texture;
    const bool uploaded =
        reduceFirst ? SDL_UpdateTexture(target, nullptr, reduced.data(), uploadWidth * 4) == 0
        : reducing  ? reduceInStrips(texture, uploadWidth, uploadHeight,
                                     [&](int row, int rows, const uint8_t* strip) {
                                        const SDL_Rect area{0, row, uploadWidth, rows};
                                        return SDL_UpdateTexture(target, &area, strip, uploadWidth * 4) == 0;
                                    })
                    : uploadRows(texture, held ? *held : texture.image(), target);
    if (!uploaded) {
        log("renderer: cannot upload texture %s: %s", texture.name().c_str(), SDL_GetError());
        if (releasesPixels_) texture.releasePixels(); // what is left of them is decoded again
        return nullptr;
    }
    it->version = texture.version();
    texture.rendererBytes = bytesOf(*set);
    // The window's renderer now holds the picture; the texture decodes its file again should
    // another renderer, a lost device or a reload need the pixels.
    if (releasesPixels_) texture.releasePixels();
    return it->texture;
}

float SdlRenderer::pictureScale() const {
    // Only once a frame has shown the design: before it, the scale is a guess from a default design
    // size, and a picture decoded at a wrong guess would have to be decoded again when drawn.
    return atDisplayScale_ && uploadScale_ > 0 && uploadScale_ < 1 ? uploadScale_ : 1;
}

float SdlRenderer::uploadScaleNow() const {
    if (!atDisplayScale_) return 1;
    float scale = uploadScale_;
    if (scale <= 0) {
        // Before the first frame: the design's width across the output, as the fixed-width
        // layout will show it.
        int outW = 0, outH = 0;
        outputSize(outW, outH);
        scale = std::min(static_cast<float>(outW) / std::max(design_.width, 1.0f),
                         static_cast<float>(outH) / std::max(design_.height, 1.0f));
    }
    return scale > 0 && scale < 1 ? scale : 1;
}

void SdlRenderer::reducedSize(int& width, int& height) const {
    DownscaledRows::sizeAtScale(uploadScaleNow(), width, height);
}

// A strip of rows at a time: an indexed picture becomes RGBA only for its strip (a whole RGBA
// copy of a map tile or a background would be megabytes more at the busiest moment), and a
// window's renderer, which lets the texture's pixels go after the upload, gives back each
// strip's memory as soon as the driver holds it, so a sheet never exists twice over.
constexpr int kStripBytes = 256 * 1024;

bool SdlRenderer::uploadRows(Texture& texture, const Image& image, SDL_Texture* target) {
    const int rowsPerStrip = image.isIndexed() || releasesPixels_
                                 ? std::max(1, kStripBytes / (image.width() * 4))
                                 : image.height();
    std::vector<uint8_t> strip;
    for (int row = 0; row < image.height(); row += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, image.height() - row);
        const SDL_Rect area{0, row, image.width(), rows};
        if (SDL_UpdateTexture(target, &area, image.rgbaRows(row, rows, strip), image.width() * 4) != 0)
            return false;
        if (releasesPixels_) texture.discardRowsBefore(row + rows);
    }
    return true;
}

bool SdlRenderer::reduceInStrips(Texture& texture, int width, int height, const StripSink& sink) {
    DownscaledRows reduced(texture.image(), width, height);
    const int rowsPerStrip = std::max(1, kStripBytes / (width * 4));
    std::vector<uint8_t> strip(static_cast<size_t>(rowsPerStrip) * width * 4);
    for (int row = 0; row < height; row += rowsPerStrip) {
        const int rows = reduced.next(std::min(rowsPerStrip, height - row), strip.data());
        if (!sink(row, rows, strip.data())) return false;
        if (releasesPixels_) texture.discardRowsBefore(reduced.sourceRowsDone());
    }
    return true;
}

void SdlRenderer::drawQuad(const Texture* texture, const Rect& sourcePixels, const Vec2 corners[4],
                           Color4 tint) {
    if (clipEmpty_ || tint.a == 0) return;

    SDL_Vertex vertices[4];
    const SDL_Color color{tint.r, tint.g, tint.b, tint.a};
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (texture) {
        const float w = static_cast<float>(texture->pixelWidth());
        const float h = static_cast<float>(texture->pixelHeight());
        u0 = sourcePixels.minX() / w;
        u1 = sourcePixels.maxX() / w;
        v0 = sourcePixels.minY() / h; // top of the source
        v1 = sourcePixels.maxY() / h; // bottom of the source
    }
    // Corners run bottom-left, bottom-right, top-right, top-left.
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) {
        vertices[i].position.x = originX_ + corners[i].x * scale_;
        vertices[i].position.y = originY_ + (design_.height - corners[i].y) * scale_;
        vertices[i].color = color;
        vertices[i].tex_coord.x = us[i];
        vertices[i].tex_coord.y = vs[i];
    }
    if (outsideClip(vertices)) return;
    SDL_Texture* sdlTexture = texture ? textureFor(*texture) : nullptr;
    if (texture && !sdlTexture) return;
    if (batches_) {
        batchQuad(sdlTexture, vertices);
        return;
    }
    Rect source = sourcePixels;
    int uploadW = 0, uploadH = 0;
    if (sdlTexture && SDL_QueryTexture(sdlTexture, nullptr, nullptr, &uploadW, &uploadH) == 0 &&
        (uploadW != texture->pixelWidth() || uploadH != texture->pixelHeight())) {
        // A blit takes texels of the upload, which was reduced to the screen.
        const float sx = static_cast<float>(uploadW) / static_cast<float>(texture->pixelWidth());
        const float sy = static_cast<float>(uploadH) / static_cast<float>(texture->pixelHeight());
        source =
            Rect(source.minX() * sx, source.minY() * sy, source.size.width * sx, source.size.height * sy);
    }
    drawSoftwareQuad(sdlTexture, source, vertices, tint);
}

void SdlRenderer::batchQuad(SDL_Texture* texture, const SDL_Vertex vertices[4]) {
    if (texture != batchTexture_) drawBatch();
    batchTexture_ = texture;
    const int first = static_cast<int>(batchVertices_.size());
    batchVertices_.insert(batchVertices_.end(), vertices, vertices + 4);
    for (int corner : {0, 1, 2, 0, 2, 3})
        batchIndices_.push_back(first + corner);
}

void SdlRenderer::drawBatch() {
    if (batchIndices_.empty()) return;
    SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(),
                       static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                       static_cast<int>(batchIndices_.size()));
    ++batchesDrawn_;
    batchVertices_.clear();
    batchIndices_.clear();
}

void SdlRenderer::drawSoftwareQuad(SDL_Texture* sdlTexture, const Rect& sourcePixels, SDL_Vertex vertices[4],
                                   Color4 tint) {
    // Upright or mirrored rectangles (most sprites) go through SDL's blitter, which is several
    // times faster than its triangle rasteriser on software surfaces.
    const float left = std::min(vertices[0].position.x, vertices[1].position.x);
    const float right = std::max(vertices[0].position.x, vertices[1].position.x);
    const float top = std::min(vertices[0].position.y, vertices[3].position.y);
    const float bottom = std::max(vertices[0].position.y, vertices[3].position.y);
    const bool upright = std::fabs(vertices[0].position.y - vertices[1].position.y) < 0.01f &&
                         std::fabs(vertices[1].position.x - vertices[2].position.x) < 0.01f &&
                         std::fabs(vertices[2].position.y - vertices[3].position.y) < 0.01f &&
                         std::fabs(vertices[3].position.x - vertices[0].position.x) < 0.01f;
    if (upright && right > left && bottom > top) {
        const SDL_FRect target{left, top, right - left, bottom - top};
        if (!sdlTexture) {
            SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, tint.a);
            SDL_RenderFillRectF(renderer_, &target);
            return;
        }
        const SDL_Rect source{static_cast<int>(std::lround(sourcePixels.minX())),
                              static_cast<int>(std::lround(sourcePixels.minY())),
                              static_cast<int>(std::lround(sourcePixels.size.width)),
                              static_cast<int>(std::lround(sourcePixels.size.height))};
        int flip = SDL_FLIP_NONE;
        if (vertices[1].position.x < vertices[0].position.x) flip |= SDL_FLIP_HORIZONTAL;
        if (vertices[0].position.y < vertices[3].position.y) flip |= SDL_FLIP_VERTICAL;
        SDL_SetTextureColorMod(sdlTexture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(sdlTexture, tint.a);
        SDL_RenderCopyExF(renderer_, sdlTexture, &source, &target, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // A turned (or turned and mirrored) rectangle is a rotated blit, which SDL's software path
    // does about three times faster than two triangles; and SDL would draw a quarter-turned
    // textured quad given as triangles mirrored, taking it for a plain blit.
    const float e1x = vertices[1].position.x - vertices[0].position.x;
    const float e1y = vertices[1].position.y - vertices[0].position.y;
    const float e2x = vertices[3].position.x - vertices[0].position.x;
    const float e2y = vertices[3].position.y - vertices[0].position.y;
    const float width = std::hypot(e1x, e1y);
    const float height = std::hypot(e2x, e2y);
    const bool rectangle =
        width > 0 && height > 0 && std::fabs(e1x * e2x + e1y * e2y) < 1e-3f * width * height;
    if (sdlTexture && rectangle) {
        // Not mirrored, the picture's left edge runs up the screen from its bottom edge.
        const bool mirrored = e1x * e2y - e1y * e2x > 0;
        const double degrees =
            std::atan2(mirrored ? -e1y : e1y, mirrored ? -e1x : e1x) * 180.0 / std::numbers::pi;
        const float cx = (vertices[0].position.x + vertices[2].position.x) / 2;
        const float cy = (vertices[0].position.y + vertices[2].position.y) / 2;
        const SDL_FRect target{cx - width / 2, cy - height / 2, width, height};
        const SDL_Rect source{static_cast<int>(std::lround(sourcePixels.minX())),
                              static_cast<int>(std::lround(sourcePixels.minY())),
                              static_cast<int>(std::lround(sourcePixels.size.width)),
                              static_cast<int>(std::lround(sourcePixels.size.height))};
        SDL_SetTextureColorMod(sdlTexture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(sdlTexture, tint.a);
        SDL_RenderCopyExF(renderer_, sdlTexture, &source, &target, degrees, nullptr,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return;
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, sdlTexture, vertices, 4, kIndices, 6);
}

void SdlRenderer::endFrame() {
    drawBatch();
    if (!clips_.empty()) {
        log("renderer: frame ended with %zu clip(s) still pushed", clips_.size());
        clips_.clear();
    }
    if (surface_) {
        SDL_RenderFlush(renderer_);
    } else {
        SDL_RenderPresent(renderer_);
    }
}

Image SdlRenderer::snapshot() const {
    if (!surface_) return {};
    SDL_RenderFlush(renderer_);
    Image image(surface_->w, surface_->h);
    SDL_LockSurface(surface_);
    const auto* src = static_cast<const uint8_t*>(surface_->pixels);
    uint8_t* out = image.writablePixels().data();
    for (int row = 0; row < surface_->h; ++row) {
        std::memcpy(out + static_cast<size_t>(row) * surface_->w * 4,
                    src + static_cast<size_t>(row) * surface_->pitch, static_cast<size_t>(surface_->w) * 4);
    }
    SDL_UnlockSurface(surface_);
    return image;
}

} // namespace eng
