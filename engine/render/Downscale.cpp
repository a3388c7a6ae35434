// DownscaledRows: separable area averaging in premultiplied alpha, one source row reduced at a time.
#include "engine/render/Downscale.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::vector<DownscaledRows::Span> DownscaledRows::spans(int sourceLength, int length) {
    std::vector<Span> result(static_cast<size_t>(length));
    const double step = static_cast<double>(sourceLength) / length;
    for (int i = 0; i < length; ++i) {
        const double begin = i * step;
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
    : source_(source), width_(std::clamp(width, 1, std::max(1, source.width()))),
      height_(std::clamp(height, 1, std::max(1, source.height()))) {
    columns_ = spans(source.width(), width_);
    rows_ = spans(source.height(), height_);
    reduced_.assign(static_cast<size_t>(width_) * 4, 0.0f);
    sum_.assign(static_cast<size_t>(width_) * 4, 0.0f);
}

const std::vector<float>& DownscaledRows::reducedRow(int row) {
    if (row == reducedIndex_) return reduced_;
    const uint8_t* pixels = source_.rgbaRows(row, 1, scratch_);
    for (int x = 0; x < width_; ++x) {
        const Span& span = columns_[static_cast<size_t>(x)];
        float r = 0, g = 0, b = 0, a = 0;
        const uint8_t* p = pixels + static_cast<size_t>(span.first) * 4;
        for (float weight : span.weights) {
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
    reducedIndex_ = row;
    return reduced_;
}

void DownscaledRows::next(int count, uint8_t* out) {
    const double area = static_cast<double>(source_.width()) * source_.height() / width_ / height_;
    for (; count > 0 && nextRow_ < height_; --count, ++nextRow_) {
        std::fill(sum_.begin(), sum_.end(), 0.0f);
        const Span& span = rows_[static_cast<size_t>(nextRow_)];
        for (size_t k = 0; k < span.weights.size(); ++k) {
            const std::vector<float>& row = reducedRow(span.first + static_cast<int>(k));
            const float weight = span.weights[k];
            for (size_t i = 0; i < sum_.size(); ++i)
                sum_[i] += weight * row[i];
        }
        for (int x = 0; x < width_; ++x) {
            const float* s = &sum_[static_cast<size_t>(x) * 4];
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
        out += static_cast<size_t>(width_) * 4;
    }
}

int DownscaledRows::sourceRowsDone() const {
    if (nextRow_ >= height_) return source_.height();
    return rows_[static_cast<size_t>(nextRow_)].first;
}

} // namespace eng
