#pragma once
// A frame animation: sprite frames, each shown for a number of delay units,
// the seconds per unit, how many times it plays, and whether the sprite gets
// its original frame back at the end. Run it with the Animate action.
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace eng {

class SpriteFrame;

class AnimationFrame : public Object {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    float getDelayUnits() const { return m_delayUnits; }

private:
    Ref<SpriteFrame> m_frame;
    float m_delayUnits = 1.f;
};

class Animation : public Object {
public:
    static Animation* create();
    // Each frame one unit long.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.f,
                                             unsigned loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    bool init() { return true; }

    void addSpriteFrame(SpriteFrame* frame);
    // A frame made from a whole image file.
    void addSpriteFrameWithFile(const std::string& filename);
    void addFrame(AnimationFrame* frame);
    const std::vector<Ref<AnimationFrame>>& getFrames() const { return m_frames; }

    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    float getTotalDelayUnits() const { return m_totalUnits; }
    // One play: units x seconds per unit.
    float getDuration() const { return m_totalUnits * m_delayPerUnit; }
    void setLoops(unsigned loops) { m_loops = loops; }
    unsigned getLoops() const { return m_loops; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }

private:
    std::vector<Ref<AnimationFrame>> m_frames;
    float m_delayPerUnit = 0.f;
    float m_totalUnits = 0.f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace eng
