#pragma once
// Shapes drawn in the node's own space: filled polygons with a border,
// segments with round ends, dots, rectangles, circles and lines. Shapes add
// up until clear(); the node's colour and opacity tint them all.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // A band of width 2 x radius with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // Filled as a fan from the first corner (convex shapes); the border,
    // when wider than 0, is a band of that width along the edges.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawPolygon(const std::vector<Vec2>& verts, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor) {
        drawPolygon(verts.data(), static_cast<int>(verts.size()), fillColor, borderWidth, borderColor);
    }
    void drawSolidPoly(const Vec2* verts, int count, const Color4F& color) {
        drawPolygon(verts, count, color, 0.f, Color4F(0, 0, 0, 0));
    }
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    // Outline of the rectangle with corners origin and dest.
    void drawRect(const Vec2& origin, const Vec2& dest, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color);

    void clear() { m_triangles.clear(); }
    bool isEmpty() const { return m_triangles.empty(); }
    // Extent of everything drawn, in node space (empty rect when nothing is).
    Rect getDrawnBounds() const;

    void setBlendFunc(BlendMode mode) { m_blend = mode; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color);

    std::vector<Vertex> m_triangles;   // node space
    BlendMode m_blend = BlendMode::Alpha;
    DrawCommand m_command;
};

} // namespace eng
