// Pictures decoded straight to the scale a window shows them at. A full-colour PNG goes row by
// row from the file into the reducer, so the picture never exists at full size; any other picture
// is decoded whole and then reduced. The result equals decoding the picture and reducing it with
// DownscaledRows.
#pragma once

#include "engine/io/Image.h"

#include <string>

namespace eng {

/// Decodes the picture at `path` into `out` at the size DownscaledRows::sizeAtScale gives it for
/// `scale`, and its own size into `width` × `height`. Pictures that scale leaves as they are come
/// whole, and so do palette pictures (one byte a pixel already takes less than reduced RGBA).
/// False, with the reason in `error` and `out` empty, when the picture cannot be read or decoded.
bool decodeAtScale(const std::string& path, float scale, Image& out, int& width, int& height,
                   std::string& error);

} // namespace eng
