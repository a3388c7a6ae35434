// DownscaledRows: separable area averaging in premultiplied alpha, one source row reduced at a
// time and added, with its weight, to each output row it covers (at most two: it never enlarges).
#include "engine/render/Downscale.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Shrinks RGBA pictures through weighted running sums. The constructors work out the spans of both
// axes once; add() then reduces a source row along x into reduced_ and adds it to the sums in
// open_, whose front belongs to output row firstOpen_. next() fetches rows itself when there is a
// source picture, and writeRow() turns the front sum into bytes and drops it. sizeAtScale() stands
// apart and only picks the target size.
void DownscaledRows::sizeAtScale(float scale, int& width, int& height) {
    if (scale <= 0 || scale >= 1 || width < kSmallestReduced || height < kSmallestReduced) return;
    // At scale 0.005 a 1000 × 64 picture becomes 5 × 1: the height of 0.32 rounds to 0 and is
    // raised to 1.
    width = std::max(1, static_cast<int>(std::lround(width * scale)));
    height = std::max(1, static_cast<int>(std::lround(height * scale)));
}

std::vector<DownscaledRows::Span> DownscaledRows::spans(int sourceLength, int length) {
    std::vector<Span> result(static_cast<size_t>(length));
    const double step = static_cast<double>(sourceLength) / length;
    for (int i = 0; i < length; ++i) {
        const double begin = i * step;
        // The last span ends exactly at the source length, so rounding in the multiplication
        // cannot cut off or overrun the edge.
        const double end = i + 1 == length ? sourceLength : (i + 1) * step;
        Span& span = result[static_cast<size_t>(i)];
        span.first = static_cast<int>(std::floor(begin));
        const int last = std::min(sourceLength - 1, static_cast<int>(std::ceil(end)) - 1);
        for (int k = span.first; k <= last; ++k) {
            const double weight = std::min(end, k + 1.0) - std::max(begin, static_cast<double>(k));
            span.weights.push_back(static_cast<float>(std::max(0.0, weight)));
        }
    }
    return result;
}

DownscaledRows::DownscaledRows(const Image& source, int width, int height)
    : DownscaledRows(source.width(), source.height(), width, height) {
    source_ = &source;
}

// The source sizes are declared before width_ and height_, whose initialisers read them; keep that
// order.
DownscaledRows::DownscaledRows(int sourceWidth, int sourceHeight, int width, int height)
    : sourceWidth_(std::max(0, sourceWidth)), sourceHeight_(std::max(0, sourceHeight)),
      width_(std::clamp(width, 1, std::max(1, sourceWidth_))),
      height_(std::clamp(height, 1, std::max(1, sourceHeight_))) {
    columns_ = spans(sourceWidth_, width_);
    rows_ = spans(sourceHeight_, height_);
    reduced_.assign(static_cast<size_t>(width_) * 4, 0.0f);
}

void DownscaledRows::add(const uint8_t* pixels) {
    if (sourceRow_ >= sourceHeight_) return;
    for (int x = 0; x < width_; ++x) {
        const Span& span = columns_[static_cast<size_t>(x)];
        float r = 0, g = 0, b = 0, a = 0;
        const uint8_t* p = pixels + static_cast<size_t>(span.first) * 4;
        for (float weight : span.weights) {
            // Weighting by alpha keeps hidden colours out: an opaque red of 200 beside a
            // transparent pixel sums to r = 51000 and a = 255, which writeRow() divides back to
            // 200.
            const float alpha = weight * p[3];
            r += alpha * p[0];
            g += alpha * p[1];
            b += alpha * p[2];
            a += alpha;
            p += 4;
        }
        float* out = &reduced_[static_cast<size_t>(x) * 4];
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = a;
    }
    const int row = sourceRow_++;
    // Every output row from the first open one whose span starts at or above this row covers it.
    for (int j = firstOpen_; j < height_ && rows_[static_cast<size_t>(j)].first <= row; ++j) {
        const size_t index = static_cast<size_t>(j - firstOpen_);
        // Rows arrive in order, so a sum is created when the first source row of its span comes
        // in, directly behind the existing ones.
        if (index == open_.size()) open_.emplace_back(reduced_.size(), 0.0f);
        const Span& span = rows_[static_cast<size_t>(j)];
        const float weight = span.weights[static_cast<size_t>(row - span.first)];
        std::vector<float>& sum = open_[index];
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += weight * reduced_[i];
    }
    // An output row is complete once the last source row of its span has been added.
    while (firstOpen_ + ready_ < height_ && rows_[static_cast<size_t>(firstOpen_ + ready_)].last() <= row)
        ++ready_;
}

void DownscaledRows::writeRow(uint8_t* out) {
    // Source pixels per output pixel: 5 × 5 reduced to 2 × 2 gives 6.25.
    const double area = static_cast<double>(sourceWidth_) * sourceHeight_ / width_ / height_;
    const std::vector<float>& sum = open_.front();
    for (int x = 0; x < width_; ++x) {
        const float* s = &sum[static_cast<size_t>(x) * 4];
        // s[3] is the covered alpha (0..255 per source pixel) times the area; the colours carry
        // one more factor of alpha, which dividing by s[3] takes off again.
        uint8_t* o = out + static_cast<size_t>(x) * 4;
        if (s[3] <= 0) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            o[c] = static_cast<uint8_t>(std::clamp(std::lround(s[c] / s[3]), 0L, 255L));
        o[3] = static_cast<uint8_t>(std::clamp(std::lround(s[3] / area), 0L, 255L));
    }
    // These three change together, so that the front of open_ keeps matching firstOpen_. next()
    // calls this only with ready_ above zero.
    open_.pop_front();
    ++firstOpen_;
    --ready_;
}

int DownscaledRows::next(int count, uint8_t* out) {
    int written = 0;
    for (; written < count && firstOpen_ < height_; ++written) {
        // Reads just enough source rows to complete one output row.
        while (ready_ == 0 && source_ != nullptr && sourceRow_ < sourceHeight_)
            add(source_->rgbaRows(sourceRow_, 1, scratch_));
        // Without a source picture, the caller has to add() more rows first.
        if (ready_ == 0) break;
        writeRow(out);
        out += static_cast<size_t>(width_) * 4;
    }
    return written;
}

} // namespace eng
