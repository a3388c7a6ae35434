// Profile pictures answered by the social service: a player's uploaded picture scaled and cropped
// to the asked size, or a generated one (the name's initials in white on a colour chosen from the
// player's id), always as a JPEG.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora::server::social {

/// Largest side of an answered picture, in pixels.
inline constexpr int kLargestPictureSide = 1024;

struct PictureSize {
    int width = 50;
    int height = 50;
};

/// The size a request asks for: width and height (both, 1 to kLargestPictureSide), or a type
/// ("square", "small" 50 × 50, "normal" 100 × 100, "large" 200 × 200); nothing: square. Nullopt
/// for anything else.
std::optional<PictureSize> pictureSizeFrom(const std::string& width, const std::string& height,
                                           const std::string& type);

/// The initials shown on a generated picture: the first letters or digits of the first and the
/// last word (A–Z, 0–9, upper case); "?" when the name has none.
std::string initialsOf(const std::string& name);

/// A generated picture as JPEG bytes.
std::vector<uint8_t> generatedPicture(int64_t playerId, const std::string& name, PictureSize size);

/// An uploaded PNG or JPEG, decoded, as JPEG bytes of the asked size (cropped to keep its shape);
/// empty when the bytes are not a picture.
std::vector<uint8_t> scaledPicture(const std::string& bytes, PictureSize size);

/// Re-encodes an upload as a JPEG of at most `largestSide` pixels a side; empty when it is not a
/// picture. What the service stores, so nothing but a picture it made itself is ever sent out.
std::vector<uint8_t> normalisedUpload(const std::string& bytes, int largestSide);

} // namespace lumora::server::social
