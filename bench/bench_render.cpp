// The SDL2 renderer's software path against the 16.7 ms frame: one offscreen 640 × 1136 frame of
// 600 sprites (a board's worth of jewels plus effects), upright and turned, and a frame whose
// full-screen palette background is new (expanded to RGBA and uploaded first).
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/render/RenderWalk.h"
#include "engine/render/sdl/SdlRenderer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr int kSprites = 600;

// A 256 × 256 sheet of sixteen 64 × 64 pictures with soft edges (alpha blending on every pixel).
eng::Ptr<eng::Texture> sheet() {
    eng::Image image(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int cx = x % 64 - 32, cy = y % 64 - 32;
            const int d2 = cx * cx + cy * cy;
            const uint32_t alpha = d2 < 900 ? 255u : d2 < 1024 ? 128u : 0u;
            image.setPixel(
                x, y, (static_cast<uint32_t>(x) << 24) | (static_cast<uint32_t>(y) << 16) | 0x8000u | alpha);
        }
    }
    return eng::Texture::createFromImage(std::move(image), "bench_sheet");
}

// Time per iteration as a percentage of the 16.7 ms frame.
void reportFrameShare(benchmark::State& state) {
    state.counters["frame_pct"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3 / 100,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void renderSprites(benchmark::State& state, bool turned) {
    eng::Director::instance().reset();
    auto texture = sheet();
    auto scene = eng::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        const float fx = static_cast<float>((i % 16) * 64);
        const float fy = static_cast<float>(((i / 16) % 4) * 64);
        auto sprite = eng::Sprite::createFromTexture(texture, eng::Rect(fx, fy, 64, 64));
        sprite->setPosition(static_cast<float>(37 + (i * 75) % 600),
                            static_cast<float>(40 + (i * 75 / 600) * 19 % 1080));
        if (turned) sprite->setRotation(static_cast<float>((i * 37) % 360));
        if (i % 10 == 0) sprite->setOpacity(static_cast<uint8_t>(100 + i % 150)); // a few fading effects
        scene->addChild(sprite);
    }
    auto renderer = eng::SdlRenderer::offscreen(kWidth, kHeight);
    for (auto _ : state) {
        eng::renderFrame(*scene, *renderer, {kWidth, kHeight}, {20, 20, 40, 255});
    }
    reportFrameShare(state);
    renderer.reset();
    scene = nullptr;
    eng::Director::instance().reset();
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
    for (auto _ : state) {
        texture->replaceImage(background); // a new version: uploaded again
        eng::renderFrame(*scene, *renderer, {kWidth, kHeight}, {20, 20, 40, 255});
    }
    reportFrameShare(state);
    renderer.reset();
    scene = nullptr;
    texture = nullptr;
    eng::Director::instance().reset();
}

void BM_OffscreenFrame600UprightSprites(benchmark::State& state) {
    renderSprites(state, false);
}
void BM_OffscreenFrame600TurnedSprites(benchmark::State& state) {
    renderSprites(state, true);
}

BENCHMARK(BM_OffscreenFrame600UprightSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenFrame600TurnedSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenFrameUploadingAPaletteBackground)->Unit(benchmark::kMillisecond);

} // namespace
