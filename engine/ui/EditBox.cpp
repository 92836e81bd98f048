/*
 * Keeps the text being typed, shows it through a label and tells the keyboard hook and the
 * delegate about editing. A tap leads through handleRelease to openKeyboard, which makes this box
 * the one in s_editing; typing then changes m_text, and refreshLabel carries it to the label.
 * Text, placeholder, font and flag changes end in refreshLabel, while colours are applied at draw
 * time. Hook and delegate calls can run foreign code that releases the box, so the methods that
 * open, close or send return hold a Ref to it meanwhile.
 */
#include "engine/ui/EditBox.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"

namespace eng {

namespace {

// UTF-8 bytes after the first of a character have the top bits 10. For C3 A9 (é), A9 & C0 is 80, a
// continuation, while C3 & C0 is C0, a start.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t countChars(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

// The first `chars` characters of a UTF-8 text.
std::string firstChars(const std::string& s, size_t chars) {
    size_t i = 0, seen = 0;
    while (i < s.size()) {
        if (!isContinuation(static_cast<unsigned char>(s[i]))) {
            // Stops at the start of the next character, not right after the last start byte, so no
            // character is split. For "aéb" and 2 characters, the bytes 61 C3 A9 are kept and the
            // cut falls at index 3.
            if (seen == chars) break;
            ++seen;
        }
        ++i;
    }
    return s.substr(0, i);
}

} // namespace

// A plain pointer without a reference, hence the clearing in the destructor.
EditBox* EditBox::s_editing = nullptr;
EditBox::KeyboardHook EditBox::s_keyboardHook;

EditBox* EditBox::create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled) {
    return makeObject<EditBox>(
        [&](EditBox* e) { return e->initWithSizeAndBackgroundSprite(size, normal, pressed, disabled); });
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType type) {
    Scale9Sprite* bg = type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(normalImage)
                                                     : Scale9Sprite::create(normalImage);
    // The box is still made without a background, since the code below skips null sprites.
    if (!bg) logError("EditBox: no background \"%s\"", normalImage.c_str());
    return create(size, bg);
}

EditBox::~EditBox() {
    if (s_editing == this) s_editing = nullptr;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed,
                                              Scale9Sprite* disabled) {
    if (!Widget::init()) return false;
    m_normal = normal;
    m_pressed = pressed;
    m_disabled = disabled;
    for (Scale9Sprite* s : {normal, pressed, disabled})
        if (s) addProtectedRenderer(s);
    // Held by its own Ref and not added as a protected renderer, because draw has to put a clip
    // around it.
    m_labelHolder = Label::createWithSystemFont("", m_fontName, m_fontSize);
    m_label = m_labelHolder.get();
    if (!m_label) return false;
    m_label->setAnchorPoint({0.f, 0.5f});
    // Comes after the sprites and the label are set, so that the layout in onSizeChanged finds
    // them.
    setContentSize(size);
    setTouchEnabled(true);
    showBackground();
    return true;
}

// ---- looks -------------------------------------------------------------------------

void EditBox::onSizeChanged() {
    Widget::onSizeChanged();
    for (Scale9Sprite* s : {m_normal, m_pressed, m_disabled}) {
        if (!s) continue;
        s->setContentSize(m_contentSize);
        fitRenderer(s, m_contentSize, true);
    }
    if (m_label) m_label->setPosition(kTextPadding, m_contentSize.height / 2.f);
}

void EditBox::showBackground() {
    Scale9Sprite* shown = m_normal;
    // A state without its own sprite falls back to the normal one.
    if (m_brightStyle == BrightStyle::NONE && m_disabled) shown = m_disabled;
    else if (m_brightStyle == BrightStyle::HIGHLIGHT && m_pressed) shown = m_pressed;
    for (Scale9Sprite* s : {m_normal, m_pressed, m_disabled})
        if (s) s->setVisible(s == shown);
}

void EditBox::onPressStateChangedToNormal() { showBackground(); }
void EditBox::onPressStateChangedToPressed() { showBackground(); }
void EditBox::onPressStateChangedToDisabled() { showBackground(); }

void EditBox::setFont(const std::string& name, float size) {
    m_fontName = name;
    m_fontSize = size;
    refreshLabel();
}

void EditBox::setFontName(const std::string& name) { setFont(name, m_fontSize); }
void EditBox::setFontSize(float size) { setFont(m_fontName, size); }

void EditBox::setPlaceHolder(const std::string& text) {
    m_placeHolder = text;
    refreshLabel();
}

void EditBox::setPlaceholderFont(const std::string& name, float size) {
    m_placeholderFontName = name;
    m_placeholderFontSize = size;
    refreshLabel();
}

void EditBox::setPlaceholderFontName(const std::string& name) { setPlaceholderFont(name, m_placeholderFontSize); }
void EditBox::setPlaceholderFontSize(float size) { setPlaceholderFont(m_placeholderFontName, size); }

void EditBox::setInputFlag(InputFlag flag) {
    m_inputFlag = flag;
    refreshLabel();
}

std::string EditBox::getDisplayedText() const {
    if (showsPlaceholder()) return m_placeHolder;
    const std::string shown = m_text + m_composition;
    // One asterisk for each character, not byte, so "aé" shows two; text still being composed is
    // masked as well.
    if (m_inputFlag == InputFlag::PASSWORD) return std::string(countChars(shown), '*');
    return shown;
}

void EditBox::refreshLabel() {
    if (!m_label) return;
    const bool placeholder = showsPlaceholder();
    // An empty placeholder font name falls back to the text font, but the placeholder size is
    // separate and has no fallback.
    m_label->setSystemFontName(placeholder && !m_placeholderFontName.empty() ? m_placeholderFontName : m_fontName);
    m_label->setSystemFontSize(placeholder ? m_placeholderFontSize : m_fontSize);
    m_label->setString(getDisplayedText());
}

void EditBox::updateRendererDisplay(Node* renderer) const {
    Widget::updateRendererDisplay(renderer);
    if (renderer != m_label) return;
    const Color4B& c = showsPlaceholder() ? m_placeholderColor : m_fontColor;
    Color3B tint = getDisplayedColor();
    renderer->setColor(Color3B(static_cast<uint8_t>(c.r * tint.r / 255), static_cast<uint8_t>(c.g * tint.g / 255),
                               static_cast<uint8_t>(c.b * tint.b / 255)));
    // The colour's own alpha and the inherited opacity multiply: 128 and 128 give 128 * 128 / 255
    // = 64.
    renderer->setOpacity(static_cast<uint8_t>(c.a * getDisplayedOpacity() / 255));
}

void EditBox::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Widget::draw(renderer, nodeToWorld);
    if (!m_label || m_label->getString().empty()) return;
    // The label is outside the widget's renderers, so its colour is refreshed on each draw; this
    // is why the colour setters only store their value.
    updateRendererDisplay(m_label);
    // Text longer than the box is cut at its edges.
    renderer.pushClip(nodeToWorld.apply(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height)));
    m_label->visit(renderer, nodeToWorld);
    renderer.popClip();
}

// ---- text ----------------------------------------------------------------------------

void EditBox::setMaxLength(int length) {
    m_maxLength = length;
    // Lowering the limit cuts the present text through setText, so the delegate is not told.
    if (m_maxLength > 0 && countChars(m_text) > static_cast<size_t>(m_maxLength)) setText(m_text);
}

void EditBox::setText(const std::string& text) {
    m_text = m_maxLength > 0 ? firstChars(text, static_cast<size_t>(m_maxLength)) : text;
    refreshLabel();
}

void EditBox::setComposition(const std::string& composing) {
    // New composing text needs an editing box, but an empty one is let through because
    // closeKeyboard clears it after s_editing is already null.
    if (composing == m_composition || (!composing.empty() && !isEditing())) return;
    m_composition = composing;
    refreshLabel();
}

void EditBox::insertText(const std::string& typed) {
    if (!m_enabled || typed.empty()) return;
    m_composition.clear();   // the input method typed in what it composed
    Ref<EditBox> keep(this);   // the delegate may remove the box
    std::string text = typed;
    bool returned = false;
    if (isSingleLine()) {
        // Typing "ab\ncd" into a single-line box adds "ab", drops the rest and sends return; a
        // lone line break adds nothing and still sends it.
        size_t br = text.find_first_of("\r\n");
        if (br != std::string::npos) {
            text.erase(br);
            returned = true;
        }
    }
    std::string before = m_text;
    std::string combined = m_text + text;
    if (m_maxLength > 0) combined = firstChars(combined, static_cast<size_t>(m_maxLength));
    m_text = combined;
    refreshLabel();
    // Compares the result, not the input: with a limit of 3, typing "d" after "abc" changes
    // nothing and the delegate is not called.
    if (m_text != before && m_delegate) m_delegate->editBoxTextChanged(this, m_text);
    if (returned) sendReturn();
}

void EditBox::deleteBackward() {
    if (!m_enabled || m_text.empty()) return;
    size_t i = m_text.size();
    while (i > 0 && isContinuation(static_cast<unsigned char>(m_text[i - 1]))) --i;
    // i stops just past the start byte of the last character, so erasing from i - 1 removes it in
    // full. In "aé" (3 bytes) i goes from 3 to 2 and the erase from 1 leaves "a".
    m_text.erase(i > 0 ? i - 1 : 0);
    refreshLabel();
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
}

// ---- editing -------------------------------------------------------------------------

void EditBox::setKeyboardHook(KeyboardHook hook) { s_keyboardHook = std::move(hook); }

void EditBox::handleRelease(Touch* touch) {
    // A finger lifted outside the box does not start editing.
    if (hitTest(touch->getLocation())) openKeyboard();
}

void EditBox::openKeyboard() {
    if (!m_enabled || isEditing()) return;
    Ref<EditBox> keep(this);
    // The previous box closes first, so the hook hears its close before this box's open.
    if (s_editing) s_editing->closeKeyboard();
    // Set before the callbacks, so isEditing is already true inside them.
    s_editing = this;
    if (s_keyboardHook) s_keyboardHook(this, true);
    if (m_delegate) m_delegate->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    if (!isEditing()) return;
    Ref<EditBox> keep(this);
    // Cleared before the callbacks, so a closeKeyboard called from within them returns at once and
    // does not report the end twice.
    s_editing = nullptr;
    setComposition("");
    if (s_keyboardHook) s_keyboardHook(this, false);
    if (m_delegate) m_delegate->editBoxEditingDidEnd(this);
}

void EditBox::sendReturn() {
    Ref<EditBox> keep(this);
    // The delegate hears the end of editing before the return. A box that was not editing skips
    // the close and still reports the return.
    closeKeyboard();
    if (m_delegate) m_delegate->editBoxReturn(this);
}

void EditBox::setEnabled(bool enabled) {
    // Ends editing while the box is still enabled, so a disabled box does not go on holding the
    // keyboard.
    if (!enabled) closeKeyboard();
    Widget::setEnabled(enabled);
}

void EditBox::onExit() {
    // A box leaving the scene must not stay behind as the editing one.
    closeKeyboard();
    Widget::onExit();
}

} // namespace eng
