/*
 * Builds animations from sprite frames, timed frames or image files. Every way of adding a frame
 * ends in addFrame, which also keeps the running total of delay units that getDuration multiplies
 * by the seconds per unit.
 */
#include "engine/scene/Animation.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace eng {

// Without a sprite frame there is no animation frame; a negative delay becomes 0.
AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (!frame) return nullptr;
    return makeObject<AnimationFrame>([&](AnimationFrame* f) {
        f->m_frame = frame;
        f->m_delayUnits = delayUnits > 0 ? delayUnits : 0.f;
        return true;
    });
}

Animation* Animation::create() {
    return makeObject<Animation>([](Animation* a) { return a->init(); });
}

// Null entries are skipped, because AnimationFrame::create passes the null on and addFrame ignores
// it.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    if (!a) return nullptr;
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->m_delayPerUnit = delayPerUnit;
    a->m_loops = loops;
    return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    if (!a) return nullptr;
    for (AnimationFrame* f : frames) a->addFrame(f);
    a->m_delayPerUnit = delayPerUnit;
    a->m_loops = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) { addFrame(AnimationFrame::create(frame, 1.f)); }

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return;
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2(), texture->getContentSize())));
}

void Animation::addFrame(AnimationFrame* frame) {
    if (!frame) return;
    m_frames.emplace_back(frame);
    // Three frames of one unit at 0.1 seconds per unit play for 0.3 seconds.
    m_totalUnits += frame->getDelayUnits();
}

} // namespace eng
