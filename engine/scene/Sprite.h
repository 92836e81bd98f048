#pragma once
// A picture on screen: a texture rectangle (from a file, a sprite frame or a
// texture) drawn as one quad, with flips, tint and opacity. The content size
// is the picture's untrimmed size; a trimmed frame sits at its offset. A
// rectangle larger than a plain image stretches the image over it. Without a
// texture a sprite with a rectangle draws a block of its colour.
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace eng {

class SpriteFrame;
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithFile(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return m_texture.get(); }
    // Sets the rectangle and makes it the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // A new frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped) override;
    void setFlippedY(bool flipped) override;

    void setBlendFunc(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendFunc() const { return m_blend; }

    // The quad in node space and its texture coordinates: bottom-left,
    // bottom-right, top-left, top-right (flips applied).
    void getQuad(Vec2 positions[4], Vec2 uvs[4]) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    void updateOffset();

    Ref<Texture2D> m_texture;
    Rect m_rect;
    bool m_rectRotated = false;
    Vec2 m_frameOffset;        // trimmed centre from untrimmed centre, unflipped, y up
    Vec2 m_offsetPosition;     // bottom-left of the quad in node space
    BlendMode m_blend = BlendMode::Alpha;
    DrawCommand m_command;     // reused every frame
};

} // namespace eng
