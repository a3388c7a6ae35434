// A picture reduced to a smaller size by area averaging (each output pixel is the mean of the
// source area it covers, weighted by alpha so that transparent texels lend no colour), produced
// row by row so that a caller can hand it on in strips and let the source rows it no longer needs
// go. For a window that shows the design smaller than the pictures were drawn: the renderer then
// holds no more texels than the screen can show. Limits: 8-bit RGBA out; never enlarges.
#pragma once

#include "engine/io/Image.h"

#include <cstdint>
#include <vector>

namespace eng {

class DownscaledRows {
  public:
    /// Reduces `source` (which must outlive this object) to width × height, each at least 1 and at
    /// most the source's own.
    DownscaledRows(const Image& source, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    /// Writes the next `count` output rows (RGBA, width × 4 bytes a row) to `out`, in order from
    /// the top; rows past the bottom are not written.
    void next(int count, uint8_t* out);
    /// Source rows from the top that no output row still to come reads.
    int sourceRowsDone() const;

  private:
    // One output pixel's span along an axis: the first source index and the weight of each
    // source index it covers (in source pixels, summing to the span's length).
    struct Span {
        int first = 0;
        std::vector<float> weights;
    };
    static std::vector<Span> spans(int sourceLength, int length);
    // The source row, premultiplied and reduced along x.
    const std::vector<float>& reducedRow(int row);

    const Image& source_;
    int width_ = 0;
    int height_ = 0;
    std::vector<Span> columns_;
    std::vector<Span> rows_;
    int nextRow_ = 0;
    int reducedIndex_ = -1;
    std::vector<float> reduced_;
    std::vector<float> sum_;
    std::vector<uint8_t> scratch_;
};

} // namespace eng
