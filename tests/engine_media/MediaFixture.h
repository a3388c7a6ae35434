// Shared pieces of the media and UI tests: the core fixture's fresh director and scene, a scratch
// resource folder on the search path, picture writers, touches in design units and a renderer
// double that keeps every quad with its source rectangle.
#pragma once

#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/render/Renderer.h"
#include "engine_core/CoreFixture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mediatest {

// PNG bytes written by libpng from `samples` in one of its formats (PNG_FORMAT_*), with a colour
// map of `entries` RGBA colours for the palette formats; empty on failure.
inline std::vector<uint8_t> libpngEncoded(int width, int height, png_uint_32 format, const void* samples,
                                          const void* colormap = nullptr, png_uint_32 entries = 0) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = format;
    image.colormap_entries = entries;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, samples, 0, colormap)) return {};
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, samples, 0, colormap)) return {};
    bytes.resize(size);
    return bytes;
}

// A palette PNG (PLTE plus tRNS, as quantising tools write them) of `indices` over `colours`.
inline std::vector<uint8_t> palettePng(int width, int height, const std::vector<uint8_t>& indices,
                                       const std::vector<uint32_t>& colours) {
    std::vector<uint8_t> colormap;
    for (uint32_t c : colours)
        for (int shift : {24, 16, 8, 0})
            colormap.push_back(uint8_t(c >> shift));
    return libpngEncoded(width, height, PNG_FORMAT_RGBA_COLORMAP, indices.data(), colormap.data(),
                         png_uint_32(colours.size()));
}

/// Keeps every quad and clip it is asked for.
class RecordingRenderer : public eng::Renderer {
  public:
    struct Quad {
        const eng::Texture* texture;
        eng::Rect source;
        eng::Vec2 corners[4];
        eng::Color4 tint;
    };
    void beginFrame(eng::Size, eng::Color4) override { quads.clear(); }
    void drawQuad(const eng::Texture* texture, const eng::Rect& source, const eng::Vec2 corners[4],
                  eng::Color4 tint) override {
        quads.push_back(Quad{texture, source, {corners[0], corners[1], corners[2], corners[3]}, tint});
    }
    void pushClip(const eng::Rect& world) override {
        clips.push_back(world);
        ++depth;
    }
    void popClip() override { --depth; }
    void endFrame() override {}

    std::vector<Quad> quads;
    std::vector<eng::Rect> clips;
    int depth = 0;
};

class MediaTest : public coretest::EngineTest {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumora-media-XXXXXX";
        dir = mkdtemp(pattern);
        savedPaths = eng::FileUtils::instance().searchPaths();
        eng::FileUtils::instance().setSearchPaths({dir});
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::FileUtils::instance().setSearchPaths(savedPaths);
        std::filesystem::remove_all(dir);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    /// Writes a PNG whose pixel (x, y) is 0xRRGGBBAA = (x << 24) | (y << 16) | 0x00FF.
    void writeGradientPng(const std::string& name, int width, int height) const {
        eng::Image image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, (uint32_t(x) << 24) | (uint32_t(y) << 16) | 0x00FFu);
        ASSERT_TRUE(image.savePng(path(name)));
    }
    void writeText(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    /// One touch phase at a design point (the default frame is 640 × 960 pixels at scale 1).
    void touch(eng::TouchPhase phase, eng::Vec2 design, int id = 1) {
        director().handleTouches(phase, {id}, {eng::Vec2(design.x, 960 - design.y)});
    }
    void tap(eng::Vec2 design) {
        touch(eng::TouchPhase::Began, design);
        touch(eng::TouchPhase::Ended, design);
    }

    std::string dir;
    std::vector<std::string> savedPaths;
};

} // namespace mediatest
