/*
 * Builds the sprites, labels, bursts and coins the modes share, as free functions that hold no
 * state of their own. Choices come from the user defaults, while the theme colours, the mixed
 * line-up, the animations, the sounds and the run's coin count come from the SingletonState. A
 * lane asks laneHero for its number, which falls back to chosenHero, and heroSprite turns that
 * number into a picture. For coins the caller owns one pointer: addCoin fills it and collectCoin
 * empties it, so null means that no coin is out.
 */
#include "game/modes/rings/ModeKit.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/run/RunArt.h"

namespace modekit {

namespace {

SingletonState* state() { return SingletonState::getInstance(); }

} // namespace

eng::Color3B foreground() { return state()->m_curColor.fgColor; }
eng::Color3B background() { return state()->m_curColor.bgColor; }

// The store counts from 0 and the frames from 1, so a stored 9 gives hero 10, while a stored 10 is
// out of range and gives hero 1.
int chosenHero() {
    const int index = eng::UserDefault::getInstance()->getIntegerForKey(kKeyUserLikeHero, 0);
    if (index < 0 || index >= kHeroCount) {
        eng::logWarning("stored hero %d is not one of the %d heroes; hero 1 plays", index, kHeroCount);
        return 1;
    }
    return index + 1;
}

bool isLineUpInUse() {
    return eng::UserDefault::getInstance()->getBoolForKey(kKeyUserLikeHeroMix, false) &&
           !state()->m_mixHeroList.empty();
}

// With the line-up {3, 12}, lane 0 gets hero 3. Lane 1 gets the chosen hero because 12 is above
// kHeroCount, and so does lane 2 because it has no entry. The two cases log different warnings.
int laneHero(int index) {
    if (!isLineUpInUse()) return chosenHero();
    const std::vector<int>& lineUp = state()->m_mixHeroList;
    // The test for a negative index must come before the cast to size_t, which would turn -1 into
    // a huge index.
    if (index >= 0 && index < static_cast<int>(lineUp.size())) {
        const int hero = lineUp[static_cast<size_t>(index)];
        if (hero >= 1 && hero <= kHeroCount) return hero;
        eng::logWarning("the mixed line-up names hero %d; the chosen hero plays in lane %d", hero, index);
    } else {
        eng::logWarning("the mixed line-up has no hero for lane %d; the chosen hero plays there", index);
    }
    return chosenHero();
}

bool isCoinsShown() { return eng::UserDefault::getInstance()->getBoolForKey(kKeyShowCoinsInGame, false); }

void crashBurst(eng::Node* parent, const eng::Vec2& at) { runart::addBurst(parent, "bomb3.plist", at, nullptr); }

void coinBurst(eng::Node* parent, const eng::Vec2& at) {
    runart::addCoinBurst(parent, at, foreground());
}

eng::Sprite* coinSprite(float frameDelay) {
    eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("jinbi00_00.png");
    if (!coin) return nullptr;
    // Without an animation the coin is still returned, tinted but not turning.
    if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, frameDelay)) coin->runAction(spin);
    coin->setColor(foreground());
    return coin;
}

eng::Sprite* heroSprite(int hero) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(eng::formatString("role%d_00.png", hero));
    if (!sprite) return nullptr;
    if (eng::Action* walk = state()->addAnimations(eng::formatString("role%d", hero), 6, true, 0.06f))
        sprite->runAction(walk);
    return sprite;
}

eng::Sprite* imageSprite(const std::string& file, const eng::Size& size) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) {
        eng::logWarning("the image \"%s\" is missing; a piece of %.0f x %.0f is not drawn", file.c_str(), size.width,
                        size.height);
        return nullptr;
    }
    sprite->setTextureRect(eng::Rect(0.f, 0.f, size.width, size.height));
    return sprite;
}

eng::Label* scoreLabel(const std::string& font, const std::string& text, float fallbackSize) {
    eng::Label* label = eng::Label::createWithBMFont(font, text);
    if (!label) {
        eng::logWarning("the bitmap font \"%s\" is missing; the score uses the system font", font.c_str());
        // The caller gets null only when the system font fails as well.
        label = eng::Label::createWithSystemFont(text, "Helvetica-Light", fallbackSize);
        if (!label) return nullptr;
    }
    eng::Director* d = eng::Director::getInstance();
    const eng::Vec2 origin = d->getVisibleOrigin();
    const eng::Size size = d->getVisibleSize();
    label->setAnchorPoint(eng::Vec2(1.f, 1.f));
    // The origin is added because the visible area need not start at (0, 0). With origin (0, 0)
    // and size 640 x 960 the corner lands at (632, 954), and longer scores grow to the left.
    label->setPosition(eng::Vec2(origin.x + size.width - 8.f, origin.y + size.height - 6.f));
    return label;
}

eng::Vec2 worldPosition(const eng::Node* node) {
    if (!node) return eng::Vec2();
    // A node's position is in its parent's space, so the parent does the conversion; without a
    // parent the position is taken as it is.
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Only the position goes through the parent; the size stays as measured in the parent's space,
// without the parent's own scale or turn. A 40 x 20 node at world (100, 50) gives a box from (80,
// 40). The node must not be null.
eng::Rect worldBox(const eng::Node* node) {
    const eng::Size size = node->getBoundingBox().size;
    const eng::Vec2 at = worldPosition(node);
    return eng::Rect(at.x - size.width / 2.f, at.y - size.height / 2.f, size.width, size.height);
}

void addBackground(eng::Node* layer) {
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(background(), 255))) layer->addChild(back, -1);
}

void addCoin(eng::Node* parent, eng::Sprite*& coin, const eng::Vec2& at) {
    if (coin) return;
    eng::Sprite* made = coinSprite(0.05f);
    if (!made) return;
    parent->addChild(made, 0);
    made->setPosition(at);
    coin = made;
}

// The coin must not be null, and parent should be the node it was added to, since the burst uses
// the coin's local position. That position is read before the removal, which may free the sprite;
// clearing the pointer afterwards lets addCoin make the next coin.
void collectCoin(eng::Node* parent, eng::Sprite*& coin) {
    state()->playEffect("COIN.mp3");
    coinBurst(parent, coin->getPosition());
    coin->removeFromParent();
    coin = nullptr;
    state()->m_gameCoins += 1;
}

} // namespace modekit
