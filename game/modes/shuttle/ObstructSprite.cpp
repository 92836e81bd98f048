/*
 * Gives the course sprite three ways to be built: from a cached frame, from part of an image file,
 * or from part of a loaded texture. The kind, map and player fields keep their defaults until the
 * caller sets them.
 */
#include "game/modes/shuttle/ObstructSprite.h"

#include "engine/scene/SpriteFrameCache.h"

ObstructSprite* ObstructSprite::create(const std::string& frameName) {
    return eng::makeObject<ObstructSprite>([&](ObstructSprite* s) {
        eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        // A missing frame fails the initialisation before the sprite touches it.
        return frame && s->initWithSpriteFrame(frame);
    });
}

ObstructSprite* ObstructSprite::create(const std::string& fileName, const eng::Rect& rect) {
    return eng::makeObject<ObstructSprite>([&](ObstructSprite* s) { return s->initWithFile(fileName, rect); });
}

ObstructSprite* ObstructSprite::createWithTexture(eng::Texture2D* texture, const eng::Rect& rect) {
    return eng::makeObject<ObstructSprite>([&](ObstructSprite* s) { return s->initWithTexture(texture, rect, false); });
}
