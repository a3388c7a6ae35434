// Freed memory goes back to the system after a frame that let a megabyte of pictures go, or at a
// scene change, and not on every frame.
#include "engine/io/FreedMemory.h"
#include "engine/io/Image.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A decoded picture of `width` x `height` (decodes are what the pictures' budget counts).
eng::Image decoded(int width, int height) {
    const std::vector<uint8_t> png = eng::Image(width, height, 0x336699ff).encodePng();
    eng::Image image;
    EXPECT_TRUE(image.decodeMemory(png.data(), png.size()));
    return image;
}

TEST(FreedMemory, ReturnsAfterAMegabyteOfPicturesWentOrASceneChanged) {
    eng::FreedMemory freed;
    EXPECT_FALSE(freed.afterFrame(false)) << "nothing freed yet";
    std::optional<eng::Image> picture = decoded(800, 500); // 1.5 MB of RGBA
    EXPECT_FALSE(freed.afterFrame(false)) << "a picture arrived, none went";
    picture.reset();
    EXPECT_TRUE(freed.afterFrame(false)) << "1.5 MB of pictures went";
    EXPECT_FALSE(freed.afterFrame(false)) << "returned once, not again every frame";

    picture = decoded(100, 100);
    EXPECT_FALSE(freed.afterFrame(false));
    picture.reset();
    EXPECT_FALSE(freed.afterFrame(false)) << "40 KB is not worth a pass over the heaps";
    EXPECT_TRUE(freed.afterFrame(true)) << "a scene change always is";
}

} // namespace
