/*
 * Builds up to three state pictures and a title label, and keeps their visibility, size and scale
 * in step with the button's state. Loading goes through loadPicture, which replaces one renderer
 * and rebuilds the draw order; layoutRenderers then fits the renderers to the button, and
 * showState picks the visible one and sets the scales. Press changes need showState alone. The
 * Picture structs and m_title hold raw pointers into m_renderers, which owns the nodes, so the two
 * must change together.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"

namespace eng {

Button* Button::create() {
    return makeObject<Button>([](Button* b) { return b->init(); });
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    return makeObject<Button>([&](Button* b) { return b->init(normal, pressed, disabled, type); });
}

bool Button::init() { return init("", "", "", TextureResType::LOCAL); }

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    if (!Widget::init()) return false;
    // Set before the pictures load, so that loadTextureNormal takes its size from the normal
    // picture.
    m_ignoreSize = true;
    loadTextures(normal, pressed, disabled, type);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    loadPicture(m_normal, name, type);
    if (m_ignoreSize) Widget::setContentSize(getVirtualRendererSize());
    else layoutRenderers();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    loadPicture(m_pressed, name, type);
    layoutRenderers();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    loadPicture(m_disabled, name, type);
    layoutRenderers();
}

void Button::loadPicture(Picture& picture, const std::string& name, TextureResType type) {
    picture.name = name;
    picture.type = type;
    Size natural;
    // Uses the current nine-slice flag and insets, and fills in the natural size that later
    // scaling divides by.
    Node* renderer = createPicture(name, type, m_scale9, m_capInsets, natural);
    if (picture.renderer) removeProtectedRenderer(picture.renderer);
    picture.renderer = renderer;
    picture.natural = natural;
    // Pictures in state order, the title over them.
    std::vector<Ref<Node>> ordered;
    for (Node* r : {m_normal.renderer, m_pressed.renderer, m_disabled.renderer, static_cast<Node*>(m_title)})
        if (r) ordered.emplace_back(r);
    // Replaces the entire list, so a renderer other than these four would be dropped here. The new
    // list takes its references before the old one lets go, so a node in both stays alive.
    m_renderers.swap(ordered);
    showState();
}

void Button::rebuildPictures() {
    // Loading each picture again under its stored name and type is what makes a changed m_scale9
    // take effect, since the kind of renderer is settled when it is created.
    Picture normal = m_normal, pressed = m_pressed, disabled = m_disabled;
    loadPicture(m_normal, normal.name, normal.type);
    loadPicture(m_pressed, pressed.name, pressed.type);
    loadPicture(m_disabled, disabled.name, disabled.type);
    layoutRenderers();
}

void Button::setScale9Enabled(bool enabled) {
    // Without this check a second enable would save the size mode that the first one had already
    // forced to false, and disabling could no longer bring back the earlier mode.
    if (enabled == m_scale9) return;
    m_scale9 = enabled;
    rebuildPictures();
    if (enabled) {
        m_prevIgnoreSize = m_ignoreSize;
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(m_prevIgnoreSize);
    }
}

void Button::setCapInsets(const Rect& insets) {
    m_capInsets = insets;
    // Plain pictures are passed over; the stored insets reach them if they are later rebuilt as
    // nine-slice.
    for (Picture* p : {&m_normal, &m_pressed, &m_disabled})
        if (auto* s = dynamic_cast<Scale9Sprite*>(p->renderer)) s->setCapInsets(insets);
}

void Button::setPressedActionEnabled(bool enabled) {
    m_pressedActionEnabled = enabled;
    showState();
}

Size Button::getVirtualRendererSize() const {
    // The normal picture decides the size even when a title exists; the title counts only for a
    // button without that picture.
    if (m_normal.renderer) return m_normal.natural;
    if (m_title) return m_title->getContentSize();
    return Size();
}

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    layoutRenderers();
}

void Button::layoutRenderers() {
    for (Picture* p : {&m_normal, &m_pressed, &m_disabled}) {
        if (!p->renderer) continue;
        // A nine-slice picture is resized to the button itself, while a plain one keeps its
        // natural size and is stretched by scale.
        if (m_scale9) {
            p->renderer->setContentSize(m_contentSize);
            fitRenderer(p->renderer, m_contentSize, true);
        } else {
            fitRenderer(p->renderer, p->natural, m_ignoreSize);
        }
    }
    if (m_title) fitRenderer(m_title, m_title->getContentSize(), true);
    // Comes last because showState sets the final scale of each renderer, zoom included.
    showState();
}

Node* Button::getShownRenderer() const {
    for (Node* r : {m_normal.renderer, m_pressed.renderer, m_disabled.renderer})
        if (r && r->isVisible()) return r;
    return nullptr;
}

void Button::showState() {
    Node* shown = m_normal.renderer;
    bool pressed = m_brightStyle == BrightStyle::HIGHLIGHT;
    // A state without its own picture leaves the normal one shown, and a pressed button then still
    // zooms.
    if (m_brightStyle == BrightStyle::NONE && m_disabled.renderer) shown = m_disabled.renderer;
    else if (pressed && m_pressed.renderer) shown = m_pressed.renderer;
    for (Picture* p : {&m_normal, &m_pressed, &m_disabled}) {
        if (!p->renderer) continue;
        p->renderer->setVisible(p->renderer == shown);
    }
    // Zoom: the pictures' fitted scale times 1 + zoom while pressed.
    float zoom = pressed && m_pressedActionEnabled ? 1.f + m_zoomScale : 1.f;
    for (Picture* p : {&m_normal, &m_pressed, &m_disabled}) {
        if (!p->renderer) continue;
        float sx = 1.f, sy = 1.f;
        // A plain picture is stretched only when the button has a size of its own: a 100x50
        // picture on a 200x50 button gets 2 and 1, or 2.2 and 1.1 while pressed with a zoom of
        // 0.1. The scale is worked out afresh from the sizes, so repeated calls do not add up, and
        // the zero checks avoid a division by zero.
        if (!m_scale9 && !m_ignoreSize && p->natural.width > 0.f && p->natural.height > 0.f) {
            sx = m_contentSize.width / p->natural.width;
            sy = m_contentSize.height / p->natural.height;
        }
        p->renderer->setScale(sx * zoom, sy * zoom);
    }
    if (m_title) m_title->setScale(zoom);
}

void Button::onPressStateChangedToNormal() { showState(); }
void Button::onPressStateChangedToPressed() { showState(); }
void Button::onPressStateChangedToDisabled() { showState(); }

Label* Button::getTitleRenderer() {
    if (!m_title) {
        // The title setters store their value before coming here, so a label made now already
        // carries it.
        m_title = Label::createWithSystemFont(m_titleText, m_titleFontName, m_titleFontSize);
        if (!m_title) return nullptr;
        addProtectedRenderer(m_title);
        if (m_ignoreSize && !m_normal.renderer) Widget::setContentSize(getVirtualRendererSize());
        layoutRenderers();
    }
    return m_title;
}

void Button::setTitleText(const std::string& text) {
    m_titleText = text;
    if (Label* title = getTitleRenderer()) {
        title->setString(text);
        if (m_ignoreSize && !m_normal.renderer) Widget::setContentSize(getVirtualRendererSize());
        layoutRenderers();
    }
}

void Button::setTitleFontSize(float size) {
    m_titleFontSize = size;
    if (Label* title = getTitleRenderer()) {
        title->setSystemFontSize(size);
        layoutRenderers();
    }
}

void Button::setTitleFontName(const std::string& name) {
    m_titleFontName = name;
    if (Label* title = getTitleRenderer()) {
        title->setSystemFontName(name);
        layoutRenderers();
    }
}

void Button::updateRendererDisplay(Node* renderer) const {
    Widget::updateRendererDisplay(renderer);
    // The title colour is multiplied by the inherited tint after the base class has run, so this
    // result stands. A channel of 200 under a tint of 128 gives 200 * 128 / 255 = 100.
    if (renderer == m_title) {
        Color3B tint = getDisplayedColor();
        renderer->setColor(Color3B(static_cast<uint8_t>(m_titleColor.r * tint.r / 255),
                                   static_cast<uint8_t>(m_titleColor.g * tint.g / 255),
                                   static_cast<uint8_t>(m_titleColor.b * tint.b / 255)));
    }
}

} // namespace eng
