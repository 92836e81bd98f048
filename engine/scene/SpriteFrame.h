#pragma once
// One picture inside a texture: the rectangle it occupies (texture pixels),
// whether the sheet stored it turned by 90 degrees clockwise, and how the
// trimmed rectangle sits in the untrimmed picture (offset of its centre
// from the untrimmed centre, y up; original size).
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/scene/Texture2D.h"

namespace eng {

class SpriteFrame : public Object {
public:
    // The whole image file, or a rectangle of it.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture) { m_texture = texture; }
    // The picture's rectangle; for a rotated frame its size is the unturned
    // picture's size, the texture area being height x width.
    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    const Vec2& getOffset() const { return m_offset; }
    void setOffset(const Vec2& offset) { m_offset = offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size) { m_originalSize = size; }

    SpriteFrame* clone() const;

private:
    Ref<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

} // namespace eng
