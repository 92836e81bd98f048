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
    Vec2 uv;         // texture coordinates 0..1 (v = 0 at the image's top row); ignored without a texture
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
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame: begin, any number of submits in back-to-front order, end.
    // Submitted commands are clipped by their own clip and the clip stack.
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
    // The nearest pixel edge to a world x or y, in design points. Pictures
    // cut into pieces snap their shared edges through these, so the pieces
    // meet on the same pixel whatever the position and scale.
    float snapX(float x) const;
    float snapY(float y) const;

    // Called by Texture2D when it dies so back ends drop their uploads.
    static void textureDestroyed(uint64_t textureId);

protected:
    // The clip that applies to `cmd`: its own clip met with the stack top.
    // False when nothing clips it.
    bool effectiveClip(const DrawCommand& cmd, Rect& out) const;
    virtual void forgetTexture(uint64_t textureId) {}

    std::vector<Rect> m_clips;
    Vec2 m_visibleOrigin;
    Size m_visibleSize{680.f, 1136.f};
    Size m_pixelSize{680.f, 1136.f};
};

// Intersection of two rectangles (empty size when they do not meet).
Rect intersectRects(const Rect& a, const Rect& b);

// Where a picture of a fixed shape goes in a target of any shape: scaled
// uniformly to the largest size that fits, centred, in whole pixels (origin
// top left), leaving bars on the axis where the shapes differ.
Rect fitPicture(const Size& picture, const Size& target);

} // namespace eng
