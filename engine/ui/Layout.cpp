/*
 * Puts an optional solid rectangle behind a container's content and optionally clips the container
 * to its own rectangle. The background is a renderer node created when first needed, resized with
 * the layout and removed when the type returns to NONE. Its colour and opacity live in fields and
 * reach the node through updateRendererDisplay, mixed with those of the layout. Clipping wraps the
 * base class's visit in one push and one pop.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"

namespace eng {

Layout* Layout::create() {
    return makeObject<Layout>([](Layout* l) { return l->init(); });
}

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0.f, 0.f});
    return true;
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    m_backGroundType = type;
    updateBackGround();
}

void Layout::setBackGroundColor(const Color3B& color) {
    m_backGroundColor = color;
    m_backGroundType = BackGroundColorType::SOLID;
    updateBackGround();
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    m_backGroundOpacity = opacity;
    updateBackGround();
}

void Layout::updateBackGround() {
    if (m_backGroundType == BackGroundColorType::NONE) {
        if (m_backGround) removeProtectedRenderer(m_backGround);
        m_backGround = nullptr;
        return;
    }
    if (!m_backGround) {
        m_backGround = LayerColor::create(Color4B(m_backGroundColor, m_backGroundOpacity), m_contentSize.width,
                                          m_contentSize.height);
        if (!m_backGround) return;
        // Drawn first, under the other renderers.
        std::vector<Ref<Node>> others;
        // With the list emptied first, the background becomes its front entry. The other renderers
        // are then put back in their old order directly, without going through
        // addProtectedRenderer a second time.
        others.swap(m_renderers);
        addProtectedRenderer(m_backGround);
        for (auto& r : others) m_renderers.push_back(r);
    }
    m_backGround->setPosition(0.f, 0.f);
    m_backGround->setContentSize(m_contentSize);
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    if (m_backGround) m_backGround->setContentSize(m_contentSize);
}

void Layout::updateRendererDisplay(Node* renderer) const {
    if (renderer != m_backGround) {
        Widget::updateRendererDisplay(renderer);
        return;
    }
    // The background's own colour and opacity, tinted and faded with the layout.
    Color3B tint = getDisplayedColor();
    // Each channel is scaled in int arithmetic, so the product does not overflow a byte: 200 under
    // a tint of 128 gives 25600 / 255 = 100, and a tint of 255 leaves it at 200.
    renderer->setColor(Color3B(static_cast<uint8_t>(m_backGroundColor.r * tint.r / 255),
                               static_cast<uint8_t>(m_backGroundColor.g * tint.g / 255),
                               static_cast<uint8_t>(m_backGroundColor.b * tint.b / 255)));
    renderer->setOpacity(static_cast<uint8_t>(m_backGroundOpacity * getDisplayedOpacity() / 255));
}

Rect Layout::getClippingRect() const {
    return getNodeToWorldTransform().apply(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height));
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // A hidden layout goes straight to the base visit, so no clip is pushed for it.
    if (!m_clipping || !isVisible()) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    renderer.pushClip(world.apply(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height)));
    Widget::visit(renderer, parentToWorld);
    renderer.popClip();
}

} // namespace eng
