/*
 * Runs the lane runner both for solo play and for a match between two devices. initData lays out
 * lanes and hero rows; solo play then schedules updateGame at once, while a match waits for
 * MatchStarted. A running frame spawns due blocks, moves the blocks one step, advances the clock
 * and ends in checkField. Hero rows are stored rear first, so back() is the front hero in either
 * running direction. In a match player one's device draws the blocks for the lower half and copies
 * them upwards; the other device fills both halves from MatchAddBlock.
 */
#include "game/modes/classic/GameScene.h"

#include <algorithm>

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
#include "game/run/MatchEnding.h"
#include "game/run/MatchMessages.h"
#include "game/run/MatchScenes.h"
#include "game/run/RunArt.h"

namespace {

constexpr const char* kReferenceFrame = "role1_00.png";
constexpr const char* kScoreFormat = "%.3f''";

SingletonState* state() { return SingletonState::getInstance(); }

// Both modes build the same class. The constructor tells them apart by m_curMode, which must
// therefore be set before createScene runs.
ModeSceneRegistrar kClassicRegistrar(GameScene::kModeId, [](const ModeSceneArgs&) { return GameScene::createScene(); });
MatchSceneRegistrar kOnlineRegistrar(GameScene::kOnlineMode, [] { return GameScene::createScene(); });

// Player one's spawner in a match: the spawn point 50 n beyond the edge, the
// later gaps n x 106.667 + 640 r (426.667 + 160 r with two lanes).
LaneSpawner::Rules onlineRules(int laneCount) {
    // A later gap is the base plus a random part of the spread. Four lanes give a base of 4 x
    // 106.667 = 426.667 and gaps up to 1066.667; two lanes share that base but stop at 586.667.
    LaneSpawner::Rules rules;
    if (laneCount == 2) {
        rules.spawnOffset = 50.f;
        rules.laterGapBase = 426.667f;
        rules.laterGapSpread = 160.f;
    } else {
        rules.spawnOffset = 50.f * static_cast<float>(laneCount);
        rules.laterGapBase = static_cast<float>(laneCount) * 213.333f * 0.5f;
        rules.laterGapSpread = 640.f;
    }
    return rules;
}

} // namespace

eng::Scene* GameScene::createScene() { return GameModeConfig::sceneHoldingMode(create(), "the classic lane runner"); }

GameScene* GameScene::create() { return eng::makeInitialised<GameScene>(); }

GameScene::GameScene() {
    m_isOnline = state()->m_curMode == kOnlineMode;
    if (m_isOnline) observeMatch();
}

// ---- Scene start -------------------------------------------------------------------

bool GameScene::isLocalLane(int lane) const {
    // With four lanes half is 2: player one owns lanes 0 and 1, the other player 2 and 3. With
    // five, the odd lane falls to the upper half. Solo play owns them all.
    if (!m_isOnline) return true;
    const int half = halfLanes();
    return state()->m_isPlayerOne ? lane < half : lane >= half;
}

// Fills all kMaxLanes entries, also those past the lane count, and has to run before buildLane,
// which takes sprite and spacing from them.
void GameScene::chooseHeroes() {
    if (m_isOnline) {
        // No mixed line-up in a match: the local hero's rules hold in every
        // lane; the opponent's lanes only show the opponent's hero.
        m_heroIndex = MatchMessages::localHero();
        m_isMixed = false;
        const int rival = MatchMessages::rivalHero();
        for (int i = 0; i < kMaxLanes; ++i) m_laneHero[static_cast<size_t>(i)] = isLocalLane(i) ? m_heroIndex : rival;
        return;
    }
    takeStoredHeroes();
    // A line-up shorter than the lanes, or holding an unknown hero, leaves
    // those lanes to the chosen hero.
    const std::vector<int>& mix = state()->m_mixHeroList;
    for (int i = 0; i < kMaxLanes; ++i)
        m_laneHero[static_cast<size_t>(i)] =
            m_isMixed && i < m_laneCount ? LaneArt::mixHero(mix, static_cast<size_t>(i), m_heroIndex) : m_heroIndex;
}

int GameScene::rowLength() const {
    if (!m_isOnline) return state()->getMixRowcount();
    const int count = state()->m_onlineRowHeroCount;
    return count >= 1 && count <= kMaxLanes ? count : 1;
}

void GameScene::initData() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    m_useTime = 0.0;
    m_isReverseRun = !m_isOnline && store->getBoolForKey(kKeyReverseRun, false);

    setUpField("0.0");
    const eng::Rect& vis = m_visibleRect;
    chooseHeroes();
    // The order matters from here on: the geometry gives the lane lines, buildLane stands the
    // heroes on them, and the block limits must be set before the first spawn.
    m_lanes = LaneGeometry::classic(m_laneCount, vis);
    m_laneY = m_lanes.laneYs();
    LaneArt::addLaneLines(this, m_lanes, 0);
    m_spawner = LaneSpawner(m_isOnline ? onlineRules(m_laneCount) : LaneSpawner::classicRules(m_laneCount));
    const eng::Size reference = runart::frameSize(kReferenceFrame);
    m_blockMin = LaneRules::minBlockSize(reference);
    m_blockMax = LaneRules::maxBlockSize(m_laneCount, reference);

    const int c = rowLength();
    for (int i = 0; i < m_laneCount; ++i) buildLane(i, c);

    if (m_isOnline) LaneArt::matchCountdown(this);   // play starts with the match
    else schedule([this](float dt) { updateGame(dt); }, "updateGame");
}

void GameScene::buildLane(int i, int c) {
    const eng::Rect& vis = m_visibleRect;
    const float y = m_laneY[static_cast<size_t>(i)];
    const int j = laneHero(i);
    // Example with c = 3 and sprites 100 wide: the margin is 70, so the heroes stand 70, 170 and
    // 270 from the edge; hero 7 packs tighter at 70, 150 and 230. The last one built is furthest
    // into the field and so leads the row, in the reverse run too.
    for (int k = 0; k < c; ++k) {
        eng::Sprite* hero = LaneArt::hero(j);
        // A missing sprite leaves its place empty. A lane can end up without heroes, which
        // checkHit and the name label test for.
        if (!hero) continue;
        const eng::Size size = hero->getContentSize();
        const float f = j == 7 ? 0.8f * size.width : size.width;
        const float m = c < 3 ? 80.f : 0.7f * size.width;
        float x = vis.getMinX() + m + f * static_cast<float>(k);
        if (m_isReverseRun) {
            x = vis.getMaxX() - m - f * static_cast<float>(k);
            hero->setFlippedX(true);
        }
        hero->setPosition(eng::Vec2(x, y + size.height / 2.f));
        addChild(hero, 1);
        m_heroSizes[static_cast<size_t>(i)] = size;
        m_heroRows[static_cast<size_t>(i)].push_back(hero);
    }
    if (m_isOnline && !m_heroRows[static_cast<size_t>(i)].empty()) {
        const char* key = isLocalLane(i) ? kKeyOurPlayName : kKeyOtherPlayName;
        LaneArt::nameLabel(m_heroRows[static_cast<size_t>(i)].back().get(),
                           eng::UserDefault::getInstance()->getStringForKey(key, ""));
    }
}

// ---- Per frame ---------------------------------------------------------------------

void GameScene::updateGame(float dt) {
    if (m_isGameOver) return;
    if (m_isReverseRun)
        checkAndAddObjectsByRevise();
    else
        checkAndAddObjects();
    movingObjects();
    m_useTime += dt;
    showTime(kScoreFormat, m_useTime);
    checkField();
}

void GameScene::updateHeroBlinkAction() { blinkRows(m_heroRows); }

void GameScene::checkAndAddObjects() {
    // In a match only player one invents blocks, in its own half.
    if (m_isOnline && !state()->m_isPlayerOne) return;
    // In a match only lanes 0 to half - 1 are stepped, as spawnBlock copies their blocks upwards.
    // The first callback reports a lane's newest block through x, the second places a new one.
    m_spawner.step(
        m_visibleRect, 0, m_isOnline ? halfLanes() : m_laneCount,
        [this](int lane, float& x) { return newestBlockX(m_blockRows, lane, x); },
        [this](int lane, float x) { spawnBlock(lane, x); });
}

void GameScene::spawnBlock(int lane, float x) {
    const float y = m_laneY[static_cast<size_t>(lane)];
    eng::Scale9Sprite* block = addBlock(x, y, lane);
    addCoins(eng::Vec2(x, y));
    if (!m_isOnline || !block) return;
    // The same block in the opponent's half, without a coin.
    const int mirror = lane + halfLanes();
    const float mirrorY = m_laneY[static_cast<size_t>(mirror)];
    if (eng::Scale9Sprite* twin = addBlock(x, mirrorY, mirror)) {
        // addBlock rolls a new random size for the twin, so the first block's size is forced on
        // it. The centre must then move as well, since it lies half the height above the line: 80
        // tall on a line at 300 means 340.
        const eng::Size size = block->getPreferredSize();
        twin->setPreferredSize(size);
        twin->setPosition(eng::Vec2(x, mirrorY + size.height / 2.f));
    }
}

void GameScene::checkAndAddObjectsByRevise() {
    m_spawner.stepReverse(
        m_visibleRect, 0, m_laneCount,
        [this](int lane, float& x) { return newestBlockX(m_blockRows, lane, x); },
        [this](int lane, float x) {
            const float y = m_laneY[static_cast<size_t>(lane)];
            addBlock(x, y, lane);
            addCoins(eng::Vec2(x, y));
        });
}

eng::Scale9Sprite* GameScene::addNewBlockBody(const eng::Vec2&, bool, float, float) {
    return LaneArt::block(LaneRules::randomBlockSize(m_blockMin, m_blockMax));
}

eng::Scale9Sprite* GameScene::addBlock(float x, float y, int lane) {
    return placeBlock(m_blockRows, addNewBlockBody(), x, y, lane);
}

bool GameScene::movingObjects() {
    const float v = m_isReverseRun ? LaneRules::kStep : -LaneRules::kStep;
    return moveLaneBlocks(m_blockRows, v);
}

// ---- Touches and jumps -------------------------------------------------------------

void GameScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    // A match can end without pausing the field; its heroes stay put then.
    if (m_isGameOver) return;
    // Ownership is tested here and not in touchInHeroIndex, because MatchJumpPlay uses that method
    // to make the opponent's rows jump. The && stops a tap on a foreign lane before it starts a
    // jump.
    jumpTappedRows(touches, m_heroRows, [this](int lane) { return isLocalLane(lane) && touchInHeroIndex(lane); });
}

bool GameScene::touchInHeroIndex(int lane) { return jumpLaneRow(m_heroRows, m_laneHero, lane); }

// ---- Hits and coins ----------------------------------------------------------------

void GameScene::checkHit() {
    // A match tests only the local lanes; the other player's end arrives through MatchGameOver.
    // The first hit ends the search, so one call starts at most one crash even if two lanes
    // collide in the same frame.
    for (int i = 0; i < m_laneCount; ++i) {
        if (!isLocalLane(i)) continue;
        const auto& heroes = m_heroRows[static_cast<size_t>(i)];
        const auto& blocks = m_blockRows[static_cast<size_t>(i)];
        if (heroes.empty() || blocks.empty()) continue;
        // m_heroIndex selects the hero whose hit rules apply, so a mixed line-up switches it
        // before each lane's test. Afterwards it still names the last lane tested.
        if (m_isMixed) m_heroIndex = laneHero(i);
        eng::Sprite* hit =
            LaneRules::firstHit(heroes, m_heroSizes[static_cast<size_t>(i)], m_heroIndex, m_isReverseRun, blocks);
        if (!hit) continue;
        if (!m_isResurrecting) crash(hit);
        return;
    }
}

void GameScene::crash(eng::Sprite* hero) {
    startCrash(hero);
    if (m_isOnline) handOffDeath([this] { MatchEnding::localCrash(this, m_isMatchOver, m_useTime); });
    else handOffDeath(static_cast<float>(m_useTime));
}

void GameScene::checkConis() { collectCoinTouching(m_heroRows); }

void GameScene::addCoins(const eng::Vec2& position) {
    if (!LaneRules::coinDue(m_coin)) return;
    eng::Sprite* coin = LaneArt::coin();
    if (!coin) return;
    addChild(coin, 0);
    const eng::Size size = coin->getContentSize();
    const float cw = size.width;
    // A draw above 0.2 puts the coin to the right of the block's x, otherwise to the left, 1 to 9
    // coin widths away. A coin 40 wide and a block at 1000 give 1040 to 1360 or 640 to 960.
    const float x = eng::randomFraction() > 0.2f ? position.x + cw + 8.f * cw * eng::randomFraction()
                                                 : position.x - cw - 8.f * cw * eng::randomFraction();
    coin->setPosition(eng::Vec2(x, position.y + size.height / 2.f));
    m_coin = coin;
}

void GameScene::tobackground(eng::Object*) {
    // Leaving the app forfeits only an online match; a classic run pauses
    // itself on the way back instead.
    if (m_isOnline) MatchEnding::forfeit(this, m_isMatchOver, m_useTime);
}

// ---- Online match ------------------------------------------------------------------

void GameScene::MatchStarted(eng::Object*) { schedule([this](float dt) { updateGame(dt); }, "updateGame"); }

void GameScene::MatchAddBlock(eng::Object* payload) {
    const std::optional<MatchMessages::AddBlock> msg = MatchMessages::readAddBlock(payload);
    if (!msg) return;
    // Blocks come for the upper half, so that both halves receive them.
    const int half = halfLanes();
    const int k = msg->lineIndex;
    // This range keeps the array accesses below valid and k - half from going negative. With four
    // lanes, 2 and 3 pass and map to 0 and 1.
    if (k < half || k >= m_laneCount) {
        eng::logWarning("match block for lane %d is outside the upper lanes %d..%d; ignored", k, half,
                        m_laneCount - 1);
        return;
    }
    const eng::Size size(msg->w, msg->h);
    // The size and centre from the message replace the random size and the place addBlock chose;
    // msg->y is a centre here, not a lane line.
    if (eng::Scale9Sprite* block = addBlock(msg->x, msg->y, k)) {
        block->setPreferredSize(size);
        block->setPosition(eng::Vec2(msg->x, msg->y));
    }
    // The lower copy takes only x and size from the message. Its height is worked out from this
    // device's own lane line.
    const int lower = k - half;
    const float y = m_laneY[static_cast<size_t>(lower)];
    if (eng::Scale9Sprite* twin = addBlock(msg->x, y, lower)) {
        twin->setPreferredSize(size);
        twin->setPosition(eng::Vec2(msg->x, y + size.height / 2.f));
    }
}

void GameScene::MatchJumpPlay(eng::Object* payload) {
    if (const std::optional<int> lane = MatchMessages::readJump(payload)) touchInHeroIndex(*lane);
}

void GameScene::MatchGameOver(eng::Object* payload) { MatchEnding::remoteGameOver(this, m_isMatchOver, payload); }

void GameScene::MatchMessage(eng::Object* payload) {
    // The time goes in as a callback, so it is read when MatchEnding asks for it, not when the
    // message arrives.
    MatchEnding::message(this, m_isMatchOver, payload, [this] { return m_useTime; });
}
