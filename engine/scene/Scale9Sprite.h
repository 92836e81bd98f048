#pragma once
// A nine-slice picture: corners keep their size, edges stretch along one
// axis, the middle along both, to fill the preferred size (which is the
// content size). Cap insets name the middle part of the picture in its own
// pixels from the top-left; by default the middle third. Corners shrink in
// proportion when the size is smaller than they are.
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace eng {

class SpriteFrame;
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& filename);
    static Scale9Sprite* create(const std::string& filename, const Rect& rect);
    static Scale9Sprite* create(const std::string& filename, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets = Rect());

    bool init() override;
    bool initWithFile(const std::string& filename, const Rect& rect, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets);

    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    Texture2D* getTexture() const { return m_texture.get(); }

    // An empty rectangle means the middle third.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return m_contentSize; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setContentSize(const Size& size) override;

    // Off: the whole picture stretches as one quad.
    void setScale9Enabled(bool enabled) { m_scale9Enabled = enabled; }
    bool isScale9Enabled() const { return m_scale9Enabled; }

    void setBlendFunc(BlendMode mode) { m_blend = mode; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    static void snapGrid(Vec2 grid[4][4], const Renderer& renderer, const AffineTransform& nodeToWorld);

    Ref<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Size m_originalSize;
    Rect m_capInsets;            // as set; empty = middle third
    bool m_scale9Enabled = true;
    BlendMode m_blend = BlendMode::Alpha;
    DrawCommand m_command;
};

} // namespace eng
