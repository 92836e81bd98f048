/*
 * Draws a plain rectangle over its content size, keeping the fill colour as the node's own colour
 * and opacity rather than in a separate field. Changes to those, and what parents cascade,
 * therefore reach the fill at the next draw().
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/QuadBuilder.h"

namespace eng {

LayerColor* LayerColor::create() {
    return makeObject<LayerColor>([](LayerColor* l) { return l->init(); });
}

LayerColor* LayerColor::create(const Color4B& color) {
    return makeObject<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return makeObject<LayerColor>([&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!initWithColor(color)) return false;
    // Replaces the visible-area size that Layer::init() has just set, so it must come after the
    // base initialisation.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // An empty or negative size, like zero opacity below, submits no command at all.
    if (m_contentSize.width <= 0 || m_contentSize.height <= 0) return;
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    m_command.texture = nullptr;
    m_command.blend = m_blend;
    m_command.clipped = false;
    m_command.tag = m_name.empty() ? "LayerColor" : m_name;
    m_command.vertices.clear();
    appendRect(m_command.vertices, nodeToWorld, Rect(Vec2(), m_contentSize), TextureRegion(), 0, 0, 1, 1,
               vertexColor(getDisplayedColor(), opacity));
    renderer.submit(m_command);
}

} // namespace eng
