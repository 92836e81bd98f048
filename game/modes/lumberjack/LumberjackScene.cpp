/*
 * Runs a chopping game in which a tap picks a side and cuts one step off the trunk while a time
 * bar drains. A tap goes through doTouch, doTreeMoveDown and trunkStepDone, joined by short
 * delayed actions, and m_canChop shuts out further taps until the last of them. Branches are kept
 * lowest first, and the tree seems to sink because branches and coins move down a step. Deaths are
 * first recorded in m_isGameOver, with m_killer for a branch; checkGameOver, called from update,
 * then stages the crash and hands it off.
 */
#include "game/modes/lumberjack/LumberjackScene.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/LoadingBar.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"

namespace {

constexpr const char* kTrunkName = "TrunkUp";
// The grave and the warning frame are looked up again by these names, so no pointers to them are
// kept.
constexpr const char* kGraveName = "GraveSprite";
constexpr const char* kWarningName = "WarningUI";
constexpr int kHeroCount = 10;

SingletonState* state() { return SingletonState::getInstance(); }

eng::Color3B foreground() { return state()->m_curColor.fgColor; }

eng::Label* scoreLabel(const char* text) {
    eng::Label* label = eng::Label::createWithBMFont("number.fnt", text);
    if (!label) {
        eng::logWarning("the bitmap font \"number.fnt\" is missing; the chops use the system font");
        label = eng::Label::createWithSystemFont(text, "Helvetica-Light", 60);
    }
    return label;
}

ModeSceneRegistrar kLumberjackRegistrar(LumberjackScene::kModeId,
                                        [](const ModeSceneArgs&) { return LumberjackScene::createScene(); });

} // namespace

eng::Scene* LumberjackScene::createScene() {
    return GameModeConfig::sceneAroundMode(create(), "the Lumberjack mode");
}

LumberjackScene* LumberjackScene::create() { return eng::makeInitialised<LumberjackScene>(); }

LumberjackScene::~LumberjackScene() {
    m_coins.clear();
    m_branches.clear();
}

float LumberjackScene::trunkBase() const { return 0.1f * m_visible.height + kStumpHeight; }

float LumberjackScene::timePercent() const { return m_timeBar ? m_timeBar->getPercent() : 0.f; }

// Gives the hero's centre on one side of the trunk. For a hero 100 wide, a factor of 0.4 puts the
// centre 40 outside the trunk's edge, so its box overlaps the trunk by 10.
float LumberjackScene::heroX(bool left, float offsetFactor) const {
    const float off = kTrunkWidth / 2.f + offsetFactor * m_heroSize.width;
    return m_visible.width / 2.f + (left ? -off : off);
}

bool LumberjackScene::init() {
    if (!BaseGameLayer::init()) return false;
    m_visible = eng::Director::getInstance()->getVisibleSize();
    GameModeConfig::addHolidayScene(this, true);
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(state()->m_curColor.bgColor, 255),
                                                        m_visible.width, m_visible.height))
        addChild(back, -1);

    m_difficulty = state()->m_curDifficulty;
    if (m_difficulty < 2 || m_difficulty > 6) {
        eng::logWarning("difficulty %d is not one of 2 to 6; the Lumberjack mode plays 2", m_difficulty);
        m_difficulty = 2;
    }
    // Percent of the bar lost each frame, not each second: 0.27 at difficulty 2, 0.55 at 6. update
    // raises it further as the run goes on.
    m_drain = 0.07f * static_cast<float>(m_difficulty) + 0.13f;
    initData();
    createPauseBT(0.7f);
    scheduleUpdate();

    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// ---- Set-up ------------------------------------------------------------------------

void LumberjackScene::initData() {
    const float W = m_visible.width, H = m_visible.height;
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();

    m_scoreLabel = scoreLabel("0");
    float labelY = origin.y + H - 15.f;
    if (m_scoreLabel) {
        m_scoreLabel->setScale(0.7f);
        m_scoreLabel->setColor(foreground());
        m_scoreLabel->setAnchorPoint(eng::Vec2(1.f, 0.4f));
        labelY = origin.y + H - m_scoreLabel->getContentSize().height / 2.f - 15.f;
        m_scoreLabel->setPosition(eng::Vec2(origin.x + W - 8.f, labelY));
        addChild(m_scoreLabel, 1);
    }

    m_timeBar = eng::LoadingBar::create("lumber_loadbar.png", eng::Widget::TextureResType::PLIST, 100.f);
    if (m_timeBar) {
        m_timeBar->setPercent(100.f);
        m_timeBar->setPosition(eng::Vec2(W / 2.f, labelY));
        addChild(m_timeBar, 2);
        if (eng::Sprite* back = eng::Sprite::createWithSpriteFrameName("lumber_loadbar_bg.png")) {
            const eng::Size s = m_timeBar->getContentSize();
            back->setPosition(eng::Vec2(s.width / 2.f, s.height / 2.f));
            m_timeBar->addChild(back, -1);
        }
    } else {
        eng::logError("the time bar could not be built; the run ends at once");
    }

    createScale9Sprite(eng::Size(W, 0.1f * H), eng::Vec2(W / 2.f, 0.05f * H), 0);
    createScale9Sprite(eng::Size(kTrunkWidth, kStumpHeight), eng::Vec2(W / 2.f, 0.1f * H + kStumpHeight / 2.f), 0);
    m_trunk = createScale9Sprite(eng::Size(kTrunkWidth, H), eng::Vec2(W / 2.f, trunkBase()), 0);
    if (m_trunk) {
        // With the anchor on the lower edge, y means the bottom of the trunk, which is what
        // trunkBase and the chop steps work with.
        m_trunk->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        m_trunk->setPosition(eng::Vec2(W / 2.f, trunkBase()));
        m_trunk->setName(kTrunkName);
    }

    // The hero comes first because createBranchs reads m_heroSize for the branch lengths and the
    // height of the lowest branch. The list must be empty for that call to fill the whole trunk.
    createHero();
    m_branches.clear();
    createBranchs();
    schedule([this](float dt) { addCoins(dt); }, 1.f, "addCoins");
}

void LumberjackScene::createHero() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // The stored choice counts from 0 and is raised by one, while an entry of the mix list is used
    // as it stands.
    int hero = store->getIntegerForKey(kKeyUserLikeHero, 0) + 1;
    const std::vector<int>& mix = state()->m_mixHeroList;
    if (store->getBoolForKey(kKeyUserLikeHeroMix, false) && !mix.empty()) hero = mix.front();
    if (hero < 1 || hero > kHeroCount) {
        eng::logWarning("hero %d is not one of the %d heroes; hero 1 chops", hero, kHeroCount);
        hero = 1;
    }
    m_heroNumber = hero;
    m_hero = eng::Sprite::createWithSpriteFrameName(eng::formatString("lumber_role%d_00.png", hero));
    if (!m_hero) {
        // A stand-in keeps the run playable: an empty sprite of no size.
        eng::logError("the Lumberjack hero %d has no picture", hero);
        m_hero = eng::Sprite::create();
        if (!m_hero) return;
    }
    m_heroSize = m_hero->getContentSize();
    const float H = m_visible.height;
    m_hero->setPosition(eng::Vec2(heroX(true, 0.3f), 0.1f * H + m_heroSize.height / 2.f));
    addChild(m_hero, 0);
}

void LumberjackScene::createBranchs() {
    const float W = m_visible.width, H = m_visible.height;
    const float hw = m_heroSize.width;
    auto addOne = [&](float y) {
        // For a hero 100 wide the length is 50 + 40 plus a random part bounded by 70. The clamp
        // stops a negative value from turning into a huge unsigned one.
        const uint32_t spread = static_cast<uint32_t>(std::max(0, static_cast<int>(0.7f * hw)));
        const float len = 50.f + 0.4f * hw + static_cast<float>(eng::Random::shared().uniform(spread));
        const float side = eng::arc4random() % 2 == 0 ? 1.f : -1.f;
        eng::Scale9Sprite* branch =
            createScale9Sprite(eng::Size(len, kBranchThickness), eng::Vec2(W / 2.f + side * len / 2.f, y), 1);
        if (branch) m_branches.push_back(branch);
        return branch;
    };
    if (m_branches.empty()) {
        // Enough branches to fill the trunk and one more above the screen.
        float y = 0.1f * H + 20.f + m_heroSize.height + kBranchGap;
        for (;;) {
            if (!addOne(y)) return;
            if (y - kStep > H) break;
            y += kBranchGap;
        }
        return;
    }
    // New branches go on the end, one gap above the highest, which keeps the list in rising order;
    // isRemoveDownBranch and doTreeMoveDown rely on front being the lowest.
    addOne(m_branches.back()->getPositionY() + kBranchGap);
}

// ---- Per frame ---------------------------------------------------------------------

void LumberjackScene::update(float dt) {
    // Grows by frame count: at difficulty 2 by 0.0002 a frame, so 600 frames take it from 0.27 to
    // 0.39.
    m_drain += 0.0001f * static_cast<float>(m_difficulty);
    updateHp();
    checkGameOver();
    checkCoins();
    addWarningUI();
}

// Running out of time sets the flag but no killer, and checkGameOver then skips the burst and the
// grave. Without a bar timePercent is 0, so the first call ends the run.
void LumberjackScene::updateHp() {
    float p = timePercent() - m_drain;
    if (p <= 0.f) {
        p = 0.f;
        m_isGameOver = true;
    }
    if (m_timeBar) m_timeBar->setPercent(p);
}

void LumberjackScene::addWarningUI() {
    // One warning at a time: it blinks for 1 s, removes itself, and a later update adds it again
    // if the bar is still low.
    if (BaseLayer::getChild(this, kWarningName) || timePercent() > kWarningPercent) return;
    eng::Scale9Sprite* frame = eng::SpriteFrameCache::getInstance()->hasSpriteFrame("warning_box.png")
                                   ? eng::Scale9Sprite::createWithSpriteFrameName("warning_box.png")
                                   : nullptr;
    if (!frame) return;
    frame->setName(kWarningName);
    frame->setColor(eng::Color3B(255, 78, 80));
    frame->setPreferredSize(eng::Size(m_visible.width - 5.f, m_visible.height - 5.f));
    frame->setPosition(eng::Vec2(m_visible.width / 2.f, m_visible.height / 2.f));
    addChild(frame, 2);
    frame->runAction(eng::Sequence::create(eng::Blink::create(1.f, 4), eng::RemoveSelf::create()));
}

void LumberjackScene::checkGameOver() {
    if (!m_isGameOver) return;
    // Stops update, so this death is not handed off again in the next frame.
    unscheduleUpdate();
    if (m_killer) {
        state()->playEffect("crash.mp3");
        if (eng::ParticleSystem* burst = eng::ParticleSystem::create("bomb3.plist")) {
            const eng::Size s = m_killer->getContentSize();
            burst->setAutoRemoveOnFinish(true);
            burst->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
            burst->setPosition(eng::Vec2(s.width / 2.f, s.height / 2.f));
            m_killer->addChild(burst);
        }
        if (m_hero) {
            m_hero->setVisible(false);
            if (eng::Sprite* grave = eng::Sprite::createWithSpriteFrameName("grave.png")) {
                grave->setName(kGraveName);
                grave->setAnchorPoint(eng::Vec2(0.5f, 0.f));
                grave->setPosition(
                    eng::Vec2(m_hero->getPositionX(), m_hero->getPositionY() - m_heroSize.height / 2.f));
                addChild(grave, 0);
            }
        }
    }
    // The flag has kept taps and coins out since the death; the offer rule
    // reads it as "the result screen is up", so it is cleared for the hand-off.
    const float score = static_cast<float>(m_chops);
    handOffDeath([this, score] {
        m_isGameOver = false;
        addResurrectionUI(score);
    });
}

// ---- Chopping ----------------------------------------------------------------------

bool LumberjackScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!m_canChop || m_isGameOver || m_isPaused) return false;
    const eng::Vec2 p = convertTouchToNodeSpace(touch);
    doTouch(p.x <= m_visible.width / 2.f);
    return true;
}

void LumberjackScene::doTouch(bool left) {
    // Raised again by trunkStepDone after two delays of 0.05 s, or by doResurrection if this tap
    // ends the run.
    m_canChop = false;
    if (!m_hero) return;
    if (left != m_onLeft) {
        m_hero->setFlippedX(!left);
        m_hero->setPositionX(heroX(left, 0.4f));
    }
    m_onLeft = left;
    // Measured after the hero has changed sides, so moving into a branch kills. The return in the
    // loop leaves m_canChop false, and no chop is scored.
    const eng::Rect heroBox = m_hero->getBoundingBox();
    for (const eng::Ref<eng::Scale9Sprite>& branch : m_branches) {
        if (!heroBox.intersectsRect(branch->getBoundingBox())) continue;
        m_isGameOver = true;
        m_killer = branch.get();
        return;
    }
    state()->playEffect("cut.mp3");
    m_hero->runAction(state()->addAnimations(eng::formatString("lumber_role%d", m_heroNumber), 2, false, 0.05f));
    // The captured reference keeps the scene alive until the delayed step has run.
    eng::Ref<LumberjackScene> self(this);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.05f),
                                    eng::CallFunc::create([self, left] { self->doTreeMoveDown(left); })));
}

void LumberjackScene::doTreeMoveDown(bool left) {
    const float W = m_visible.width, H = m_visible.height;
    eng::Ref<LumberjackScene> self(this);
    if (m_trunk) {
        // The lift comes before isRemoveDownBranch below, which compares the lowest branch with
        // the raised trunk. trunkStepDone puts the trunk back.
        m_trunk->setPositionY(trunkBase() + kTrunkLift);
        m_trunk->runAction(eng::Sequence::create(eng::DelayTime::create(0.05f),
                                                 eng::CallFunc::create([self] { self->trunkStepDone(); })));
    } else {
        runAction(eng::Sequence::create(eng::DelayTime::create(0.05f),
                                        eng::CallFunc::create([self] { self->trunkStepDone(); })));
    }
    // The step's end is already scheduled at this point, so giving up for want of a log still lets
    // trunkStepDone reopen the chopping.
    eng::Scale9Sprite* log = createScale9Sprite(eng::Size(kStep, kStep), eng::Vec2(W / 2.f, 0.1f * H + kStep), 0);
    if (!log) log = eng::Scale9Sprite::create();
    if (!log) return;
    if (!log->getParent()) addChild(log, 0);
    if (isRemoveDownBranch() && !m_branches.empty()) {
        // The lowest branch grows on the log and flies away with it.
        eng::Ref<eng::Scale9Sprite> branch = m_branches.front();
        m_branches.erase(m_branches.begin());
        // Converted through world space while the branch still hangs in the layer, since its
        // position means something else once the log is its parent.
        const eng::Vec2 onLog = log->convertToNodeSpace(convertToWorldSpace(branch->getPosition()));
        // Cleanup is off because the branch goes straight to a new parent; the local reference
        // keeps it alive in between.
        branch->removeFromParentAndCleanup(false);
        branch->setPosition(onLog);
        log->addChild(branch.get());
    }
    const float dx = left ? 0.8f * W : -0.8f * W;
    log->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::RotateBy::create(0.3f, -360.f), eng::MoveBy::create(0.3f, eng::Vec2(dx, -50.f))),
        eng::CallFuncN::create([self](eng::Node* flown) {
            if (self->m_trunk) self->m_trunk->setPositionY(self->m_trunk->getPositionY() - kTrunkLift);
            flown->removeFromParentAndCleanup(true);
        })));
}

// Does more than its name says: when the lowest branch is no more than a step above the trunk's
// foot, it also grows a new one at the top. That happens before the caller erases the lowest, so
// createBranchs finds a filled list and adds only one. After a death it refuses, which keeps the
// branch that m_killer points to in the list.
bool LumberjackScene::isRemoveDownBranch() {
    if (m_isGameOver || m_branches.empty()) return false;
    const float trunkY = m_trunk ? m_trunk->getPositionY() : trunkBase() + kTrunkLift;
    if (m_branches.front()->getPositionY() > trunkY + kStep) return false;
    createBranchs();
    return true;
}

void LumberjackScene::trunkStepDone() {
    // The trunk goes down first since doBranchMoveDown reads its position, and the score waits for
    // that call because it may find a crash.
    if (m_trunk) m_trunk->setPositionY(trunkBase());
    doBranchMoveDown();
    if (!m_isGameOver) {
        m_chops += 1;
        // The refill follows the drain, so a chop buys about the same number of frames,
        // kRefillFactor, however fast the bar is draining; the bar stops at 100.
        if (m_timeBar) m_timeBar->setPercent(std::min(100.f, timePercent() + kRefillFactor * m_drain));
        updateScore();
    }
    m_canChop = true;
}

void LumberjackScene::doBranchMoveDown() {
    const float half = m_visible.width / 2.f;
    if (m_hero) {
        const float head = m_hero->getPositionY() + m_heroSize.height / 2.f;
        for (const eng::Ref<eng::Scale9Sprite>& branch : m_branches) {
            const bool onLeft = branch->getPositionX() < half;
            // Tested before anything moves: a branch on the hero's side whose centre is at most a
            // step above the head would come down to the head or lower, and counts as a crash.
            // With the head at 300, a branch at exactly 300 + kStep kills.
            if (onLeft != m_onLeft || branch->getPositionY() - head > kStep) continue;
            m_isGameOver = true;
            m_killer = branch.get();
            break;
        }
    }
    const float trunkY = m_trunk ? m_trunk->getPositionY() : trunkBase();
    for (const eng::Ref<eng::Scale9Sprite>& branch : m_branches)
        if (branch->getPositionY() > trunkY + kStep) branch->setPositionY(branch->getPositionY() - kStep);
    for (const eng::Ref<eng::Sprite>& coin : m_coins) coin->setPositionY(coin->getPositionY() - kStep);
}

void LumberjackScene::updateScore() {
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString("%d", m_chops));
}

// ---- Death and revive --------------------------------------------------------------

void LumberjackScene::doResurrection() {
    m_canChop = true;
    // The bar is refilled, but m_drain keeps its grown value.
    if (m_timeBar) m_timeBar->setPercent(100.f);
    if (eng::Node* grave = BaseLayer::getChild(this, kGraveName)) grave->removeFromParentAndCleanup(true);
    // Only a branch crash moves the hero. It is mirrored about the middle line, away from the
    // killer, which is still on the tree: at a width of 640, x = 250 becomes 250 + 2 * 70 = 390.
    if (m_killer && m_hero) {
        const float half = m_visible.width / 2.f;
        const float x = m_hero->getPositionX();
        const bool toRight = x < half;
        m_hero->setPositionX(toRight ? x + 2.f * std::fabs(x - half) : x - 2.f * std::fabs(x - half));
        m_hero->setFlippedX(toRight);
        m_onLeft = !m_onLeft;
    }
    // Left set, it would make a later death by time be staged as a crash into this old branch.
    m_killer = nullptr;
    if (m_hero) m_hero->setVisible(true);
    BaseGameLayer::doResurrection();
}

// ---- Coins -------------------------------------------------------------------------

void LumberjackScene::addCoins(float) {
    if (!eng::UserDefault::getInstance()->getBoolForKey(kKeyShowCoinsInGame, false)) return;
    // Scheduled once a second; 7, 8 and 9 go on, so about three calls in ten can make a coin.
    if (eng::arc4random() % 10 < 7) return;
    if (static_cast<int>(m_coins.size()) >= kMaxCoins || m_isGameOver) return;
    eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("jinbi00_00.png");
    if (!coin) return;
    coin->runAction(state()->addAnimations("jinbi00", 6, true, 0.05f));
    coin->setScale(1.f);
    coin->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    coin->setColor(foreground());
    const float half = m_visible.width / 2.f;
    const bool left = eng::arc4random() % 2 == 0;
    const float r = eng::randomFraction();
    const float reach = 60.f + 0.9f * m_heroSize.width * r;
    // Starts above the screen and comes down only by chops, through doBranchMoveDown. For a hero
    // 100 wide it lies 60 to 150 from the middle.
    coin->setPosition(eng::Vec2(left ? half - reach : half + reach, 1.2f * m_visible.height));
    addChild(coin, 2);
    m_coins.push_back(coin);
}

void LumberjackScene::checkCoins() {
    if (!m_hero) return;
    const eng::Rect heroBox = m_hero->getBoundingBox();
    // Collecting erases the entry, so the next coin moves to the same index; i advances only past
    // a coin that is kept.
    for (size_t i = 0; i < m_coins.size();) {
        if (heroBox.intersectsRect(m_coins[i]->getBoundingBox()))
            collectCoin(i);
        else
            ++i;
    }
}

void LumberjackScene::collectCoin(size_t index) {
    // The copy holds the coin past the erase, as its position and its removal are still needed.
    eng::Ref<eng::Sprite> coin = m_coins[index];
    m_coins.erase(m_coins.begin() + static_cast<std::ptrdiff_t>(index));
    state()->playEffect("COIN.mp3");
    if (eng::ParticleSystem* burst = eng::ParticleSystem::create("coins.plist")) {
        const eng::Color3B c = foreground();
        const eng::Color4F tint(c.r / 255.f, c.g / 255.f, c.b / 255.f, 0.4f);
        burst->setStartColor(tint);
        burst->setEndColor(tint);
        burst->setStartColorVar(eng::Color4F(-1.f, -1.f, -1.f, 0.f));
        burst->setEndColorVar(eng::Color4F(-1.f, -1.f, -1.f, 0.f));
        burst->setAutoRemoveOnFinish(true);
        burst->setPositionType(eng::ParticleSystem::PositionType::RELATIVE);
        burst->setPosition(coin->getPosition());
        addChild(burst, 2);
    }
    coin->removeFromParentAndCleanup(true);
    state()->m_gameCoins += 1;
}
