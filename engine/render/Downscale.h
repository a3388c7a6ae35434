// A picture reduced to a smaller size by area averaging (each output pixel is the mean of the
// source area it covers, weighted by alpha so that transparent texels lend no colour), produced
// row by row so that a caller can hand it on in strips and let the source rows it no longer needs
// go. The source rows come from a whole picture or are handed in one at a time (a decoder's rows,
// so that the whole picture never exists). For a window that shows the design smaller than the
// pictures were drawn: the renderer then holds no more texels than the screen can show.
// Limits: 8-bit RGBA in and out; never enlarges.
#pragma once

#include "engine/io/Image.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace eng {

class DownscaledRows {
  public:
    /// Pictures smaller than this on a side are kept as they are at any scale (text, icons cost
    /// little and would lose the most to rounding).
    static constexpr int kSmallestReduced = 64;
    /// The size a width × height picture is held at when the screen shows it at `scale`:
    /// reduced when the scale is below one and the picture is not small, else unchanged.
    static void sizeAtScale(float scale, int& width, int& height);

    /// Reduces `source` (which must outlive this object) to width × height, each at least 1 and at
    /// most the source's own; next() reads the source rows as it needs them.
    DownscaledRows(const Image& source, int width, int height);
    /// Reduces a sourceWidth × sourceHeight picture whose rows the caller hands to add().
    DownscaledRows(int sourceWidth, int sourceHeight, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    /// Takes the next source row from the top (RGBA, sourceWidth × 4 bytes), which is not read
    /// again after this call. Rows past the bottom are ignored.
    void add(const uint8_t* rgbaRow);
    /// Output rows complete and not yet written by next().
    int rowsReady() const { return ready_; }
    /// Writes the next `count` output rows (RGBA, width × 4 bytes a row) to `out`, in order from
    /// the top, as far as they are complete (with a source picture, all of them; rows past the
    /// bottom are not written); returns how many it wrote.
    int next(int count, uint8_t* out);
    /// Source rows from the top that no output row still to come reads.
    int sourceRowsDone() const { return sourceRow_; }

  private:
    // One output pixel's span along an axis: the first source index and the weight of each
    // source index it covers (in source pixels, summing to the span's length).
    struct Span {
        int first = 0;
        std::vector<float> weights;
        int last() const { return first + static_cast<int>(weights.size()) - 1; }
    };
    static std::vector<Span> spans(int sourceLength, int length);
    // Writes the first open output row, which is complete.
    void writeRow(uint8_t* out);

    const Image* source_ = nullptr;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<Span> columns_;
    std::vector<Span> rows_;
    int sourceRow_ = 0;                   // the next source row to come
    int firstOpen_ = 0;                   // the first output row not yet written
    int ready_ = 0;                       // complete output rows from firstOpen_ on
    std::vector<float> reduced_;          // the last source row, premultiplied, reduced along x
    std::deque<std::vector<float>> open_; // sums of the output rows from firstOpen_ on
    std::vector<uint8_t> scratch_;
};

} // namespace eng
