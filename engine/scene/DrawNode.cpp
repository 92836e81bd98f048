/*
 * Records shapes as a flat list of coloured triangles in node space and submits them as one
 * untextured command. The shape methods end in addTriangle, directly or through addQuad, drawLine
 * and drawSegment, so the list grows in threes and later shapes lie over earlier ones. draw
 * converts the list to world space with the node's current colour and opacity and leaves the
 * recorded vertices as they were.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/QuadBuilder.h"

namespace eng {

namespace {
// Radius 10 gives 8, raised to 16; radius 50 gives 40; radius 100 gives 80, cut to 72.
unsigned segmentsFor(float radius) { return static_cast<unsigned>(std::clamp(radius * 0.8f, 16.f, 72.f)); }
}

DrawNode* DrawNode::create() {
    return makeObject<DrawNode>([](DrawNode* d) { return d->init(); });
}

bool DrawNode::init() { return Node::init(); }

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    Color4B c4(color);
    m_triangles.push_back({a, {}, c4});
    m_triangles.push_back({b, {}, c4});
    m_triangles.push_back({c, {}, c4});
}

// Splits along the diagonal from a to c, so the corners must be given in order around the outline.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color) {
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    drawSolidCircle(pos, radius, 0.f, segmentsFor(radius), color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    Vec2 dir = (to - from).normalized();
    // Equal end points have no direction, so the segment shrinks to a single dot.
    if (dir == Vec2()) {
        drawDot(from, radius, color);
        return;
    }
    // The direction turned a quarter and stretched to the radius. From (0, 0) to (10, 0) with
    // radius 2 it is (0, 2), so the quad spans y -2 to 2, and the dots round off both ends.
    Vec2 n(-dir.y * radius, dir.x * radius);
    addQuad(from + n, to + n, to - n, from - n, color);
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    Vec2 dir = (to - from).normalized();
    if (dir == Vec2()) return;
    // Half a unit to each side makes the line one unit wide in node space, so it thickens when the
    // node is scaled up.
    Vec2 n(-dir.y * 0.5f, dir.x * 0.5f);
    addQuad(from + n, to + n, to - n, from - n, color);
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!verts || count < 3) return;
    // A fan from the first corner: five corners give (0,1,2), (0,2,3) and (0,3,4). It matches the
    // outline for convex polygons; a concave one can be filled beyond its edges.
    if (fill.a > 0.f)
        for (int i = 1; i + 1 < count; ++i) addTriangle(verts[0], verts[i], verts[i + 1], fill);
    // The modulo closes the outline from the last corner to the first. Half the width serves as
    // radius, so the border is centred on the edge and covers part of the fill.
    if (borderWidth > 0.f && border.a > 0.f)
        for (int i = 0; i < count; ++i) drawSegment(verts[i], verts[(i + 1) % count], borderWidth / 2.f, border);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, color);
}

// dest is the opposite corner, not a size.
void DrawNode::drawRect(const Vec2& origin, const Vec2& dest, const Color4F& color) {
    Vec2 a = origin, b(dest.x, origin.y), c = dest, d(origin.x, dest.y);
    drawLine(a, b, color);
    drawLine(b, c, color);
    drawLine(c, d, color);
    drawLine(d, a, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& color) {
    addQuad(origin, Vec2(dest.x, origin.y), dest, Vec2(origin.x, dest.y), color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                          const Color4F& color) {
    // Fewer than three segments enclose no area.
    if (segments < 3 || radius <= 0) return;
    // Four segments step by a quarter turn; angle only turns where the first corner lies.
    float step = 2.f * kPi / segments;
    for (unsigned i = 0; i < segments; ++i) {
        Vec2 a = center + Vec2(std::cos(angle + step * i), std::sin(angle + step * i)) * radius;
        Vec2 b = center + Vec2(std::cos(angle + step * (i + 1)), std::sin(angle + step * (i + 1))) * radius;
        drawLine(a, b, color);
    }
    // Ends at the first corner, which makes the circle's rotation visible.
    if (drawLineToCenter) drawLine(center, center + Vec2(std::cos(angle), std::sin(angle)) * radius, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                               const Color4F& color) {
    if (segments < 3 || radius <= 0) return;
    float step = 2.f * kPi / segments;
    for (unsigned i = 0; i < segments; ++i) {
        Vec2 a = center + Vec2(std::cos(angle + step * i), std::sin(angle + step * i)) * radius;
        Vec2 b = center + Vec2(std::cos(angle + step * (i + 1)), std::sin(angle + step * (i + 1))) * radius;
        // Each step adds one triangle with the centre as shared corner, so 16 segments cost 48
        // vertices.
        addTriangle(center, a, b, color);
    }
}

// Measured in node space from the recorded triangles, whatever the node's opacity or transform.
Rect DrawNode::getDrawnBounds() const {
    if (m_triangles.empty()) return Rect();
    float minX = m_triangles[0].position.x, maxX = minX, minY = m_triangles[0].position.y, maxY = minY;
    for (const Vertex& v : m_triangles) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_triangles.empty()) return;
    uint8_t opacity = getDisplayedOpacity();
    // Nothing is submitted at zero opacity, so a fully transparent DrawNode also gives a
    // ClippingNode no extent when it serves as stencil.
    if (opacity == 0) return;
    Color4B tint = vertexColor(getDisplayedColor(), opacity);
    m_command.texture = nullptr;
    m_command.blend = m_blend;
    m_command.clipped = false;
    m_command.tag = m_name.empty() ? "DrawNode" : m_name;
    // The command is a member, so its vertex storage can be reused from frame to frame.
    m_command.vertices.resize(m_triangles.size());
    for (size_t i = 0; i < m_triangles.size(); ++i) {
        const Vertex& v = m_triangles[i];
        // The recorded colour is combined with the tint on this copy, so a later change of opacity
        // starts again from the original.
        m_command.vertices[i] = Vertex{nodeToWorld.apply(v.position), {}, modulate(v.color, tint)};
    }
    renderer.submit(m_command);
}

} // namespace eng
