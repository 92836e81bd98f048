/*
 * Carries the work common to the lane modes between the run frame and each mode's own rules.
 * Building runs from init through the mode's initData, which can call setUpField and
 * takeStoredHeroes for the shared state. During play a mode moves its blocks and coin, then ends
 * the frame with checkField, which calls back into the mode's own checks. Touches go through
 * jumpTappedRows to a jump function the mode supplies. The modes own their rows and pass them in,
 * while the coin, score label and lane tables are kept here.
 */
#include "game/run/LaneModeScene.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/run/LaneArt.h"
#include "game/run/LaneRules.h"
#include "game/run/RunArt.h"

LaneModeScene::LaneModeScene(int backdropZ) : m_backdropZ(backdropZ) {
    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyToBackground,
                                                        [this](eng::Object* o) { tobackground(o); });
}

// The layer drops its observers here, before the frame's destructor does the
// same, so that nothing reaches a mode whose rows are gone.
LaneModeScene::~LaneModeScene() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// A failure in the frame's init stops everything before the mode's field is built. The virtual
// initData is called here and not in the constructor, where the derived mode would not exist yet.
bool LaneModeScene::init() {
    if (!BaseGameLayer::init()) return false;
    LaneArt::addBackdrop(this, m_backdropZ);
    initData();
    createPauseBT(0.8f);
    return true;
}

void LaneModeScene::observeMatch() {
    eng::NotificationCenter* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(this, kNotifyMatchStart, [this](eng::Object* o) { MatchStarted(o); });
    nc->addObserver(this, kNotifyMatchAddBlock, [this](eng::Object* o) { MatchAddBlock(o); });
    nc->addObserver(this, kNotifyMatchPlayJump, [this](eng::Object* o) { MatchJumpPlay(o); });
    nc->addObserver(this, kNotifyMatchGameOver, [this](eng::Object* o) { MatchGameOver(o); });
    nc->addObserver(this, kNotifyMatchGameMessage, [this](eng::Object* o) { MatchMessage(o); });
}

eng::Sprite* LaneModeScene::addNewRectangleSpriteAtPosAndName(const eng::Vec2&, const std::string& frameName, bool,
                                                              float, float) {
    return runart::frameSprite(frameName);
}

void LaneModeScene::tobackground(eng::Object*) {}

eng::Label* LaneModeScene::makeScoreLabel(const std::string& score) {
    return LaneArt::scoreLabel(score, m_visibleRect);
}

// The visible rectangle must be set before the label is made, because makeScoreLabel places the
// label by it. The lane tables are not filled here; a mode has to set m_lanes and m_laneY itself
// before the tap and jump helpers can use them.
void LaneModeScene::setUpField(const std::string& score) {
    m_visibleRect = eng::Rect(eng::Director::getInstance()->getVisibleOrigin(),
                              eng::Director::getInstance()->getVisibleSize());
    m_scoreLabel = makeScoreLabel(score);
    if (m_scoreLabel) addChild(m_scoreLabel, 0);

    listenForTouches();

    m_laneCount = LaneGeometry::laneCountFor(SingletonState::getInstance()->m_curDifficulty);
}

void LaneModeScene::takeStoredHeroes() {
    m_heroIndex = LaneArt::storedHero();
    m_isMixed = eng::UserDefault::getInstance()->getBoolForKey(kKeyUserLikeHeroMix, false);
}

void LaneModeScene::checkField() {
    checkHit();
    checkConis();
    // The blink starts once: blinkRows raises m_isBlinkStarted, which keeps later frames from
    // stacking another blink on the same heroes.
    if (m_isResurrecting && !m_isBlinkStarted) updateHeroBlinkAction();
}

void LaneModeScene::blinkRows(std::span<const HeroRow> rows) {
    m_isBlinkStarted = true;
    // Each hero gets an action created for it, as one action instance cannot drive several
    // sprites.
    for (const HeroRow& row : rows)
        for (const eng::Ref<eng::Sprite>& hero : row) hero->runAction(createResurrectBlink(hero.get()));
}

void LaneModeScene::collectCoinTouching(std::span<const HeroRow> rows) {
    if (!m_coin) return;
    const eng::Rect coinBox = m_coin->getBoundingBox();
    for (const HeroRow& row : rows)
        if (LaneRules::touchesAny(row, coinBox)) {
            LaneArt::collectCoin(this, m_coin);
            // The search must end here, since collecting the coin has set m_coin to null and a
            // second touching row would have nothing to collect.
            return;
        }
}

void LaneModeScene::showTime(const char* format, double seconds) {
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString(format, seconds));
}

bool LaneModeScene::newestBlockX(const LaneBlocks& blocks, int lane, float& x) {
    const BlockRow& row = blocks[static_cast<size_t>(lane)];
    if (row.empty()) return false;
    // The back of the row is the newest block because placeBlock appends. When the lane is empty,
    // x is left untouched, so the caller must look at the result first.
    x = row.back()->getPositionX();
    return true;
}

eng::Scale9Sprite* LaneModeScene::placeBlock(LaneBlocks& blocks, eng::Scale9Sprite* block, float x, float y,
                                             int lane) {
    if (!block) return nullptr;
    addChild(block, 0);
    // Half the block's height lifts its centre so that its bottom edge rests on the line: a block
    // 60 high on a line at 150 is placed at 180.
    block->setPosition(eng::Vec2(x, y + block->getContentSize().height / 2.f));
    blocks[static_cast<size_t>(lane)].push_back(block);
    return block;
}

bool LaneModeScene::moveLaneBlocks(LaneBlocks& blocks, float v) {
    LaneRules::moveCoin(m_coin, v, m_visibleRect);
    bool removed = false;
    // The move is written before the "or" on purpose. With removed tested first, a block dropped
    // in one lane would short-circuit the expression and leave the blocks of the lanes after it
    // standing still for that frame.
    for (int i = 0; i < m_laneCount; ++i)
        removed = LaneRules::moveBlocks(blocks[static_cast<size_t>(i)], v, m_visibleRect) || removed;
    return removed;
}

void LaneModeScene::startCrash(eng::Sprite* hero) {
    SingletonState::getInstance()->playEffect("crash.mp3");
    doPause();
    LaneArt::crashBurst(this, hero->getPosition());
}

// Lanes are tried from the bottom up, and a row in the air is passed over. A touch is used up only
// when jump answers true; otherwise the search goes on with the next lane. Several touches in one
// event can thus start several rows.
void LaneModeScene::jumpTappedRows(const std::vector<eng::Touch*>& touches, const LaneRows& rows,
                                   const std::function<bool(int)>& jump) {
    for (eng::Touch* touch : touches) {
        const eng::Vec2 p = touch->getLocation();
        for (int lane = 0; lane < m_laneCount; ++lane) {
            const HeroRow& row = rows[static_cast<size_t>(lane)];
            if (row.empty() || row.front()->getTag() != LaneRules::kTagStanding) continue;
            if (!m_lanes.laneBand(lane).containsPoint(p)) continue;
            if (jump(lane)) break;
        }
    }
}

bool LaneModeScene::jumpLaneRow(const LaneRows& rows, const std::array<int, kMaxLanes>& laneHeroes, int lane) {
    if (lane < 0 || lane >= m_laneCount) {
        eng::logWarning("no lane %d to jump in", lane);
        return false;
    }
    const HeroRow& row = rows[static_cast<size_t>(lane)];
    if (row.empty()) return false;
    // On a mixed line-up m_heroIndex is overwritten with this lane's hero, so afterwards it names
    // the last lane asked to jump, even if the jump was refused.
    if (m_isMixed) m_heroIndex = laneHeroes[static_cast<size_t>(lane)];
    if (!LaneRules::startRowJump(row, m_laneY[static_cast<size_t>(lane)], m_laneCount, m_heroIndex)) return false;
    // The sound follows the lane, counted from 1, so lane 0 plays "1.mp3". It comes after the jump
    // has started, which keeps a refused jump silent.
    SingletonState::getInstance()->playEffect(eng::formatString("%d.mp3", lane + 1));
    return true;
}
