/*
 * Runs a row of two to six heroes against blocks that scroll in from the right, with the survived
 * time as the score. updateGame drives everything once a frame: it moves the blocks, creates the
 * next one, settles heroes on floors, steps the shaft and tests contacts, then advances the jumps.
 * After several ordinary blocks comes a shaft, where the heroes run up to a wall, climb it while
 * the world sinks, cross its top and slide back to their starting places. The flags m_inShaft,
 * m_approach, m_climbing, m_topReached and m_returning carry that sequence, and taps mean a jump
 * or a change of wall depending on them.
 */
#include "game/modes/chuanyue/ChuanYueModeScene.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"
#include "game/run/RunArt.h"

namespace {

constexpr const char* kScoreFont = "number_shade.fnt";
constexpr const char* kScoreFormat = "%.3f''";
constexpr int kHeroCount = 10;

SingletonState* state() { return SingletonState::getInstance(); }
eng::Color3B foreground() { return state()->m_curColor.fgColor; }

// arc4random() % n for the block sizes, never a division by zero.
uint32_t randomBelow(float n) {
    const int whole = static_cast<int>(n);
    return whole > 0 ? eng::arc4random() % static_cast<uint32_t>(whole) : 0u;
}

// This and top() assume a left or bottom anchor of 0 and ignore scale. A ceiling anchored at its
// top edge therefore gives a usable right() but not a usable top().
float right(const eng::Node* n) { return n->getPositionX() + n->getContentSize().width; }
float top(const eng::Node* n) { return n->getPositionY() + n->getContentSize().height; }

// Constructed during static initialisation, so the mode's id is tied to its factory before any
// scene asks for it. The mode arguments are ignored.
ModeSceneRegistrar kChuanYueRegistrar(ChuanYueModeScene::kModeId,
                                      [](const ModeSceneArgs&) { return ChuanYueModeScene::createScene(); });

} // namespace

eng::Scene* ChuanYueModeScene::createScene() { return GameModeConfig::sceneHoldingMode(create(), "the ChuanYue mode"); }

ChuanYueModeScene* ChuanYueModeScene::create() { return eng::makeInitialised<ChuanYueModeScene>(); }

ChuanYueModeScene::ChuanYueModeScene() = default;

ChuanYueModeScene::~ChuanYueModeScene() {
    m_blocks.clear();
    // Each hero's user data is a raw pointer into m_roles. It is cleared before the states are
    // freed, so a sprite that something else still holds is not left with a dangling pointer.
    for (auto& hero : m_heroes) hero->setUserData(nullptr);
    m_heroes.clear();
    m_roles.clear();
}

eng::Rect ChuanYueModeScene::visibleRect() const {
    eng::Director* d = eng::Director::getInstance();
    return eng::Rect(d->getVisibleOrigin(), d->getVisibleSize());
}

bool ChuanYueModeScene::init() {
    if (!BaseGameLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, true);
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(state()->m_curColor.bgColor, 255)))
        addChild(back, -1);
    // The order matters: initData sets m_visibleSize, which addHero and addBlock use for their
    // geometry. The start platform must exist before the first frame, because controlCreateBlock
    // does nothing without a last block and the heroes would fall.
    initData();
    addHero();
    addBlock();   // the start platform
    createPauseBT(0.8f);
    return true;
}

void ChuanYueModeScene::initData() {
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    schedule([this](float dt) { updateGame(dt); }, "updateGame");
    m_time = 0.0;
    m_scoreLabel = eng::Label::createWithBMFont(kScoreFont, "0.0", eng::TextHAlignment::LEFT);
    if (!m_scoreLabel) {
        eng::logWarning("the bitmap font \"%s\" is missing; the time uses the system font", kScoreFont);
        m_scoreLabel = eng::Label::createWithSystemFont("0.0", "Helvetica-Light", 40);
    }
    if (m_scoreLabel) {
        const eng::Rect vis = visibleRect();
        // Anchored at its top right corner, so the text grows to the left as the time gets longer
        // and stays on the screen.
        m_scoreLabel->setAnchorPoint(eng::Vec2(1.f, 1.f));
        m_scoreLabel->setPosition(eng::Vec2(vis.getMaxX() - 8.f, vis.getMaxY() - 6.f));
        addChild(m_scoreLabel, 1);
    }
    m_blocks.clear();
    listenForTouches();
}

// Returns the 1-based number used in the art names, while the store holds a 0-based one: stored 3
// gives role4. With the mix switched on, position i takes its own entry from the line-up if that
// entry is between 1 and 10.
int ChuanYueModeScene::heroNumber(int i) const {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    int liked = store->getIntegerForKey(kKeyUserLikeHero, 0) + 1;
    if (liked < 1 || liked > kHeroCount) {
        eng::logWarning("stored hero %d is not one of the %d heroes; hero 1 runs", liked - 1, kHeroCount);
        liked = 1;
    }
    const std::vector<int>& mix = state()->m_mixHeroList;
    if (store->getBoolForKey(kKeyUserLikeHeroMix, false) && !mix.empty()) {
        // A line-up shorter than the row leaves the rest to the liked hero.
        if (i < static_cast<int>(mix.size()) && mix[static_cast<size_t>(i)] >= 1 &&
            mix[static_cast<size_t>(i)] <= kHeroCount)
            return mix[static_cast<size_t>(i)];
    }
    return liked;
}

// Builds the row from left to right, so index 0 is the rearmost hero and the last index leads. A
// hero whose frame is missing is skipped, so later code must loop over heroCount() and not over
// the difficulty.
void ChuanYueModeScene::addHero() {
    int n = state()->m_curDifficulty;
    if (n < 2 || n > 6) {
        eng::logWarning("difficulty %d is not a row of 2 to 6 heroes; clamped", n);
        n = std::clamp(n, 2, 6);
    }
    const eng::Rect vis = visibleRect();
    const float h = m_visibleSize.height;
    for (int i = 0; i < n; ++i) {
        eng::Sprite* body = eng::Sprite::createWithSpriteFrameName("heroBody.png");
        if (!body) {
            eng::logError("the frame \"heroBody.png\" is missing; the row has no hero %d", i);
            continue;
        }
        body->setColor(eng::Color3B(255, 0, 0));
        body->setOpacity(0);   // the hit box; the picture is its child
        const int k = heroNumber(i);
        const eng::Size size = body->getContentSize();
        if (eng::Sprite* look = eng::Sprite::createWithSpriteFrameName(eng::formatString("role%d_00.png", k))) {
            look->setPosition(eng::Vec2(size.width / 2.f, size.height / 2.f));
            if (eng::Action* run = state()->addAnimations(eng::formatString("role%d", k), 6, true, 0.06f))
                look->runAction(run);
            body->addChild(look);
        }
        // The height is a hundredth of a body below the resting height on the 0.38 H start
        // platform. That lies inside the landing window of checkRolePosition, which puts the hero
        // exactly on top in the first frame.
        body->setPosition(eng::Vec2(vis.getMinX() + 2.f * size.width + 1.2f * size.width * static_cast<float>(i),
                                    0.38f * h + 0.49f * size.height));
        addChild(body, 1);
        // State and sprite are added together so that both vectors share one index. The state sits
        // in its own allocation, so the pointer kept in the user data stays valid when m_roles
        // grows.
        m_roles.push_back(std::make_unique<RoleState>());
        body->setUserData(m_roles.back().get());
        m_heroes.emplace_back(body);
    }
    if (m_heroes.empty()) return;
    const eng::Size size = m_heroes.front()->getContentSize();
    m_homeX = vis.getMinX() + 2.f * size.width;
    m_spacing = 1.2f * size.width;
    m_heroSize = size;
    // Both delays grow with the spacing, so a jump or a wall change travels along the row at a
    // fixed speed in points a second, whatever the hero's size.
    m_jumpDelay = m_spacing / 371.f;
    m_swapDelay = m_spacing / 516.75f;
}

RoleState& ChuanYueModeScene::role(int i) const { return *m_roles[static_cast<size_t>(i)]; }

// ---- Blocks ------------------------------------------------------------------------

eng::Node* ChuanYueModeScene::addBlockNode(const eng::Size& size, const eng::Vec2& anchor, const eng::Vec2& position,
                                           int tag) {
    eng::Scale9Sprite* block = runart::whiteNode(size);
    if (!block) return nullptr;
    block->setColor(foreground());
    block->setAnchorPoint(anchor);
    block->setPosition(position);
    block->setTag(tag);
    addChild(block, 0);
    m_blocks.emplace_back(block);
    return block;
}

void ChuanYueModeScene::addBlock() {
    const float W = m_visibleSize.width, H = m_visibleSize.height;
    // The distance to leave after this block, 180 to 419 points. controlCreateBlock reads it when
    // it decides on the next block.
    m_gap = static_cast<float>(180 + eng::arc4random() % 240);
    m_blockCount += 1;
    if (m_startBuilt == 0) {
        m_startBuilt = 1;
        m_lastBlock = addBlockNode(eng::Size(1.5f * W, 0.38f * H), eng::Vec2(0.f, 0.f), eng::Vec2(0.f, 0.f), kTagFloor);
        return;
    }
    const uint32_t e = eng::arc4random() & 1u;
    // The walk counts tosses: a platform toss takes one off, a floor with ceiling adds one.
    // Arriving at 3 forces a platform and at -3 a floor with ceiling, which breaks up one-sided
    // runs.
    if (m_walkFrozen == 0) m_walkLevel += e == 1 ? -1 : 1;
    bool platform = e == 1;
    if (m_walkLevel == 3)
        platform = true;
    else if (m_walkLevel == -3)
        platform = false;
    const float width = 0.15f * H + static_cast<float>(randomBelow(0.25f * H));
    const eng::Rect vis = visibleRect();
    if (platform) {
        static constexpr float kHeights[3] = {0.35f, 0.45f, 0.55f};
        // The count is 1 here just for the first block after a shaft, since the start platform
        // took number 1 at the beginning. That block gets a fixed low height instead of a random
        // one.
        const float y = m_blockCount == 1 ? 0.35f * H : kHeights[eng::arc4random() % 3] * H;
        eng::Node* block = addBlockNode(eng::Size(width, 0.05f * H), eng::Vec2(0.f, 0.f), eng::Vec2(W, y), kTagFloor);
        if (!block) return;
        m_lastBlock = block;
        addCoins(eng::Vec2(W, y + block->getContentSize().height));
    } else {
        // The same k shortens the ceiling and raises the floor, so the opening is 0.2 H whatever k
        // is. With H = 1000 and k = 100 the floor ends at 480 and the ceiling starts at 680.
        const float k = m_blockCount == 1 ? 0.f : static_cast<float>(randomBelow(0.2f * H));
        addBlockNode(eng::Size(width, 0.42f * H - k), eng::Vec2(0.f, 1.f), eng::Vec2(W, H), kTagDeadly);
        eng::Node* floor = addBlockNode(eng::Size(width, 0.38f * H + k), eng::Vec2(0.f, 0.f), eng::Vec2(W, 0.f), kTagFloor);
        if (!floor) return;
        m_lastBlock = floor;
        addCoins(eng::Vec2(W, vis.getMinY() + floor->getContentSize().height));
    }
}

// Builds the shaft off screen to the right: a low run-in floor, a hanging pillar to pass under,
// and a wall behind it. With W = 1000 the pillar spans 1100 to 1200 and the wall starts at 1900,
// which leaves a corridor 700 wide. The ledges on both sides are the obstacles of the climb.
void ChuanYueModeScene::addBlock2() {
    const float W = m_visibleSize.width, H = m_visibleSize.height;
    const float r = static_cast<float>(randomBelow(2.f * H));
    // Holding the walk at 4 puts it beyond both tests in addBlock, so the blocks after a shaft are
    // chosen by the toss alone.
    m_walkFrozen = 1;
    m_walkLevel = 4;
    m_gap = static_cast<float>(340 + eng::arc4random() % 80);
    m_inShaft = true;

    eng::Node* runIn = addBlockNode(eng::Size(0.9f * W, 0.2f * H), eng::Vec2(0.f, 0.f), eng::Vec2(W, 0.f), kTagFloor);
    const float runInWidth = runIn ? runIn->getContentSize().width : 0.9f * W;
    eng::Node* wall =
        addBlockNode(eng::Size(1.5f * W, 2.f * H + r), eng::Vec2(0.f, 0.f), eng::Vec2(W + runInWidth, 0.f), -1);
    eng::Node* pillar =
        addBlockNode(eng::Size(0.1f * W, 2.f * H + r), eng::Vec2(0.f, 0.f), eng::Vec2(1.1f * W, 0.4f * H), kTagDeadly);
    if (!wall || !pillar) {
        eng::logError("the shaft could not be built; the run goes on without it");
        m_inShaft = false;
        return;
    }
    // While the shaft lasts m_lastBlock is the wall, and the shaft code reads it as such. It is
    // also the block whose right edge triggers the first ordinary block afterwards.
    m_lastBlock = wall;
    m_pillar = pillar;
    const float pillarRight = right(pillar);
    const eng::Size ledge(0.1f * W, 0.03f * H);
    addBlockNode(ledge, eng::Vec2(0.f, 0.f), eng::Vec2(pillarRight, top(wall)), kTagDeadly);
    m_lastLedge = addBlockNode(ledge, eng::Vec2(0.f, 0.f), eng::Vec2(pillarRight, 0.42f * H), kTagDeadly);
    // A lid across the corridor. Its underside is 0.35 H above the wall's top, which leaves the
    // heroes a passage over the wall and closes the way up.
    addBlockNode(eng::Size(0.7f * W, 0.05f * H), eng::Vec2(0.f, 1.f), eng::Vec2(pillarRight, top(pillar)), kTagDeadly);

    const int n = heroCount();
    // The smallest rise between ledges, larger for shorter rows: with H = 1000 it is 62 points for
    // two heroes and 50 for six.
    const int base = static_cast<int>(0.05f * H + 0.003f * static_cast<float>(6 - n) * H);
    const eng::Size small(0.05f * W, 0.03f * H);
    int withoutRise = 0;
    for (int i = 0; i < 100 && m_lastLedge; ++i) {
        const float q = static_cast<float>(randomBelow(0.12f * H));
        // Three rolls in ten add a random extra rise, and a fourth ledge in a row without one gets
        // it anyway. Rolls of 5, 7, 9 and 4 give three plain rises and then a raised one.
        const uint32_t u = eng::arc4random() % 10;
        float extra = 0.f;
        if (u < 3) {
            extra = q;
            withoutRise = 0;
        } else if (++withoutRise == 4) {
            extra = q;
            withoutRise = 0;
        }
        float rise = static_cast<float>(base) + extra;
        if (i == 0) rise *= 1.5f;
        const float y = top(m_lastLedge) + rise;
        // Ledges alternate between wall and pillar, and each rise is measured from the ledge
        // before it on the opposite side. The loop ends when a ledge on the wall would come too
        // close to the wall's top.
        const bool onRight = i % 2 == 0;
        if (onRight && y > top(wall) - small.height - static_cast<float>(base)) break;
        eng::Node* block = onRight ? addBlockNode(small, eng::Vec2(1.f, 0.f), eng::Vec2(wall->getPositionX(), y), kTagDeadly)
                                   : addBlockNode(small, eng::Vec2(0.f, 0.f), eng::Vec2(pillarRight, y), kTagDeadly);
        if (!block) break;
        // What shows reaches further into the corridor than the hit box.
        if (eng::Scale9Sprite* look = runart::whiteNode(eng::Size(0.1f * W, 0.03f * H))) {
            look->setColor(foreground());
            look->setAnchorPoint(onRight ? eng::Vec2(1.f, 0.5f) : eng::Vec2(0.f, 0.5f));
            look->setPosition(onRight ? eng::Vec2(small.width, small.height / 2.f) : eng::Vec2(0.f, small.height / 2.f));
            block->addChild(look);
        }
        m_lastLedge = block;
    }
}

// ---- Per frame ---------------------------------------------------------------------

void ChuanYueModeScene::updateGame(float dt) {
    if (!m_gameOver) {
        m_time += dt;
        if (m_scoreLabel) m_scoreLabel->setString(eng::formatString(kScoreFormat, m_time));
        blockMove();
        blockMoveDown();
        controlCreateBlock();
        for (int i = 0; i < heroCount(); ++i) checkRolePosition(i);
        checkStopMoveDown();
        // The wall has come within 0.8 of the width. m_approach then stops the sideways scroll and
        // the ordinary jumps. The test on m_topReached keeps it from being set again once a hero
        // is over the wall.
        if (m_inShaft && !m_topReached && m_lastBlock && m_lastBlock->getPositionX() < 0.8f * m_visibleSize.width)
            m_approach = true;
        if (m_approach) {
            // Heroes still in the air must land first, because their flight code would keep
            // writing its own x position over the run to the wall.
            if (isAllRoleStopJump()) roleMoveH();
        } else {
            roleMoveTheOriPosition();
        }
        checkCollosion();
        checkConis();
    }
    // This stands outside the game-over test, so a hero in the air goes on moving after the crash,
    // with no floor check left to catch it.
    for (int i = 0; i < heroCount(); ++i) updateForFly(kFlyStep, m_heroes, i);
}

void ChuanYueModeScene::controlCreateBlock() {
    // With a width of 1000 and a gap of 300, the next block is made at x = 1000 once the last
    // one's right edge has passed below 700.
    if (!m_lastBlock || !(right(m_lastBlock) < m_visibleSize.width - m_gap)) return;
    if (m_blockCount == m_shaftAt) {
        // The next shaft comes after 5 to 12 blocks. The count restarts first, and addBlock2 does
        // not add to it, so the next ordinary block is number 1.
        m_shaftAt = static_cast<int>(eng::arc4random() & 7u) + 5;
        m_blockCount = 0;
        addBlock2();
    } else {
        addBlock();
    }
}

void ChuanYueModeScene::updateForFly(float step, const std::vector<eng::Ref<eng::Sprite>>& heroes, int i) {
    if (i < 0 || i >= static_cast<int>(heroes.size())) return;
    eng::Sprite* hero = heroes[static_cast<size_t>(i)].get();
    auto* r = static_cast<RoleState*>(hero->getUserData());
    if (!r) return;
    // A jump has two parts, each a function of the time since its origin. When the rise passes
    // kApex, the fall starts from the position just reached with its clock at zero, so the path
    // has no break. x stays that of the origin throughout.
    if (r->phase == RoleState::kRising) {
        r->flightTime += step;
        const float t = r->flightTime;
        hero->setPosition(r->origin + eng::Vec2(0.f, kJumpSpeed * t - kHalfGravity * t * t));
        if (t > kApex) {
            r->phase = RoleState::kFalling;
            r->flightTime = 0.f;
            r->origin = hero->getPosition();
        }
    } else if (r->phase == RoleState::kFalling) {
        r->flightTime += step;
        const float t = r->flightTime;
        hero->setPosition(eng::Vec2(r->origin.x, r->origin.y - kHalfGravity * t * t));
    }
}

void ChuanYueModeScene::blockMove() {
    if (m_approach) return;
    const float dx = -kStep * m_scrollFactor;
    // Works on a copy because passed blocks are erased from m_blocks inside the loop. The copy's
    // references also keep each block alive until it has been removed from its parent.
    const std::vector<eng::Ref<eng::Node>> blocks = m_blocks;
    for (const eng::Ref<eng::Node>& block : blocks) {
        block->setPositionX(block->getPositionX() + dx);
        if (right(block) < -10.f) {
            std::erase_if(m_blocks, [&](const eng::Ref<eng::Node>& b) { return b.get() == block.get(); });
            block->removeFromParentAndCleanup(true);
        }
    }
    if (m_coin) {
        m_coin->setPositionX(m_coin->getPositionX() - kStep);
        if (m_coin->getPositionX() < visibleRect().getMinX() - 50.f) removeCoin();
    }
}

void ChuanYueModeScene::blockMoveDown() {
    if (!m_climbing) return;
    const std::vector<eng::Ref<eng::Node>> blocks = m_blocks;
    for (const eng::Ref<eng::Node>& block : blocks) {
        block->setPositionY(block->getPositionY() - kSinkStep);
        if (right(block) < 0.f) {
            std::erase_if(m_blocks, [&](const eng::Ref<eng::Node>& b) { return b.get() == block.get(); });
            block->removeFromParentAndCleanup(true);
        }
    }
    if (m_coin) {
        m_coin->setPositionY(m_coin->getPositionY() - kSinkStep);
        if (m_coin->getPositionY() < visibleRect().getMinY() - 50.f) removeCoin();
    }
}

// Takes the heroes from the run-in floor to the wall and turns the row into a column. It goes on
// until the last hero has reached the wall, and then m_climbing hands the movement over to
// blockMoveDown.
void ChuanYueModeScene::roleMoveH() {
    if (m_climbing || !m_lastBlock) return;
    const eng::Node* wall = m_lastBlock.get();
    for (int i = 0; i < heroCount(); ++i) {
        eng::Sprite* hero = m_heroes[static_cast<size_t>(i)].get();
        RoleState& r = role(i);
        if (r.shaftStage != RoleState::kNormal) continue;
        hero->setPositionX(hero->getPositionX() + kStep);
        // A hero turned by 90 degrees has its height lying sideways, so half the height is the
        // distance from its centre to the wall.
        const float half = hero->getContentSize().height / 2.f;
        if (wall->getPositionX() - half < hero->getPositionX()) {
            r.shaftStage = RoleState::kOnWall;
            hero->setRotation(-90.f);
            hero->setPositionX(wall->getPositionX() - half);
        }
    }
    for (int i = 0; i < heroCount(); ++i)
        if (role(i).shaftStage > RoleState::kOnWall) return;
    bool allOnWall = true;
    for (int i = 0; i < heroCount(); ++i) {
        // Heroes on the wall climb as fast as the others still run, so the spacing along the floor
        // becomes about the same spacing up the wall, with the leading hero on top.
        if (role(i).shaftStage == RoleState::kOnWall) {
            eng::Sprite* hero = m_heroes[static_cast<size_t>(i)].get();
            hero->setPositionY(hero->getPositionY() + kStep);
        } else {
            allOnWall = false;
        }
    }
    if (!allOnWall) return;
    m_climbing = true;
    if (m_pillar) m_pillar->setTag(0);   // the heroes have passed under it
    const eng::Rect vis = visibleRect();
    // Placed above the upper edge of the screen, so the sinking of the world brings the coin into
    // view.
    addCoins(eng::Vec2(vis.getMinX() + 50.f, vis.getMaxY() + eng::randomFraction() * m_visibleSize.height));
}

void ChuanYueModeScene::checkStopMoveDown() {
    if (m_returning || !m_inShaft || !m_lastBlock) return;
    eng::Node* wall = m_lastBlock.get();
    const float wallTop = top(wall);
    for (int i = 0; i < heroCount(); ++i) {
        eng::Sprite* hero = m_heroes[static_cast<size_t>(i)].get();
        const float half = hero->getContentSize().height / 2.f;
        // A hero counts as over once its lower edge is more than 50 points above the wall's top.
        // It is then turned upright and set down on it. Clearing m_approach lets the blocks scroll
        // sideways again.
        if (hero->getPositionY() - half - 50.f > wallTop) {
            m_approach = false;
            m_topReached = true;
            role(i).shaftStage = RoleState::kOnTop;
            hero->setRotation(0.f);
            hero->setPosition(eng::Vec2(hero->getPositionX(), wallTop + half));
        }
    }
    if (!m_climbing && m_topReached) {
        for (int i = 0; i < heroCount(); ++i) {
            if (role(i).shaftStage != RoleState::kOnWall) continue;
            eng::Sprite* hero = m_heroes[static_cast<size_t>(i)].get();
            // The heroes still on the wall move left with the scroll, which keeps them against it,
            // and climb by themselves now that the world no longer sinks.
            hero->setPosition(hero->getPosition() + eng::Vec2(-kStep, kStep));
        }
    }
    int onTop = 0;
    for (int i = 0; i < heroCount(); ++i) {
        if (role(i).shaftStage != RoleState::kOnTop) continue;
        ++onTop;
        eng::Sprite* hero = m_heroes[static_cast<size_t>(i)].get();
        hero->setPosition(eng::Vec2(hero->getPositionX(), wallTop + hero->getContentSize().height / 2.f));
    }
    if (onTop == heroCount() && onTop > 0) {
        m_topReached = false;
        m_returning = true;
        m_inShaft = false;
    } else if (onTop == 1) {
        // The first hero on top ends the sinking; from the next frame the rest climb by their own
        // steps.
        m_climbing = false;
        wall->setTag(kTagFloor);   // the wall's top is a floor from now on
    }
}

void ChuanYueModeScene::roleMoveTheOriPosition() {
    if (!m_returning || m_heroes.empty()) return;
    // The world scrolls half as fast again while the row slides back. The slide ends when the
    // rearmost hero is at m_homeX, and the stages are reset after that, so the next shaft starts
    // from kNormal.
    m_scrollFactor = 1.5f;
    if (m_heroes.front()->getPositionX() > m_homeX) {
        for (auto& hero : m_heroes) hero->setPositionX(hero->getPositionX() - kReturnStep);
        if (heroCount() > 1) {
            const size_t n = m_heroes.size();
            m_heroes[n - 1]->setPositionX(m_heroes[n - 2]->getPositionX() + 1.2f * m_heroSize.width);
        }
        return;
    }
    for (int i = 0; i < heroCount(); ++i) role(i).shaftStage = RoleState::kNormal;
    m_returning = false;
    m_scrollFactor = 1.f;
}

// ---- Contacts ----------------------------------------------------------------------

void ChuanYueModeScene::checkRolePosition(int i) {
    if (m_climbing || i < 0 || i >= heroCount()) return;
    RoleState& r = role(i);
    if (r.shaftStage == RoleState::kOnWall) return;
    eng::Sprite* hero = m_heroes[static_cast<size_t>(i)].get();
    const eng::Vec2 p = hero->getPosition();
    const float hw = m_heroSize.width / 2.f, h = m_heroSize.height;
    const std::vector<eng::Ref<eng::Node>> blocks = m_blocks;
    for (const eng::Ref<eng::Node>& block : blocks) {
        if (block->getTag() != kTagFloor) continue;
        if (!(p.x + hw > block->getPositionX() && p.x - hw < right(block))) continue;
        const float t = top(block);
        // With a floor top at 380 and a hero 60 high, a centre between 350 and 460 is put at 410
        // and the jumps are restored. A rising hero is excepted, or a jump would end in the frame
        // it began.
        if (t - h / 2.f < p.y && p.y < t + h / 2.f + 50.f && r.phase != RoleState::kRising) {
            hero->setPositionY(t + hero->getContentSize().height / 2.f);
            r.phase = RoleState::kStanding;
            r.jumps = 0;
            return;
        }
        // The centre is below the floor's top, so the hero has run into its side. This is also how
        // a hero that dropped into a gap meets its end, when the next floor reaches it.
        if (p.y < t) {
            showGameOver(hero);
            m_gameOver = true;
            break;
        }
        return;   // above this floor: no fall starts this frame
    }
    // No floor lies under the hero, or it has just crashed. The jump count is left alone, so a
    // hero that ran off an edge without jumping still has both jumps.
    if (r.phase != RoleState::kRising && r.phase != RoleState::kFalling) {
        r.phase = RoleState::kFalling;
        r.flightTime = 0.f;
        r.origin = hero->getPosition();
    }
}

void ChuanYueModeScene::checkCollosion() {
    const std::vector<eng::Ref<eng::Node>> blocks = m_blocks;
    for (const eng::Ref<eng::Node>& block : blocks) {
        if (block->getTag() != kTagDeadly) continue;
        const eng::Rect box = block->getBoundingBox();
        for (auto& hero : m_heroes) {
            if (!hero->getBoundingBox().intersectsRect(box)) continue;
            showGameOver(hero.get());
            hero->stopAllActions();
            m_gameOver = true;
        }
    }
}

// ---- Taps --------------------------------------------------------------------------

void ChuanYueModeScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (m_gameOver || m_returning || m_heroes.empty()) return;
    eng::Sprite* front = m_heroes.back().get();
    // The leading hero speaks for the row: once it is on the wall's top, or still crossing the
    // corridor, the tap is dropped.
    if (role(heroCount() - 1).shaftStage == RoleState::kOnTop || front->getActionByTag(kTagWallJump)) return;
    if (m_climbing && !m_topReached) moveLeftAndRight(touches);
    if (m_approach) return;
    // A tap that comes while the first cascade is still passing along the row starts or resumes
    // the second one, so a double jump can follow before the rear heroes have made their first.
    if (m_cascade == 0)
        clickCallBack();
    else
        clickCallBackA();
}

void ChuanYueModeScene::moveLeftAndRight(const std::vector<eng::Touch*>&) {
    if (m_heroes.empty() || !m_lastBlock || !m_pillar) return;
    const int n = heroCount();
    // The leading hero's side of the screen decides for the whole row, so heroes still waiting for
    // their turn go to the same side.
    const bool toLeft = m_heroes.back()->getPositionX() > m_visibleSize.width / 2.f;
    state()->playEffect(toLeft ? "3.mp3" : "4.mp3");
    for (int i = 0; i < n; ++i) {
        eng::Sprite* hero = m_heroes[static_cast<size_t>(i)].get();
        const float half = hero->getContentSize().height / 2.f;
        const float x = toLeft ? right(m_pillar) + half : m_lastBlock->getPositionX() - half;
        eng::Action* jump = eng::Sequence::create(eng::DelayTime::create(static_cast<float>(n - 1 - i) * m_swapDelay),
                                                  eng::MoveTo::create(0.11f, eng::Vec2(x, hero->getPositionY())));
        jump->setTag(kTagWallJump);
        hero->runAction(jump);
        // The heroes are turned by 90 degrees, so mirroring y swaps the side their feet point to:
        // towards the pillar at -1, towards the wall at 1.
        hero->setScale(1.f, toLeft ? -1.f : 1.f);
    }
}

void ChuanYueModeScene::clickCallBack() { cascade(m_cascade, &ChuanYueModeScene::clickCallBack); }

void ChuanYueModeScene::clickCallBackA() { cascade(m_cascade2, &ChuanYueModeScene::clickCallBackA); }

// Makes one hero jump, from the leader backwards, then calls itself through again after
// m_jumpDelay. c counts the heroes already done: in a row of four, c = 1 makes hero 2 jump. It
// returns to 0 after the last one, which marks the cascade as free.
void ChuanYueModeScene::cascade(int& c, void (ChuanYueModeScene::*again)()) {
    const int n = heroCount();
    if (n == 0) return;
    if (c < 0 || c >= n) c = 0;
    const int j = n - 1 - c;
    RoleState& r = role(j);
    // Two jumps are the limit until a landing resets the count. c keeps its value, so a later tap
    // sent to this cascade goes on from the same hero.
    if (r.jumps > 1) return;   // this cascade waits here
    eng::Sprite* hero = m_heroes[static_cast<size_t>(j)].get();
    r.phase = RoleState::kRising;
    r.flightTime = 0.f;
    r.origin = hero->getPosition();
    r.jumps += 1;
    if (j == n - 1) state()->playEffect(r.jumps == 1 ? "1.mp3" : "2.mp3");
    c += 1;
    if (c < n) {
        // The reference held by the callback keeps the scene alive until the delayed call has run.
        eng::Ref<ChuanYueModeScene> self(this);
        runAction(eng::Sequence::create(eng::DelayTime::create(m_jumpDelay),
                                        eng::CallFunc::create([self, again] { (self.get()->*again)(); })));
    } else {
        c = 0;
    }
}

// ---- Coins and the end -------------------------------------------------------------

void ChuanYueModeScene::addCoins(const eng::Vec2& p) {
    if (!eng::UserDefault::getInstance()->getBoolForKey(kKeyShowCoinsInGame, false)) return;
    // A coin appears on about half of the calls, and not while another one is out, because m_coin
    // tracks a single coin.
    if (eng::arc4random() % 10 > 4 || m_coin) return;
    eng::Sprite* coin = runart::frameSprite("jinbi00_00.png");
    if (!coin) return;
    if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, 0.05f)) coin->runAction(spin);
    coin->setColor(foreground());
    const eng::Size size = coin->getContentSize();
    const float r1 = eng::randomFraction(), r2 = eng::randomFraction();
    // p is the left end of the surface. The coin's centre lands 1 to 9 coin widths to the right of
    // it and 0.5 to 3.5 coin heights above it.
    coin->setPosition(eng::Vec2(p.x + size.width + 8.f * r1 * size.width, p.y + size.height / 2.f + 3.f * r2 * size.height));
    addChild(coin, 1);
    m_coin = coin;
}

void ChuanYueModeScene::removeCoin() {
    if (!m_coin) return;
    m_coin->removeFromParentAndCleanup(true);
    m_coin = nullptr;
}

void ChuanYueModeScene::checkConis() {
    if (!m_coin) return;
    const eng::Rect coinBox = m_coin->getBoundingBox();
    for (auto& hero : m_heroes) {
        if (!hero->getBoundingBox().intersectsRect(coinBox)) continue;
        state()->playEffect("COIN.mp3");
        runart::addCoinBurst(this, m_coin->getPosition(), foreground());
        // The burst above needs the coin's position, so the coin is removed after it. Returning
        // here also keeps a second hero from touching a coin that is gone.
        removeCoin();
        state()->m_gameCoins += 1;
        return;
    }
}

void ChuanYueModeScene::showGameOver(eng::Sprite* hero) {
    runart::addBurst(this, "bomb3.plist", hero->getPosition(), nullptr);
    m_gameOver = true;
    hero->stopActionByTag(1);
    state()->playEffect("crash.mp3");
    // Several heroes may crash in one frame; the result screen comes once.
    if (m_crashHandedOff) return;
    m_crashHandedOff = true;
    handOffDeath([this] { doGameOver(static_cast<float>(m_time)); });
}

// ---- Not called by the run ---------------------------------------------------------

void ChuanYueModeScene::roleOnBlockCallBack() {
    // The same test as in updateGame, with a count added; a count above zero makes roleMoveToRight
    // do nothing.
    if (m_inShaft && !m_topReached && m_lastBlock && m_lastBlock->getPositionX() < 0.8f * m_visibleSize.width) {
        m_approach = true;
        ++m_stopsCounted;
    }
}

// updateGame asks this before roleMoveH. An empty row counts as standing.
bool ChuanYueModeScene::isAllRoleStopJump() const {
    for (int i = 0; i < heroCount(); ++i)
        if (role(i).phase != RoleState::kStanding) return false;
    return true;
}

void ChuanYueModeScene::roleMoveToRight(eng::Sprite* hero, const eng::Vec2& target) {
    if (!hero || m_stopsCounted != 0) return;
    eng::Ref<ChuanYueModeScene> self(this);
    hero->runAction(eng::Sequence::create(eng::DelayTime::create(1.f), eng::MoveTo::create(1.f, target),
                                          eng::RotateTo::create(1.f, -90.f),
                                          eng::CallFunc::create([self] { self->m_climbing = true; })));
}

void ChuanYueModeScene::menuCallBack(eng::Object*) {
    if (eng::Scene* menu = HelloWorld::createScene()) eng::Director::getInstance()->replaceScene(menu);
}
