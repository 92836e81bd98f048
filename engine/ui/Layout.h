#pragma once
// A rectangular container widget: an optional solid background (colour and
// its own opacity), optional clipping of its children to its rectangle, and
// when touch-enabled it swallows the touches that land on it. Its position
// names its bottom-left corner unless the anchor is changed. Children keep
// the positions given to them; lists and pages lay theirs out themselves.
#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace eng {

class LayerColor;

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return m_backGroundType; }
    // Setting a colour also turns the solid background on.
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return m_backGroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return m_backGroundOpacity; }

    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const { return m_clipping; }
    bool clipsChildren() const override { return m_clipping; }

    // The rectangle in world space that clipping keeps.
    Rect getClippingRect() const;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    void onSizeChanged() override;
    void updateRendererDisplay(Node* renderer) const override;

private:
    void updateBackGround();

    BackGroundColorType m_backGroundType = BackGroundColorType::NONE;
    Color3B m_backGroundColor{150, 200, 255};
    uint8_t m_backGroundOpacity = 255;
    bool m_clipping = false;
    LayerColor* m_backGround = nullptr;   // one of the renderers
};

} // namespace eng
