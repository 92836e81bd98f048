/*
 * Builds the pieces of a Shuttle course and measures them in world space. Heroes are counted from
 * 0 here, and heroSprite and runHeroAnimation add 1 to reach the frame names. The lane clipper and
 * the top strip are added to the parent they are given, while the other builders return a node for
 * the caller to place and add. worldBox and worldPosition read the node's current parent, so they
 * give world values only once the node is in the scene.
 */
#include "game/modes/shuttle/ShuttleArt.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/modes/shuttle/ShuttleMap.h"
#include "game/run/RunArt.h"

namespace shuttleart {

namespace {
constexpr int kHeroCount = 10;
SingletonState* state() { return SingletonState::getInstance(); }
} // namespace

int chosenHero() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    int hero = store->getIntegerForKey(kKeyUserLikeHero, 0);
    const std::vector<int>& mix = state()->m_mixHeroList;
    // Line-up entries count from 1 and the stored choice from 0, hence the minus 1: a first entry
    // of 3 becomes hero 2, drawn from "role3_00.png". An entry of 0 becomes -1 and is caught by
    // the range check below.
    if (store->getBoolForKey(kKeyUserLikeHeroMix, false) && !mix.empty()) hero = mix.front() - 1;
    if (hero < 0 || hero >= kHeroCount) {
        eng::logWarning("hero %d is not one of the %d heroes; hero 0 runs", hero, kHeroCount);
        hero = 0;
    }
    return hero;
}

eng::Sprite* heroSprite(int hero) {
    return eng::Sprite::createWithSpriteFrameName(eng::formatString("role%d_00.png", hero + 1));
}

void runHeroAnimation(eng::Sprite* sprite, int hero) {
    if (eng::Action* run = state()->addAnimations(eng::formatString("role%d", hero + 1), 6, true, 0.06f))
        sprite->runAction(run);
}

eng::Sprite* whiteStrip(float width) {
    eng::Sprite* strip = eng::Sprite::create("white_node.png", eng::Rect(0.f, 0.f, width, ShuttleMap::kStripHeight));
    if (!strip) eng::logWarning("the image \"white_node.png\" is missing; a floor strip is not drawn");
    return strip;
}

eng::ClippingNode* addLaneClipper(eng::Node* parent, int tag, float y0, float y1, float width) {
    eng::DrawNode* stencil = eng::DrawNode::create();
    if (!stencil) return nullptr;
    // The corners run round the rectangle in order, as a polygon needs. The clipper sits at (0,
    // 0), so y0 and y1 are heights in the parent's own coordinates.
    const eng::Vec2 corners[4] = {{0.f, y0}, {width, y0}, {width, y1}, {0.f, y1}};
    stencil->drawSolidPoly(corners, 4, eng::Color4F(1.f, 1.f, 1.f, 1.f));
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    if (!clip) return nullptr;
    clip->setTag(tag);
    clip->setPosition(eng::Vec2(0.f, 0.f));
    parent->addChild(clip, 1);
    return clip;
}

void addTopStrip(eng::Node* parent, float width, float y, const eng::Color3B& color) {
    eng::Sprite* top = whiteStrip(width);
    if (!top) return;
    top->setAnchorPoint(eng::Vec2(0.f, 0.f));
    top->setPosition(eng::Vec2(0.f, y));
    top->setColor(color);
    parent->addChild(top, 1);
}

eng::Label* timeLabel() {
    constexpr const char* kFont = "number.fnt";
    eng::Label* label = eng::Label::createWithBMFont(kFont, "0.0", eng::TextHAlignment::LEFT);
    if (!label) {
        eng::logWarning("the bitmap font \"%s\" is missing; the time uses the system font", kFont);
        label = eng::Label::createWithSystemFont("0.0", "Helvetica-Light", 40);
    }
    // Both fonts can fail, so the label may still be null here and the caller must check it.
    if (label) label->setScale(0.8f);
    return label;
}

eng::Sprite* coinSprite() {
    eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("jinbi00_00.png");
    if (!coin) return nullptr;
    if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, 0.05f)) coin->runAction(spin);
    coin->setScale(0.5f);
    // The anchor is the middle of the lower edge, so a coin positioned at floor height rests on
    // the floor.
    coin->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    coin->setColor(state()->m_curColor.fgColor);
    return coin;
}

// Takes the smallest and largest x and y of the converted corners, so the parent's scale and turn
// count. A 40 x 10 box under a parent turned by a quarter comes out 10 wide and 40 high. Two
// opposite corners would not do: for a square turned by 45 degrees they share one x and the width
// would be 0.
eng::Rect worldBox(const eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    const eng::Node* parent = node->getParent();
    if (!parent) return box;
    // Through all four corners, so that turned parents give the true extent.
    const eng::Vec2 corners[4] = {parent->convertToWorldSpace(eng::Vec2(box.getMinX(), box.getMinY())),
                                  parent->convertToWorldSpace(eng::Vec2(box.getMaxX(), box.getMinY())),
                                  parent->convertToWorldSpace(eng::Vec2(box.getMinX(), box.getMaxY())),
                                  parent->convertToWorldSpace(eng::Vec2(box.getMaxX(), box.getMaxY()))};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The node must not be null, as it is asked for its parent at once.
eng::Vec2 worldPosition(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// A coin without a parent gives no burst but still counts. The sprite stays in the scene, so the
// caller must remove it or stop testing it, or the same coin would be counted again.
void collectCoin(eng::Sprite* coin) {
    state()->playEffect("COIN.mp3");
    if (eng::Node* parent = coin->getParent())
        runart::addCoinBurst(parent, coin->getPosition(), state()->m_curColor.fgColor);
    state()->m_gameCoins += 1;
}

} // namespace shuttleart
