#pragma once
// Plays a frame animation on a sprite over its duration (one play times its
// loops). Frames change when their share of the time begins; with
// "restore original frame" the sprite shows its earlier frame again when
// the action stops.
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace eng {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return m_animation.get(); }
    // Index of the frame shown last (-1 before the first).
    int getCurrentFrameIndex() const { return m_currentFrame; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    Ref<Animation> m_animation;
    std::vector<float> m_splitTimes;   // start of each frame, fraction of one play
    Ref<SpriteFrame> m_originalFrame;
    int m_currentFrame = -1;
    unsigned m_executedLoops = 0;
};

} // namespace eng
