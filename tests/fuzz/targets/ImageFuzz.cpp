// Fuzz target: PNG and JPEG decoding, then the operations a texture performs on a picture.
#include "FuzzSupport.h"
#include "engine/io/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    // A small budget keeps each run quick; the refusal path is exercised as well.
    static const bool budget = [] {
        eng::Image::setDecodedBudget(32u << 20);
        return true;
    }();
    (void)budget;
    eng::Image image;
    if (!image.decodeMemory(data, size, "fuzz")) {
        fuzz::require(image.empty(), "a refused picture is left empty");
        return 0;
    }
    fuzz::require(image.width() > 0 && image.height() > 0, "a decoded picture has a size");
    const uint32_t corner = image.pixel(image.width() - 1, image.height() - 1);
    std::vector<uint8_t> scratch;
    const uint8_t* rgba = image.rgba(scratch);
    fuzz::require(rgba != nullptr, "a decoded picture has pixels");
    image.setPixel(0, 0, corner);
    fuzz::require(image.pixel(0, 0) == corner, "a pixel set reads back");
    return 0;
}
