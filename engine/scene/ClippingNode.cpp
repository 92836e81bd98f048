/*
 * Limits the drawing of a node's children to a rectangle measured from its stencil node. visit
 * asks stencilBounds for the extent, which comes from visiting the stencil with a renderer that
 * records vertex positions instead of drawing, and then wraps the ordinary Node::visit in pushClip
 * and popClip. The stencil is held apart from the children, so the life cycle calls are passed on
 * to it by hand.
 */
#include "engine/scene/ClippingNode.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace eng {

namespace {

// Takes the union of everything the stencil would draw.
class BoundsCollector : public Renderer {
public:
    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void submit(const DrawCommand& cmd) override {
        for (const Vertex& v : cmd.vertices) {
            // The first vertex seeds both corners; starting from zero would pull the origin into
            // every extent.
            if (!m_any) {
                m_min = m_max = v.position;
                m_any = true;
            }
            m_min.x = std::min(m_min.x, v.position.x);
            m_min.y = std::min(m_min.y, v.position.y);
            m_max.x = std::max(m_max.x, v.position.x);
            m_max.y = std::max(m_max.y, v.position.y);
        }
    }
    bool any() const { return m_any; }
    Rect bounds() const { return Rect(m_min, Size(m_max.x - m_min.x, m_max.y - m_min.y)); }

private:
    bool m_any = false;
    Vec2 m_min, m_max;
};

// Outer edge of the bands in visit, in world units; with an inverted clip, anything beyond it is
// cut off.
constexpr float kFar = 1.0e6f;

} // namespace

ClippingNode* ClippingNode::create() {
    return makeObject<ClippingNode>([](ClippingNode* c) { return c->init(); });
}

ClippingNode* ClippingNode::create(Node* stencil) {
    return makeObject<ClippingNode>([&](ClippingNode* c) { return c->init(stencil); });
}

// Balances the stencil's onEnter when this node dies while the stencil is still running.
ClippingNode::~ClippingNode() {
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
}

bool ClippingNode::init() { return Node::init(); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil.get()) return;
    // The old stencil must exit before the assignment, which drops this node's reference and may
    // destroy it.
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    m_stencil = stencil;
    // When this node is not running yet, its own onEnter starts the stencil later.
    if (m_stencil && isRunning()) m_stencil->onEnter();
}

bool ClippingNode::stencilBounds(const AffineTransform& nodeToWorld, Rect& out) const {
    if (!m_stencil) return false;
    BoundsCollector collector;
    // Hidden stencils still shape the clip; only their drawing is skipped.
    bool visible = m_stencil->isVisible();
    if (!visible) m_stencil->setVisible(true);
    m_stencil->visit(collector, nodeToWorld);
    if (!visible) m_stencil->setVisible(false);
    if (!collector.any()) return false;
    out = collector.bounds();
    return true;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!m_visible) return;
    if (!m_stencil) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The stencil is placed like a child, so it needs this node's transform included, while
    // Node::visit is given the parent's.
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    Rect clip;
    bool any = stencilBounds(world, clip);
    if (!m_inverted) {
        if (!any) return;   // an empty stencil shows nothing
        renderer.pushClip(clip);
        Node::visit(renderer, parentToWorld);
        renderer.popClip();
        return;
    }
    // An empty stencil cuts nothing out, so the inverted node shows its children whole.
    if (!any) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // Outside a rectangle: four bands around it, the children drawn in each.
    const Rect bands[4] = {
        Rect(-kFar, -kFar, clip.getMinX() + kFar, 2 * kFar),                          // left
        Rect(clip.getMaxX(), -kFar, kFar - clip.getMaxX(), 2 * kFar),                  // right
        Rect(clip.getMinX(), -kFar, clip.size.width, clip.getMinY() + kFar),          // below
        Rect(clip.getMinX(), clip.getMaxY(), clip.size.width, kFar - clip.getMaxY()),  // above
    };
    // For a clip at (10, 20) of size 30 by 40, the left band ends at x = 10, the right one starts
    // at x = 40, and the other two span x 10 to 40 below y = 20 and above y = 60. The bands do not
    // overlap, so no area is painted twice, though the children are visited up to four times a
    // frame.
    for (const Rect& band : bands) {
        // A clip of zero width leaves no band below or above it.
        if (band.size.width <= 0 || band.size.height <= 0) continue;
        renderer.pushClip(band);
        Node::visit(renderer, parentToWorld);
        renderer.popClip();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil) m_stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (m_stencil) m_stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (m_stencil) m_stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

// The stencil leaves before the node itself, the reverse of the order in onEnter.
void ClippingNode::onExit() {
    if (m_stencil) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (m_stencil) m_stencil->cleanup();
    Node::cleanup();
}

} // namespace eng
