// Plain 2D value types: points, sizes, rectangles, colours and affine transforms (design units,
// y up). Angles are in degrees, clockwise positive as seen on screen.
#pragma once

#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec2&) const = default;

    /// Euclidean length.
    float length() const;
    /// Distance to another point.
    float distance(Vec2 other) const;
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float minX() const { return origin.x; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    constexpr bool operator==(const Rect&) const = default;

    /// True when the point lies inside or on the edge.
    bool contains(Vec2 p) const;
    /// True when the two rectangles overlap (touching edges count).
    bool intersects(const Rect& other) const;
    /// The smallest rectangle holding both.
    Rect unionWith(const Rect& other) const;
};

struct Color3 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr bool operator==(const Color3&) const = default;
    static constexpr Color3 white() { return {255, 255, 255}; }
    static constexpr Color3 black() { return {0, 0, 0}; }
};

struct Color4 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr bool operator==(const Color4&) const = default;
    /// A colour with an alpha taken from an opacity in 0..1 (clamped).
    static Color4 fromColor3(Color3 c, float opacity);
};

/// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(Vec2 t);
    static AffineTransform scaling(float sx, float sy);
    /// Clockwise rotation on screen (y up), in degrees.
    static AffineTransform rotation(float degrees);

    /// The transform that applies `inner` first, then this one.
    AffineTransform operator*(const AffineTransform& inner) const;
    /// The inverse; identity when the transform is singular.
    AffineTransform inverted() const;
    /// Maps a point.
    Vec2 apply(Vec2 p) const;
    /// Axis-aligned bounds of the mapped rectangle.
    Rect apply(const Rect& r) const;
    bool operator==(const AffineTransform&) const = default;
};

} // namespace eng
