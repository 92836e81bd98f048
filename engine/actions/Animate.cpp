/*
 * Shows the frames of an animation on a sprite by turning overall progress into a position within
 * one play. Init works out where each frame starts, update() picks the frame for the current
 * progress, and stop() puts the earlier frame back if one was saved. A target that is not a sprite
 * is left alone.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

Animate* Animate::create(Animation* animation) {
    return makeObject<Animate>([&](Animate* a) { return a->initWithAnimation(animation); });
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    // A loop count of zero is played once.
    float loops = static_cast<float>(animation->getLoops() > 0 ? animation->getLoops() : 1);
    if (!initWithDuration(animation->getDuration() * loops)) return false;
    m_animation = animation;
    float units = animation->getTotalDelayUnits();
    float acc = 0.f;
    for (const auto& frame : animation->getFrames()) {
        // Delays of 1, 2 and 1 with a total of 4 units give starts of 0, 0.25 and 0.75.
        m_splitTimes.push_back(units > 0 ? acc / units : 0.f);
        acc += frame->getDelayUnits();
    }
    return true;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_currentFrame = -1;
    m_executedLoops = 0;
    m_originalFrame = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target); sprite && m_animation->getRestoreOriginalFrame())
        m_originalFrame = sprite->getSpriteFrame();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    if (!sprite || frames.empty()) return;
    unsigned loops = m_animation->getLoops() > 0 ? m_animation->getLoops() : 1;
    if (t < 1.f) {
        // With 2 loops, progress 0.6 becomes 1.2: the second play, at position 0.2.
        t *= static_cast<float>(loops);
        auto loop = static_cast<unsigned>(t);
        if (loop > m_executedLoops) {
            m_currentFrame = -1;   // a new play starts from the first frame
            m_executedLoops = loop;
        }
        t = std::fmod(t, 1.f);
    }
    int show = -1;
    // Searching from the back finds the latest frame already begun: with starts 0, 0.25 and 0.75,
    // position 0.5 shows frame 1. Progress of 1 or more shows the last frame.
    for (int i = static_cast<int>(frames.size()) - 1; i >= 0; --i) {
        if (m_splitTimes[i] <= t || t >= 1.f) {
            show = t >= 1.f ? static_cast<int>(frames.size()) - 1 : i;
            break;
        }
    }
    if (show >= 0 && show != m_currentFrame) {
        sprite->setSpriteFrame(frames[show]->getSpriteFrame());
        m_currentFrame = show;
    }
}

void Animate::stop() {
    // Has to come before the base stop(), which clears the target.
    if (auto* sprite = dynamic_cast<Sprite*>(m_target); sprite && m_originalFrame)
        sprite->setSpriteFrame(m_originalFrame.get());
    m_originalFrame = nullptr;
    ActionInterval::stop();
}

} // namespace eng
