#include "game/run/RunArt.h"

#include "engine/base/Log.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace runart {

eng::Scale9Sprite* whiteNode(const eng::Size& size) {
    eng::Scale9Sprite* s = eng::Scale9Sprite::create("white_node.png");
    if (!s) {
        eng::logWarning("the image \"white_node.png\" is missing; a bar of %.0f x %.0f is not drawn", size.width,
                        size.height);
        return nullptr;
    }
    s->setPreferredSize(size);
    return s;
}

eng::Sprite* frameSprite(const std::string& frameName) { return eng::Sprite::createWithSpriteFrameName(frameName); }

eng::Size frameSize(const std::string& frameName) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    if (!cache->hasSpriteFrame(frameName)) {
        eng::logWarning("no sprite frame \"%s\"; its size counts as zero", frameName.c_str());
        return eng::Size();
    }
    eng::SpriteFrame* frame = cache->getSpriteFrameByName(frameName);
    return frame ? frame->getOriginalSize() : eng::Size();
}

} // namespace runart
