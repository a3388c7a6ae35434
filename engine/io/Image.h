// Pixel buffers decoded from PNG or JPEG (file or memory) and saved back as PNG or JPEG. Pictures
// are RGBA8, except that a palette PNG stays indexed (one byte a pixel plus a 256-colour RGBA
// palette), a quarter of the memory, until someone writes to it. Limits: 8 bits a channel;
// pictures over kMaxSide pixels on a side or kMaxPixels in all are refused, so a hostile header
// cannot ask for gigabytes, and decoded pictures together stay within one budget (kDecodedBudget
// by default): a decode that would pass it is refused with a log line naming the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// The decoded bytes one picture counts against the process-wide budget. Copies count again
/// (they hold the memory again) and are never refused; only a decode asks for room.
class DecodedBytes {
  public:
    DecodedBytes() = default;
    DecodedBytes(const DecodedBytes& other) { set(other.bytes_); }
    DecodedBytes(DecodedBytes&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = 0; }
    DecodedBytes& operator=(const DecodedBytes& other);
    DecodedBytes& operator=(DecodedBytes&& other) noexcept;
    ~DecodedBytes() { set(0); }

    /// Counts `bytes` (instead of what was counted) only when the total stays within the budget.
    bool reserve(size_t bytes);
    /// Counts `bytes` instead of what was counted, budget or not.
    void set(size_t bytes);
    size_t bytes() const { return bytes_; }

  private:
    size_t bytes_ = 0;
};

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

    /// Default budget for all decoded pictures together (the game's memory figure).
    static constexpr size_t kDecodedBudget = size_t(120) * 1024 * 1024;
    /// Replaces the budget (tests, hosts with more memory); decodes already made stay.
    static void setDecodedBudget(size_t bytes);
    static size_t decodedBudget();
    /// Bytes of decoded pictures alive now, copies included.
    static size_t decodedBytes();

    Image() = default;
    /// A width × height picture filled with one RGBA colour (fully transparent black by default).
    Image(int width, int height, uint32_t rgba = 0);

    /// Reads and decodes a PNG or JPEG file; false and one log line naming the file on failure
    /// (the image is left empty then); with `errorOut` the line is stored there instead.
    bool decodeFile(const std::string& path, std::string* errorOut = nullptr);
    /// The size of a PNG file from its header alone, or of any other picture by decoding it; false
    /// and the reason in `errorOut` when the file cannot be read or its size is not acceptable.
    static bool readSize(const std::string& path, int& width, int& height, std::string* errorOut = nullptr);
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
    /// The same for `count` rows from row `first` (clamped to the picture), so that an indexed
    /// picture can be handed on in strips without a whole RGBA copy at once.
    const uint8_t* rgbaRows(int first, int count, std::vector<uint8_t>& scratch) const;
    /// Turns an indexed picture into RGBA in place (nothing for an RGBA one).
    void expandToRgba();
    /// The pixel at (x, y) from the top-left as 0xRRGGBBAA; 0 outside the picture.
    uint32_t pixel(int x, int y) const;
    /// Sets the pixel at (x, y) from 0xRRGGBBAA (an indexed picture becomes RGBA); ignored
    /// outside the picture.
    void setPixel(int x, int y, uint32_t rgba);
    /// Drops the pixels and frees their memory.
    void clear();
    /// Counts the pixels against the decoded budget as a decode would (a picture that a reader
    /// outside this class filled in); false, counting nothing, when they would pass it.
    bool countAsDecoded() { return decoded_.reserve(pixels_.size()); }

  private:
    size_t pixelCount() const;
    bool decodePng(const uint8_t* data, size_t size, const std::string& name, std::string* errorOut);
    bool decodeJpeg(const uint8_t* data, size_t size, const std::string& name, std::string* errorOut);

    int width_ = 0;
    int height_ = 0;
    bool hadAlpha_ = false;
    std::vector<uint8_t> pixels_;
    std::vector<uint32_t> palette_; // 256 entries when indexed, so every byte is a valid index
    DecodedBytes decoded_;          // what the decoded pixels count against the budget
};

} // namespace eng
