// Pixel buffers decoded from PNG or JPEG (file or memory) and saved back as PNG or JPEG. Pictures
// are RGBA8, except that a palette PNG stays indexed (one byte a pixel plus a 256-colour RGBA
// palette), a quarter of the memory, until someone writes to it. Limits: 8 bits a channel;
// pictures over kMaxSide pixels on a side or kMaxPixels in all are refused, so a hostile header
// cannot ask for gigabytes.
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
    /// True when the pixels are palette indices (a palette PNG as decoded), false for RGBA.
    bool isIndexed() const { return !palette_.empty(); }
    /// The stored samples, rows top to bottom, no padding: 4 bytes (R, G, B, A) a pixel, or for
    /// an indexed picture one palette index a pixel.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// The samples for writing, always RGBA (an indexed picture is expanded first).
    std::vector<uint8_t>& writablePixels() {
        expandToRgba();
        return pixels_;
    }
    /// The 256 palette colours as 0xRRGGBBAA (empty unless indexed).
    const std::vector<uint32_t>& palette() const { return palette_; }
    /// RGBA samples of the whole picture, as pixels() lays them out for an RGBA one: the stored
    /// ones, or an indexed picture expanded into `scratch`, which the caller frees when done.
    const uint8_t* rgba(std::vector<uint8_t>& scratch) const;
    /// Turns an indexed picture into RGBA in place (nothing for an RGBA one).
    void expandToRgba();
    /// The pixel at (x, y) from the top-left as 0xRRGGBBAA; 0 outside the picture.
    uint32_t pixel(int x, int y) const;
    /// Sets the pixel at (x, y) from 0xRRGGBBAA (an indexed picture becomes RGBA); ignored
    /// outside the picture.
    void setPixel(int x, int y, uint32_t rgba);
    /// Drops the pixels and frees their memory.
    void clear();

  private:
    size_t pixelCount() const;
    bool decodePng(const uint8_t* data, size_t size, const std::string& name, std::string* errorOut);
    bool decodeJpeg(const uint8_t* data, size_t size, const std::string& name, std::string* errorOut);

    int width_ = 0;
    int height_ = 0;
    bool hadAlpha_ = false;
    std::vector<uint8_t> pixels_;
    std::vector<uint32_t> palette_; // 256 entries when indexed, so every byte is a valid index
};

} // namespace eng
