// PNG through libpng's simplified API (palette files read as indices and their colour map), JPEG through
// libjpeg with a longjmp error handler that never leaves objects with destructors behind (the jumping frames
// hold only plain data).
#include "engine/io/Image.h"
#include "engine/io/FileUtils.h"

#include "engine/io/Log.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// The size is tested before the compare, so a buffer shorter than the signature is rejected
// without being read. A match settles only which decoder gets the bytes; damage further in is left
// to libpng to report.
bool looksLikePng(const uint8_t* data, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

// FF D8 is JPEG's start-of-image marker and the third FF opens the next marker. As above, the size
// test comes first because it guards the three reads.
bool looksLikeJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Logs the failure line, or hands it to the caller when it asked to report it itself.
bool fail(std::string* errorOut, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Returns false in both cases, so a caller can report and leave with one `return fail(...)`.
// vsnprintf cuts the line at 511 characters plus the terminator, so a very long path shortens the
// message instead of overrunning the buffer.
bool fail(std::string* errorOut, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (errorOut != nullptr) {
        *errorOut = line;
    } else {
        log("%s", line);
    }
    return false;
}

// Writes a new file next to the target and renames it over, so a crash never leaves half a
// picture (and a file left over by another write is never opened and followed).
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return FileUtils::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

struct JpegError {
    // Must stay the first member: libjpeg knows only the address of this manager, and
    // jpegErrorExit casts that address back to the whole JpegError to reach the jump buffer and
    // the message.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return to it. The text is formatted before the jump
// because the setjmp branch that receives control destroys the codec object and only then returns
// false to the caller, who reads the message.
void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Takes the place of libjpeg's default output, which prints to stderr. Warnings about recoverable
// damage pass silently here and do not fail the decode.
void jpegSilence(j_common_ptr) {}

// Sum of bytes_ over the DecodedBytes objects in the process. It stays right only if each change
// to a bytes_ is matched here, or is a move that hands the same count from one object to another.
std::atomic<size_t> gDecodedBytes{0};
std::atomic<size_t> gDecodedBudget{Image::kDecodedBudget};

// Plain-data result of the jumping decoder; the caller copies it into the Image.
struct JpegDecoded {
    int width = 0;
    int height = 0;
    uint8_t* rgb = nullptr;       // malloc'd, width * height * 3
    DecodedBytes* room = nullptr; // reserved for the RGBA picture before the rows are read
};

// Returns false with `error->message` set; no C++ object lives in this frame across setjmp.
bool decodeJpegRaw(const uint8_t* data, size_t size, JpegDecoded* out, JpegError* error) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error->manager);
    error->manager.error_exit = jpegErrorExit;
    error->manager.output_message = jpegSilence;
    error->message[0] = '\0';
    // setjmp returns 0 on the first pass, and 1 when jpegErrorExit jumps back from any libjpeg
    // call below. It must be armed before the first such call. Freeing out->rgb is harmless when
    // the error came before the malloc, since it starts as nullptr.
    if (setjmp(error->jump)) {
        jpeg_destroy_decompress(&info);
        std::free(out->rgb);
        out->rgb = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    // The source manager reads straight from `data` without copying it, so the caller's buffer
    // must outlive the whole decode.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // The header's size is judged before jpeg_start_decompress, so an oversized picture is turned
    // away before libjpeg allocates its working memory for it.
    if (!Image::acceptableSize(info.image_width, info.image_height)) {
        std::snprintf(error->message, sizeof error->message, "unsupported size %ux%u", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Has to sit between reading the header, which fills in a default output space, and starting
    // the decompressor, which fixes it. Greyscale files thus come out as three components too; a
    // colour space libjpeg cannot convert to RGB ends in jpegErrorExit.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (!Image::acceptableSize(info.output_width, info.output_height) || info.output_components != 3) {
        std::snprintf(error->message, sizeof error->message, "unsupported size %ux%u", info.output_width,
                      info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    // Reserves four bytes a pixel although the rows below take three, because the RGBA picture is
    // what stays in memory. For 4000 x 3000 that is 48,000,000 bytes reserved against a temporary
    // buffer of 36,000,000. A refusal comes before either is allocated.
    if (!out->room->reserve(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4)) {
        std::snprintf(error->message, sizeof error->message,
                      "refused: %ux%u would take the decoded pictures over their budget of %zu MiB",
                      info.output_width, info.output_height, Image::decodedBudget() >> 20);
        jpeg_destroy_decompress(&info);
        return false;
    }
    const size_t stride = static_cast<size_t>(out->width) * 3;
    out->rgb = static_cast<uint8_t*>(std::malloc(stride * static_cast<size_t>(out->height)));
    if (out->rgb == nullptr) {
        std::snprintf(error->message, sizeof error->message, "out of memory");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // jpeg_read_scanlines advances output_scanline itself, so the counter both ends the loop and
    // picks the row to write to.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->rgb + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Encodes `rgb` into a malloc'd buffer; false with `error->message` set.
bool encodeJpegRaw(const uint8_t* rgb, int width, int height, int quality, unsigned char** buffer,
                   unsigned long* bufferSize, JpegError* error) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&error->manager);
    error->manager.error_exit = jpegErrorExit;
    error->manager.output_message = jpegSilence;
    error->message[0] = '\0';
    if (setjmp(error->jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // With *buffer null and *bufferSize zero, libjpeg allocates the output with malloc and
    // enlarges it as needed. The final address and length are in place only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&info, buffer, bufferSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also install a quality of
    // their own, so jpeg_set_quality has to follow or the caller's value would be lost.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        // The cast is needed only because JSAMPROW is not const; the compressor reads the row and
        // does not change it.
        JSAMPROW row = const_cast<uint8_t*>(rgb) + stride * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

// Goes through set() and not reserve(), so a copy can push the total past the budget. The picture
// that follows such a copy may then be refused.
DecodedBytes& DecodedBytes::operator=(const DecodedBytes& other) {
    if (this != &other) set(other.bytes_);
    return *this;
}

// Gives back this object's own count first, then takes over the other's without touching the
// total. Moving 4 MiB onto an object holding 1 MiB lowers the total by 1 MiB, and the emptied
// source gives back nothing when it is destroyed.
DecodedBytes& DecodedBytes::operator=(DecodedBytes&& other) noexcept {
    if (this != &other) {
        set(0);
        bytes_ = other.bytes_;
        other.bytes_ = 0;
    }
    return *this;
}

bool DecodedBytes::reserve(size_t bytes) {
    // Pictures decode on worker threads too: the total moves only by compare-and-swap.
    size_t total = gDecodedBytes.load();
    for (;;) {
        // This object's present count is taken out before the test, because the new one replaces
        // it. With a budget of 120, a total of 100 and 10 already held, others is 90: asking for
        // 25 passes (90 <= 95) and makes the total 115, while 35 is refused (90 > 85).
        const size_t others = total - bytes_;
        // Comparing with budget - bytes, after checking that bytes fits the budget, avoids the sum
        // others + bytes, which could wrap around for huge values. On refusal the old count stands
        // unchanged.
        if (bytes > gDecodedBudget.load() || others > gDecodedBudget.load() - bytes) return false;
        // When another thread has moved the total, or the weak exchange fails spuriously, `total`
        // is reloaded with the current value and the budget test runs again on it.
        if (gDecodedBytes.compare_exchange_weak(total, others + bytes)) break;
    }
    bytes_ = bytes;
    return true;
}

void DecodedBytes::set(size_t bytes) {
    // The difference is unsigned, so growing and shrinking are separate branches, each subtracting
    // the smaller count from the larger.
    if (bytes >= bytes_) {
        gDecodedBytes.fetch_add(bytes - bytes_);
    } else {
        gDecodedBytes.fetch_sub(bytes_ - bytes);
    }
    bytes_ = bytes;
}

void Image::setDecodedBudget(size_t bytes) {
    gDecodedBudget.store(bytes);
}

size_t Image::decodedBudget() {
    return gDecodedBudget.load();
}

size_t Image::decodedBytes() {
    return gDecodedBytes.load();
}

// An unacceptable size leaves an empty 0 x 0 picture rather than throwing, so callers check
// empty(). A picture made here holds nothing against the decoded budget unless countAsDecoded() is
// called.
Image::Image(int width, int height, uint32_t rgba) {
    // The signs are checked before the casts, because a negative int turned into uint64_t would
    // become a huge value.
    if (width <= 0 || height <= 0 || !acceptableSize(uint64_t(width), uint64_t(height))) {
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        // The colour is 0xRRGGBBAA and is stored in the order R, G, B, A whatever the machine's
        // byte order: 0xFF8000FF becomes FF, 80, 00, FF. Its low byte is FF, so hadAlpha_ comes
        // out false.
        pixels_[i] = static_cast<uint8_t>(rgba >> 24);
        pixels_[i + 1] = static_cast<uint8_t>(rgba >> 16);
        pixels_[i + 2] = static_cast<uint8_t>(rgba >> 8);
        pixels_[i + 3] = static_cast<uint8_t>(rgba);
    }
    hadAlpha_ = (rgba & 0xFF) != 0xFF;
}

bool Image::decodeFile(const std::string& path, std::string* errorOut) {
    clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail(errorOut, "Image: cannot open \"%s\"", path.c_str());
    }
    // Read in one piece when the size is known: a vector grown byte by byte holds up to twice
    // the file, and copies it over as it grows, while the picture is decoded beside it.
    std::vector<uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0 && in) {
        bytes.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        // Keeps only what was really read, in case the file shrank after its size was taken or the
        // read stopped early.
        bytes.resize(static_cast<size_t>(in.gcount()));
    } else {
        // Reached when the stream cannot tell its size, or reports zero. A failed seek leaves the
        // stream in an error state in which the iterators would yield nothing, so the state is
        // cleared first. An empty file ends up as zero bytes, which decodeMemory rejects.
        in.clear();
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return decodeMemory(bytes.data(), bytes.size(), path, errorOut);
}

bool Image::readSize(const std::string& path, int& width, int& height, std::string* errorOut) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail(errorOut, "Image: cannot open \"%s\"", path.c_str());
    }
    // Signature, then the first chunk, which must be IHDR: length, type, width, height (big-endian).
    uint8_t head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // gcount is the guard for short files: the full 24 bytes are needed before the chunk type at
    // offset 12, the width at 16 and the height at 20 mean anything.
    if (in.gcount() == sizeof head && looksLikePng(head, sizeof head) &&
        std::memcmp(head + 12, "IHDR", 4) == 0) {
        // Each byte is widened to 64 bits before the shift, so a high top byte cannot reach a sign
        // bit. The bytes 00 00 04 00 give 1024.
        const auto bigEndian = [&](int at) {
            return (uint64_t(head[at]) << 24) | (uint64_t(head[at + 1]) << 16) |
                   (uint64_t(head[at + 2]) << 8) | uint64_t(head[at + 3]);
        };
        const uint64_t w = bigEndian(16), h = bigEndian(20);
        // Runs before the casts to int, since a header can hold values that an int cannot.
        if (!acceptableSize(w, h)) {
            return fail(errorOut, "Image: \"%s\" claims %llu x %llu pixels", path.c_str(),
                        static_cast<unsigned long long>(w), static_cast<unsigned long long>(h));
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    // JPEG files, and anything not recognised above, are decoded in full. This needs room in the
    // budget for a moment, which the local image gives back on return. On failure width and height
    // keep the caller's values.
    Image image;
    if (!image.decodeFile(path, errorOut)) return false;
    width = image.width();
    height = image.height();
    return true;
}

bool Image::decodeMemory(const void* data, size_t size, const std::string& nameForLog,
                         std::string* errorOut) {
    // Clearing first leaves the image empty if the decode fails, and returns the old picture's
    // bytes to the budget before the new one asks for room. `data` must therefore not point into
    // this image's own pixels.
    clear();
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes != nullptr && looksLikePng(bytes, size)) {
        return decodePng(bytes, size, nameForLog, errorOut);
    }
    if (bytes != nullptr && looksLikeJpeg(bytes, size)) {
        return decodeJpeg(bytes, size, nameForLog, errorOut);
    }
    return fail(errorOut, "Image: \"%s\" is neither PNG nor JPEG", nameForLog.c_str());
}

bool Image::decodePng(const uint8_t* data, size_t size, const std::string& name, std::string* errorOut) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        return fail(errorOut, "Image: cannot decode PNG \"%s\": %s", name.c_str(), image.message);
    }
    if (!acceptableSize(image.width, image.height)) {
        png_image_free(&image);
        return fail(errorOut, "Image: PNG \"%s\" has an unsupported size %ux%u", name.c_str(), image.width,
                    image.height);
    }
    // Both facts describe the file and have to be taken from image.format before it is overwritten
    // with the wanted output format.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Only a palette file is read as indices: libpng would quantise any other picture to a colour
    // map, losing colours.
    const bool indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0 && image.colormap_entries <= 256;
    image.format = indexed ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGBA;
    DecodedBytes room;
    // PNG_IMAGE_SIZE follows the format just chosen, so it counts one byte a pixel for an indexed
    // picture and four otherwise: 1 MiB or 4 MiB for 1024 x 1024. Until the move at the end,
    // `room` gives the count back by itself on any early return.
    if (!room.reserve(PNG_IMAGE_SIZE(image))) {
        png_image_free(&image);
        return fail(
            errorOut,
            "Image: PNG \"%s\" refused: %ux%u would take the decoded pictures over their budget of %zu MiB",
            name.c_str(), image.width, image.height, decodedBudget() >> 20);
    }
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    uint8_t colormap[256 * 4] = {};
    // A row stride of 0 asks for rows without padding, the layout that pixels() promises. No
    // background colour is needed because both output formats keep alpha.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, indexed ? colormap : nullptr)) {
        fail(errorOut, "Image: cannot decode PNG \"%s\": %s", name.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    if (indexed) {
        // All 256 entries, unused ones transparent black, so a stray index still reads safely.
        palette_.assign(256, 0);
        const size_t entries = image.colormap_entries < 256 ? image.colormap_entries : 256;
        for (size_t i = 0; i < entries; ++i) {
            const uint8_t* c = &colormap[i * 4];
            palette_[i] =
                (uint32_t{c[0]} << 24) | (uint32_t{c[1]} << 16) | (uint32_t{c[2]} << 8) | uint32_t{c[3]};
        }
    }
    // The members are filled in only now, after the last step that can report failure, so a
    // refused or damaged file leaves the image as clear() made it.
    width_ = static_cast<int>(image.width);
    height_ = static_cast<int>(image.height);
    hadAlpha_ = alpha;
    pixels_ = std::move(pixels);
    decoded_ = std::move(room);
    return true;
}

bool Image::decodeJpeg(const uint8_t* data, size_t size, const std::string& name, std::string* errorOut) {
    // These objects live in this frame, not in the one setjmp returns to, so a libjpeg error never
    // jumps over the destructor of `room`. After a failure there is no pixel buffer to free:
    // decodeJpegRaw has released it or had not allocated one.
    DecodedBytes room;
    JpegDecoded decoded;
    decoded.room = &room;
    JpegError error;
    if (!decodeJpegRaw(data, size, &decoded, &error)) {
        return fail(errorOut, "Image: cannot decode JPEG \"%s\": %s", name.c_str(), error.message);
    }
    const size_t count = static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height);
    pixels_.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        pixels_[i * 4] = decoded.rgb[i * 3];
        pixels_[i * 4 + 1] = decoded.rgb[i * 3 + 1];
        pixels_[i * 4 + 2] = decoded.rgb[i * 3 + 2];
        pixels_[i * 4 + 3] = 0xFF;
    }
    std::free(decoded.rgb);
    width_ = decoded.width;
    height_ = decoded.height;
    hadAlpha_ = false;
    decoded_ = std::move(room);
    return true;
}

std::vector<uint8_t> Image::encodePng(bool withAlpha) const {
    if (empty()) {
        return {};
    }
    std::vector<uint8_t> scratch;
    const uint8_t* samples = rgba(scratch);
    std::vector<uint8_t> rgb;
    const void* source = samples;
    // Alpha is dropped without blending, so a fully transparent pixel shows whatever colour its R,
    // G and B hold.
    if (!withAlpha) {
        const size_t count = pixelCount();
        rgb.resize(count * 3);
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(&rgb[i * 3], &samples[i * 4], 3);
        }
        source = rgb.data();
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no memory given, this call only works out the encoded size. The second call writes into
    // a buffer of that size and updates `size` to the bytes written.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, source, 0, nullptr)) {
        return {};
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, source, 0, nullptr)) {
        return {};
    }
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> Image::encodeJpeg(int quality) const {
    if (empty()) {
        return {};
    }
    std::vector<uint8_t> scratch;
    const uint8_t* samples = rgba(scratch);
    const size_t count = pixelCount();
    std::vector<uint8_t> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&rgb[i * 3], &samples[i * 4], 3);
    }
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    JpegError error;
    // Out-of-range qualities are pulled to the nearest limit and not refused: 0 becomes 1 and 150
    // becomes 100.
    const int clamped = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    const bool ok = encodeJpegRaw(rgb.data(), width_, height_, clamped, &buffer, &bufferSize, &error);
    std::vector<uint8_t> bytes;
    if (ok && buffer != nullptr) {
        bytes.assign(buffer, buffer + bufferSize);
    }
    std::free(buffer);
    return bytes;
}

bool Image::savePng(const std::string& path, bool withAlpha) const {
    const std::vector<uint8_t> bytes = encodePng(withAlpha);
    // An empty picture encodes to no bytes, so saving one fails with a log line and leaves the
    // target file untouched.
    if (bytes.empty() || !writeBytes(path, bytes)) {
        log("Image: cannot save PNG \"%s\"", path.c_str());
        return false;
    }
    return true;
}

bool Image::saveJpeg(const std::string& path, int quality) const {
    const std::vector<uint8_t> bytes = encodeJpeg(quality);
    if (bytes.empty() || !writeBytes(path, bytes)) {
        log("Image: cannot save JPEG \"%s\"", path.c_str());
        return false;
    }
    return true;
}

size_t Image::pixelCount() const {
    return static_cast<size_t>(width_) * static_cast<size_t>(height_);
}

const uint8_t* Image::rgba(std::vector<uint8_t>& scratch) const {
    return rgbaRows(0, height_, scratch);
}

// For an RGBA picture the result points into pixels_ and `scratch` stays untouched; for an indexed
// one it points into `scratch`. Either way it holds only until that vector changes. Clamping
// `first` before `count` keeps the range inside: with 10 rows, first 8 and count 5 give 2 rows,
// and first 12 gives none.
const uint8_t* Image::rgbaRows(int first, int count, std::vector<uint8_t>& scratch) const {
    first = std::clamp(first, 0, height_);
    count = std::clamp(count, 0, height_ - first);
    const size_t start = static_cast<size_t>(first) * static_cast<size_t>(width_);
    if (!isIndexed()) {
        return pixels_.data() + start * 4;
    }
    const size_t pixels = static_cast<size_t>(count) * static_cast<size_t>(width_);
    scratch.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        // Pixels are looked up from `start` but written from the beginning of scratch, so a strip
        // needs memory for its own rows only.
        const uint32_t colour = palette_[pixels_[start + i]];
        scratch[i * 4] = static_cast<uint8_t>(colour >> 24);
        scratch[i * 4 + 1] = static_cast<uint8_t>(colour >> 16);
        scratch[i * 4 + 2] = static_cast<uint8_t>(colour >> 8);
        scratch[i * 4 + 3] = static_cast<uint8_t>(colour);
    }
    return scratch.data();
}

// The order matters: the expansion reads both pixels_ and palette_, and emptying palette_ is what
// makes isIndexed() turn false. The count is then raised with set(), which cannot be refused, so a
// 1 MiB indexed picture counts 4 MiB even if that passes the budget. Pictures that counted nothing
// stay uncounted.
void Image::expandToRgba() {
    if (!isIndexed()) {
        return;
    }
    std::vector<uint8_t> expanded;
    rgba(expanded);
    pixels_ = std::move(expanded);
    palette_ = std::vector<uint32_t>();
    // A decoded palette picture now holds four bytes a pixel.
    if (decoded_.bytes() > 0) decoded_.set(pixels_.size());
}

uint32_t Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    if (isIndexed()) {
        return palette_[pixels_[at]];
    }
    const uint8_t* p = &pixels_[at * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void Image::setPixel(int x, int y, uint32_t rgba) {
    // Tested before the expansion, so a write outside the picture does not cost an indexed one its
    // compact form.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    expandToRgba();
    uint8_t* p =
        &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = static_cast<uint8_t>(rgba >> 24);
    p[1] = static_cast<uint8_t>(rgba >> 16);
    p[2] = static_cast<uint8_t>(rgba >> 8);
    p[3] = static_cast<uint8_t>(rgba);
}

void Image::clear() {
    width_ = 0;
    height_ = 0;
    hadAlpha_ = false;
    // New vectors free the memory; clear() (or "= {}", which assigns an empty list) keeps it.
    pixels_ = std::vector<uint8_t>();
    palette_ = std::vector<uint32_t>();
    // Returns this picture's share of the budget, in step with the memory released above.
    decoded_.set(0);
}

} // namespace eng
