#pragma once
// Shows its children only inside (or, inverted, only outside) the shape of
// its stencil node, which is placed in the clipping node's own space and is
// not drawn. The back ends clip to rectangles: the stencil's drawn extent in
// world space is the clip, exact for rectangles in any position and under
// half turns; other shapes clip to their bounding rectangle. The alpha
// threshold is kept for callers; rectangles make it moot.
#include "engine/scene/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    bool init() override;
    bool init(Node* stencil);

    Node* getStencil() const { return m_stencil.get(); }
    void setStencil(Node* stencil);
    bool isInverted() const { return m_inverted; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    float getAlphaThreshold() const { return m_alphaThreshold; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }

    // The clip rectangle in world space for a node-to-world transform;
    // false when the stencil draws nothing.
    bool stencilBounds(const AffineTransform& nodeToWorld, Rect& out) const;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

private:
    Ref<Node> m_stencil;
    bool m_inverted = false;
    float m_alphaThreshold = 1.f;
};

} // namespace eng
