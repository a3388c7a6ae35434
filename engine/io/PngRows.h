// A PNG file read one row at a time, for readers that never hold the whole picture (a window's
// pictures are reduced to its scale as they are read). Only files whose rows come out exactly as
// Image::decodeFile gives them are streamed: 8-bit RGB or RGBA, not interlaced, no colour key,
// sRGB or no gamma stated. Any other file is left to a whole decode.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

class PngRowSink {
  public:
    virtual ~PngRowSink() = default;
    /// The picture's size and whether it has an alpha channel, before any row; false stops the
    /// read (readPngRows then reports NotStreamed).
    virtual bool start(int width, int height, bool alpha) = 0;
    /// The next row from the top, width × 4 bytes of RGBA (opaque when the file has no alpha),
    /// valid during the call only.
    virtual void row(const uint8_t* rgba) = 0;
};

enum class PngRowsRead {
    Streamed,    // every row went to the sink
    NotStreamed, // not a PNG, another kind of PNG, or the sink declined: nothing went to the sink
    Failed,      // unreadable or damaged (the reason in the error); the sink may have had some rows
};

/// Streams the rows of the PNG at `path` to `sink`; on failure the reason goes to `error`.
PngRowsRead readPngRows(const std::string& path, PngRowSink& sink, std::string& error);

} // namespace eng
