// decodeAtScale: libpng's rows into DownscaledRows, or a whole decode reduced after.
#include "engine/render/ScaledDecode.h"

#include "engine/io/PngRows.h"
#include "engine/render/Downscale.h"

#include <optional>

namespace eng {
namespace {

// Reduces rows as they come, straight into the output picture.
class ReducingSink : public PngRowSink {
  public:
    ReducingSink(float scale, Image& out) : scale_(scale), out_(out) {}

    // Returning false declines row-by-row reading, for one of two reasons: the scale leaves the
    // size as it is, or the output does not fit the budget. Only the second sets refused_, which
    // is how decodeAtScale tells them apart.
    bool start(int width, int height, bool alpha) override {
        width_ = width;
        height_ = height;
        int reducedWidth = width, reducedHeight = height;
        DownscaledRows::sizeAtScale(scale_, reducedWidth, reducedHeight);
        if (reducedWidth == width && reducedHeight == height) return false;
        out_ = Image(reducedWidth, reducedHeight, alpha ? 0u : 0xFFu);
        if (!out_.countAsDecoded()) {
            refused_ = true;
            out_.clear();
            return false;
        }
        rows_.emplace(width, height, reducedWidth, reducedHeight);
        // Points into out_'s own pixels, so out_ must not be replaced or resized while rows are
        // still coming.
        next_ = out_.writablePixels().data();
        return true;
    }

    // Needs a start that returned true, since rows_ is empty until then. One source row may
    // complete no output row, and next_ then stays put; two finished rows of a 500-pixel-wide
    // result move it 2 × 500 × 4 = 4000 bytes.
    void row(const uint8_t* rgba) override {
        rows_->add(rgba);
        next_ += static_cast<size_t>(rows_->next(rows_->rowsReady(), next_)) * rows_->width() * 4;
    }

    // The picture's own size, not the reduced one.
    int width() const { return width_; }
    int height() const { return height_; }
    bool refused() const { return refused_; }

  private:
    float scale_;
    Image& out_;
    std::optional<DownscaledRows> rows_;
    uint8_t* next_ = nullptr;
    int width_ = 0, height_ = 0;
    bool refused_ = false;
};

// The whole picture reduced, or kept when reducing would not make it smaller.
bool reduceWhole(Image whole, float scale, Image& out, std::string& error) {
    int reducedWidth = whole.width(), reducedHeight = whole.height();
    DownscaledRows::sizeAtScale(scale, reducedWidth, reducedHeight);
    if (whole.isIndexed() || (reducedWidth == whole.width() && reducedHeight == whole.height())) {
        out = std::move(whole);
        return true;
    }
    Image reduced(reducedWidth, reducedHeight, whole.hadAlpha() ? 0u : 0xFFu);
    // All rows are taken in one call, which has to finish before whole, their source, is cleared.
    DownscaledRows(whole, reducedWidth, reducedHeight).next(reducedHeight, reduced.writablePixels().data());
    whole.clear(); // counted against the budget until here: the reduced copy counts from now on
    if (!reduced.countAsDecoded()) {
        error = "Image: a reduced picture would take the decoded pictures over their budget";
        return false;
    }
    out = std::move(reduced);
    return true;
}

} // namespace

bool decodeAtScale(const std::string& path, float scale, Image& out, int& width, int& height,
                   std::string& error) {
    out.clear();
    ReducingSink sink(scale, out);
    switch (readPngRows(path, sink, error)) {
    case PngRowsRead::Streamed:
        width = sink.width();
        height = sink.height();
        return true;
    case PngRowsRead::Failed:
        // Rows may already have been written when reading fails, so the partial picture is
        // dropped.
        out.clear();
        return false;
    case PngRowsRead::NotStreamed:
        break;
    }
    // Without this check a picture refused at its reduced size would go on to be decoded whole.
    if (sink.refused()) {
        error = "Image: \"" + path + "\" refused: it would take the decoded pictures over their budget";
        return false;
    }
    Image whole;
    if (!whole.decodeFile(path, &error)) return false;
    // Read before the move below hands whole's pixels over.
    width = whole.width();
    height = whole.height();
    return reduceWhole(std::move(whole), scale, out, error);
}

} // namespace eng
