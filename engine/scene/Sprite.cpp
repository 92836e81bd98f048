/*
 * Draws a rectangle of a texture as one quad. The create functions lead through an init function
 * to setTextureRect(), which stores the rectangle, makes the untrimmed size the content size and
 * works out where the trimmed picture sits inside it. draw() uses that stored offset through
 * getQuad(), so whatever changes the rectangle, the frame offset or a flip has to go through
 * updateOffset() as well.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/QuadBuilder.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace eng {

Sprite* Sprite::create() {
    return makeObject<Sprite>([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return makeObject<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return makeObject<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    // The size is read from the texture right below; the other overload leaves the null test to
    // initWithTexture().
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeObject<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeObject<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        logError("Sprite: no sprite frame \"%s\"", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture || !init()) return false;
    m_texture = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    // A sprite that already has a rectangle keeps it, so a swap of textures leaves its size and
    // placement alone.
    if (texture && m_rect.size.width <= 0 && m_rect.size.height <= 0)
        setTextureRect(Rect(Vec2(), texture->getContentSize()));
}

// If the image cannot be loaded, the sprite keeps the texture it has.
void Sprite::setTexture(const std::string& filename) {
    if (Texture2D* texture = TextureCache::getInstance()->addImage(filename)) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// rect is the part present in the texture, untrimmedSize the whole picture with its cut-off
// border. updateOffset() comes last because it reads both the rectangle and the content size.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
    updateOffset();
}

// Centres the trimmed part in the content size and shifts it by the frame offset. Content 100 x
// 80, rectangle 60 x 40 and offset (5, -3) give (20 + 5, 20 - 3) = (25, 17); flipped in x it is
// (15, 17), which swaps the left and right margins of 25 and 15.
void Sprite::updateOffset() {
    Vec2 off(m_flippedX ? -m_frameOffset.x : m_frameOffset.x, m_flippedY ? -m_frameOffset.y : m_frameOffset.y);
    m_offsetPosition = Vec2((m_contentSize.width - m_rect.size.width) / 2.f + off.x,
                            (m_contentSize.height - m_rect.size.height) / 2.f + off.y);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_texture = frame->getTexture();
    // Has to be set before setTextureRect(), which works out the position from it.
    m_frameOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) setSpriteFrame(frame);
}

// The frame given to setSpriteFrame() is not stored, so this one is put together from the current
// state; use isFrameDisplayed() rather than comparing pointers.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!m_texture) return nullptr;
    return SpriteFrame::createWithTexture(m_texture.get(), m_rect, m_rectRotated, m_frameOffset, m_contentSize);
}

// Compares texture and rectangle only; frames that differ just in offset, rotation or original
// size count as the same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect;
}

// A flip mirrors the picture within its untrimmed size, so the trimmed part moves to the other
// side and its offset must be worked out again.
void Sprite::setFlippedX(bool flipped) {
    Node::setFlippedX(flipped);
    updateOffset();
}

void Sprite::setFlippedY(bool flipped) {
    Node::setFlippedY(flipped);
    updateOffset();
}

// Corners go in the order (x1, y1), (x2, y1), (x1, y2), (x2, y2), in the node's own space, and
// draw() hands them to appendQuad() in that order. The rectangle's width and height are used as
// they stand for a rotated frame too; only the texture coordinates take account of the rotation.
void Sprite::getQuad(Vec2 positions[4], Vec2 uvs[4]) const {
    float x1 = m_offsetPosition.x, y1 = m_offsetPosition.y;
    float x2 = x1 + m_rect.size.width, y2 = y1 + m_rect.size.height;
    positions[0] = Vec2(x1, y1);
    positions[1] = Vec2(x2, y1);
    positions[2] = Vec2(x1, y2);
    positions[3] = Vec2(x2, y2);
    TextureRegion region = m_texture ? TextureRegion::make(m_texture->getPixelsWide(), m_texture->getPixelsHigh(),
                                                           m_rect, m_rectRotated)
                                     : TextureRegion();
    // Flipping swaps the texture fractions and leaves the corners in place: flipped in x, the left
    // edge reads at 1 and the right edge at 0.
    float sl = m_flippedX ? 1.f : 0.f, sr = 1.f - sl;
    float tb = m_flippedY ? 0.f : 1.f, tt = 1.f - tb;
    uvs[0] = region.at(sl, tb);
    uvs[1] = region.at(sr, tb);
    uvs[2] = region.at(sl, tt);
    uvs[3] = region.at(sr, tt);
}

// Moves the corners to world space here and submits them with the displayed colour and opacity. An
// empty rectangle or zero opacity submits nothing, while a missing texture does not stop the quad.
void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    Vec2 pos[4], uv[4];
    getQuad(pos, uv);
    m_command.texture = m_texture.get();
    m_command.blend = m_blend;
    m_command.clipped = false;
    if (m_command.tag != (m_name.empty() ? "Sprite" : m_name)) m_command.tag = m_name.empty() ? "Sprite" : m_name;
    // The command is a member kept from frame to frame, so the old vertices must go first; clear()
    // keeps their memory for reuse.
    m_command.vertices.clear();
    appendQuad(m_command.vertices, nodeToWorld.apply(pos[0]), nodeToWorld.apply(pos[1]), nodeToWorld.apply(pos[2]),
               nodeToWorld.apply(pos[3]), uv[0], uv[1], uv[2], uv[3], vertexColor(getDisplayedColor(), opacity));
    renderer.submit(m_command);
}

} // namespace eng
