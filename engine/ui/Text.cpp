/*
 * Shows one system-font label as the widget's renderer and hands text, font and colour straight to
 * it. Changes that can alter the label's measurements end in textChanged, which resizes the widget
 * to the label or only lays the label out again.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Label.h"

namespace eng {

Text* Text::create() {
    return makeObject<Text>([](Text* t) { return t->init(); });
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return makeObject<Text>([&](Text* t) { return t->init(text, fontName, fontSize); });
}

bool Text::init() { return init("", "", 10.f); }

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    // Must be on before textChanged runs below, or the new widget would not take the label's size.
    m_ignoreSize = true;
    m_label = Label::createWithSystemFont(text, fontName, fontSize);
    if (!m_label) return false;
    addProtectedRenderer(m_label);
    textChanged();
    return true;
}

void Text::setString(const std::string& text) {
    m_label->setString(text);
    textChanged();
}

const std::string& Text::getString() const { return m_label->getString(); }

void Text::setFontSize(float size) {
    m_label->setSystemFontSize(size);
    textChanged();
}

float Text::getFontSize() const { return m_label->getSystemFontSize(); }

void Text::setFontName(const std::string& name) {
    m_label->setSystemFontName(name);
    textChanged();
}

const std::string& Text::getFontName() const { return m_label->getSystemFontName(); }

void Text::setTextColor(const Color4B& color) { m_label->setTextColor(color); }
const Color4B& Text::getTextColor() const { return m_label->getTextColor(); }

Size Text::getVirtualRendererSize() const { return m_label ? m_label->getContentSize() : Size(); }

void Text::textChanged() {
    // Setting the size runs onSizeChanged too, so the label is centred again on either path.
    if (m_ignoreSize) Widget::setContentSize(getVirtualRendererSize());
    else onSizeChanged();
}

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    // The label stays at scale 1, so a text larger than a fixed size overhangs it.
    if (m_label) fitRenderer(m_label, m_label->getContentSize(), true);
}

} // namespace eng
