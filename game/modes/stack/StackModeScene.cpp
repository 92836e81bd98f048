/*
 * Builds a tower from coloured layers and trims it at each tap. initData lays two blocks of equal
 * width and sends the upper one sliding; press stops it, cuts it to its overlap with the block
 * below, lets the rest fall and adds a new slider of the trimmed width. The top two blocks
 * therefore have the same width whenever press runs. Blocks and hero are children of m_tower,
 * which shifts down as it grows, while the coin and the falling pieces belong to the scene, so
 * positions are converted between the two. m_gameOver stops both taps and the per-frame step.
 */
#include "game/modes/stack/StackModeScene.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/modes/rings/ModeKit.h"
#include "game/run/RunArt.h"

namespace {

constexpr int kHeroCount = 10;

SingletonState* state() { return SingletonState::getInstance(); }

ModeSceneRegistrar kStackRegistrar(StackModeScene::kModeId,
                                   [](const ModeSceneArgs& a) { return StackModeScene::createScene(a.seconds); });

} // namespace

eng::Scene* StackModeScene::createScene(float legSeconds) {
    return GameModeConfig::sceneAroundMode(create(legSeconds), "the Stack mode");
}

StackModeScene* StackModeScene::create(float legSeconds) {
    return eng::makeObject<StackModeScene>([legSeconds](StackModeScene* s) { return s->init(legSeconds); });
}

StackModeScene::~StackModeScene() { m_blocks.clear(); }

eng::LayerColor* StackModeScene::topBlock() const { return m_blocks.empty() ? nullptr : m_blocks.back().get(); }

bool StackModeScene::init(float legSeconds) {
    if (!BaseGameLayer::init()) return false;
    listenForTouches();

    // Has to be known before initData, because blockHeight() and the block positions are derived
    // from it.
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(state()->m_curColor.bgColor, 255),
                                                        m_visibleSize.width, m_visibleSize.height))
        addChild(back, -1);
    m_legSeconds = legSeconds;
    // Written as a negation so that NaN is caught along with zero and negative durations.
    if (!(m_legSeconds > 0.f)) {
        eng::logWarning("a slide of %.3f s cannot be played; the blocks slide in 1.8 s", legSeconds);
        m_legSeconds = 1.8f;
    }

    runart::loadSheet();
    m_scoreColor = state()->m_curColor.fgColor;
    m_tower = eng::Layer::create();
    addChild(m_tower, 0);

    m_scoreLabel = modekit::scoreLabel("number.fnt", "0", 60.f);
    if (m_scoreLabel) {
        m_scoreLabel->setColor(m_scoreColor);
        addChild(m_scoreLabel, 0);
    }

    // Needs m_tower and m_scoreColor in place: the hero and blocks are added to the tower, and the
    // colour is the fallback for an empty theme list.
    initData();
    state()->showAdByTag(1, false);
    state()->showAdByTag(0, false);
    state()->showAdByTag(3, false);
    createPauseBT(0.8f);
    return true;
}

void StackModeScene::initData() {
    const float W = m_visibleSize.width;
    createHero();
    // The first block is the resting base, the second becomes the slider. Both count in
    // m_blockCount, which therefore runs two ahead of the score.
    addBlock(0.5f * W, 0.5f * W);
    addBlock(0.5f * W, 0.5f * W);
    moveTopBlock();
    scheduleUpdate();
}

// ---- Blocks ------------------------------------------------------------------------

eng::LayerColor* StackModeScene::createBlock(float width, const eng::Color3B& color) {
    eng::LayerColor* block = eng::LayerColor::create(eng::Color4B(color, 255), width, blockHeight());
    if (!block) return nullptr;
    // The position names the block's centre.
    block->setIgnoreAnchorPointForPosition(false);
    block->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    block->setCascadeOpacityEnabled(true);
    return block;
}

void StackModeScene::addBlock(float width, float x) {
    const float H = m_visibleSize.height;
    // When the newest block rests at half the screen height, the oldest of eleven lies ten block
    // heights, or 0.6 of the screen, below it, so it is out of view when removed.
    if (m_blocks.size() >= kMaxBlocks) {
        m_blocks.front()->removeFromParentAndCleanup(true);
        m_blocks.erase(m_blocks.begin());
    }
    const std::vector<tagColorSt> themes = GameModeConfig::getColorsList();
    const eng::Color3B color =
        themes.empty() ? m_scoreColor : themes[eng::arc4random() % themes.size()].fgColor;
    // Uses the running count, not the list size, so dropping old blocks doesn't lower new ones.
    // With a height of 1000 the blocks are 60 tall and centred at 150, 210 and so on; the seventh,
    // at 510, is the first to shift the tower, by -10.
    const float y = 0.15f * H + blockHeight() * static_cast<float>(m_blockCount);
    if (eng::LayerColor* block = createBlock(width, color)) {
        block->setPosition(eng::Vec2(x, y));
        m_tower->addChild(block);
        m_blocks.push_back(block);
    }
    if (y > 0.5f * H) {
        // Keep the newest block at half the screen height.
        m_tower->stopAllActions();
        m_tower->runAction(eng::MoveTo::create(0.1f, eng::Vec2(0.f, 0.5f * H - y)));
    }
    m_blockCount += 1;
}

void StackModeScene::moveTopBlock() {
    eng::LayerColor* top = topBlock();
    if (!top) return;
    const float b = top->getContentSize().width, y = top->getPositionY();
    // The centre travels from a tenth of the block's width outside the left edge to the same
    // distance outside the right one: -20 to 420 for a 200 wide block on a 400 wide screen. The y
    // is in tower coordinates, so the tower's own shift doesn't disturb the slide.
    top->setPositionX(-0.1f * b);
    top->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveTo::create(m_legSeconds, eng::Vec2(m_visibleSize.width + 0.1f * b, y)),
                              eng::MoveTo::create(m_legSeconds, eng::Vec2(-0.1f * b, y)))));
}

// ---- Taps --------------------------------------------------------------------------

void StackModeScene::onTouchesBegan(const std::vector<eng::Touch*>&, eng::Event*) {
    if (m_gameOver) return;
    press();
    state()->playEffect(eng::formatString("%d.mp3", static_cast<int>(eng::arc4random() % 6) + 1));
}

void StackModeScene::press() {
    // A drop needs a slider and a block under it to be measured against.
    if (m_blocks.size() < 2) return;
    eng::LayerColor* top = m_blocks.back().get();
    eng::LayerColor* below = m_blocks[m_blocks.size() - 2].get();
    // The slide has to end before positions are read, or it would move the block again after the
    // trim.
    top->stopAllActions();
    if (std::fabs(top->getPositionX() - below->getPositionX()) < kSnap) top->setPositionX(below->getPositionX());

    // One width serves both blocks, since the slider was created as wide as the block below. For
    // width 200 with centres at 250 and 200, the overlap runs from 100+50 to 300, so 150 stays,
    // centred at 225, and 50 falls from 325.
    const float w = top->getContentSize().width;
    const float topLeft = top->getPositionX() - w / 2.f, topRight = top->getPositionX() + w / 2.f;
    const float belowLeft = below->getPositionX() - w / 2.f, belowRight = below->getPositionX() + w / 2.f;
    const float left = std::max(topLeft, belowLeft), right = std::min(topRight, belowRight);
    const float overlap = right - left;
    // Blocks that miss each other give a negative overlap and end the run here too.
    if (overlap < kMinOverlap) {
        m_gameOver = true;
        showGameOver(top);
        return;
    }

    const float centre = (left + right) / 2.f;
    const float y = top->getPositionY();
    // The anchor is the centre, so after the width shrinks the block must be moved to the middle
    // of the overlap.
    top->setContentSize(eng::Size(overlap, top->getContentSize().height));
    top->setPositionX(centre);
    // The overhang falls from where it hung, on the side it hung over.
    const float spanFrom = topLeft < belowLeft ? topLeft : belowRight;
    const float spanTo = topLeft < belowLeft ? belowLeft : topRight;
    // The piece joins the scene rather than the tower, so its place is converted through world
    // space and it doesn't follow the tower's next shift.
    const eng::Vec2 fallAt = m_tower->convertToWorldSpace(eng::Vec2((spanFrom + spanTo) / 2.f, y));
    createFallBlock(w - overlap, convertToNodeSpace(fallAt), 0, top->getColor());

    // Must come before addBlock, because it takes topBlock() as the block just placed.
    heroToFirstBlock();
    addBlock(overlap, centre);
    moveTopBlock();
    m_score += 1;
    updateScoreLabel();
}

void StackModeScene::createFallBlock(float width, const eng::Vec2& position, int, const eng::Color3B& color) {
    eng::LayerColor* piece = createBlock(width, color);
    if (!piece) return;
    piece->setPosition(position);
    addChild(piece, 0);
    piece->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(1.f, eng::Vec2(0.f, -0.3f * m_visibleSize.height)),
                           eng::RotateBy::create(1.f, 360.f), eng::FadeOut::create(1.f)),
        eng::RemoveSelf::create()));
}

void StackModeScene::updateScoreLabel() {
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString("%d", m_score));
}

// ---- Hero and coin -----------------------------------------------------------------

void StackModeScene::createHero() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // The stored choice counts from 0 and the picture names from 1. The first entry of the mix
    // list is used as it is.
    int hero = store->getIntegerForKey(kKeyUserLikeHero, 0) + 1;
    const std::vector<int>& mix = state()->m_mixHeroList;
    if (store->getBoolForKey(kKeyUserLikeHeroMix, false) && !mix.empty()) hero = mix.front();
    if (hero < 1 || hero > kHeroCount) {
        eng::logWarning("hero %d is not one of the %d heroes; hero 1 rides", hero, kHeroCount);
        hero = 1;
    }
    m_hero = eng::Sprite::createWithSpriteFrameName(eng::formatString("role%d_00.png", hero));
    if (!m_hero) {
        eng::logError("the Stack hero %d has no picture", hero);
        m_hero = eng::Sprite::create();
        if (!m_hero) return;
    }
    // With the anchor at the feet, the hero's position is simply the top surface of the block it
    // stands on.
    m_hero->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    m_hero->runAction(state()->addAnimations(eng::formatString("role%d", hero), 6, true, 0.06f));
    m_tower->addChild(m_hero, 1);
}

void StackModeScene::heroToFirstBlock() {
    eng::LayerColor* placed = topBlock();
    if (!placed || !m_hero) return;
    // Keeps update from setting the hero's position while the jump moves it. Once cleared, the
    // next frame puts the hero on the new slider, which started near x = 0, where the jump ends.
    m_heroJumping = true;
    m_hero->setFlippedX(true);
    const float surface = placed->getPositionY() + placed->getContentSize().height / 2.f;
    const float blockH = placed->getContentSize().height;
    eng::Ref<StackModeScene> self(this);
    m_hero->runAction(eng::Sequence::create(
        eng::JumpTo::create(0.2f, eng::Vec2(0.f, surface), blockHeight(), 1), eng::CallFunc::create([self, blockH] {
            // By now addBlock has counted the new slider, so six blocks mean four successful
            // drops.
            if (self->m_blockCount >= 6)
                self->addCoins(eng::Vec2(0.5f * self->m_visibleSize.width, 0.5f * self->m_visibleSize.height + blockH));
            self->m_hero->setFlippedX(false);
            self->m_heroJumping = false;
        })));
}

void StackModeScene::addCoins(const eng::Vec2& position) {
    // Two tries in ten pass, and there is one coin at a time.
    if (eng::arc4random() % 10 < 8 || m_coin) return;
    eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("jinbi00_00.png");
    if (!coin) return;
    coin->runAction(state()->addAnimations("jinbi00", 6, true, 0.05f));
    coin->setPosition(position);
    coin->setColor(m_scoreColor);
    addChild(coin, 0);
    m_coin = coin;
}

void StackModeScene::update(float) {
    if (m_gameOver) return;
    checkConis();
    if (!m_heroJumping) updateHeroPosition();
}

void StackModeScene::updateHeroPosition() {
    eng::LayerColor* top = topBlock();
    if (!top || !m_hero) return;
    m_hero->setPosition(eng::Vec2(top->getPositionX(), top->getPositionY() + top->getContentSize().height / 2.f));
}

void StackModeScene::checkConis() {
    if (!m_coin || !m_hero) return;
    // The hero's box is centred on its feet, as it always was.
    const eng::Size size = m_hero->getBoundingBox().size;
    // The hero's position is in tower coordinates and the coin's in the scene's, so the hero is
    // brought over before the boxes are compared.
    const eng::Vec2 at = convertToNodeSpace(m_tower->convertToWorldSpace(m_hero->getPosition()));
    const eng::Rect heroBox(at.x - size.width / 2.f, at.y - size.height / 2.f, size.width, size.height);
    if (!heroBox.intersectsRect(m_coin->getBoundingBox())) return;
    state()->playEffect("COIN.mp3");
    runart::addCoinBurst(this, m_coin->getPosition(), m_scoreColor);
    m_coin->removeFromParentAndCleanup(true);
    // The pointer doubles as the sign that a coin is out; addCoins makes no new one until it is
    // null.
    m_coin = nullptr;
    state()->m_gameCoins += 1;
}

// ---- End of the run ----------------------------------------------------------------

void StackModeScene::showGameOver(eng::Node* block) {
    if (block) {
        const eng::Vec2 at = block->getParent() ? block->getParent()->convertToWorldSpace(block->getPosition())
                                                : block->getPosition();
        runart::addBurst(this, "bomb3.plist", convertToNodeSpace(at), nullptr);
        block->stopAllActions();
    }
    m_gameOver = true;
    state()->playEffect("crash.mp3");
    // The score is copied now, so the hand-off works with the value at the moment of the miss.
    const float score = static_cast<float>(m_score);
    handOffDeath([this, score] { doGameOver(score); });
}
