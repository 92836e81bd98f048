#pragma once
// A one-box text field on a nine-slice background. A tap starts editing
// (one box edits at a time); the host then feeds the typing in with
// insertText and deleteBackward (the desktop window from its text input) and
// the return key with sendReturn. The text is capped at the maximum length
// in characters; a single-line box takes a line break as the return key.
// While empty it shows the placeholder. The keyboard hook tells the host
// when to start and stop taking text.
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/ui/EditBoxDelegate.h"
#include "engine/ui/Widget.h"

namespace eng {

class Label;
class Scale9Sprite;

class EditBox : public Widget {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO };
    using KeyboardHook = std::function<void(EditBox* box, bool open)>;
    static constexpr float kTextPadding = 5.f;

    static EditBox* create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed = nullptr,
                           Scale9Sprite* disabled = nullptr);
    static EditBox* create(const Size& size, const std::string& normalImage,
                           TextureResType type = TextureResType::LOCAL);
    ~EditBox() override;
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed,
                                         Scale9Sprite* disabled);

    // Set by the program; capped like typing, no delegate call.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }

    void setFont(const std::string& name, float size);
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setFontColor(const Color3B& color) { m_fontColor = Color4B(color); }
    void setFontColor(const Color4B& color) { m_fontColor = color; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeHolder; }
    void setPlaceholderFont(const std::string& name, float size);
    void setPlaceholderFontName(const std::string& name);
    void setPlaceholderFontSize(float size);
    void setPlaceholderFontColor(const Color3B& color) { m_placeholderColor = Color4B(color); }
    void setPlaceholderFontColor(const Color4B& color) { m_placeholderColor = color; }

    // Characters (not bytes); 0 or less: no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return m_maxLength; }
    void setInputMode(InputMode mode) { m_inputMode = mode; }
    InputMode getInputMode() const { return m_inputMode; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return m_inputFlag; }
    void setReturnType(KeyboardReturnType type) { m_returnType = type; }
    KeyboardReturnType getReturnType() const { return m_returnType; }
    void setDelegate(EditBoxDelegate* delegate) { m_delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_delegate; }

    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return s_editing == this; }
    static EditBox* getEditingBox() { return s_editing; }
    static void setKeyboardHook(KeyboardHook hook);

    // Typing, as the host delivers it (UTF-8).
    void insertText(const std::string& text);
    void deleteBackward();
    void sendReturn();
    // What an input method is composing, shown after the text until it is
    // typed in (insertText), given up (empty) or editing ends; not part of
    // the text, and no delegate hears of it.
    void setComposition(const std::string& composing);
    const std::string& getComposition() const { return m_composition; }

    void setEnabled(bool enabled) override;
    void onExit() override;
    // What the box shows: the text and what is being composed (masked for
    // passwords), or the placeholder when both are empty.
    std::string getDisplayedText() const;
    Label* getTextRenderer() const { return m_label; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void updateRendererDisplay(Node* renderer) const override;
    void handleRelease(Touch* touch) override;

private:
    bool isSingleLine() const { return m_inputMode != InputMode::ANY; }
    bool showsPlaceholder() const { return m_text.empty() && m_composition.empty(); }
    void refreshLabel();
    void showBackground();

    static EditBox* s_editing;
    static KeyboardHook s_keyboardHook;

    Scale9Sprite* m_normal = nullptr;     // renderers
    Scale9Sprite* m_pressed = nullptr;
    Scale9Sprite* m_disabled = nullptr;
    Label* m_label = nullptr;             // drawn clipped to the box
    Ref<Label> m_labelHolder;
    std::string m_text;
    std::string m_composition;
    std::string m_placeHolder;
    std::string m_fontName, m_placeholderFontName;
    float m_fontSize = 20.f, m_placeholderFontSize = 20.f;
    Color4B m_fontColor = Color4B::WHITE;
    Color4B m_placeholderColor{128, 128, 128, 255};
    int m_maxLength = 0;
    InputMode m_inputMode = InputMode::SINGLE_LINE;
    InputFlag m_inputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType m_returnType = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* m_delegate = nullptr;
};

} // namespace eng
