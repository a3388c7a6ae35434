// The SDL2 renderer drawing into an offscreen surface: orientation, letterbox, clips, tint,
// batches of quads against quads drawn one by one, and texture uploads (indexed pictures, nothing
// for unseen quads, a window freeing the pixels it holds, a copy decoded at the window's scale
// going up as it is), checked on pixels at known points.
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/io/FileUtils.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using eng::Color4;
using eng::Rect;
using eng::Vec2;

constexpr uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff, kWhite = 0xffffffff,
                   kBlack = 0x000000ff, kGrey = 0x404040ff;

void corners(Vec2 out[4], float x, float y, float w, float h) {
    out[0] = {x, y};
    out[1] = {x + w, y};
    out[2] = {x + w, y + h};
    out[3] = {x, y + h};
}

void fill(eng::SdlRenderer& r, float x, float y, float w, float h, Color4 tint) {
    Vec2 c[4];
    corners(c, x, y, w, h);
    r.drawQuad(nullptr, {}, c, tint);
}

// An 8 × 8 picture in quarters: red top left, green top right, blue bottom left, white bottom
// right. (SDL's software sampler is imprecise on 2 × 2 sources, so the quarters are 4 × 4.)
eng::Ptr<eng::Texture> quadrantTexture() {
    eng::Image image(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
    }
    return eng::Texture::createFromImage(std::move(image), "quadrants");
}

// The same quarters, `side` pixels across.
eng::Image quarters(int side) {
    eng::Image image(side, side);
    const int half = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, y < half ? (x < half ? kRed : kGreen) : (x < half ? kBlue : kWhite));
    return image;
}

// A window on SDL's dummy video driver (no display; SDL's software renderer draws it) and a
// scratch folder the texture cache reads from, both gone with this object, the director reset.
class WindowWithFiles {
  public:
    explicit WindowWithFiles(int side)
        : dir_(std::filesystem::temp_directory_path() / ("lumora-window-test-" + std::to_string(getpid()))),
          savedPaths_(eng::FileUtils::instance().searchPaths()) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) window = SDL_CreateWindow("test", 0, 0, side, side, 0);
        std::filesystem::create_directories(dir_);
        eng::FileUtils::instance().setSearchPaths({dir_.string()});
        eng::Director::instance().reset();
    }
    ~WindowWithFiles() {
        eng::Director::instance().reset();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        std::filesystem::remove_all(dir_);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::filesystem::path file(const std::string& name) const { return dir_ / name; }

    SDL_Window* window = nullptr;

  private:
    std::filesystem::path dir_;
    std::vector<std::string> savedPaths_;
};

TEST(SdlRenderer, DesignOriginIsBottomLeftAndTexturesKeepTheirOrientation) {
    auto renderer = eng::SdlRenderer::offscreen(32, 32);
    ASSERT_TRUE(renderer);
    auto texture = quadrantTexture();
    renderer->beginFrame({32, 32}, {64, 64, 64, 255});
    Vec2 c[4];
    corners(c, 0, 16, 16, 16); // top-left quarter of the design area
    renderer->drawQuad(texture.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
    fill(*renderer, 24, 0, 8, 8, {255, 0, 0, 255}); // bottom-right corner
    renderer->endFrame();
    const eng::Image shot = renderer->snapshot();
    ASSERT_EQ(shot.width(), 32);
    EXPECT_EQ(shot.pixel(3, 3), kRed);
    EXPECT_EQ(shot.pixel(12, 3), kGreen);
    EXPECT_EQ(shot.pixel(3, 12), kBlue);
    EXPECT_EQ(shot.pixel(12, 12), kWhite);
    EXPECT_EQ(shot.pixel(28, 28), kRed);
    EXPECT_EQ(shot.pixel(28, 3), kGrey);
}

TEST(SdlRenderer, TurnedMirroredAndPartialQuads) {
    auto renderer = eng::SdlRenderer::offscreen(32, 32);
    ASSERT_TRUE(renderer);
    auto texture = quadrantTexture();
    // Where the picture's corners land decides which quarter shows where on screen. Mirrored
    // and half-turned quads take SDL's blitter, quarter-turned ones its triangles.
    struct Case {
        const char* name;
        Vec2 corners[4];
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"upright", {{0, 0}, {32, 0}, {32, 32}, {0, 32}}, kRed, kGreen, kBlue, kWhite},
        {"quarter turn clockwise", {{0, 32}, {0, 0}, {32, 0}, {32, 32}}, kBlue, kRed, kWhite, kGreen},
        {"half turn", {{32, 32}, {0, 32}, {0, 0}, {32, 0}}, kWhite, kBlue, kGreen, kRed},
        {"quarter turn anticlockwise", {{32, 0}, {32, 32}, {0, 32}, {0, 0}}, kGreen, kWhite, kRed, kBlue},
        {"mirrored left to right", {{32, 0}, {0, 0}, {0, 32}, {32, 32}}, kGreen, kRed, kWhite, kBlue},
        {"mirrored top to bottom", {{0, 32}, {32, 32}, {32, 0}, {0, 0}}, kBlue, kWhite, kRed, kGreen},
    };
    for (const Case& c : cases) {
        renderer->beginFrame({32, 32}, {0, 0, 0, 255});
        renderer->drawQuad(texture.get(), {0, 0, 8, 8}, c.corners, {255, 255, 255, 255});
        renderer->endFrame();
        const eng::Image shot = renderer->snapshot();
        EXPECT_EQ(shot.pixel(4, 4), c.topLeft) << c.name;
        EXPECT_EQ(shot.pixel(28, 4), c.topRight) << c.name;
        EXPECT_EQ(shot.pixel(4, 28), c.bottomLeft) << c.name;
        EXPECT_EQ(shot.pixel(28, 28), c.bottomRight) << c.name;
    }

    // Only the green quarter of the source, stretched over the quad.
    renderer->beginFrame({32, 32}, {0, 0, 0, 255});
    Vec2 c[4];
    corners(c, 0, 0, 32, 32);
    renderer->drawQuad(texture.get(), {4, 0, 4, 4}, c, {255, 255, 255, 255});
    renderer->endFrame();
    const eng::Image shot = renderer->snapshot();
    EXPECT_EQ(shot.pixel(2, 2), kGreen);
    EXPECT_EQ(shot.pixel(29, 29), kGreen);
}

TEST(SdlRenderer, TintAndAlphaBlendOverWhatIsThere) {
    auto renderer = eng::SdlRenderer::offscreen(16, 16);
    ASSERT_TRUE(renderer);
    auto texture = quadrantTexture();
    renderer->beginFrame({16, 16}, {0, 0, 0, 255});
    Vec2 c[4];
    corners(c, 0, 0, 16, 16);
    renderer->drawQuad(texture.get(), {4, 4, 4, 4}, c, {255, 128, 0, 128}); // white pixel, tinted
    renderer->endFrame();
    const uint32_t p = renderer->snapshot().pixel(8, 8);
    EXPECT_NEAR(static_cast<int>(p >> 24), 128, 3);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xff), 64, 3);
    EXPECT_EQ((p >> 8) & 0xff, 0u);
}

TEST(SdlRenderer, AFilledRectDrawsWhatAPictureOfItsOneColourDraws) {
    // The popups' dimming sheet: a semi-transparent colour over a busy background (rounding of
    // the two alphas apart, the same).
    const Color4 dim{8, 4, 24, 165};
    eng::Image oneColour(16, 16,
                         (uint32_t{dim.r} << 24) | (uint32_t{dim.g} << 16) | (uint32_t{dim.b} << 8) | dim.a);
    auto picture = eng::Sprite::createFromTexture(eng::Texture::createFromImage(std::move(oneColour), "dim"));
    auto rect = eng::FilledRect::create({16, 16}, dim);
    auto background = quadrantTexture();
    for (bool batching : {false, true}) {
        for (float opacity : {1.0f, 0.5f}) {
            std::vector<eng::Image> shots;
            for (eng::Node* sheet :
                 {static_cast<eng::Node*>(picture.get()), static_cast<eng::Node*>(rect.get())}) {
                auto renderer = eng::SdlRenderer::offscreen(16, 16);
                ASSERT_TRUE(renderer);
                renderer->setBatching(batching);
                renderer->beginFrame({16, 16}, {0, 0, 0, 255});
                Vec2 c[4];
                corners(c, 0, 0, 16, 16);
                renderer->drawQuad(background.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
                sheet->draw(*renderer, eng::AffineTransform::identity(), opacity);
                renderer->endFrame();
                shots.push_back(renderer->snapshot());
            }
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    for (int shift : {24, 16, 8})
                        ASSERT_NEAR(static_cast<int>((shots[0].pixel(x, y) >> shift) & 0xff),
                                    static_cast<int>((shots[1].pixel(x, y) >> shift) & 0xff), 2)
                            << x << ", " << y << " batching " << batching << " opacity " << opacity;
        }
    }
}

TEST(SdlRenderer, LetterboxesTheDesignAreaIntoTheOutput) {
    auto renderer = eng::SdlRenderer::offscreen(100, 100);
    ASSERT_TRUE(renderer);
    renderer->beginFrame({50, 100}, {64, 64, 64, 255}); // a tall design in a square output
    fill(*renderer, 0, 0, 5, 5, {255, 0, 0, 255});
    renderer->endFrame();
    int x = 0, y = 0, w = 0, h = 0;
    renderer->viewport(x, y, w, h);
    EXPECT_EQ(x, 25);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 100);
    const eng::Image shot = renderer->snapshot();
    EXPECT_EQ(shot.pixel(10, 50), kBlack);
    EXPECT_EQ(shot.pixel(90, 50), kBlack);
    EXPECT_EQ(shot.pixel(50, 50), kGrey);
    EXPECT_EQ(shot.pixel(27, 97), kRed);
}

TEST(SdlRenderer, NestedClipsIntersectAndAnEmptyClipDrawsNothing) {
    auto renderer = eng::SdlRenderer::offscreen(40, 40);
    ASSERT_TRUE(renderer);
    renderer->beginFrame({40, 40}, {0, 0, 0, 255});
    renderer->pushClip(Rect(0, 0, 20, 20));
    renderer->pushClip(Rect(10, 10, 20, 20));
    fill(*renderer, 0, 0, 40, 40, {255, 0, 0, 255});
    renderer->popClip();
    renderer->pushClip(Rect(30, 30, 5, 5)); // outside the outer clip: empty
    fill(*renderer, 0, 0, 40, 40, {0, 255, 0, 255});
    renderer->popClip();
    renderer->popClip();
    fill(*renderer, 36, 36, 4, 4, {0, 0, 255, 255}); // clips gone: draws again
    renderer->endFrame();
    const eng::Image shot = renderer->snapshot();
    EXPECT_EQ(shot.pixel(15, 25), kRed);   // design (15, 15): inside both
    EXPECT_EQ(shot.pixel(5, 35), kBlack);  // design (5, 5): inside the outer only
    EXPECT_EQ(shot.pixel(25, 15), kBlack); // design (25, 25): inside the inner only
    EXPECT_EQ(shot.pixel(32, 7), kBlack);  // the empty clip's area
    EXPECT_EQ(shot.pixel(38, 1), kBlue);
}

TEST(SdlRenderer, BatchesDrawWhatSeparateQuadsDrawInOneCallPerRunOfATexture) {
    auto quadrants = quadrantTexture();
    eng::Image plain(8, 8, kGreen);
    auto green = eng::Texture::createFromImage(std::move(plain), "green");
    // Runs of one texture, a tint, a plain fill and a clip in between: five batches.
    auto draw = [&](eng::SdlRenderer& r) {
        Vec2 c[4];
        r.beginFrame({32, 32}, {0, 0, 0, 255});
        corners(c, 0, 0, 8, 8);
        r.drawQuad(quadrants.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
        corners(c, 8, 0, 8, 8);
        r.drawQuad(quadrants.get(), {0, 0, 8, 8}, c, {255, 128, 0, 128});
        corners(c, 16, 0, 8, 8);
        r.drawQuad(green.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
        fill(r, 24, 0, 8, 8, {0, 0, 255, 255});
        r.pushClip(Rect(0, 8, 4, 8)); // the left half of the next quad only
        corners(c, 0, 8, 8, 8);
        r.drawQuad(quadrants.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
        r.popClip();
        corners(c, 4, 12, 8, 8); // over the clipped one, after the clip
        r.drawQuad(quadrants.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
        r.endFrame();
    };
    auto batched = eng::SdlRenderer::offscreen(32, 32);
    auto separate = eng::SdlRenderer::offscreen(32, 32);
    ASSERT_TRUE(batched && separate);
    batched->setBatching(true);
    draw(*batched);
    draw(*separate);
    EXPECT_EQ(batched->batchesDrawn(), 5u);
    EXPECT_EQ(separate->batchesDrawn(), 0u);
    const eng::Image a = batched->snapshot(), b = separate->snapshot();
    // Inside every 4 × 4 cell: the rasteriser and the blitter may round texel edges apart.
    for (int y = 1; y < 32; y += (y % 4 == 2 ? 3 : 1)) {
        for (int x = 1; x < 32; x += (x % 4 == 2 ? 3 : 1)) {
            for (int shift : {24, 16, 8}) {
                const int pa = static_cast<int>((a.pixel(x, y) >> shift) & 0xff);
                const int pb = static_cast<int>((b.pixel(x, y) >> shift) & 0xff);
                ASSERT_NEAR(pa, pb, 3) << "at " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(a.pixel(6, 22), kBlack) << "the clipped quad's right half";
    EXPECT_EQ(a.pixel(2, 21), kBlue) << "its left half, bottom left quarter";
}

TEST(SdlRenderer, UploadsOncePerVersionAndReleasesWithEitherSide) {
    auto texture = quadrantTexture();
    Vec2 c[4];
    corners(c, 0, 0, 8, 8);
    {
        auto renderer = eng::SdlRenderer::offscreen(8, 8);
        auto second = eng::SdlRenderer::offscreen(8, 8);
        ASSERT_TRUE(renderer && second);
        for (auto* r : {renderer.get(), second.get()}) {
            r->beginFrame({8, 8}, {0, 0, 0, 255});
            r->drawQuad(texture.get(), {0, 0, 4, 4}, c, {255, 255, 255, 255});
            r->endFrame();
        }
        void* handle = texture->rendererHandle;
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(second->snapshot().pixel(4, 4), kRed);

        // New pixels under a new version are uploaded again on the next draw.
        texture->replaceImage(eng::Image(8, 8, kGreen));
        renderer->beginFrame({8, 8}, {0, 0, 0, 255});
        renderer->drawQuad(texture.get(), {0, 0, 4, 4}, c, {255, 255, 255, 255});
        renderer->endFrame();
        EXPECT_EQ(renderer->snapshot().pixel(4, 4), kGreen);
        EXPECT_EQ(texture->rendererHandle, handle);

        second.reset(); // drops only its own upload
        EXPECT_NE(texture->rendererHandle, nullptr);
    }
    EXPECT_EQ(texture->rendererHandle, nullptr);

    // A texture that dies first frees its uploads while the renderer lives on.
    auto renderer = eng::SdlRenderer::offscreen(8, 8);
    auto shortLived = quadrantTexture();
    renderer->beginFrame({8, 8}, {0, 0, 0, 255});
    renderer->drawQuad(shortLived.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
    renderer->endFrame();
    shortLived = nullptr;
    renderer->beginFrame({8, 8}, {0, 0, 0, 255});
    renderer->endFrame();
}

TEST(SdlRenderer, IndexedPicturesDrawAsTheirColoursAndUnseenQuadsUploadNothing) {
    // A quantised map tile of the game, drawn from its indices and from the same colours as RGBA.
    eng::Image tile;
    ASSERT_TRUE(tile.decodeFile(std::string(LUMORA_SOURCE_DIR) + "/resources/world01_01.png"));
    ASSERT_TRUE(tile.isIndexed()) << "the map tiles are palette pictures";
    eng::Image expanded = tile;
    expanded.expandToRgba();
    std::vector<std::vector<uint8_t>> shots;
    for (auto& texture : {eng::Texture::createFromImage(std::move(tile), "indexed"),
                          eng::Texture::createFromImage(std::move(expanded), "rgba")}) {
        auto renderer = eng::SdlRenderer::offscreen(64, 90);
        ASSERT_TRUE(renderer);
        renderer->beginFrame({640, 904}, {0, 0, 0, 255});
        Vec2 c[4];
        corners(c, 0, 0, 640, 904);
        renderer->drawQuad(texture.get(), {0, 0, 640, 904}, c, {255, 255, 255, 255});
        renderer->endFrame();
        shots.push_back(renderer->snapshot().pixels());
    }
    EXPECT_EQ(shots[0], shots[1]);

    auto renderer = eng::SdlRenderer::offscreen(32, 32);
    ASSERT_TRUE(renderer);
    auto texture = quadrantTexture();
    Vec2 c[4];
    renderer->beginFrame({32, 32}, {64, 64, 64, 255});
    corners(c, 40, 0, 8, 8); // right of the view
    renderer->drawQuad(texture.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
    renderer->pushClip(Rect(0, 0, 16, 16));
    corners(c, 20, 20, 8, 8); // in the view, outside the clip
    renderer->drawQuad(texture.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
    renderer->popClip();
    EXPECT_EQ(texture->rendererHandle, nullptr) << "nothing seen, nothing uploaded";
    corners(c, 28, 0, 8, 8); // half in the view
    renderer->drawQuad(texture.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
    renderer->endFrame();
    EXPECT_NE(texture->rendererHandle, nullptr);
    const eng::Image shot = renderer->snapshot();
    EXPECT_EQ(shot.pixel(30, 25), kRed);
    EXPECT_EQ(shot.pixel(30, 30), kBlue);
    EXPECT_EQ(shot.pixel(20, 8), kGrey);
}

TEST(SdlRenderer, AWindowFreesThePixelsItHoldsAndTheyComeBackWhenNeeded) {
    WindowWithFiles files(8);
    SDL_Window* window = files.window;
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        eng::Image picture(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture.setPixel(x, y, y < 4 ? kRed : kBlue);
        ASSERT_TRUE(picture.savePng(files.file("picture.png").string()));
        auto loaded = eng::TextureCache::instance().load("picture.png");
        ASSERT_TRUE(loaded);
        auto made = quadrantTexture();
        Vec2 c[4];
        corners(c, 0, 0, 8, 8);
        auto draw = [&](eng::SdlRenderer& r) {
            r.beginFrame({8, 8}, {0, 0, 0, 255});
            r.drawQuad(loaded.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
            r.drawQuad(made.get(), {0, 0, 8, 8}, c, {255, 255, 255, 0x80});
            r.endFrame();
        };
        auto screen = eng::SdlRenderer::forWindow(window, false);
        ASSERT_TRUE(screen);
        draw(*screen);
        EXPECT_FALSE(loaded->hasPixels()) << "the window holds them; the file can give them again";
        EXPECT_TRUE(made->hasPixels()) << "nothing to decode it from";
        draw(*screen);
        EXPECT_FALSE(loaded->hasPixels()) << "a current upload needs no pixels";

        // A screenshot next to the window gets the picture from the file.
        auto shot = eng::SdlRenderer::offscreen(8, 8);
        ASSERT_TRUE(shot);
        shot->beginFrame({8, 8}, {0, 0, 0, 255});
        shot->drawQuad(loaded.get(), {0, 0, 8, 8}, c, {255, 255, 255, 255});
        shot->endFrame();
        EXPECT_EQ(shot->snapshot().pixel(2, 1), kRed);
        EXPECT_EQ(shot->snapshot().pixel(2, 6), kBlue);

        // A lost device uploads everything again, and frees again.
        screen->discardUploads();
        draw(*screen);
        EXPECT_NE(loaded->rendererHandle, nullptr);
        EXPECT_FALSE(loaded->hasPixels());
    }
}

} // namespace

namespace {

TEST(SdlRenderer, AWindowSmallerThanTheDesignHoldsPicturesAtItsOwnScale) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 64, 64, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // 128 × 128 in quarters, shown through a 64-pixel window: the upload is 64 × 64 and a
        // quad of one quarter still shows that quarter (the blit reads the reduced texels).
        auto picture = eng::Texture::createFromImage(quarters(128), "quarters");
        auto screen = eng::SdlRenderer::forWindow(window, false);
        ASSERT_TRUE(screen);
        screen->setUploadsAtDisplayScale(true);
        auto drawQuarter = [&](eng::Size design, Rect source) {
            Vec2 c[4];
            corners(c, 0, 0, design.width, design.height);
            screen->beginFrame(design, {0, 0, 0, 255});
            screen->drawQuad(picture.get(), source, c, {255, 255, 255, 255});
            screen->endFrame();
        };
        auto pixelAt = [&](int x, int y) {
            uint32_t rgba = 0;
            const SDL_Rect one{x, y, 1, 1};
            EXPECT_EQ(SDL_RenderReadPixels(screen->sdlRenderer(), &one, SDL_PIXELFORMAT_RGBA8888, &rgba, 4),
                      0);
            return rgba;
        };
        drawQuarter({128, 128}, {64, 0, 64, 64}); // the green quarter over the whole window
        EXPECT_EQ(picture->rendererBytes, 64u * 64 * 4);
        const int points[][2] = {{1, 1}, {62, 1}, {1, 62}, {62, 62}, {32, 32}};
        for (const auto& p : points)
            EXPECT_EQ(pixelAt(p[0], p[1]), kGreen) << p[0] << "," << p[1];
        drawQuarter({128, 128}, {0, 64, 64, 64}); // blue
        EXPECT_EQ(pixelAt(32, 32), kBlue);

        // The window now shows the design at full size: the picture comes again, whole.
        drawQuarter({64, 64}, {64, 64, 64, 64});
        EXPECT_EQ(picture->rendererBytes, 128u * 128 * 4);
        EXPECT_EQ(pixelAt(32, 32), kWhite);

        // Off, as offscreen frames have it: whole pictures whatever the scale.
        screen->setUploadsAtDisplayScale(false);
        drawQuarter({128, 128}, {0, 0, 64, 64});
        EXPECT_EQ(picture->rendererBytes, 128u * 128 * 4);
        EXPECT_EQ(pixelAt(32, 32), kRed);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace

namespace {

TEST(SdlRenderer, APictureDecodedAtTheWindowsScaleGoesUpAsItIsAndScreenshotsGetItWhole) {
    WindowWithFiles files(64);
    SDL_Window* window = files.window;
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto& cache = eng::TextureCache::instance();
    {
        ASSERT_TRUE(quarters(128).savePng(files.file("quarters.png").string()));
        auto screen = eng::SdlRenderer::forWindow(window, false);
        ASSERT_TRUE(screen);
        screen->setUploadsAtDisplayScale(true);
        eng::Director::instance().setRenderer(screen.get());
        Vec2 c[4];
        corners(c, 0, 0, 128, 128);
        EXPECT_EQ(screen->pictureScale(), 1.0f) << "no decodes at a guessed scale before the first frame";
        screen->beginFrame({128, 128}, {0, 0, 0, 255}); // the window shows the design at 0.5
        screen->endFrame();
        EXPECT_EQ(screen->pictureScale(), 0.5f);

        cache.setDeterministic(true);
        cache.loadAsync("quarters.png", {});
        cache.deliverCompleted();
        eng::Ptr<eng::Texture> picture(cache.find("quarters.png"));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelSize(), eng::Size(128, 128)) << "frames keep the picture's own size";
        ASSERT_NE(picture->reducedCopy(), nullptr);
        EXPECT_EQ(picture->reducedCopy()->width(), 64);
        EXPECT_FALSE(picture->hasPixels());

        // With the file gone, the window can only be drawing the copy it was given.
        std::filesystem::rename(files.file("quarters.png"), files.file("away.png"));
        screen->beginFrame({128, 128}, {0, 0, 0, 255});
        screen->drawQuad(picture.get(), {64, 0, 64, 64}, c, {255, 255, 255, 255}); // green
        uint32_t rgba = 0;
        const SDL_Rect one{32, 32, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(screen->sdlRenderer(), &one, SDL_PIXELFORMAT_RGBA8888, &rgba, 4), 0);
        screen->endFrame();
        EXPECT_EQ(rgba, kGreen);
        EXPECT_EQ(picture->rendererBytes, 64u * 64 * 4);
        EXPECT_EQ(picture->reducedCopy(), nullptr) << "let go once the window holds it";

        // A screenshot beside the window gets the whole picture, from the file.
        std::filesystem::rename(files.file("away.png"), files.file("quarters.png"));
        auto shot = eng::SdlRenderer::offscreen(128, 128);
        ASSERT_TRUE(shot);
        shot->beginFrame({128, 128}, {0, 0, 0, 255});
        shot->drawQuad(picture.get(), {0, 0, 128, 128}, c, {255, 255, 255, 255});
        shot->endFrame();
        const eng::Image whole = shot->snapshot();
        EXPECT_EQ(whole.pixel(63, 63), kRed);
        EXPECT_EQ(whole.pixel(64, 63), kGreen);
        EXPECT_EQ(whole.pixel(63, 64), kBlue);
        EXPECT_EQ(whole.pixel(127, 127), kWhite);
        eng::Director::instance().setRenderer(nullptr);
    }
    cache.setDeterministic(false);
}

} // namespace

namespace {

TEST(SdlRenderer, AtTheWindowsScaleAPalettePictureDrawsAsItsRgbaTwin) {
    // A palette picture is reduced strip by strip into the driver's copy, a whole RGBA one before
    // it: the window shows the same pixels either way.
    WindowWithFiles files(64);
    ASSERT_NE(files.window, nullptr) << SDL_GetError();
    eng::Image tile;
    ASSERT_TRUE(tile.decodeFile(std::string(LUMORA_SOURCE_DIR) + "/resources/world01_01.png"));
    ASSERT_TRUE(tile.isIndexed());
    eng::Image expanded = tile;
    expanded.expandToRgba();
    auto screen = eng::SdlRenderer::forWindow(files.window, false);
    ASSERT_TRUE(screen);
    screen->setUploadsAtDisplayScale(true);
    std::vector<std::vector<uint32_t>> shots;
    for (auto& texture : {eng::Texture::createFromImage(std::move(tile), "indexed"),
                          eng::Texture::createFromImage(std::move(expanded), "rgba")}) {
        screen->beginFrame({640, 904}, {0, 0, 0, 255}); // 904 units across 64 pixels
        Vec2 c[4];
        corners(c, 0, 0, 640, 904);
        screen->drawQuad(texture.get(), {0, 0, 640, 904}, c, {255, 255, 255, 255});
        std::vector<uint32_t> pixels(64 * 64);
        EXPECT_EQ(SDL_RenderReadPixels(screen->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA8888,
                                       pixels.data(), 64 * 4),
                  0);
        screen->endFrame();
        EXPECT_EQ(texture->rendererBytes, 45u * 64 * 4);
        shots.push_back(std::move(pixels));
    }
    EXPECT_NE(shots[0][32 * 64 + 30], kBlack) << "the tile is drawn";
    EXPECT_EQ(shots[0], shots[1]);
}

} // namespace
