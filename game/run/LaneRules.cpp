#include "game/run/LaneRules.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"

std::array<eng::Vec2, 3> LaneRules::probes(const eng::Vec2& centre, const eng::Size& size, int heroIndex,
                                           bool reverseRun) {
    const float x = centre.x, y = centre.y, w = size.width, h = size.height;
    const bool shortBack = !reverseRun && (heroIndex == 1 || heroIndex == 3 || heroIndex == 7);
    return {eng::Vec2(x - (shortBack ? 0.2f : 0.4f) * w, y - 0.5f * h), eng::Vec2(x + 0.5f * w, y - 0.5f * h),
            eng::Vec2(x, y - h / 3.f)};
}

bool LaneRules::hits(const std::array<eng::Vec2, 3>& probes, const eng::Rect& box) {
    for (const eng::Vec2& p : probes)
        if (box.containsPoint(p)) return true;
    return false;
}

eng::Size LaneRules::maxBlockSize(int laneCount, const eng::Size& reference) {
    if (laneCount >= 6) return {2.f * reference.width, 1.3f * reference.height};
    if (laneCount == 5) return {2.2f * reference.width, 1.5f * reference.height};
    return {2.5f * reference.width, 2.2f * reference.height};
}

eng::Size LaneRules::minBlockSize(const eng::Size& reference) {
    return {0.5f * reference.width, 0.5f * reference.height};
}

eng::Size LaneRules::randomBlockSize(const eng::Size& minSize, const eng::Size& maxSize) {
    const float w = minSize.width + eng::randomFraction() * (maxSize.width - minSize.width);
    const float h = minSize.height + eng::randomFraction() * (maxSize.height - minSize.height);
    return {w, h};
}

float LaneRules::jumpHeight(float heroHeight, int laneCount, int heroIndex) {
    float j = 3.f * heroHeight;
    if (laneCount == 6) j *= 0.65f;
    if (laneCount == 5) j *= 0.75f;
    if (heroIndex == 7) j *= 0.9f;
    return j;
}

void LaneRules::runRowJump(const std::vector<eng::Ref<eng::Sprite>>& row, float height) {
    int k = 0;
    for (auto it = row.rbegin(); it != row.rend(); ++it, ++k) {
        eng::Sprite* hero = it->get();
        eng::Action* jump = eng::Sequence::create(
            eng::DelayTime::create(kJumpDelayStep * static_cast<float>(k)),
            eng::EaseSineOut::create(eng::MoveBy::create(kJumpRise, eng::Vec2(0.f, height))),
            eng::EaseSineIn::create(eng::MoveBy::create(kJumpFall, eng::Vec2(0.f, -height))),
            eng::CallFuncN::create([](eng::Node* n) { n->setTag(kTagStanding); }));
        jump->setTag(kTagJumpAction);
        hero->runAction(jump);
    }
}
