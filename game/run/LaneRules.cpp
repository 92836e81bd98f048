/*
 * Works out where heroes can be hit, how big blocks may be, how rows jump, and how blocks and coin
 * move and appear. For a tap, startRowJump checks that the front hero is down, takes the height
 * from jumpHeight and lets runRowJump give each hero its own jumpAction. For collisions, firstHit
 * builds a hero's probes and tests them against each block through hits. Rows are ordered back to
 * front, so the last element leads. Hero tags link the calls: startRowJump marks the front hero as
 * jumping, and the end of its action marks it standing again.
 */
#include "game/run/LaneRules.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/run/LaneGeometry.h"

namespace {

// The coin is gone this far past the edge it travels to.
constexpr float kCoinMargin = 50.f;

} // namespace

std::array<eng::Vec2, 3> LaneRules::probes(const eng::Vec2& centre, const eng::Size& size, int heroIndex,
                                           bool reverseRun) {
    const float x = centre.x, y = centre.y, w = size.width, h = size.height;
    const bool shortBack = !reverseRun && (heroIndex == 1 || heroIndex == 3 || heroIndex == 7);
    // For a hero 100 wide centred at x = 200, the back foot is at 160, or at 180 when shortBack
    // holds; the front foot is at 250 either way.
    return {eng::Vec2(x - (shortBack ? 0.2f : 0.4f) * w, y - 0.5f * h), eng::Vec2(x + 0.5f * w, y - 0.5f * h),
            eng::Vec2(x, y - h / 3.f)};
}

bool LaneRules::hits(const std::array<eng::Vec2, 3>& probes, const eng::Rect& box) {
    for (const eng::Vec2& p : probes)
        if (box.containsPoint(p)) return true;
    return false;
}

eng::Sprite* LaneRules::firstHit(const std::vector<eng::Ref<eng::Sprite>>& heroes, const eng::Size& heroSize,
                                 int heroIndex, bool reverseRun,
                                 const std::vector<eng::Ref<eng::Scale9Sprite>>& blocks) {
    for (const eng::Ref<eng::Sprite>& hero : heroes) {
        // The probes depend on the hero alone, so they are built once and reused for every block.
        // The returned pointer is borrowed from the row.
        const auto p = probes(hero->getPosition(), heroSize, heroIndex, reverseRun);
        for (const eng::Ref<eng::Scale9Sprite>& block : blocks)
            if (hits(p, block->getBoundingBox())) return hero.get();
    }
    return nullptr;
}

// With a 100 by 100 reference, six lanes allow 200 by 130, five allow 220 by 150 and fewer allow
// 250 by 220.
eng::Size LaneRules::maxBlockSize(int laneCount, const eng::Size& reference) {
    if (laneCount >= 6) return {2.f * reference.width, 1.3f * reference.height};
    if (laneCount == 5) return {2.2f * reference.width, 1.5f * reference.height};
    return {2.5f * reference.width, 2.2f * reference.height};
}

eng::Size LaneRules::minBlockSize(const eng::Size& reference) {
    return {0.5f * reference.width, 0.5f * reference.height};
}

eng::Size LaneRules::randomBlockSize(const eng::Size& minSize, const eng::Size& maxSize) {
    // Width and height use separate draws, so they vary independently. Between 50 and 250, a draw
    // of 0.25 gives 100.
    const float w = minSize.width + eng::randomFraction() * (maxSize.width - minSize.width);
    const float h = minSize.height + eng::randomFraction() * (maxSize.height - minSize.height);
    return {w, h};
}

// A hero 100 high jumps 300, or 195 with six lanes; hero 7 then gets 175.5. Other lane counts than
// five and six are not reduced.
float LaneRules::jumpHeight(float heroHeight, int laneCount, int heroIndex) {
    float j = 3.f * heroHeight;
    if (laneCount == 6) j *= 0.65f;
    if (laneCount == 5) j *= 0.75f;
    if (heroIndex == 7) j *= 0.9f;
    return j;
}

void LaneRules::runRowJump(const std::vector<eng::Ref<eng::Sprite>>& row, float height) {
    // Counts from the front: in a row of three the last hero waits 0 s, the middle one 0.06 s and
    // the first 0.12 s.
    int k = 0;
    for (auto it = row.rbegin(); it != row.rend(); ++it, ++k)
        (*it)->runAction(jumpAction(height, kJumpDelayStep * static_cast<float>(k), kJumpRise, kJumpFall));
}

bool LaneRules::startRowJump(const std::vector<eng::Ref<eng::Sprite>>& row, float lineY, int laneCount,
                             int heroIndex) {
    // Must come before row.back(), which is undefined on an empty vector.
    if (row.empty()) return false;
    eng::Sprite* front = row.back().get();
    const float height = front->getContentSize().height;
    // Only the front hero is measured. With height 100 and the line at 200, the jump is refused
    // while its centre is above 260.
    if (front->getPositionY() - height / 2.f > lineY + kLandedTolerance) return false;
    front->setTag(kTagJumping);
    runRowJump(row, jumpHeight(height, laneCount, heroIndex));
    return true;
}

bool LaneRules::moveBlocks(std::vector<eng::Ref<eng::Scale9Sprite>>& row, float step, const eng::Rect& visible) {
    const float left = visible.getMinX(), right = visible.getMaxX();
    bool removed = false;
    for (size_t k = 0; k < row.size();) {
        eng::Scale9Sprite* block = row[k].get();
        const float x = block->getPositionX();
        const float half = block->getContentSize().width / 2.f;
        // The sign of the step picks the exit edge, and the position tested is the one before this
        // step. With the right edge at 640, a block 100 wide leaves once x exceeds 690.
        if (step > 0.f ? x > right + half : x < left - half) {
            // This reference keeps the block alive after erase drops the row's own, so it can
            // still be detached. k stays put because the next block has slid into its place.
            eng::Ref<eng::Scale9Sprite> gone = row[k];
            row.erase(row.begin() + static_cast<std::ptrdiff_t>(k));
            gone->removeFromParentAndCleanup(true);
            removed = true;
            continue;
        }
        block->setPositionX(x + step);
        ++k;
    }
    return removed;
}

void LaneRules::moveCoin(eng::Sprite*& coin, float step, const eng::Rect& visible) {
    if (!coin) return;
    // Unlike moveBlocks, this moves first and tests the new position.
    coin->setPositionX(coin->getPositionX() + step);
    const float x = coin->getPositionX();
    if (step > 0.f ? x > visible.getMaxX() + kCoinMargin : x < visible.getMinX() - kCoinMargin) {
        coin->removeFromParentAndCleanup(true);
        // Clearing the caller's pointer prevents use of a removed sprite and lets coinDue allow
        // another coin.
        coin = nullptr;
    }
}

bool LaneRules::coinDue(const eng::Sprite* coin) {
    if (!eng::UserDefault::getInstance()->getBoolForKey(kKeyShowCoinsInGame, false)) return false;
    // The remainder is 0 to 9, and 0 to 4 pass. The draw comes before the null test, so a random
    // number is used up even while a coin is out.
    if (eng::arc4random() % 10 > 4) return false;
    return coin == nullptr;
}

eng::Vec2 LaneRules::coinSpotOnAnyLane(const eng::Size& coinSize, const LaneGeometry& lanes) {
    const eng::Rect& vis = lanes.visible();
    const float x = vis.getMinX() + coinSize.width + eng::randomFraction() * (vis.size.width - coinSize.width);
    // The lower bound of 1 avoids a remainder by zero when there are no lanes; lane 0 is then
    // chosen.
    const int lane = static_cast<int>(eng::arc4random() % static_cast<uint32_t>(std::max(lanes.laneCount(), 1)));
    return {x, lanes.laneY(lane) + coinSize.height / 2.f};
}

// Compares whole bounding boxes, so it is more generous than the probe test in firstHit.
bool LaneRules::touchesAny(const std::vector<eng::Ref<eng::Sprite>>& heroes, const eng::Rect& box) {
    for (const eng::Ref<eng::Sprite>& hero : heroes)
        if (hero->getBoundingBox().intersectsRect(box)) return true;
    return false;
}

eng::Action* LaneRules::jumpAction(float height, float delay, float rise, float fall) {
    // Both moves are relative and cancel out, so the jump itself returns the hero to its starting
    // height.
    eng::Action* jump = eng::Sequence::create(
        eng::DelayTime::create(delay), eng::EaseSineOut::create(eng::MoveBy::create(rise, eng::Vec2(0.f, height))),
        eng::EaseSineIn::create(eng::MoveBy::create(fall, eng::Vec2(0.f, -height))),
        eng::CallFuncN::create([](eng::Node* n) { n->setTag(kTagStanding); }));
    jump->setTag(kTagJumpAction);
    return jump;
}

std::array<eng::Vec2, 5> LaneRules::changerProbes(const eng::Vec2& centre, const eng::Size& size, int heroIndex) {
    const float x = centre.x, y = centre.y, w = size.width, h = size.height;
    // Default places; the switch below overrides only what differs for a hero. The feet probes sit
    // a tenth of the height above the bottom edge, not on it as in probes.
    std::array<eng::Vec2, 5> p = {eng::Vec2(x - 0.35f * w, y - 0.4f * h), eng::Vec2(x + 0.4f * w, y - 0.4f * h),
                                  eng::Vec2(x, y - h / 3.f), eng::Vec2(x - 0.4f * w, y + 0.4f * h),
                                  eng::Vec2(x + 0.4f * w, y + 0.4f * h)};
    switch (heroIndex) {
    case 1:
        p[0].x = x - 0.2f * w;
        p[3].x = x - 0.1f * w;
        break;
    case 3:
    case 5:
        p[0].x = x - 0.2f * w;
        p[3].x = x - 0.2f * w;
        break;
    case 7:
        // At x = 200 and width 100, the feet move from 165 and 240 to 180 and 230.
        p[0].x = x - 0.2f * w;
        p[1].x = x + 0.3f * w;
        p[3] = eng::Vec2(x - 0.1f * w, y + 0.3f * h);
        p[4].y = y + 0.3f * h;
        break;
    default:
        break;
    }
    return p;
}

bool LaneRules::hits(const std::array<eng::Vec2, 5>& probes, const eng::Rect& box) {
    for (const eng::Vec2& p : probes)
        if (box.containsPoint(p)) return true;
    return false;
}

eng::Size LaneRules::changerMaxBlockSize(int laneCount, const eng::Size& reference) {
    // For a 100 by 100 reference this gives 220 by 190, where maxBlockSize would give 250 by 220.
    if (laneCount == 4) return {2.2f * reference.width, 1.9f * reference.height};
    return maxBlockSize(laneCount, reference);
}

// A hero 100 high gets 75 with four lanes, 65 with five and 55 with six; hero 7 with four lanes
// gets 63.75.
float LaneRules::changerJumpUnit(float heroHeight, int laneCount, int heroIndex) {
    float g = heroHeight;
    if (laneCount == 4) g *= 0.75f;
    if (laneCount == 5) g *= 0.65f;
    if (laneCount == 6) g *= 0.55f;
    if (heroIndex == 7) g *= 0.85f;
    return g;
}
