// Arithmetic of the plain 2D value types.
#include "engine/core/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

// Supplies the arithmetic for placing, hit-testing and tinting. Transforms hold a 2×2 linear part
// and a translation; composing, inverting and applying them all follow the same column-vector
// convention, so the right-hand operand acts first. Rectangle tests work on min and max edges and
// expect sizes that are not negative.
float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

float Vec2::distance(Vec2 other) const {
    return (*this - other).length();
}

bool Rect::contains(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

bool Rect::intersects(const Rect& o) const {
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
}

// An empty rectangle still counts as a point: (0, 0, 0, 0) joined with (10, 10, 5, 5) gives (0, 0,
// 15, 15).
Rect Rect::unionWith(const Rect& o) const {
    const float x0 = std::min(minX(), o.minX());
    const float y0 = std::min(minY(), o.minY());
    const float x1 = std::max(maxX(), o.maxX());
    const float y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Color4 Color4::fromColor3(Color3 c, float opacity) {
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    return {c.r, c.g, c.b, static_cast<uint8_t>(std::lround(clamped * 255.0f))};
}

AffineTransform AffineTransform::translation(Vec2 t) {
    return {1, 0, 0, 1, t.x, t.y};
}

AffineTransform AffineTransform::scaling(float sx, float sy) {
    return {sx, 0, 0, sy, 0, 0};
}

AffineTransform AffineTransform::rotation(float degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    const float s = static_cast<float>(std::sin(radians));
    const float c = static_cast<float>(std::cos(radians));
    // Clockwise on screen with y up: (1, 0) turns towards (0, -1).
    return {c, -s, s, c, 0, 0};
}

// Order matters: translation (10, 0) * scaling 2 maps (1, 0) to (12, 0), while the reverse order
// maps it to (22, 0).
AffineTransform AffineTransform::operator*(const AffineTransform& n) const {
    return {a * n.a + c * n.b, b * n.a + d * n.b,        a * n.c + c * n.d,
            b * n.c + d * n.d, a * n.tx + c * n.ty + tx, b * n.tx + d * n.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    if (det == 0) return identity();
    const float inv = 1.0f / det;
    // The translation is the inverted linear part applied to (-tx, -ty): for scale 2 and tx 10 it
    // is -5, so 12 maps back to 12 × 0.5 - 5 = 1.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Vec2 AffineTransform::apply(Vec2 p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Rect AffineTransform::apply(const Rect& r) const {
    const Vec2 p[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
                       apply(Vec2(r.maxX(), r.maxY())), apply(Vec2(r.minX(), r.maxY()))};
    // Bounds start from a mapped corner, not from zero, which would otherwise stretch them to the
    // origin.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace eng
