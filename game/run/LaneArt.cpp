/*
 * Builds the sprites, labels and bursts that the lane runs draw, taking the theme colour from
 * SingletonState at the moment of building. The builders for heroes, coins, blocks and the score
 * return nodes without a parent, which the caller must add; those handed a parent, scene or hero
 * attach what they make. The hero pickers turn stored numbers into an index from 0 to 9, and the
 * hero builder turns that index back into a 1-based picture name.
 */
#include "game/run/LaneArt.h"

#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/run/LaneGeometry.h"
#include "game/run/LaneRules.h"
#include "game/run/LoadingLayer.h"
#include "game/run/RunArt.h"

namespace {

constexpr int kZCountdown = 999;

SingletonState* state() { return SingletonState::getInstance(); }

eng::Color3B themeColor() { return state()->m_curColor.fgColor; }

} // namespace

int LaneArt::storedHero() {
    const int hero = eng::UserDefault::getInstance()->getIntegerForKey(kKeyUserLikeHero, 0);
    if (hero < 0 || hero >= kHeroCount) {
        eng::logWarning("stored hero %d is not one of the %d heroes; hero 0 runs", hero, kHeroCount);
        return 0;
    }
    return hero;
}

// The list counts heroes from 1 while the rest of the code counts from 0, so entry 10 gives hero 9
// and entry 0 gives the fallback. The fallback is returned as it is, so it must already be
// 0-based.
int LaneArt::mixHero(const std::vector<int>& list, size_t i, int fallback) {
    if (i >= list.size()) {
        eng::logWarning("the mixed line-up has no entry %zu; hero %d runs", i, fallback);
        return fallback;
    }
    const int id = list[i];
    if (id < 1 || id > kHeroCount) {
        eng::logWarning("the mixed line-up names hero %d; hero %d runs", id, fallback);
        return fallback;
    }
    return id - 1;
}

eng::Sprite* LaneArt::hero(int heroIndex) {
    eng::Sprite* hero = runart::frameSprite(eng::formatString("role%d_00.png", heroIndex + 1));
    if (!hero) return nullptr;
    // LaneModeScene tests this tag on the front hero of a row before a tap may make the row jump,
    // so a front hero without it would ignore taps.
    hero->setTag(LaneRules::kTagStanding);
    // Index 0 asks for the animation "role1". When the cache has none, the hero is still returned
    // and simply shows its first frame.
    if (eng::Action* run = state()->addAnimations(eng::formatString("role%d", heroIndex + 1), 6, true, 0.06f))
        hero->runAction(run);
    return hero;
}

eng::Sprite* LaneArt::coin() {
    eng::Sprite* coin = runart::frameSprite("jinbi00_00.png");
    if (!coin) return nullptr;
    if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, 0.05f)) coin->runAction(spin);
    coin->setColor(themeColor());
    return coin;
}

eng::Scale9Sprite* LaneArt::laneLine(float width) { return block(eng::Size(width, 10.f)); }

void LaneArt::addLaneLines(eng::Node* parent, const LaneGeometry& lanes, int z) {
    if (!parent) return;
    const eng::Rect& vis = lanes.visible();
    for (int i = 0; i < lanes.laneCount(); ++i) {
        if (eng::Scale9Sprite* line = laneLine(vis.size.width)) {
            line->setPosition(eng::Vec2(vis.getMidX(), lanes.laneY(i)));
            parent->addChild(line, z);
        }
    }
}

void LaneArt::addBackdrop(eng::Node* layer, int z) {
    if (!layer) return;
    GameModeConfig::addHolidayScene(layer, true);
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(state()->m_curColor.bgColor, 255)))
        layer->addChild(back, z);
}

eng::Scale9Sprite* LaneArt::block(const eng::Size& size) {
    eng::Scale9Sprite* node = runart::whiteNode(size);
    if (node) node->setColor(themeColor());
    return node;
}

eng::Label* LaneArt::scoreLabel(const std::string& text, const eng::Rect& visible) {
    const char* font = "number.fnt";
    eng::Label* label = eng::Label::createWithBMFont(font, text, eng::TextHAlignment::LEFT);
    if (!label) {
        eng::logWarning("the bitmap font \"%s\" is missing; the score uses the system font", font);
        label = eng::Label::createWithSystemFont(text, "Helvetica-Light", 40);
    }
    if (!label) return nullptr;
    label->setColor(themeColor());
    // Anchoring the top right corner keeps it fixed while the text changes, so a longer score
    // grows to the left instead of off the screen. With the visible corner at (640, 960) the label
    // sits at (632, 954).
    label->setAnchorPoint(eng::Vec2(1.f, 1.f));
    label->setPosition(eng::Vec2(visible.getMaxX() - 8.f, visible.getMaxY() - 6.f));
    return label;
}

eng::Label* LaneArt::nameLabel(eng::Sprite* hero, const std::string& name) {
    if (!hero) return nullptr;
    eng::Label* label = eng::Label::createWithSystemFont(name, "Helvetica-Light", 20);
    if (!label) return nullptr;
    const eng::Size size = hero->getContentSize();
    label->setColor(themeColor());
    // The position is in the hero's own space because the label becomes its child and moves with
    // it. Over a hero 100 wide and 100 high it lies at (50, 115).
    label->setPosition(eng::Vec2(size.width / 2.f, size.height * 1.15f));
    hero->addChild(label);
    return label;
}

LoadingLayer* LaneArt::matchCountdown(eng::Node* scene) {
    if (!scene) return nullptr;
    LoadingLayer* countdown = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
    if (!countdown) {
        eng::logError("the match countdown could not be built; the match waits for the service's start");
        return nullptr;
    }
    scene->addChild(countdown, kZCountdown);
    countdown->show321(nullptr);
    return countdown;
}

void LaneArt::crashBurst(eng::Node* parent, const eng::Vec2& at, int z) {
    runart::addBurst(parent, "bomb3.plist", at, nullptr, z);
}

void LaneArt::coinBurst(eng::Node* parent, const eng::Vec2& at) {
    runart::addCoinBurst(parent, at, themeColor());
}

// The burst needs the coin's position, so it comes before the removal, which may release the
// sprite. Clearing the caller's pointer through the reference then makes a repeated call return at
// once, so one coin is counted once.
void LaneArt::collectCoin(eng::Node* parent, eng::Sprite*& coin) {
    if (!coin) return;
    state()->playEffect("COIN.mp3");
    coinBurst(parent, coin->getPosition());
    coin->removeFromParentAndCleanup(true);
    coin = nullptr;
    state()->m_gameCoins += 1;
}
