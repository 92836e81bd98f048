#include "engine/scene/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/QuadBuilder.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace eng {

Scale9Sprite* Scale9Sprite::create() {
    return makeObject<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename) {
    return makeObject<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(filename, Rect(), Rect()); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& rect) {
    return makeObject<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(filename, rect, Rect()); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& rect, const Rect& capInsets) {
    return makeObject<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(filename, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return makeObject<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        logError("Scale9Sprite: no sprite frame \"%s\"", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& filename, const Rect& rect, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    Rect r = rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(Vec2(), texture->getContentSize());
    return initWithTexture(texture, r, false, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets) {
    if (!texture || !init()) return false;
    m_texture = texture;
    m_rect = rect;
    m_rotated = rotated;
    m_originalSize = rect.size;
    m_capInsets = capInsets;
    setContentSize(m_originalSize);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return;
    Size keep = m_contentSize;
    m_texture = frame->getTexture();
    m_rect = frame->getRect();
    m_rotated = frame->isRotated();
    m_originalSize = m_rect.size;
    m_capInsets = capInsets;
    setContentSize(keep.width > 0 || keep.height > 0 ? keep : m_originalSize);
}

void Scale9Sprite::setCapInsets(const Rect& insets) { m_capInsets = insets; }

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(Size(std::max(0.f, size.width), std::max(0.f, size.height)));
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || m_originalSize.width <= 0 || m_originalSize.height <= 0) return;
    float W = m_contentSize.width, H = m_contentSize.height;
    if (W <= 0 || H <= 0) return;
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    Color4B color = vertexColor(getDisplayedColor(), opacity);
    TextureRegion region = TextureRegion::make(m_texture->getPixelsWide(), m_texture->getPixelsHigh(), m_rect, m_rotated);

    m_command.texture = m_texture.get();
    m_command.blend = m_blend;
    m_command.clipped = false;
    m_command.tag = m_name.empty() ? "Scale9Sprite" : m_name;
    m_command.vertices.clear();

    if (!m_scale9Enabled) {
        appendRect(m_command.vertices, nodeToWorld, Rect(0, 0, W, H), region, 0, 0, 1, 1, color);
        renderer.submit(m_command);
        return;
    }

    float ow = m_originalSize.width, oh = m_originalSize.height;
    Rect in = m_capInsets;
    if (in.size.width <= 0 || in.size.height <= 0 || in.getMinX() < 0 || in.getMinY() < 0 || in.getMaxX() > ow ||
        in.getMaxY() > oh)
        in = Rect(ow / 3.f, oh / 3.f, ow / 3.f, oh / 3.f);
    // Source cuts in picture pixels (x from the left, y from the top).
    float sx[4] = {0, in.getMinX(), in.getMaxX(), ow};
    float sy[4] = {0, in.getMinY(), in.getMaxY(), oh};
    float left = sx[1], right = ow - sx[2], top = sy[1], bottom = oh - sy[2];
    float kx = left + right > W ? W / (left + right) : 1.f;
    float ky = top + bottom > H ? H / (top + bottom) : 1.f;
    // Destination cuts in node space (x right, y up; row 0 is the top).
    float dx[4] = {0, left * kx, W - right * kx, W};
    float dy[4] = {H, H - top * ky, bottom * ky, 0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float x0 = dx[col], x1 = dx[col + 1], yTop = dy[row], yBottom = dy[row + 1];
            if (x1 - x0 <= 0 || yTop - yBottom <= 0) continue;
            appendRect(m_command.vertices, nodeToWorld, Rect(x0, yBottom, x1 - x0, yTop - yBottom), region,
                       sx[col] / ow, sy[row] / oh, sx[col + 1] / ow, sy[row + 1] / oh, color);
        }
    }
    renderer.submit(m_command);
}

} // namespace eng
