/*
 * Draws a cropped copy of a sprite's quad, either a rectangle or a fan of triangles around a
 * midpoint. The sprite is only a source: draw() reads its quad, texture, blend mode and colour,
 * then drawBar() or drawRadial() fills m_command.vertices. Both work in fractions of the unit
 * square and turn them into positions and texture coordinates with lerpQuad(), so the picture is
 * cut and not stretched. The setters clamp their input to the ranges this geometry relies on.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/QuadBuilder.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {

// Bilinear point of the quad (bl, br, tl, tr) at fractions (s right, t up).
template <class T>
T lerpQuad(const T q[4], float s, float t) {
    // Blends along the bottom and top edges first, then between them. At s = 0.25, t = 0 the
    // result is 0.75 bl + 0.25 br.
    T bottom = q[0] * (1.f - s) + q[1] * s;
    T top = q[2] * (1.f - s) + q[3] * s;
    return bottom * (1.f - t) + top * t;
}

// Where the ray from `m` at `angle` (clockwise from up) leaves the unit square.
Vec2 boundaryPoint(const Vec2& m, float angle) {
    // Sine goes to x and cosine to y because the angle starts at up: 0 gives (0, 1) and a quarter
    // turn gives (1, 0).
    Vec2 d(std::sin(angle), std::cos(angle));
    // Takes the nearest side in the ray's direction. From (0.5, 0.5) at 45 degrees both sides are
    // 0.5 / 0.707 = 0.707 away, which gives the corner (1, 1).
    float best = 1e9f;
    if (d.x > 1e-6f) best = std::min(best, (1.f - m.x) / d.x);
    if (d.x < -1e-6f) best = std::min(best, -m.x / d.x);
    if (d.y > 1e-6f) best = std::min(best, (1.f - m.y) / d.y);
    if (d.y < -1e-6f) best = std::min(best, -m.y / d.y);
    if (best > 1e8f) best = 0.f;
    Vec2 p = m + d * best;
    return Vec2(std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f));
}

// Clockwise angle from up of the direction v, in [0, 2 pi).
float clockAngle(const Vec2& v) {
    // The arguments are swapped on purpose to measure from up: (1, 0) gives pi/2, and (-1, 0)
    // gives -pi/2, which becomes 3 pi/2.
    float a = std::atan2(v.x, v.y);
    return a < 0 ? a + 2.f * kPi : a;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return makeObject<ProgressTimer>([&](ProgressTimer* p) { return p->initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    // The size is copied once, so a later change of the sprite's size is not followed. A null
    // sprite gives an empty size, and draw() then shows nothing.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) { m_percentage = std::clamp(percentage, 0.f, 100.f); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = Vec2(std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    m_barChangeRate = Vec2(std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f));
}

void ProgressTimer::setColor(const Color3B& color) {
    // Goes to the sprite alone. draw() multiplies the node's colour by the sprite's, so storing it
    // in both would tint twice.
    if (m_sprite) m_sprite->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    if (m_sprite) m_sprite->setOpacity(opacity);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_sprite || m_percentage <= 0.f) return;
    // The product is computed as int before the division, so it cannot wrap: 128 * 128 / 255 gives
    // 64.
    uint8_t opacity = static_cast<uint8_t>(getDisplayedOpacity() * m_sprite->getOpacity() / 255);
    if (opacity == 0) return;
    Color3B own = getDisplayedColor(), sc = m_sprite->getColor();
    Color4B color(static_cast<uint8_t>(own.r * sc.r / 255), static_cast<uint8_t>(own.g * sc.g / 255),
                  static_cast<uint8_t>(own.b * sc.b / 255), opacity);
    Vec2 pos[4], uv[4];
    m_sprite->getQuad(pos, uv);
    m_command.texture = m_sprite->getTexture();
    m_command.blend = m_sprite->getBlendFunc();
    m_command.clipped = false;
    m_command.tag = m_name.empty() ? "ProgressTimer" : m_name;
    m_command.vertices.clear();
    if (m_type == Type::BAR) drawBar(pos, uv, nodeToWorld, color);
    else drawRadial(pos, uv, nodeToWorld, color);
    if (!m_command.vertices.empty()) renderer.submit(m_command);
}

void ProgressTimer::drawBar(const Vec2 pos[4], const Vec2 uv[4], const AffineTransform& t, const Color4B& c) {
    float alpha = m_percentage / 100.f;
    // Half of the shown extent per axis: the full size on axes that do not change.
    Vec2 half((1.f - m_barChangeRate.x) + alpha * m_barChangeRate.x,
              (1.f - m_barChangeRate.y) + alpha * m_barChangeRate.y);
    half = half * 0.5f;
    Vec2 lo = m_midpoint - half, hi = m_midpoint + half;
    // Slides the window back inside the square without changing its size. With midpoint x 0, rate
    // x 1 and 40 percent, lo..hi is -0.2..0.2 and becomes 0..0.4.
    if (lo.x < 0) { hi.x -= lo.x; lo.x = 0; }
    if (hi.x > 1) { lo.x -= hi.x - 1; hi.x = 1; }
    if (lo.y < 0) { hi.y -= lo.y; lo.y = 0; }
    if (hi.y > 1) { lo.y -= hi.y - 1; hi.y = 1; }
    if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) return;
    appendQuad(m_command.vertices, t.apply(lerpQuad(pos, lo.x, lo.y)), t.apply(lerpQuad(pos, hi.x, lo.y)),
               t.apply(lerpQuad(pos, lo.x, hi.y)), t.apply(lerpQuad(pos, hi.x, hi.y)), lerpQuad(uv, lo.x, lo.y),
               lerpQuad(uv, hi.x, lo.y), lerpQuad(uv, lo.x, hi.y), lerpQuad(uv, hi.x, hi.y), c);
}

void ProgressTimer::drawRadial(const Vec2 pos[4], const Vec2 uv[4], const AffineTransform& t, const Color4B& c) {
    float sweep = 2.f * kPi * m_percentage / 100.f;
    const Vec2& m = m_midpoint;
    // Break the sweep at the corners so each slice meets one straight edge.
    std::vector<float> cuts{0.f};
    const Vec2 corners[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    for (const Vec2& corner : corners) {
        // A corner on the midpoint has no direction and bounds no slice.
        if (corner == m) continue;
        float a = clockAngle(corner - m);
        // Cut angles are measured along the sweep, so a reversed sweep meets the top right corner
        // at 7 pi/4 instead of pi/4. pointAt() turns them back by negating.
        if (m_reverse) a = 2.f * kPi - a;
        if (a > 0.f && a < sweep) cuts.push_back(a);
    }
    cuts.push_back(sweep);
    // A reversed sweep collects the corners in falling order, while the loop below needs
    // neighbouring cuts in rising order.
    std::sort(cuts.begin(), cuts.end());
    auto pointAt = [&](float a) { return boundaryPoint(m, m_reverse ? -a : a); };
    Vec2 centrePos = t.apply(lerpQuad(pos, m.x, m.y)), centreUv = lerpQuad(uv, m.x, m.y);
    // One triangle per pair of cuts. With a centred midpoint, 30 percent sweeps 0.6 pi and passes
    // only the corner at pi/4, so two triangles are built.
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        if (cuts[i + 1] - cuts[i] <= 1e-6f) continue;
        Vec2 a = pointAt(cuts[i]), b = pointAt(cuts[i + 1]);
        m_command.vertices.push_back({centrePos, centreUv, c});
        m_command.vertices.push_back({t.apply(lerpQuad(pos, a.x, a.y)), lerpQuad(uv, a.x, a.y), c});
        m_command.vertices.push_back({t.apply(lerpQuad(pos, b.x, b.y)), lerpQuad(uv, b.x, b.y), c});
    }
}

} // namespace eng
