#pragma once
// A push button: a picture for each of the normal, pressed and disabled
// states (files or sprite frames; a missing one falls back to the normal
// picture), optionally nine-slice so that it stretches to any size, and an
// optional title. Pressing shows the pressed picture and, with the pressed
// action on, zooms the pictures by the zoom scale. Touch is on from the
// start. Without nine-slice the button is as large as its normal picture.
#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace eng {

class Label;

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
              TextureResType type);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }
    // In the pictures' own pixels; empty: the middle third.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }

    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return m_pressedActionEnabled; }
    // Pressed pictures grow by this fraction (0.1: ten per cent).
    void setZoomScale(float scale) { m_zoomScale = scale; }
    float getZoomScale() const { return m_zoomScale; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return m_titleText; }
    void setTitleColor(const Color3B& color) { m_titleColor = color; }
    const Color3B& getTitleColor() const { return m_titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return m_titleFontSize; }
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return m_titleFontName; }
    // The title's label, made on first use.
    Label* getTitleRenderer();
    Label* getTitleLabel() { return getTitleRenderer(); }

    // The picture shown in each state (null when not loaded).
    Node* getRendererNormal() const { return m_normal.renderer; }
    Node* getRendererClicked() const { return m_pressed.renderer; }
    Node* getRendererDisabled() const { return m_disabled.renderer; }
    // The picture drawn now.
    Node* getShownRenderer() const;

    Size getVirtualRendererSize() const override;

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void updateRendererDisplay(Node* renderer) const override;

private:
    struct Picture {
        std::string name;
        TextureResType type = TextureResType::LOCAL;
        Node* renderer = nullptr;   // one of the widget's renderers
        Size natural;
    };

    void loadPicture(Picture& picture, const std::string& name, TextureResType type);
    void rebuildPictures();
    void layoutRenderers();
    void showState();

    Picture m_normal, m_pressed, m_disabled;
    bool m_scale9 = false;
    bool m_prevIgnoreSize = true;
    Rect m_capInsets;
    bool m_pressedActionEnabled = false;
    float m_zoomScale = 0.1f;
    Label* m_title = nullptr;       // one of the widget's renderers
    std::string m_titleText;
    std::string m_titleFontName;
    float m_titleFontSize = 14.f;
    Color3B m_titleColor = Color3B::WHITE;
};

} // namespace eng
