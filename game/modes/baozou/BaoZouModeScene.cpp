/*
 * Runs up to six lanes, each repeating its own cycle: blocks grow in a pattern fixed by the lane
 * number, heroes enter from the left after a delay, and a hero leaving on the right scores,
 * flattens the blocks and books the next cycle after a random rest. The booking goes through
 * runLater, so the lanes run independently of each other. m_heroRows and m_blockRows hold what is
 * live in each lane; movement, hits, jumps and coins all work from these rows, and taking
 * something out of its row takes it out of play even while it is still on screen.
 */
#include "game/modes/baozou/BaoZouModeScene.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/run/LaneArt.h"
#include "game/run/LaneRules.h"
#include "game/run/RunArt.h"

namespace {

// The size of this frame is the unit of the whole field: block size, spacing and slide distances
// are multiples of it, whichever hero is running.
constexpr const char* kReferenceFrame = "role1_00.png";
constexpr int kZHero = 1;

SingletonState* state() { return SingletonState::getInstance(); }

eng::Color3B themeColor() { return state()->m_curColor.fgColor; }

float r() { return eng::randomFraction(); }

ModeSceneRegistrar kBaoZouRegistrar(BaoZouModeScene::kModeId,
                                    [](const ModeSceneArgs&) { return BaoZouModeScene::createScene(); });

// A scale between `low` and 1 of `full` points: (low * full + u mod
// floor((1 - low) * full)) / full. A block too small to draw from keeps its
// full size.
float drawScale(uint32_t u, float full, double low) {
    // With full = 100 and low = 0.2 the range is 80; u = 205 leaves 45, giving (20 + 45) / 100 =
    // 0.65. The largest result is 0.99, so a drawn scale stays below 1.
    const double size = static_cast<double>(full);
    // Clamped at zero first, because converting a negative value to an unsigned integer is
    // undefined.
    const auto range = static_cast<uint32_t>(std::max(0.0, std::floor((1.0 - low) * size)));
    if (range == 0 || size <= 0.0) return 1.f;
    return static_cast<float>((low * size + static_cast<double>(u % range)) / size);
}

eng::FiniteTimeAction* scaleTo(float seconds, float sx, float sy) { return eng::ScaleTo::create(seconds, sx, sy); }

// Runs `forever` on the node once the growth before it has ended.
eng::Action* thenForever(eng::FiniteTimeAction* first, eng::FiniteTimeAction* cycle) {
    // The cycle is not running yet when this is built, so the Ref keeps it alive until the
    // callback. An endless action has no duration and cannot be a step of a sequence, hence the
    // start from a callback.
    eng::Ref<eng::FiniteTimeAction> held(cycle);
    return eng::Sequence::create(first, eng::CallFuncN::create([held](eng::Node* n) {
                                     n->runAction(eng::RepeatForever::create(held.get()));
                                 }));
}

} // namespace

// Draws two independent sizes for one block: a first one from 0.2 of full size upward and a second
// from 0.4 upward, which the pulsing blocks alternate between. Width and height are drawn
// separately.
BaoZouModeScene::BlockScales BaoZouModeScene::drawScales(const eng::Size& blockSize) {
    const uint32_t u1 = eng::arc4random(), u2 = eng::arc4random(), u3 = eng::arc4random(), u4 = eng::arc4random();
    BlockScales s;
    s.sx = drawScale(u1, blockSize.width, 0.2);
    s.sy = drawScale(u3, blockSize.height, 0.2);
    s.sx2 = drawScale(u2, blockSize.width, 0.4);
    s.sy2 = drawScale(u4, blockSize.height, 0.4);
    return s;
}

eng::Scene* BaoZouModeScene::createScene() { return GameModeConfig::sceneHoldingMode(create(), "the BaoZou mode"); }

BaoZouModeScene* BaoZouModeScene::create() { return eng::makeInitialised<BaoZouModeScene>(); }


// ---- Start -------------------------------------------------------------------------

void BaoZouModeScene::initData() {
    takeStoredHeroes();
    // In a mixed run checkHit overwrites m_heroIndex with the hero of the lane it is testing, so
    // the player's own choice is kept here for heroFor.
    m_chosenHero = m_heroIndex;
    m_score = 0;
    setUpField("0");
    const eng::Rect& vis = m_visibleRect;
    m_lanes = LaneGeometry::classic(m_laneCount, vis);
    m_laneY = m_lanes.laneYs();
    LaneArt::addLaneLines(this, m_lanes, 0);
    // Gives each lane a valid hero before its first row arrives, since the jump code is handed
    // this table.
    for (int i = 0; i < m_laneCount; ++i) m_laneHero[static_cast<size_t>(i)] = m_heroIndex;
    m_reference = runart::frameSize(kReferenceFrame);
    // For a reference frame of 50 by 60 the full block is 90 by 72. Blocks are made at this size
    // and varied through their scale.
    m_blockSize = eng::Size(static_cast<float>(m_reference.width * 1.8), static_cast<float>(m_reference.height * 1.2));

    schedule([this](float dt) { updateGame(dt); }, "updateGame");
    checkAndAddObjects();
}

eng::Label* BaoZouModeScene::makeScoreLabel(const std::string& score) {
    eng::Label* label = eng::Label::createWithSystemFont(score, "Helvetica-Light", 90);
    if (!label) return nullptr;
    label->setTextColor(eng::Color4B(themeColor(), 255));
    // Anchored at the top right corner, so a longer number grows to the left and stays in view.
    label->setAnchorPoint(eng::Vec2(1.f, 1.f));
    label->setPosition(eng::Vec2(m_visibleRect.getMaxX() - 8.f, m_visibleRect.getMaxY() - 6.f));
    return label;
}

// The wait is an action of the layer itself, so it ends with the layer and the work cannot run
// after the layer is gone. Callers rely on this when they capture this.
void BaoZouModeScene::runLater(float seconds, std::function<void()> work) {
    runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(work))));
}

void BaoZouModeScene::checkAndAddObjects() {
    // Staggers the first cycles so the lanes do not run in step: two lanes start at 0 and 1.3
    // seconds, four at 0, 1.6, 3.2 and 4.8.
    const float apart = m_laneCount < 3 ? 1.3f : 1.6f;
    for (int i = 0; i < m_laneCount; ++i)
        runLater(apart * static_cast<float>(i), [this, i] { removeBlockCallBack(nullptr, i); });
}

// The entry to a lane's cycle, used for the first start and after each rest. It removes nothing
// itself; cross has already emptied the lane's block row.
void BaoZouModeScene::removeBlockCallBack(eng::Node*, int lane) { addBlockByLindex(lane); }

void BaoZouModeScene::addBlockByLindexCallBack(eng::Node*, int lane) { checkAndAddNewHeros(lane); }

// ---- Lane cycles -------------------------------------------------------------------

void BaoZouModeScene::addBlockByLindex(int lane) {
    if (lane < 0 || lane >= m_laneCount) {
        eng::logWarning("no lane %d to start a cycle in", lane);
        return;
    }
    // The heroes are booked first but arrive kHeroDelay later, while the blocks are built at once
    // and have that time to grow.
    runLater(kHeroDelay, [this, lane] { addBlockByLindexCallBack(nullptr, lane); });
    buildPattern(lane);
}

// Makes a block of zero scale and enters it in the lane's row, where the hit test and cross find
// it. The caller must start an action that grows it. The lane indexes the row unchecked, so it
// must be valid.
eng::Scale9Sprite* BaoZouModeScene::newBlock(int lane, const eng::Vec2& anchor, const eng::Vec2& position) {
    eng::Scale9Sprite* block = LaneArt::block(m_blockSize);
    if (!block) return nullptr;
    block->setAnchorPoint(anchor);
    block->setPosition(position);
    block->setScale(0.f);
    addChild(block, 0);
    m_blockRows[static_cast<size_t>(lane)].push_back(block);
    return block;
}

void BaoZouModeScene::buildPattern(int lane) {
    // Patterns exist for lanes 0 to 5; a higher lane gets heroes but no blocks.
    if (lane > 5) return;
    const eng::Rect& vis = m_visibleRect;
    const float w0 = m_reference.width, h0 = m_reference.height;
    // The first obstacle stands nine reference widths from the left edge, 450 points for a width
    // of 50, which leaves the heroes a free run-up.
    const float x0 = vis.getMinX() + 9.f * w0;
    const float y = m_laneY[static_cast<size_t>(lane)];
    const eng::Vec2 bottomCentre(0.5f, 0.f), bottomRight(1.f, 0.f), bottomLeft(0.f, 0.f);

    // Grows to (sx, sy) and, for the even rows, pulses between that and
    // (sx2, sy2) forever.
    auto pulse = [](const BlockScales& s) {
        return eng::Sequence::create(scaleTo(kGrowSeconds, s.sx, s.sy), scaleTo(kGrowSeconds, s.sx2, s.sy2));
    };
    auto row = [&](float spacing) {
        // A spacing of zero would keep the loop below from ever ending. The visible width is used
        // instead, which ends it after one block.
        if (spacing <= 0.f) {
            eng::logWarning("the reference hero frame has no width; lane %d gets one block", lane);
            spacing = vis.size.width;
        }
        // With a width of 50, a visible range of 0 to 1136 and lane 0's spacing of 400, blocks
        // stand at 450 and 850; the next, at 1250, is outside.
        for (float x = x0; x < vis.getMaxX(); x += spacing) {
            const BlockScales s = drawScales(m_blockSize);
            eng::Scale9Sprite* block = newBlock(lane, bottomCentre, eng::Vec2(x, y));
            if (!block) continue;
            // In lane 1 the width keeps its first draw and the height alone moves between its two
            // draws; the other lanes using this helper grow once and stay still.
            if (lane == 1)
                block->runAction(eng::RepeatForever::create(eng::Sequence::create(
                    scaleTo(kGrowSeconds, s.sx, s.sy), scaleTo(kGrowSeconds, s.sx, s.sy2))));
            else
                block->runAction(scaleTo(kGrowSeconds, s.sx, s.sy));
        }
    };
    auto pulser = [&](const eng::Vec2& anchor, const eng::Vec2& at) {
        const BlockScales s = drawScales(m_blockSize);
        if (eng::Scale9Sprite* block = newBlock(lane, anchor, at)) block->runAction(eng::RepeatForever::create(pulse(s)));
    };
    // Slides between two x forever, keeping its y.
    auto slide = [](float seconds, float toX, float backX) {
        // The height is read when the callback runs and repeated in both moves, because MoveTo
        // takes a full position and would otherwise change y as well.
        return eng::CallFuncN::create([seconds, toX, backX](eng::Node* n) {
            const float yy = n->getPositionY();
            n->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::MoveTo::create(seconds, eng::Vec2(toX, yy)),
                                      eng::MoveTo::create(seconds, eng::Vec2(backX, yy)))));
        });
    };

    switch (lane) {
    case 0:
        row(8.f * w0);
        break;
    case 1:
        row(9.f * w0);
        break;
    case 2: {
        // A grows flat, then widens to the right and back, and to the left and back.
        const BlockScales s = drawScales(m_blockSize);
        if (eng::Scale9Sprite* a = newBlock(lane, bottomRight, eng::Vec2(x0, y))) {
            const float ys = s.sy / 1.8f;
            // Changing the anchor alone would make the block jump by its own width, so the
            // position is shifted by that width to keep it in place. It is measured when the step
            // runs, as the width differs from step to step.
            auto pivot = [](const eng::Vec2& anchor, float sign) {
                return eng::CallFuncN::create([anchor, sign](eng::Node* n) {
                    const float width = n->getBoundingBox().size.width;
                    n->setAnchorPoint(anchor);
                    n->setPositionX(n->getPositionX() + sign * width);
                });
            };
            // Take a block 90 wide at x0 = 450 with sx = 0.5. It first covers 405 to 450, then
            // with its left edge fixed widens to 567 and returns to 495; with the right edge fixed
            // it reaches back to 333 and returns to 405. Each later round starts from 405 to 495.
            a->runAction(thenForever(
                scaleTo(kGrowSeconds, s.sx, ys),
                eng::Sequence::create(pivot(eng::Vec2(0.f, 0.f), -1.f), scaleTo(kGrowSeconds, 1.8f, ys),
                                      scaleTo(kGrowSeconds, 1.f, ys), pivot(eng::Vec2(1.f, 0.f), 1.f),
                                      scaleTo(kGrowSeconds, 1.8f, ys), scaleTo(kGrowSeconds, 1.f, ys))));
        }
        pulser(bottomRight, eng::Vec2(vis.getMaxX() - w0, y));
        break;
    }
    case 3: {
        const BlockScales s = drawScales(m_blockSize);
        if (eng::Scale9Sprite* a = newBlock(lane, bottomCentre, eng::Vec2(x0, y)))
            a->runAction(eng::Sequence::create(scaleTo(kGrowSeconds, s.sx, s.sy),
                                               slide(1.6f, vis.getMinX() + 16.f * w0, vis.getMinX() + 7.f * w0)));
        pulser(bottomCentre, eng::Vec2(vis.getMaxX() - w0, y));
        break;
    }
    case 4: {
        // Two wide slabs above the lane sliding in and out, a pulser between.
        const float slabY = y + 1.2f * h0;
        const BlockScales s1 = drawScales(m_blockSize);
        if (eng::Scale9Sprite* first = newBlock(lane, bottomLeft, eng::Vec2(x0, slabY))) {
            first->setTag(0);
            first->runAction(eng::Sequence::create(scaleTo(kGrowSeconds, 3.f * s1.sx, s1.sy / 3.f),
                                                   slide(1.f, vis.getMinX() + 8.f * w0, vis.getMinX() + 4.f * w0)));
        }
        const BlockScales s3 = drawScales(m_blockSize);
        if (eng::Scale9Sprite* third = newBlock(lane, bottomLeft, eng::Vec2(x0 + 18.f * w0, slabY))) {
            third->setTag(2);
            // Anchored by its left edge, the slab is wholly outside the visible area when it
            // reaches the right border, so it comes into view and leaves again on each round.
            third->runAction(eng::Sequence::create(scaleTo(kGrowSeconds, 3.f * s3.sx, s3.sy / 3.f),
                                                   slide(1.f, vis.getMaxX() - 8.f * w0, vis.getMaxX())));
        }
        pulser(bottomCentre, eng::Vec2(vis.getMidX() + 3.f * w0, y));
        break;
    }
    case 5:
        row(9.f * w0);
        break;
    default:
        break;
    }
}

int BaoZouModeScene::heroFor(int lane) const {
    if (!m_isMixed) return m_chosenHero;
    const std::vector<int>& mix = state()->m_mixHeroList;
    // An empty line-up falls back to hero 1 above, so the list passed here has at least one entry.
    if (mix.empty()) return 1;
    // A line-up from a mode with fewer lanes leaves the others to the chosen hero.
    return LaneArt::mixHero(mix, static_cast<size_t>(lane), m_chosenHero);
}

void BaoZouModeScene::checkAndAddNewHeros(int lane) {
    if (lane < 0 || lane >= m_laneCount) return;
    const eng::Rect& vis = m_visibleRect;
    const int h = heroFor(lane);
    // Recorded per lane because heroes can differ between lanes and the jump code needs to know
    // which one runs here.
    m_laneHero[static_cast<size_t>(lane)] = h;
    std::vector<eng::Ref<eng::Sprite>>& row = m_heroRows[static_cast<size_t>(lane)];
    // Heroes left from an earlier cycle are taken off the layer before their references are
    // dropped; clearing the row alone would leave them on screen.
    for (const eng::Ref<eng::Sprite>& old : row) old->removeFromParentAndCleanup(true);
    row.clear();
    const int c = state()->getMixRowcount();
    for (int k = 0; k < c; ++k) {
        eng::Sprite* hero = LaneArt::hero(h);
        if (!hero) continue;
        const eng::Size size = hero->getContentSize();
        const double w = size.width;
        // Hero 7 stands closer together, at 0.8 of its width.
        const double f = h == 7 ? w * 0.8 : w;
        const double off = c < 3 ? 80.0 : 0.7 * w;
        // The whole row starts left of the visible area, with the last index in front. For w = 100
        // and three heroes, off is 70 and they stand at 570, 470 and 370 points left of the edge;
        // hero 7 would stand at 570, 490 and 410.
        const double x = vis.getMinX() - (w * c + 2.0 * w) - off + f * k;
        hero->setPosition(eng::Vec2(static_cast<float>(x), m_laneY[static_cast<size_t>(lane)] + size.height / 2.f));
        addChild(hero, kZHero);
        // The hit test receives this stored size for the lane rather than measuring the sprites.
        m_heroSizes[static_cast<size_t>(lane)] = size;
        row.push_back(hero);
    }
}

// ---- Per frame ---------------------------------------------------------------------

void BaoZouModeScene::updateGame(float) {
    if (m_isGameOver) return;
    movingObjects();
    checkField();
}

void BaoZouModeScene::updateHeroBlinkAction() { blinkRows(m_heroRows); }

void BaoZouModeScene::movingObjects() {
    const float right = m_visibleRect.getMaxX();
    for (int lane = 0; lane < m_laneCount; ++lane) {
        auto& row = m_heroRows[static_cast<size_t>(lane)];
        for (size_t k = 0; k < row.size();) {
            eng::Sprite* hero = row[k].get();
            // A hero counts as across when its centre is half its width past the right edge, so it
            // has left the view completely.
            if (hero->getPositionX() > right + hero->getContentSize().width / 2.f) {
                // cross erases this entry and the next hero moves into index k, so k must not
                // advance; otherwise that hero would miss its step.
                cross(lane, k);
                continue;
            }
            // The step is per frame and takes no account of the elapsed time, so the running speed
            // follows the frame rate.
            hero->setPositionX(hero->getPositionX() + kHeroStep);
            ++k;
        }
    }
}

void BaoZouModeScene::cross(int lane, size_t index) {
    auto& row = m_heroRows[static_cast<size_t>(lane)];
    // Holds the sprite across the erase, which drops the row's reference before the sprite is
    // taken off the layer.
    eng::Ref<eng::Sprite> gone = row[index];
    row.erase(row.begin() + static_cast<std::ptrdiff_t>(index));
    gone->removeFromParentAndCleanup(true);
    m_score += 1;
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString("%d", m_score));
    state()->playEffect("sound-coin.mp3");
    // Runs before the lane's blocks are cleared, so those about to flatten still count as standing
    // when a coin looks for a free spot.
    addCoins();
    // The lane's blocks flatten away; the lane rests, then starts again.
    auto& blocks = m_blockRows[static_cast<size_t>(lane)];
    for (const eng::Ref<eng::Scale9Sprite>& block : blocks) {
        // The endless pulse or slide has to end first, or it would go on setting scale or position
        // against the flattening.
        block->stopAllActions();
        block->runAction(eng::Sequence::create(scaleTo(kFlattenSeconds, 1.f, 0.f), eng::RemoveSelf::create(true)));
    }
    // Emptied at once although the blocks take kFlattenSeconds to vanish: from here on they cannot
    // hit a hero, and the layer keeps them until RemoveSelf.
    blocks.clear();
    // One or two lanes rest between 0.8 and 3.8 seconds, more lanes between 1.5 and 4.5, so the
    // rhythm of a lane cannot be learned.
    const float rest = (m_laneCount < 3 ? 0.8f : 1.5f) + 3.f * r();
    runLater(rest, [this, lane] { removeBlockCallBack(nullptr, lane); });
}

// ---- Touches and jumps -------------------------------------------------------------

void BaoZouModeScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    jumpTappedRows(touches, m_heroRows, [this](int lane) { return touchInHeroIndex(lane); });
}

bool BaoZouModeScene::touchInHeroIndex(int lane) { return jumpLaneRow(m_heroRows, m_laneHero, lane); }

// ---- Hits and coins ----------------------------------------------------------------

void BaoZouModeScene::checkHit() {
    for (int lane = 0; lane < m_laneCount; ++lane) {
        const auto& heroes = m_heroRows[static_cast<size_t>(lane)];
        const auto& blocks = m_blockRows[static_cast<size_t>(lane)];
        if (heroes.empty() || blocks.empty()) continue;
        // With a mixed line-up the index must follow the lane before the test, because firstHit
        // takes the hero as an argument.
        if (m_isMixed) m_heroIndex = laneHero(lane);
        eng::Sprite* hit =
            LaneRules::firstHit(heroes, m_heroSizes[static_cast<size_t>(lane)], m_heroIndex, false, blocks);
        if (!hit) continue;
        // During a resurrection a hit is found but has no effect. The method returns either way,
        // so at most one crash starts per frame.
        if (!m_isResurrecting) crash(hit);
        return;
    }
}

void BaoZouModeScene::crash(eng::Sprite* hero) {
    startCrash(hero);
    handOffDeath(static_cast<float>(m_score));
}

void BaoZouModeScene::addCoins(const eng::Vec2&) {
    if (!LaneRules::coinDue(m_coin)) return;
    eng::Sprite* coin = runart::frameSprite("jinbi00_00.png");
    if (!coin) return;
    // Placed before the overlap test, as the bounding box depends on the position. Coin and blocks
    // are both meant for the layer itself, so their boxes share one coordinate system.
    coin->setPosition(LaneRules::coinSpotOnAnyLane(coin->getContentSize(), m_lanes));
    // Never over a standing block; the next crossing may try again.
    const eng::Rect box = coin->getBoundingBox();
    for (const auto& blocks : m_blockRows)
        for (const eng::Ref<eng::Scale9Sprite>& block : blocks)
            if (block->getBoundingBox().intersectsRect(box)) return;
    coin->setColor(themeColor());
    addChild(coin, 0);
    if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, 0.05f)) coin->runAction(spin);
    // Set last, once the coin is really on the layer; a coin rejected above leaves the member
    // untouched.
    m_coin = coin;
}

void BaoZouModeScene::checkConis() { collectCoinTouching(m_heroRows); }
