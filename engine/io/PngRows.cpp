// libpng's row-by-row reader. Its errors longjmp back into readRows, whose frame (like libpng's)
// holds only plain data, so nothing with a destructor is jumped over.
#include "engine/io/PngRows.h"

#include "engine/io/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

// Shared between readRows and the error callback. It lives in readPngRows's frame, so the message
// is still there after the jump has abandoned libpng's frames.
struct ReadState {
    std::jmp_buf jump;
    char message[256];
};

// libpng requires that an error handler does not return. The message is copied into the state
// first, cut to fit, and the jump then lands in readRows.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    std::longjmp(state->jump, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The gamma that leaves 8-bit samples as the file has them when the output is sRGB (1/2.2), with
// the slack of libpng's own rounding of that value.
bool gammaKeepsSamples(png_structp png, png_infop info) {
    // An sRGB chunk settles the matter, so a gAMA chunk beside it is not consulted.
    if (png_get_valid(png, info, PNG_INFO_sRGB)) return true;
    if (!png_get_valid(png, info, PNG_INFO_gAMA)) return true;
    png_fixed_point gamma = 0;
    png_get_gAMA_fixed(png, info, &gamma);
    // The fixed-point value is the gamma times 100000, so 1/2.2 is stored as about 45455.
    return gamma >= 45400 && gamma <= 45500;
}

PngRowsRead readRows(std::FILE* file, PngRowSink* sink, ReadState* state) {
    state->message[0] = '\0';
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return PngRowsRead::Failed;
    }
    // Volatile because it is assigned after setjmp: without that its value would be indeterminate
    // after the jump, and the free below could get a stale pointer. It starts null, which free
    // accepts.
    png_bytep volatile row = nullptr;
    if (setjmp(state->jump)) {
        std::free(row);
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRowsRead::Failed;
    }
    png_init_io(png, file);
    // readPngRows has already consumed the 8 signature bytes, so libpng must not look for them
    // again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (!Image::acceptableSize(width, height)) {
        std::snprintf(state->message, sizeof state->message, "unsupported size %ux%u", width, height);
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRowsRead::Failed;
    }
    const bool alpha = colour == PNG_COLOR_TYPE_RGB_ALPHA;
    const bool plain = depth == 8 && (alpha || colour == PNG_COLOR_TYPE_RGB) &&
                       interlace == PNG_INTERLACE_NONE && !png_get_valid(png, info, PNG_INFO_tRNS) &&
                       !png_get_valid(png, info, PNG_INFO_iCCP) && gammaKeepsSamples(png, info);
    // The sink is asked last, so start() is not called for a file that cannot be streamed.
    if (!plain || !sink->start(static_cast<int>(width), static_cast<int>(height), alpha)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRowsRead::NotStreamed;
    }
    // Adds an opaque fourth byte to RGB pixels, so both colour types fill width × 4 bytes.
    // Transformations must be set before png_read_update_info.
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    row = static_cast<png_bytep>(std::malloc(static_cast<size_t>(width) * 4));
    if (!row) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        // The same buffer is overwritten by the next row, so the sink has to copy what it wants to
        // keep.
        sink->row(row);
    }
    std::free(row);
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRowsRead::Streamed;
}

} // namespace

PngRowsRead readPngRows(const std::string& path, PngRowSink& sink, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "Image: cannot open \"" + path + "\"";
        return PngRowsRead::Failed;
    }
    png_byte signature[8] = {};
    // A file too short for a signature counts as not a PNG rather than as a failure, and leaves
    // the error text untouched.
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        std::fclose(file);
        return PngRowsRead::NotStreamed;
    }
    ReadState state;
    const PngRowsRead read = readRows(file, &sink, &state);
    std::fclose(file);
    if (read == PngRowsRead::Failed) error = "Image: cannot decode PNG \"" + path + "\": " + state.message;
    return read;
}

} // namespace eng
