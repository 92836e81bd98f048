/*
 * Wraps the engine's sprite and particle factories so that a missing asset gives null, a zero size
 * or no burst, and the caller can carry on. Frame lookups go through the shared frame cache, so
 * the sheet has to be loaded, as loadSheet does, before its frames are found. Coin bursts pass
 * through burstTint and then addBurst.
 */
#include "game/run/RunArt.h"

#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/GameSettings.h"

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
    // Asking first keeps an unknown name out of the lookup below; a caller that divides by the
    // size has to allow for zero.
    if (!cache->hasSpriteFrame(frameName)) {
        eng::logWarning("no sprite frame \"%s\"; its size counts as zero", frameName.c_str());
        return eng::Size();
    }
    eng::SpriteFrame* frame = cache->getSpriteFrameByName(frameName);
    return frame ? frame->getOriginalSize() : eng::Size();
}

void addBurst(eng::Node* parent, const char* file, const eng::Vec2& at, const eng::Color4F* tint, int z) {
    if (!parent) return;
    eng::ParticleSystem* burst = eng::ParticleSystem::create(file);
    if (!burst) {
        eng::logWarning("the particle effect \"%s\" is missing; no burst shown", file);
        return;
    }
    if (tint) {
        burst->setStartColor(*tint);
        burst->setEndColor(*tint);
        // Red, green and blue get a variance but alpha gets none, so the burst keeps the tint's
        // opacity.
        burst->setStartColorVar(eng::Color4F(-1.f, -1.f, -1.f, 0.f));
        burst->setEndColorVar(eng::Color4F(-1.f, -1.f, -1.f, 0.f));
    }
    burst->setAutoRemoveOnFinish(true);
    burst->setPositionType(eng::ParticleSystem::PositionType::RELATIVE);
    burst->setPosition(at);
    parent->addChild(burst, z);
}

eng::Color4F burstTint(const eng::Color3B& color) {
    // Bytes become fractions of one: (255, 51, 0) gives (1.0, 0.2, 0.0), with a fixed alpha of
    // 0.4.
    return eng::Color4F(color.r / 255.f, color.g / 255.f, color.b / 255.f, 0.4f);
}

void addCoinBurst(eng::Node* parent, const eng::Vec2& at, const eng::Color3B& color) {
    const eng::Color4F tint = burstTint(color);
    addBurst(parent, "coins.plist", at, &tint);
}

void loadSheet() {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    // The key has to be in place before the sheet is read below.
    cache->setArchiveKey(GameSettings::sheetKey().data());
    if (!cache->isSpriteFramesWithFileLoaded("Assets.plist")) cache->addSpriteFramesWithFile("Assets.plist");
}

} // namespace runart
