// RGBA8 pixel buffers decoded from PNG or JPEG (file or memory) and saved back as PNG or JPEG.
// Limits: 8-bit RGBA in memory only; pictures over kMaxSide pixels on a side or kMaxPixels in all
// are refused, so a hostile header cannot ask for gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Image {
  public:
    /// Widest or tallest picture accepted; bigger ones are refused as damaged or hostile input.
    static constexpr int kMaxSide = 16384;
    /// Most pixels accepted in one picture (256 MiB of RGBA).
    static constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;
    /// True when a picture of that size may be held.
    static bool acceptableSize(uint64_t width, uint64_t height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
               width * height <= kMaxPixels;
    }

    Image() = default;
    /// A width × height picture filled with one RGBA colour (fully transparent black by default).
    Image(int width, int height, uint32_t rgba = 0);

    /// Reads and decodes a PNG or JPEG file; false and one log line naming the file on failure
    /// (the image is left empty then); with `errorOut` the line is stored there instead.
    bool decodeFile(const std::string& path, std::string* errorOut = nullptr);
    /// Decodes PNG or JPEG bytes; `nameForLog` names the source in the log line on failure.
    /// With `errorOut`, the failure line is stored there instead of logged (worker threads).
    bool decodeMemory(const void* data, size_t size, const std::string& nameForLog = "<memory>",
                      std::string* errorOut = nullptr);

    /// Writes a PNG, with the alpha channel or as plain RGB; false + log line on failure.
    bool savePng(const std::string& path, bool withAlpha = true) const;
    /// Writes a baseline JPEG (always RGB; alpha is dropped), quality 1..100.
    bool saveJpeg(const std::string& path, int quality = 90) const;
    /// Encodes as PNG into memory (empty on failure).
    std::vector<uint8_t> encodePng(bool withAlpha = true) const;
    /// Encodes as JPEG into memory (empty on failure).
    std::vector<uint8_t> encodeJpeg(int quality = 90) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    /// Whether the source carried an alpha channel (PNG with alpha or a palette transparency).
    bool hadAlpha() const { return hadAlpha_; }
    /// Rows top to bottom, 4 bytes (R, G, B, A) per pixel, no padding.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    /// The pixel at (x, y) from the top-left as 0xRRGGBBAA; 0 outside the picture.
    uint32_t pixel(int x, int y) const;
    /// Sets the pixel at (x, y) from 0xRRGGBBAA; ignored outside the picture.
    void setPixel(int x, int y, uint32_t rgba);
    /// Drops the pixels.
    void clear();

  private:
    bool decodePng(const uint8_t* data, size_t size, const std::string& name, std::string* errorOut);
    bool decodeJpeg(const uint8_t* data, size_t size, const std::string& name, std::string* errorOut);

    int width_ = 0;
    int height_ = 0;
    bool hadAlpha_ = false;
    std::vector<uint8_t> pixels_;
};

} // namespace eng
