/*
 * Sends hero rows down a winding path from the top lane to the bottom one while blocks climb it
 * the opposite way; a hero that leaves the bottom lane scores a point. A frame adds a row or block
 * when the newest is far enough along, moves blocks, then heroes, and ends in checkField.
 * Direction lives in the nodes: the sign of the local z-order for heroes, whose tag holds the jump
 * state, and the tag for blocks. m_heroRows, m_rowSizes and m_rowHeroes run in parallel, oldest
 * row first, so an insertion or erasure must touch all three.
 */
#include "game/modes/escape/EscapeModeScene.h"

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

constexpr const char* kReferenceFrame = "role1_00.png";
// Heroes running left have z-order -1, so the background and the lines must stay below -1 to
// remain behind them.
constexpr int kZBackground = -3;
constexpr int kZLines = -2;
constexpr int kZHero = 1;
constexpr int kZFlag = 2;
constexpr int kZExplosion = 10;
constexpr float kDashStep = 20.f;
constexpr uint8_t kDashOpacity = 160;
// A row may enter only while no block on the top two lanes is this close to
// the entry, measured along the path.
constexpr float kEntryClearance = 660.f;

SingletonState* state() { return SingletonState::getInstance(); }

eng::Color3B themeColor() { return state()->m_curColor.fgColor; }

float r() { return eng::randomFraction(); }

ModeSceneRegistrar kEscapeRegistrar(EscapeModeScene::kModeId,
                                    [](const ModeSceneArgs&) { return EscapeModeScene::createScene(); });

} // namespace

eng::Scene* EscapeModeScene::createScene() { return GameModeConfig::sceneHoldingMode(create(), "the Escape mode"); }

EscapeModeScene* EscapeModeScene::create() { return eng::makeInitialised<EscapeModeScene>(); }

EscapeModeScene::EscapeModeScene() : LaneModeScene(kZBackground) {}

bool EscapeModeScene::init() {
    if (!LaneModeScene::init()) return false;
    // The opening phase: everything runs twice as fast for 0.6 s a lane. It
    // runs on the layer, so a pause lengthens it.
    m_speedFactor = 2;
    // The factor scales the step of blocks and heroes alike. The gaps between rows and between
    // blocks are distances, so during this phase new ones also come sooner.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kOpeningSecondsPerLane * static_cast<float>(m_laneCount)),
        eng::CallFunc::create([this] { m_speedFactor = 1; })));
    return true;
}

// ---- Start -------------------------------------------------------------------------

void EscapeModeScene::initData() {
    takeStoredHeroes();
    // In a mixed line-up m_heroIndex is overwritten with the hero of the row that jumps or is
    // being tested, so the player's own choice is kept apart for createHero.
    m_chosenHero = m_heroIndex;
    m_score = 0;

    setUpField("0");
    m_lanes = LaneGeometry::escape(m_laneCount, m_visibleRect);
    m_laneY = m_lanes.laneYs();
    const eng::Size reference = runart::frameSize(kReferenceFrame);
    m_blockMin = LaneRules::minBlockSize(reference);
    m_blockMax = LaneRules::maxBlockSize(m_laneCount, reference);
    buildField();

    schedule([this](float dt) { updateGame(dt); }, "updateGame");
}

void EscapeModeScene::buildField() {
    const eng::Rect& vis = m_visibleRect;
    const int n = m_laneCount;
    LaneArt::addLaneLines(this, m_lanes, kZLines);
    m_entryX = vis.getMinX() + kEntryOffset;

    // The finish flag at the end of the bottom lane: the right end with an
    // odd lane count, the left end with an even one.
    if (eng::Sprite* flag = runart::frameSprite("finish.png")) {
        // Four lanes give a scale of 0.8. The centre is lifted by half the scaled height, so the
        // flag's foot stays on the line at any scale.
        const float scale = 1.f - 0.05f * static_cast<float>(n);
        const eng::Size size = flag->getContentSize();
        flag->setColor(themeColor());
        flag->setScale(scale);
        float x = vis.getMinX() + 0.7f * size.width;
        if (n % 2 == 1) {
            x = vis.getMaxX() - 0.7f * size.width;
            flag->setFlippedX(true);
        }
        flag->setPosition(eng::Vec2(x, m_laneY[0] + size.height * 0.5f * scale));
        addChild(flag, kZFlag);
    }

    // The column the blocks rise in (below the bottom lane) and climb away
    // in (above the top lane).
    auto dash = [this](float y, int z) {
        if (eng::Scale9Sprite* d = LaneArt::block(eng::Size(96.f, 10.f))) {
            d->setOpacity(kDashOpacity);
            d->setPosition(eng::Vec2(m_entryX, y));
            addChild(d, z);
        }
    };
    // With the bottom line at 90 the dashes lie at 70, 50, 30, 10 and -10: the test comes before
    // the step, so the last one may pass the edge.
    for (float y = m_laneY[0]; y > 0.f;) {
        y -= kDashStep;
        dash(y, 0);
    }
    for (float y = m_laneY[static_cast<size_t>(n - 1)]; y < vis.getMaxY();) {
        y += kDashStep;
        dash(y, kZLines);
    }
}

// ---- Per frame ---------------------------------------------------------------------

float EscapeModeScene::step() const { return static_cast<float>(m_speedFactor * kStep); }

void EscapeModeScene::updateGame(float) {
    if (m_isGameOver) return;
    createHero();
    checkAndAddObjects();
    movingObjects();
    movingHeros();
    checkField();
}

void EscapeModeScene::updateHeroBlinkAction() { blinkRows(m_heroRows); }

float EscapeModeScene::rowPathPosition(const eng::Node* hero) const {
    // A coarse distance that counts lanes and ignores x: 0 on the top lane, one field width on the
    // next, two on the lanes below that. The sprite's centre is compared with the lane lines, so a
    // hero standing on a line counts as above it.
    const int n = m_laneCount;
    const float y = hero->getPositionY();
    const float w = m_visibleRect.size.width;
    if (n >= 3 && y < m_laneY[static_cast<size_t>(n - 2)]) return 2.f * w;
    if (y < m_laneY[static_cast<size_t>(n - 1)]) return w;
    return 0.f;
}

float EscapeModeScene::blockPathPosition(const eng::Node* block) const {
    // Adds one field width per lane climbed, at most two, to the plain x, whichever way the block
    // runs. With a width of 1000, x = 300 gives 300 on the bottom lane, 1300 on the second and
    // 2300 from the third up.
    const float x = block->getPositionX();
    const float y = block->getPositionY();
    const float w = m_visibleRect.size.width;
    if (m_laneCount >= 3 && y > m_laneY[2]) return x + 2.f * w;
    if (y > m_laneY[1]) return x + w;
    return x;
}

void EscapeModeScene::createHero() {
    const int n = m_laneCount;
    const float topLine = m_laneY[static_cast<size_t>(n - 1)];
    if (m_heroRows.empty()) {
        m_rowGap = 350.f + 360.f * r();
    } else {
        const std::vector<eng::Ref<eng::Sprite>>& newest = m_heroRows.back();
        if (newest.empty()) return;
        // front() is the rear hero, the last to come down. With three lanes or more, a field 640
        // wide and a gap of 500, the next row may follow once it is one lane down; a gap of 700
        // makes it wait for two.
        eng::Sprite* rear = newest.front().get();
        if (!(rowPathPosition(rear) > m_rowGap && rear->getPositionY() < topLine)) return;
        // The gap is drawn before the block test below. If that test holds the row back, the next
        // frame measures against this new gap.
        m_rowGap = 350.f + 360.f * r();
    }

    // No row enters while a block on the top two lanes is near the entry.
    const eng::Rect& vis = m_visibleRect;
    for (const eng::Ref<eng::Scale9Sprite>& block : m_blocks) {
        const float x = block->getPositionX(), y = block->getPositionY();
        const float bh = block->getContentSize().height;
        // Keeps blocks standing on the top two lanes. One that has climbed more than 5 points off
        // the top lane no longer holds a row back.
        if (!(m_laneY[static_cast<size_t>(n - 2)] < y && y <= topLine + bh / 2.f + 5.f)) continue;
        // Blocks run left on the top lane, so x is the way left to the entry; one lane lower they
        // run right and still have the top lane ahead. In a field from 0 to 640, a block at 630
        // down there is 640 + 10 = 650 away and holds the row; at 600 it is 680 away and does not.
        const float d = y >= topLine ? x : vis.size.width + (vis.getMaxX() - x);
        if (d < vis.getMinX() + kEntryClearance) return;
    }

    int hero = m_chosenHero;
    if (m_isMixed) {
        const std::vector<int>& mix = state()->m_mixHeroList;
        // The empty case has to be caught first, since the modulo below would divide by zero.
        if (mix.empty())
            eng::logWarning("the mixed line-up is empty; hero %d runs", m_chosenHero);
        else
            hero = LaneArt::mixHero(mix, eng::arc4random() % mix.size(), m_chosenHero);
    }
    const int c = state()->getMixRowcount();
    std::vector<eng::Ref<eng::Sprite>> row;
    eng::Size rowSize;
    for (int k = 0; k < c; ++k) {
        eng::Sprite* sprite = LaneArt::hero(hero);
        if (!sprite) continue;
        const eng::Size size = sprite->getContentSize();
        const float w = hero == 7 ? 0.8f * size.width : size.width;
        // With c = 3, w = 100 and the field's edge at 0 the heroes start at -430, -330 and -230,
        // outside the field. The last one leads, so back() is the front hero.
        sprite->setPosition(eng::Vec2(vis.getMinX() - 130.f - w * static_cast<float>(c) + w * static_cast<float>(k),
                                      topLine + size.height / 2.f));
        addChild(sprite, kZHero);
        rowSize = size;
        row.push_back(sprite);
    }
    if (row.empty()) return;
    m_heroRows.push_back(std::move(row));
    m_rowSizes.push_back(rowSize);
    m_rowHeroes.push_back(hero);

    // The warning that a row is coming.
    if (eng::Sprite* sign = runart::frameSprite("warning.png")) {
        const eng::Size size = sign->getContentSize();
        sign->setPosition(eng::Vec2(vis.getMinX() + size.width, topLine + 1.3f * size.height));
        sign->setColor(eng::Color3B(255, 78, 80));
        addChild(sign, 0);
        sign->runAction(eng::Sequence::create(eng::Blink::create(1.f, 7), eng::RemoveSelf::create(true)));
    }
}

void EscapeModeScene::escape(size_t rowIndex, size_t heroIndex) {
    std::vector<eng::Ref<eng::Sprite>>& row = m_heroRows[rowIndex];
    // This reference keeps the sprite alive until it has left the scene. The row may be empty
    // afterwards; it is left to movingHeros to drop it, whose loop still uses the index.
    eng::Ref<eng::Sprite> gone = row[heroIndex];
    row.erase(row.begin() + static_cast<std::ptrdiff_t>(heroIndex));
    gone->removeFromParentAndCleanup(true);
    m_score += 1;
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString("%d", m_score));
    state()->playEffect("sound-coin.mp3");
}

void EscapeModeScene::movingHeros() {
    const float s = step();
    const float left = m_visibleRect.getMinX(), right = m_visibleRect.getMaxX();
    const float drop = laneStep();
    // Both loops run backwards, so an erased hero or row shifts only entries that are already
    // done.
    for (size_t ri = m_heroRows.size(); ri-- > 0;) {
        const float w = m_rowSizes[ri].width;
        for (size_t k = m_heroRows[ri].size(); k-- > 0;) {
            eng::Sprite* hero = m_heroRows[ri][k].get();
            const float x = hero->getPositionX(), y = hero->getPositionY();
            const int dir = hero->getLocalZOrder() < 0 ? -1 : 1;
            // A hero turns once its full width is past the edge, at x < -50 for a width of 100 and
            // an edge at 0, and is put exactly on that limit. The z-order must change sign with
            // the flip, or the hero would run on outwards.
            if (dir < 0 && x < left - w / 2.f) {
                if (y < m_laneY[1]) {
                    escape(ri, k);
                    continue;
                }
                hero->setPosition(eng::Vec2(left - w / 2.f, y - drop));
                hero->setLocalZOrder(1);
                hero->setFlippedX(false);
            } else if (dir > 0 && x > right + w / 2.f) {
                if (y < m_laneY[1]) {
                    escape(ri, k);
                    continue;
                }
                hero->setPosition(eng::Vec2(right + w / 2.f, y - drop));
                hero->setLocalZOrder(-1);
                hero->setFlippedX(true);
            } else {
                hero->setPositionX(x + s * static_cast<float>(dir));
            }
        }
        if (m_heroRows[ri].empty()) {
            m_heroRows.erase(m_heroRows.begin() + static_cast<std::ptrdiff_t>(ri));
            m_rowSizes.erase(m_rowSizes.begin() + static_cast<std::ptrdiff_t>(ri));
            m_rowHeroes.erase(m_rowHeroes.begin() + static_cast<std::ptrdiff_t>(ri));
        }
    }
}

void EscapeModeScene::checkAndAddObjects() {
    // The gap lies between l and twice the field width, so 1000 to 2272 for three lanes and a
    // width of 1136. With the entry at 100 and a gap of 1500 the newest block must pass path
    // position 1600, which is x = 464 on the second lane.
    const float l = m_laneCount == 2 ? 660.f : 1000.f;
    const float span = 2.f * m_visibleRect.size.width - l;
    if (m_blocks.empty()) {
        if (!(r() > 0.5f)) return;
        m_blockGap = l + span * r();
    } else {
        const eng::Scale9Sprite* newest = m_blocks.back().get();
        // The second condition matters where blocks run right along the bottom lane of a wide
        // field: there x alone can exceed the gap.
        if (!(std::fabs(m_entryX - blockPathPosition(newest)) > m_blockGap && newest->getPositionY() > m_laneY[1]))
            return;
        m_blockGap = l + span * r();
    }
    eng::Scale9Sprite* block = addBlock(m_entryX, m_laneY[0]);
    if (!block) return;
    // It rises out of the ground, its top at the bottom of the field.
    block->setPositionY(-block->getContentSize().height / 2.f);
    // Heroes start to the right on the top lane and turn at each lane's end, so they cross the
    // bottom one to the right if the count is odd. Blocks start against them: with three lanes
    // they go left, right, left on their way up.
    block->setTag(m_laneCount % 2 == 1 ? -1 : 1);
    addCoins();
}

eng::Scale9Sprite* EscapeModeScene::addNewBlockBody(const eng::Vec2&, bool, float, float) {
    return LaneArt::block(LaneRules::randomBlockSize(m_blockMin, m_blockMax));
}

eng::Scale9Sprite* EscapeModeScene::addBlock(float x, float y, int) {
    eng::Scale9Sprite* block = addNewBlockBody();
    if (!block) return nullptr;
    addChild(block, 0);
    block->setPosition(eng::Vec2(x, y + block->getContentSize().height / 2.f));
    m_blocks.push_back(block);
    return block;
}

void EscapeModeScene::explode(size_t index) {
    // Held until the block has left the list and the scene. The index then names the following
    // block, so movingObjects continues without counting up.
    eng::Ref<eng::Scale9Sprite> gone = m_blocks[index];
    LaneArt::crashBurst(this, gone->getPosition(), kZExplosion);
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(index));
    gone->removeFromParentAndCleanup(true);
}

void EscapeModeScene::movingObjects() {
    const float s = step();
    const float left = m_visibleRect.getMinX(), right = m_visibleRect.getMaxX(), top = m_visibleRect.getMaxY();
    const float rise = laneStep();
    const float topLine = m_laneY[static_cast<size_t>(m_laneCount - 1)];
    // Apart from bursting, a block does one thing a frame: turn at an edge, rise to the bottom
    // lane, climb away at the entry column or run along its lane. The rise is tested before the
    // run, so a block does not move sideways while still in the ground.
    for (size_t i = 0; i < m_blocks.size();) {
        eng::Scale9Sprite* block = m_blocks[i].get();
        const float x = block->getPositionX(), y = block->getPositionY();
        const float bw = block->getContentSize().width, bh = block->getContentSize().height;
        const int dir = block->getTag();
        const float standing = m_laneY[0] + bh / 2.f;
        // y is the centre, so the block bursts only when its lower edge has passed the top of the
        // field.
        if (y > top + bh / 2.f) {
            explode(i);
            continue;
        }
        if (x < left - bw / 2.f && dir == -1) {
            if (y > topLine) {
                explode(i);
                continue;
            }
            block->setPosition(eng::Vec2(left - bw / 2.f, y + rise));
            block->setTag(1);
        } else if (x > right + bw / 2.f && dir == 1) {
            if (y > topLine) {
                explode(i);
                continue;
            }
            block->setPosition(eng::Vec2(right + bw / 2.f, y + rise));
            block->setTag(-1);
        } else if (y < standing) {
            // The cap stops the block exactly on the line: from 128 with a step of 5 and a
            // standing height of 130 it goes to 130, and runs from the next frame on.
            block->setPositionY(std::min(y + s, standing));
        } else if (y > topLine && x <= m_entryX) {
            block->setPositionY(y + s);
        } else {
            block->setPositionX(x + s * static_cast<float>(dir));
        }
        ++i;
    }
}

// ---- Touches and jumps -------------------------------------------------------------

void EscapeModeScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    for (eng::Touch* touch : touches) {
        // Fingers are handled one by one. A jump changes the front hero's tag at once, so a second
        // finger in the same lane finds another standing row or none.
        const eng::Vec2 p = touch->getLocation();
        for (int lane = 0; lane < m_laneCount; ++lane) {
            const eng::Rect band = m_lanes.laneBand(lane);
            if (!band.containsPoint(p)) continue;
            // The row whose front hero stands in this band nearest the
            // finger; the older row on a tie.
            int best = -1;
            float bestDistance = 1e9f;
            for (size_t ri = 0; ri < m_heroRows.size(); ++ri) {
                if (m_heroRows[ri].empty()) continue;
                eng::Sprite* front = m_heroRows[ri].back().get();
                if (front->getTag() != LaneRules::kTagStanding) continue;
                if (!band.containsPoint(front->getPosition())) continue;
                const float d = std::fabs(front->getPositionX() - p.x);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = static_cast<int>(ri);
                }
            }
            if (best < 0) continue;
            touchInHeroIndex(best);
            state()->playEffect(eng::formatString("%d.mp3", lane + 1));
            break;
        }
    }
}

int EscapeModeScene::touchInHeroIndex(int rowIndex) {
    // Guards the row access and back() below. The result is 1 in either case, so it does not tell
    // whether a row jumped.
    if (rowIndex < 0 || rowIndex >= static_cast<int>(m_heroRows.size()) ||
        m_heroRows[static_cast<size_t>(rowIndex)].empty()) {
        eng::logWarning("no hero row %d to jump", rowIndex);
        return 1;
    }
    const std::vector<eng::Ref<eng::Sprite>>& row = m_heroRows[static_cast<size_t>(rowIndex)];
    // jumpHeight goes by m_heroIndex, so it must name this row's hero first. The front hero's
    // height then sets the jump for the whole row.
    if (m_isMixed) m_heroIndex = m_rowHeroes[static_cast<size_t>(rowIndex)];
    eng::Sprite* front = row.back().get();
    front->setTag(LaneRules::kTagJumping);
    LaneRules::runRowJump(row, LaneRules::jumpHeight(front->getContentSize().height, m_laneCount, m_heroIndex));
    return 1;
}

// ---- Hits and coins ----------------------------------------------------------------

void EscapeModeScene::checkHit() {
    const float left = m_visibleRect.getMinX(), right = m_visibleRect.getMaxX();
    const float risen = m_laneY[0] + LaneRules::kLandedTolerance;
    for (size_t ri = 0; ri < m_heroRows.size(); ++ri) {
        if (m_isMixed) m_heroIndex = m_rowHeroes[ri];
        for (const eng::Ref<eng::Sprite>& hero : m_heroRows[ri]) {
            const auto probes = LaneRules::probes(hero->getPosition(), m_rowSizes[ri], m_heroIndex, false);
            for (const eng::Ref<eng::Scale9Sprite>& block : m_blocks) {
                const float bx = block->getPositionX();
                // A block is judged by its centre: once that is outside the field, the part still
                // visible does no harm.
                if (bx < left || bx > right) continue;
                // A block still rising out of the ground does not kill.
                if (!(block->getPositionY() + block->getContentSize().height / 2.f > risen)) continue;
                if (!LaneRules::hits(probes, block->getBoundingBox())) continue;
                // The search ends at the first hit even while resurrecting, when the hit starts no
                // crash.
                if (!m_isResurrecting) crash(hero.get());
                return;
            }
        }
    }
}

void EscapeModeScene::crash(eng::Sprite* hero) {
    startCrash(hero);
    // The score handed over is the number of heroes that got away, not the time survived.
    handOffDeath(static_cast<float>(m_score));
}

void EscapeModeScene::addCoins(const eng::Vec2&) {
    if (!LaneRules::coinDue(m_coin)) return;
    eng::Sprite* coin = LaneArt::coin();
    if (!coin) return;
    coin->setPosition(LaneRules::coinSpotOnAnyLane(coin->getContentSize(), m_lanes));
    addChild(coin, 0);
    m_coin = coin;
}

void EscapeModeScene::checkConis() { collectCoinTouching(m_heroRows); }
