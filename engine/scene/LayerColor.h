#pragma once
// A layer filled with one colour; the colour's alpha is its opacity. As
// large as the visible area unless given a size.
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace eng {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize(Size(w, m_contentSize.height)); }
    void changeHeight(float h) { setContentSize(Size(m_contentSize.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

    void setBlendFunc(BlendMode mode) { m_blend = mode; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    BlendMode m_blend = BlendMode::Alpha;
    DrawCommand m_command;
};

} // namespace eng
