/*
 * Draws a picture clipped to a percentage of the bar's width. The picture node is not handed to
 * the widget as a renderer; the bar owns it through m_barHolder and draws it itself after the base
 * class's drawing. Loading a texture or switching nine-slice builds the node anew, while
 * percentage and direction are only numbers that getShownRect reads at the next draw.
 */
#include "engine/ui/LoadingBar.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

LoadingBar* LoadingBar::create() {
    return makeObject<LoadingBar>([](LoadingBar* b) { return b->init(); });
}

LoadingBar* LoadingBar::create(const std::string& name, float percent) {
    return create(name, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& name, TextureResType type, float percent) {
    return makeObject<LoadingBar>([&](LoadingBar* b) { return b->init(name, type, percent); });
}

bool LoadingBar::init() { return init("", TextureResType::LOCAL, 0.f); }

bool LoadingBar::init(const std::string& name, TextureResType type, float percent) {
    if (!Widget::init()) return false;
    m_ignoreSize = true;
    if (!name.empty()) loadTexture(name, type);
    setPercent(percent);
    return true;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    m_name = name;
    m_type = type;
    m_bar = createPicture(name, type, m_scale9, Rect(), m_natural);
    // This reference is the bar's hold on the node; m_bar is a plain pointer to the same node and
    // must change together with it.
    m_barHolder = m_bar;
    if (m_ignoreSize) Widget::setContentSize(m_natural);
    else layoutBar();
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (enabled == m_scale9) return;
    m_scale9 = enabled;
    loadTexture(m_name, m_type);
    // A nine-slice bar keeps the size given to it; switching nine-slice off returns it to
    // following the picture's natural size, whatever the mode was before.
    ignoreContentAdaptWithSize(!enabled);
}

void LoadingBar::setPercent(float percent) {
    // Ordered comparisons with NaN are false, so the clamp below cannot be relied on to catch it.
    // Ordinary values are limited: 130 becomes 100 and -5 becomes 0.
    if (std::isnan(percent)) {
        logWarning("LoadingBar: percent is not a number, keeping %g", m_percent);
        return;
    }
    m_percent = clampf(percent, 0.f, 100.f);
}

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    layoutBar();
}

void LoadingBar::layoutBar() {
    if (!m_bar) return;
    if (m_scale9) {
        m_bar->setContentSize(m_contentSize);
        fitRenderer(m_bar, m_contentSize, true);
    } else {
        fitRenderer(m_bar, m_natural, m_ignoreSize);
    }
}

// For a bar 200 wide at 25 percent the shown width is 50, starting at x = 0 for LEFT and at x =
// 150 for RIGHT.
Rect LoadingBar::getShownRect() const {
    float w = m_contentSize.width * m_percent / 100.f;
    float x = m_direction == Direction::LEFT ? 0.f : m_contentSize.width - w;
    return Rect(x, 0.f, w, m_contentSize.height);
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Widget::draw(renderer, nodeToWorld);
    if (!m_bar || m_percent <= 0.f) return;
    updateRendererDisplay(m_bar);
    if (m_percent >= 100.f) {
        m_bar->visit(renderer, nodeToWorld);
        return;
    }
    // The whole picture, clipped to the shown part.
    renderer.pushClip(nodeToWorld.apply(getShownRect()));
    m_bar->visit(renderer, nodeToWorld);
    renderer.popClip();
}

} // namespace eng
