// The SDL2 renderer against the 16.7 ms frame and against a bare SDL program: one 640 × 1136
// frame of 600 sprites (a board's worth of jewels plus effects), 64 and 75 px, upright and
// turned, every one of them inside its sheet and on the surface; each beside its anchor, a plain
// SDL_RenderGeometry loop over exactly the same quads (the vertices the renderer was asked for,
// colour and opacity in the vertices, one call per quad). Offscreen (SDL's software renderer, as
// screenshots use it) and in a hidden window with the renderer a window gets (accelerated when
// there is one; run under xvfb-run without a display, or the window figures are skipped). Also a
// frame whose full-screen palette background is new (expanded to RGBA and uploaded first).
#include "FrameShare.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/render/RenderWalk.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr int kSprites = 600;
constexpr int kPicturesPerSide = 4; // a sheet holds 4 × 4 pictures
const eng::Color4 kClear{20, 20, 40, 255};

// A sheet of sixteen side × side pictures with soft edges (alpha blending on every pixel).
eng::Image sheetImage(int side) {
    const int size = side * kPicturesPerSide;
    eng::Image image(size, size);
    const int radius = side * 15 / 32;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int cx = x % side - side / 2, cy = y % side - side / 2;
            const int d2 = cx * cx + cy * cy;
            const uint32_t alpha = d2 < (radius - 2) * (radius - 2) ? 255u : d2 < radius * radius ? 128u : 0u;
            image.setPixel(
                x, y, (static_cast<uint32_t>(x) << 24) | (static_cast<uint32_t>(y) << 16) | 0x8000u | alpha);
        }
    }
    return image;
}

// 600 sprites of one sheet, in rows of eight across the surface, some faded; every frame lies
// inside the sheet and every sprite on the surface, or the benchmark stops with an error.
eng::Ptr<eng::Scene> spriteScene(const eng::Ptr<eng::Texture>& texture, int side, bool turned,
                                 std::string& error) {
    auto scene = eng::Scene::create();
    const float half = static_cast<float>(side) * 0.75f; // a turned square reaches 0.71 × side
    for (int i = 0; i < kSprites; ++i) {
        const int picture = i % (kPicturesPerSide * kPicturesPerSide);
        const eng::Rect frame(static_cast<float>(picture % kPicturesPerSide * side),
                              static_cast<float>(picture / kPicturesPerSide * side), static_cast<float>(side),
                              static_cast<float>(side));
        if (frame.maxX() > texture->pixelWidth() || frame.maxY() > texture->pixelHeight()) {
            error = "a sprite's frame lies outside its sheet";
            return nullptr;
        }
        auto sprite = eng::Sprite::createFromTexture(texture, frame);
        const float x = half + static_cast<float>(i % 8) * (kWidth - 2 * half) / 7;
        const float y = half + static_cast<float>(i / 8) * (kHeight - 2 * half) / (kSprites / 8 - 1);
        if (x - half < 0 || x + half > kWidth || y - half < 0 || y + half > kHeight) {
            error = "a sprite lies off the surface";
            return nullptr;
        }
        sprite->setPosition(x, y);
        if (turned) sprite->setRotation(static_cast<float>((i * 37) % 360));
        if (i % 10 == 0) sprite->setOpacity(static_cast<uint8_t>(100 + i % 150)); // a few fading effects
        scene->addChild(sprite);
    }
    return scene;
}

// Keeps what the renderer is asked for, as SDL vertices on a 1:1, y-flipped surface.
class VertexRecorder : public eng::Renderer {
  public:
    std::vector<SDL_Vertex> vertices;
    void beginFrame(eng::Size, eng::Color4) override { vertices.clear(); }
    void drawQuad(const eng::Texture* texture, const eng::Rect& source, const eng::Vec2 corners[4],
                  eng::Color4 tint) override {
        const float w = static_cast<float>(texture->pixelWidth());
        const float h = static_cast<float>(texture->pixelHeight());
        const float us[4] = {source.minX() / w, source.maxX() / w, source.maxX() / w, source.minX() / w};
        const float vs[4] = {source.maxY() / h, source.maxY() / h, source.minY() / h, source.minY() / h};
        for (int i = 0; i < 4; ++i) {
            SDL_Vertex vertex;
            vertex.position = {corners[i].x, static_cast<float>(kHeight) - corners[i].y};
            vertex.color = {tint.r, tint.g, tint.b, tint.a};
            vertex.tex_coord = {us[i], vs[i]};
            vertices.push_back(vertex);
        }
    }
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
};

SDL_Texture* uploadSheet(SDL_Renderer* renderer, const eng::Image& image) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image.width(), image.height());
    std::vector<uint8_t> expanded;
    SDL_UpdateTexture(texture, nullptr, image.rgba(expanded), image.width() * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// The anchor's frame: a clear, then one SDL_RenderGeometry call per quad.
void drawBareQuads(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices) {
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawColor(renderer, kClear.r, kClear.g, kClear.b, kClear.a);
    SDL_RenderClear(renderer);
    for (size_t quad = 0; quad < kSprites; ++quad)
        SDL_RenderGeometry(renderer, texture, &vertices[quad * 4], 4, kIndices, 6);
}

struct SpriteFrameSetUp {
    eng::Ptr<eng::Texture> texture;
    eng::Ptr<eng::Scene> scene;
};

bool setUp(benchmark::State& state, int side, bool turned, SpriteFrameSetUp& out) {
    eng::Director::instance().reset();
    out.texture = eng::Texture::createFromImage(sheetImage(side), "bench_sheet");
    std::string error;
    out.scene = spriteScene(out.texture, side, turned, error);
    if (!out.scene) state.SkipWithError(error.c_str());
    return out.scene != nullptr;
}

// Times frames of the scene through `renderer`, after one frame that uploads the sheet.
void timeFrames(benchmark::State& state, const SpriteFrameSetUp& set, eng::SdlRenderer& renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.sdlRenderer(), &info);
    state.SetLabel(info.name);
    eng::renderFrame(*set.scene, renderer, {kWidth, kHeight}, kClear);
    const bench::FrameShare share;
    for (auto _ : state) {
        eng::renderFrame(*set.scene, renderer, {kWidth, kHeight}, kClear);
    }
    share.report(state);
}

// The anchor: the same quads straight into `renderer`, one SDL_RenderGeometry call each; frames
// end the way the engine's do (presented in a window, flushed offscreen).
void timeBareFrames(benchmark::State& state, const SpriteFrameSetUp& set, SDL_Renderer* renderer,
                    bool window) {
    VertexRecorder recorder;
    eng::renderFrame(*set.scene, recorder, {kWidth, kHeight}, kClear);
    if (recorder.vertices.size() != static_cast<size_t>(kSprites) * 4) {
        state.SkipWithError("not every sprite was drawn");
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name);
    SDL_Texture* texture = uploadSheet(renderer, set.texture->image());
    if (window) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear); // as a window's renderer sets it
    const bench::FrameShare share;
    for (auto _ : state) {
        drawBareQuads(renderer, texture, recorder.vertices);
        if (window) {
            SDL_RenderPresent(renderer);
        } else {
            SDL_RenderFlush(renderer);
        }
    }
    share.report(state);
    SDL_DestroyTexture(texture);
}

// A hidden window of the frame's size and SDL's video system for one benchmark.
class HiddenWindow {
  public:
    explicit HiddenWindow(bool open) {
        if (!open || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        started_ = true;
        window_ = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                   SDL_WINDOW_HIDDEN);
    }
    ~HiddenWindow() {
        if (window_) SDL_DestroyWindow(window_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;
    SDL_Window* window() const { return window_; }

  private:
    bool started_ = false;
    SDL_Window* window_ = nullptr;
};

// One figure: the engine's frame or its anchor, offscreen or in a hidden window.
void spriteFrame(benchmark::State& state, bool inWindow, bool bare) {
    const int side = static_cast<int>(state.range(0));
    const bool turned = state.range(1) != 0;
    HiddenWindow window(inWindow);
    if (inWindow && !window.window()) {
        state.SkipWithError("no window (no display: run under xvfb-run)");
        return;
    }
    {
        SpriteFrameSetUp set;
        if (!setUp(state, side, turned, set)) return;
        if (bare) {
            SDL_Surface* surface =
                inWindow ? nullptr
                         : SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_Renderer* renderer = inWindow
                                         ? SDL_CreateRenderer(window.window(), -1, SDL_RENDERER_ACCELERATED)
                                         : SDL_CreateSoftwareRenderer(surface);
            if (!renderer && inWindow) renderer = SDL_CreateRenderer(window.window(), -1, 0);
            timeBareFrames(state, set, renderer, inWindow);
            SDL_DestroyRenderer(renderer);
            if (surface) SDL_FreeSurface(surface);
        } else {
            auto renderer = inWindow ? eng::SdlRenderer::forWindow(window.window(), false)
                                     : eng::SdlRenderer::offscreen(kWidth, kHeight);
            if (!renderer) {
                state.SkipWithError("no renderer");
                return;
            }
            timeFrames(state, set, *renderer);
        }
    }
    eng::Director::instance().reset();
}

void BM_OffscreenFrame600Sprites(benchmark::State& state) {
    spriteFrame(state, false, false);
}
void BM_BareGeometry600Sprites(benchmark::State& state) {
    spriteFrame(state, false, true);
}
void BM_WindowFrame600Sprites(benchmark::State& state) {
    spriteFrame(state, true, false);
}
void BM_BareWindowGeometry600Sprites(benchmark::State& state) {
    spriteFrame(state, true, true);
}

// A game background as the cache holds it: indexed, 640 × 1400.
void BM_OffscreenFrameUploadingAPaletteBackground(benchmark::State& state) {
    eng::Director::instance().reset();
    eng::Image background;
    if (!background.decodeFile(std::string(LUMORA_SOURCE_DIR) + "/resources/game_bg1.png") ||
        !background.isIndexed()) {
        state.SkipWithError("resources/game_bg1.png is not a palette picture");
        return;
    }
    auto texture = eng::Texture::createFromImage(background, "game_bg1.png");
    auto scene = eng::Scene::create();
    auto sprite = eng::Sprite::createFromTexture(texture);
    sprite->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(sprite);
    auto renderer = eng::SdlRenderer::offscreen(kWidth, kHeight);
    const bench::FrameShare share;
    for (auto _ : state) {
        texture->replaceImage(background); // a new version: uploaded again
        eng::renderFrame(*scene, *renderer, {kWidth, kHeight}, kClear);
    }
    share.report(state);
    renderer.reset();
    scene = nullptr;
    texture = nullptr;
    eng::Director::instance().reset();
}

// Arguments: sprite side in pixels, turned (0 upright, 1 turned). On a shared machine, compare a
// frame with its anchor over several runs (--benchmark_repetitions) and read the ranges.
void spriteArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"px", "turned"})->Unit(benchmark::kMillisecond);
    for (int side : {64, 75})
        for (int turned : {0, 1})
            b->Args({side, turned});
}

BENCHMARK(BM_OffscreenFrame600Sprites)->Apply(spriteArguments);
BENCHMARK(BM_BareGeometry600Sprites)->Apply(spriteArguments);
BENCHMARK(BM_WindowFrame600Sprites)->Apply(spriteArguments);
BENCHMARK(BM_BareWindowGeometry600Sprites)->Apply(spriteArguments);
BENCHMARK(BM_OffscreenFrameUploadingAPaletteBackground)->Unit(benchmark::kMillisecond);

} // namespace
