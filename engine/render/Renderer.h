#pragma once
// The seam between the scene graph and whatever puts pixels out.
//
// Nodes, while the Director visits the tree, turn themselves into draw
// commands: textured triangles whose vertices are already in window-space
// design points (y up), with a per-vertex colour (opacity folded into alpha),
// a blend mode and an optional clip rectangle. Back ends: SDL (a window or an
// offscreen surface) and a recording one that keeps the list for tests.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

class Texture2D;

enum class BlendMode { Alpha, Additive, Premultiplied, None };

struct Vertex {
    Vec2 position;   // design points, world space
    Vec2 uv;         // texture coordinates 0..1; ignored without a texture
    Color4B color;
};

struct DrawCommand {
    const Texture2D* texture = nullptr;   // null: solid colour triangles
    std::vector<Vertex> vertices;         // a multiple of three
    BlendMode blend = BlendMode::Alpha;
    bool clipped = false;
    Rect clip;                            // design points, world space, when clipped
    std::string tag;                      // what drew it (node name or kind), for tests
    float globalZ = 0.f;                  // draw order index within the frame
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // One frame: begin, any number of submits in back-to-front order, end.
    virtual void beginFrame(const Color4B& clearColor) = 0;
    virtual void submit(const DrawCommand& cmd) = 0;
    virtual void endFrame() = 0;

    // The clip stack: nested rectangles intersect.
    void pushClip(const Rect& r);
    void popClip();
    bool hasClip() const { return !m_clips.empty(); }
    const Rect& currentClip() const { return m_clips.back(); }

    // How design points map to the back end's pixels.
    void setViewport(const Vec2& visibleOrigin, const Size& visibleSize, const Size& pixelSize);
    const Vec2& visibleOrigin() const { return m_visibleOrigin; }
    const Size& visibleSize() const { return m_visibleSize; }
    const Size& pixelSize() const { return m_pixelSize; }

protected:
    std::vector<Rect> m_clips;
    Vec2 m_visibleOrigin;
    Size m_visibleSize{680.f, 1136.f};
    Size m_pixelSize{680.f, 1136.f};
};

} // namespace eng
