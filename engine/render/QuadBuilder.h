#pragma once
// Small helpers that drawing nodes share to turn pictures into triangles.
#include <algorithm>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace eng {

// Where a picture lies in its texture, in texture coordinates. A rectangle
// that reaches outside the texture on an axis takes the whole texture on
// that axis, so a plain image stretches over a larger rectangle.
struct TextureRegion {
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
    bool rotated = false;   // stored turned 90 degrees clockwise

    static TextureRegion make(int texWidth, int texHeight, const Rect& rect, bool rotated) {
        TextureRegion r;
        r.rotated = rotated;
        if (texWidth <= 0 || texHeight <= 0) return r;
        float tw = static_cast<float>(texWidth), th = static_cast<float>(texHeight);
        float w = rotated ? rect.size.height : rect.size.width;
        float h = rotated ? rect.size.width : rect.size.height;
        const float slack = 0.5f;
        if (rect.origin.x >= -slack && rect.origin.x + w <= tw + slack) {
            r.u0 = rect.origin.x / tw;
            r.u1 = (rect.origin.x + w) / tw;
        }
        if (rect.origin.y >= -slack && rect.origin.y + h <= th + slack) {
            r.v0 = rect.origin.y / th;
            r.v1 = (rect.origin.y + h) / th;
        }
        r.u0 = std::clamp(r.u0, 0.f, 1.f);
        r.u1 = std::clamp(r.u1, 0.f, 1.f);
        r.v0 = std::clamp(r.v0, 0.f, 1.f);
        r.v1 = std::clamp(r.v1, 0.f, 1.f);
        return r;
    }

    // Texture coordinate of the picture point (s, t): fractions of its
    // width from the left and of its height from the top.
    Vec2 at(float s, float t) const {
        if (!rotated) return {u0 + s * (u1 - u0), v0 + t * (v1 - v0)};
        return {u0 + (1.f - t) * (u1 - u0), v0 + s * (v1 - v0)};
    }
};

// Two triangles for the quad with corners bl, br, tl, tr.
inline void appendQuad(std::vector<Vertex>& out, const Vec2& bl, const Vec2& br, const Vec2& tl, const Vec2& tr,
                       const Vec2& uvBl, const Vec2& uvBr, const Vec2& uvTl, const Vec2& uvTr, const Color4B& c) {
    out.push_back({bl, uvBl, c});
    out.push_back({br, uvBr, c});
    out.push_back({tl, uvTl, c});
    out.push_back({tl, uvTl, c});
    out.push_back({br, uvBr, c});
    out.push_back({tr, uvTr, c});
}

// An axis-aligned rectangle of node space, through `t`, textured with the
// part (s0..s1, t0..t1 from the top) of `region`.
inline void appendRect(std::vector<Vertex>& out, const AffineTransform& t, const Rect& r, const TextureRegion& region,
                       float s0, float t0, float s1, float t1, const Color4B& c) {
    appendQuad(out, t.apply(Vec2(r.getMinX(), r.getMinY())), t.apply(Vec2(r.getMaxX(), r.getMinY())),
               t.apply(Vec2(r.getMinX(), r.getMaxY())), t.apply(Vec2(r.getMaxX(), r.getMaxY())), region.at(s0, t1),
               region.at(s1, t1), region.at(s0, t0), region.at(s1, t0), c);
}

// Colour and opacity as a vertex colour.
inline Color4B vertexColor(const Color3B& color, uint8_t opacity) { return Color4B(color, opacity); }

inline Color4B modulate(const Color4B& a, const Color4B& b) {
    return Color4B(static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
                   static_cast<uint8_t>(a.b * b.b / 255), static_cast<uint8_t>(a.a * b.a / 255));
}

} // namespace eng
