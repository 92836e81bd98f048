/*
 * Shows one picture inside a widget and keeps it fitted to the widget's size. Loading builds a
 * renderer node, swaps it for the previous one, and then either gives the widget the picture's
 * natural size or refits the picture to the size already set. Name, type and cap insets are
 * stored, so switching nine-slice can build the renderer again from them.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Scale9Sprite.h"

namespace eng {

ImageView* ImageView::create() {
    return makeObject<ImageView>([](ImageView* v) { return v->init(); });
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    return makeObject<ImageView>([&](ImageView* v) { return v->init(name, type); });
}

bool ImageView::init() { return init("", TextureResType::LOCAL); }

bool ImageView::init(const std::string& name, TextureResType type) {
    if (!Widget::init()) return false;
    m_ignoreSize = true;
    if (!name.empty()) loadTexture(name, type);
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    m_name = name;
    m_type = type;
    if (m_picture) removeProtectedRenderer(m_picture);
    m_picture = createPicture(name, type, m_scale9, m_capInsets, m_natural);
    if (m_picture) addProtectedRenderer(m_picture);
    if (m_ignoreSize) Widget::setContentSize(m_natural);
    else layoutPicture();
}

void ImageView::setScale9Enabled(bool enabled) {
    // A repeated call has to stop here: a second enable would save the false set below over the
    // remembered mode, and disabling could no longer bring that mode back.
    if (enabled == m_scale9) return;
    m_scale9 = enabled;
    loadTexture(m_name, m_type);
    if (enabled) {
        m_prevIgnoreSize = m_ignoreSize;
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(m_prevIgnoreSize);
    }
}

void ImageView::setCapInsets(const Rect& insets) {
    m_capInsets = insets;
    if (auto* s = dynamic_cast<Scale9Sprite*>(m_picture)) s->setCapInsets(insets);
}

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    layoutPicture();
}

void ImageView::layoutPicture() {
    if (!m_picture) return;
    if (m_scale9) {
        m_picture->setContentSize(m_contentSize);
        fitRenderer(m_picture, m_contentSize, true);
    } else {
        fitRenderer(m_picture, m_natural, m_ignoreSize);
    }
}

} // namespace eng
