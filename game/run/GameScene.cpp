/*
 * Runs a lane runner in which the heroes keep their place and the blocks slide past them; a tap
 * makes a lane's row jump. initData lays out the lanes and fills the rows, then either schedules
 * updateGame at once or, in a match, leaves that to MatchStarted. Each frame spawns blocks, moves
 * the field and tests for hits and coins, working on m_heroRows and m_blockRows, which are both
 * indexed by lane. In a match the lanes split into a local and an opposing half: player one spawns
 * blocks and copies them upward, while notifications bring in blocks, jumps and results from
 * outside.
 */
#include "game/run/GameScene.h"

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
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/run/LaneRules.h"
#include "game/run/LoadingLayer.h"
#include "game/run/MatchEnding.h"
#include "game/run/MatchMessages.h"
#include "game/run/MatchScenes.h"
#include "game/run/RunArt.h"

namespace {

constexpr const char* kReferenceFrame = "role1_00.png";
constexpr const char* kScoreFont = "number.fnt";
constexpr const char* kScoreFormat = "%.3f''";

SingletonState* state() { return SingletonState::getInstance(); }

eng::Color3B themeColor() { return state()->m_curColor.fgColor; }

// A burst that removes itself when done, staying where it was born.
void addBurst(eng::Node* parent, const char* file, const eng::Vec2& at, const eng::Color4F* tint) {
    eng::ParticleSystem* burst = eng::ParticleSystem::create(file);
    if (!burst) {
        eng::logWarning("the particle effect \"%s\" is missing; no burst shown", file);
        return;
    }
    if (tint) {
        burst->setStartColor(*tint);
        burst->setEndColor(*tint);
        burst->setStartColorVar(eng::Color4F(-1.f, -1.f, -1.f, 0.f));
        burst->setEndColorVar(eng::Color4F(-1.f, -1.f, -1.f, 0.f));
    }
    burst->setAutoRemoveOnFinish(true);
    burst->setPositionType(eng::ParticleSystem::PositionType::RELATIVE);
    burst->setPosition(at);
    parent->addChild(burst, 1);
}

// These file-scope objects are constructed at program start and hand over the scene factory with
// its mode id, so mode code can build this scene without naming the class.
ModeSceneRegistrar kClassicRegistrar(GameScene::kModeId, [](const ModeSceneArgs&) { return GameScene::createScene(); });
MatchSceneRegistrar kOnlineRegistrar(GameScene::kOnlineMode, [] { return GameScene::createScene(); });

// Player one's spawner in a match: the spawn point 50 n beyond the edge, the
// later gaps n x 106.667 + 640 r (426.667 + 160 r with two lanes).
LaneSpawner::Rules onlineRules(int laneCount) {
    LaneSpawner::Rules rules;
    // Two lanes do not follow the general formula, which would give an offset of 100 and gaps of
    // 213.333 + 640 r. Four lanes do: an offset of 200 and gaps of about 426.667 + 640 r.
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

eng::Scene* GameScene::createScene() {
    GameScene* layer = create();
    if (!layer) {
        eng::logError("the classic lane runner could not be built");
        return nullptr;
    }
    return GameModeConfig::sceneHolding(layer);
}

GameScene* GameScene::create() {
    return eng::makeObject<GameScene>([](GameScene* s) { return s->init(); });
}

GameScene::GameScene() {
    eng::NotificationCenter* nc = eng::NotificationCenter::getInstance();
    // The callbacks hold a bare this, so the observers must be removed before the object is gone;
    // the destructor sees to that.
    nc->addObserver(this, kNotifyToBackground, [this](eng::Object* o) { tobackground(o); });
    // Read once, at construction. The current mode must therefore be set before the scene is
    // created, and a later change of mode does not turn a classic run into a match.
    m_isOnline = state()->m_curMode == kOnlineMode;
    if (!m_isOnline) return;
    nc->addObserver(this, kNotifyMatchStart, [this](eng::Object* o) { MatchStarted(o); });
    nc->addObserver(this, kNotifyMatchAddBlock, [this](eng::Object* o) { MatchAddBlock(o); });
    nc->addObserver(this, kNotifyMatchPlayJump, [this](eng::Object* o) { MatchJumpPlay(o); });
    nc->addObserver(this, kNotifyMatchGameOver, [this](eng::Object* o) { MatchGameOver(o); });
    nc->addObserver(this, kNotifyMatchGameMessage, [this](eng::Object* o) { MatchMessage(o); });
}

GameScene::~GameScene() {
    // The rows hold their sprites; the layer drops its observers here too,
    // before the frame's destructor does the same.
    for (auto& row : m_heroRows) row.clear();
    for (auto& row : m_blockRows) row.clear();
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool GameScene::init() {
    if (!BaseGameLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, true);
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(state()->m_curColor.bgColor, 255)))
        addChild(back, -1);
    initData();
    createPauseBT(0.8f);
    return true;
}

// ---- Scene start -------------------------------------------------------------------

bool GameScene::isLocalLane(int lane) const {
    if (!m_isOnline) return true;
    const int half = halfLanes();
    // With four lanes and a half of 2, player one owns lanes 0 and 1 and the other player lanes 2
    // and 3.
    return state()->m_isPlayerOne ? lane < half : lane >= half;
}

void GameScene::chooseHeroes() {
    if (m_isOnline) {
        // No mixed line-up in a match: the local hero's rules hold in every
        // lane; the opponent's lanes only show the opponent's hero.
        m_heroIndex = MatchMessages::localHero();
        m_isMixed = false;
        const int rival = MatchMessages::rivalHero();
        // Fills the whole array, not just the lanes in play, so no entry is left unset.
        for (int i = 0; i < kMaxLanes; ++i) m_laneHero[static_cast<size_t>(i)] = isLocalLane(i) ? m_heroIndex : rival;
        return;
    }
    eng::UserDefault* store = eng::UserDefault::getInstance();
    m_heroIndex = store->getIntegerForKey(kKeyUserLikeHero, 0);
    if (m_heroIndex < 0 || m_heroIndex >= kHeroCount) {
        eng::logWarning("stored hero %d is not one of the %d heroes; hero 0 runs", m_heroIndex, kHeroCount);
        m_heroIndex = 0;
    }
    m_isMixed = store->getBoolForKey(kKeyUserLikeHeroMix, false);
    const std::vector<int>& mix = state()->m_mixHeroList;
    for (int i = 0; i < kMaxLanes; ++i) {
        int hero = m_heroIndex;
        // The line-up counts heroes from 1 and m_laneHero from 0, so an entry of 3 becomes hero 2,
        // and an entry of 0 counts as unknown.
        if (m_isMixed) {
            // A line-up shorter than the lanes, or holding an unknown hero,
            // leaves those lanes to the chosen hero.
            if (i < static_cast<int>(mix.size()) && mix[static_cast<size_t>(i)] >= 1 &&
                mix[static_cast<size_t>(i)] <= kHeroCount)
                hero = mix[static_cast<size_t>(i)] - 1;
            else if (i < m_laneCount)
                eng::logWarning("the mixed line-up has no hero for lane %d; the chosen hero runs there", i);
        }
        m_laneHero[static_cast<size_t>(i)] = hero;
    }
}

int GameScene::rowLength() const {
    if (!m_isOnline) return state()->getMixRowcount();
    const int count = state()->m_onlineRowHeroCount;
    // A count outside 1 to kMaxLanes falls back to a single hero per lane.
    return count >= 1 && count <= kMaxLanes ? count : 1;
}

void GameScene::initData() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    m_useTime = 0.0;
    // A match ignores the reverse setting: checkAndAddObjectsByRevise spawns in every lane and
    // knows nothing of halves or mirrored blocks.
    m_isReverseRun = !m_isOnline && store->getBoolForKey(kKeyReverseRun, false);

    m_visibleRect = eng::Rect(eng::Director::getInstance()->getVisibleOrigin(),
                              eng::Director::getInstance()->getVisibleSize());
    const eng::Rect& vis = m_visibleRect;

    m_scoreLabel = eng::Label::createWithBMFont(kScoreFont, "0.0", eng::TextHAlignment::LEFT);
    if (!m_scoreLabel) {
        eng::logWarning("the bitmap font \"%s\" is missing; the score uses the system font", kScoreFont);
        m_scoreLabel = eng::Label::createWithSystemFont("0.0", "Helvetica-Light", 40);
    }
    if (m_scoreLabel) {
        m_scoreLabel->setColor(themeColor());
        // Anchored at its top right corner, the label grows to the left as the time gets longer
        // and stays on screen.
        m_scoreLabel->setAnchorPoint(eng::Vec2(1.f, 1.f));
        m_scoreLabel->setPosition(eng::Vec2(vis.getMaxX() - 8.f, vis.getMaxY() - 6.f));
        addChild(m_scoreLabel, 0);
    }

    // Touches arrive as a group, so fingers that land together can start jumps in several lanes
    // from one event.
    eng::EventListenerTouchAllAtOnce* listener = eng::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesBegan(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    m_laneCount = state()->m_curDifficulty;
    // The lane count bounds the loops over the per-lane arrays, so it is forced into range before
    // anything uses it. A stored 1 becomes 2.
    if (m_laneCount < 2 || m_laneCount > kMaxLanes) {
        eng::logWarning("difficulty %d is not a lane count of 2 to %d; clamped", m_laneCount, kMaxLanes);
        m_laneCount = std::clamp(m_laneCount, 2, kMaxLanes);
    }
    // Runs after the lane count is settled, since the warnings for missing heroes depend on it,
    // and before buildLane, which asks for each lane's hero.
    chooseHeroes();
    m_lanes = LaneGeometry::classic(m_laneCount, vis);
    m_spawner = LaneSpawner(m_isOnline ? onlineRules(m_laneCount) : LaneSpawner::classicRules(m_laneCount));
    // Block sizes are derived from this one frame whichever heroes run, so a change of hero does
    // not change the blocks.
    const eng::Size reference = runart::frameSize(kReferenceFrame);
    m_blockMin = LaneRules::minBlockSize(reference);
    m_blockMax = LaneRules::maxBlockSize(m_laneCount, reference);

    const int c = rowLength();
    for (int i = 0; i < m_laneCount; ++i) buildLane(i, c);
    // One entry more than there are lanes: the top of the screen closes off the highest lane.
    m_laneY[static_cast<size_t>(m_laneCount)] = vis.getMaxY();

    if (m_isOnline) startCountdown();   // play starts with the match
    else schedule([this](float dt) { updateGame(dt); }, "updateGame");
}

void GameScene::startCountdown() {
    LoadingLayer* countdown = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
    if (!countdown) {
        eng::logError("the match countdown could not be built; the match waits for the service's start");
        return;
    }
    addChild(countdown, kZCountdown);
    // The countdown gets no callback. Play begins when MatchStarted schedules updateGame, so a
    // countdown that failed to build does not hold up the match.
    countdown->show321(nullptr);
}

void GameScene::addNameLabel(eng::Sprite* hero, int lane) {
    const char* key = isLocalLane(lane) ? kKeyOurPlayName : kKeyOtherPlayName;
    eng::Label* name = eng::Label::createWithSystemFont(eng::UserDefault::getInstance()->getStringForKey(key, ""),
                                                        "Helvetica-Light", 20);
    if (!name) return;
    const eng::Size size = hero->getContentSize();
    name->setColor(themeColor());
    // The position is in the hero's own coordinates, a little above its head. As a child of the
    // sprite, the name follows it through jumps.
    name->setPosition(eng::Vec2(size.width / 2.f, size.height * 1.15f));
    hero->addChild(name);
}

void GameScene::buildLane(int i, int c) {
    const eng::Rect& vis = m_visibleRect;
    const float y = m_lanes.laneY(i);
    // Kept as the lane's floor: blocks and coins are placed on it, and touchInHeroIndex measures
    // against it whether a hero has landed.
    m_laneY[static_cast<size_t>(i)] = y;
    if (eng::Scale9Sprite* line = runart::whiteNode(eng::Size(vis.size.width, 10.f))) {
        line->setColor(themeColor());
        line->setPosition(eng::Vec2(vis.getMidX(), y));
        addChild(line, 0);
    }
    // Hero indices start at 0 and frame names at 1, so index 7 is drawn from role8_00.png.
    const int j = laneHero(i);
    const std::string frame = eng::formatString("role%d_00.png", j + 1);
    const std::string stem = eng::formatString("role%d", j + 1);
    for (int k = 0; k < c; ++k) {
        eng::Sprite* hero = runart::frameSprite(frame);
        if (!hero) continue;
        const eng::Size size = hero->getContentSize();
        // Hero 7 stands closer together, overlapping by a fifth of its width. With three heroes
        // 100 wide, the offsets from the edge are 70, 170 and 270; for hero 7 they are 70, 150 and
        // 230.
        const float f = j == 7 ? 0.8f * size.width : size.width;
        const float m = c < 3 ? 80.f : 0.7f * size.width;
        float x = vis.getMinX() + m + f * static_cast<float>(k);
        // A reverse run mirrors the row to the right edge and turns the heroes round, because the
        // blocks then come from the left.
        if (m_isReverseRun) {
            x = vis.getMaxX() - m - f * static_cast<float>(k);
            hero->setFlippedX(true);
        }
        hero->setPosition(eng::Vec2(x, y + size.height / 2.f));
        hero->setTag(LaneRules::kTagStanding);
        addChild(hero, 1);
        if (eng::Action* run = state()->addAnimations(stem, 6, true, 0.06f)) hero->runAction(run);
        // checkHit uses this size of the standing frame, so its probes do not change with the
        // running animation.
        m_heroSizes[static_cast<size_t>(i)] = size;
        // Heroes are added from the screen edge inward, so back() is the foremost one, the first
        // to meet a block. The name label and the jump test rely on this order.
        m_heroRows[static_cast<size_t>(i)].push_back(hero);
    }
    // The row stays empty when the hero's frame is missing, and back() would then be invalid.
    if (m_isOnline && !m_heroRows[static_cast<size_t>(i)].empty())
        addNameLabel(m_heroRows[static_cast<size_t>(i)].back().get(), i);
}

// ---- Per frame ---------------------------------------------------------------------

void GameScene::updateGame(float dt) {
    // The order below matters: new blocks are added and the field is moved first, so hits and
    // coins are judged at this frame's positions.
    if (m_isGameOver) return;
    if (m_isReverseRun)
        checkAndAddObjectsByRevise();
    else
        checkAndAddObjects();
    movingObjects();
    // The clock adds real elapsed time, while movingObjects advances a fixed step per call. A
    // slower frame rate therefore slows the blocks but not the score.
    m_useTime += dt;
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString(kScoreFormat, m_useTime));
    checkHit();
    checkConis();
    if (m_isResurrecting && !m_isBlinkStarted) updateHeroBlinkAction();
}

void GameScene::updateHeroBlinkAction() {
    // Set at the start so that updateGame launches the blink once, not anew on each frame of the
    // resurrection.
    m_isBlinkStarted = true;
    for (int i = 0; i < m_laneCount; ++i)
        for (const eng::Ref<eng::Sprite>& hero : m_heroRows[static_cast<size_t>(i)])
            hero->runAction(createResurrectBlink(hero.get()));
}

void GameScene::checkAndAddObjects() {
    // In a match only player one invents blocks, in its own half.
    if (m_isOnline && !state()->m_isPlayerOne) return;
    // The first callback reports where a lane's newest block is, or false for an empty lane, which
    // keeps a missing block apart from one at x = 0. In a match the range covers the lower half
    // only, because spawnBlock copies each block upward.
    m_spawner.step(
        m_visibleRect, 0, m_isOnline ? halfLanes() : m_laneCount,
        [this](int lane, float& x) {
            const auto& row = m_blockRows[static_cast<size_t>(lane)];
            if (row.empty()) return false;
            x = row.back()->getPositionX();
            return true;
        },
        [this](int lane, float x) { spawnBlock(lane, x); });
}

void GameScene::spawnBlock(int lane, float x) {
    const float y = m_laneY[static_cast<size_t>(lane)];
    eng::Scale9Sprite* block = addBlock(x, y, lane);
    addCoins(eng::Vec2(x, y));
    if (!m_isOnline || !block) return;
    // The same block in the opponent's half, without a coin.
    const int mirror = lane + halfLanes();
    // With four lanes, a block in lane 1 is copied to lane 3.
    const float mirrorY = m_laneY[static_cast<size_t>(mirror)];
    if (eng::Scale9Sprite* twin = addBlock(x, mirrorY, mirror)) {
        // addBlock gave the twin a random size of its own and a height to match. Both are
        // overwritten, or the two halves would show different blocks.
        const eng::Size size = block->getPreferredSize();
        twin->setPreferredSize(size);
        twin->setPosition(eng::Vec2(x, mirrorY + size.height / 2.f));
    }
}

void GameScene::checkAndAddObjectsByRevise() {
    // Same reading of the newest block as in checkAndAddObjects, but over all lanes and without a
    // mirror, since a reverse run is never a match.
    m_spawner.stepReverse(
        m_visibleRect, 0, m_laneCount,
        [this](int lane, float& x) {
            const auto& row = m_blockRows[static_cast<size_t>(lane)];
            if (row.empty()) return false;
            x = row.back()->getPositionX();
            return true;
        },
        [this](int lane, float x) {
            const float y = m_laneY[static_cast<size_t>(lane)];
            addBlock(x, y, lane);
            addCoins(eng::Vec2(x, y));
        });
}

eng::Scale9Sprite* GameScene::blockBody(const eng::Size& size) {
    eng::Scale9Sprite* block = runart::whiteNode(size);
    if (block) block->setColor(themeColor());
    return block;
}

eng::Scale9Sprite* GameScene::addNewBlockBody(const eng::Vec2&, bool, float, float) {
    // The arguments are ignored. The size is drawn between the limits that initData worked out.
    return blockBody(LaneRules::randomBlockSize(m_blockMin, m_blockMax));
}

eng::Scale9Sprite* GameScene::addBlock(float x, float y, int lane) {
    eng::Scale9Sprite* block = addNewBlockBody();
    if (!block) return nullptr;
    addChild(block, 0);
    // y is the lane's floor, so adding half the height rests the block on it.
    block->setPosition(eng::Vec2(x, y + block->getContentSize().height / 2.f));
    // Appending keeps a row in spawn order, which lets the spawn callbacks take back() as the
    // newest block.
    m_blockRows[static_cast<size_t>(lane)].push_back(block);
    return block;
}

bool GameScene::movingObjects() {
    const float v = m_isReverseRun ? LaneRules::kStep : -LaneRules::kStep;
    const float left = m_visibleRect.getMinX(), right = m_visibleRect.getMaxX();
    if (m_coin) {
        m_coin->setPositionX(m_coin->getPositionX() + v);
        const float x = m_coin->getPositionX();
        if (m_isReverseRun ? x > right + 50.f : x < left - 50.f) {
            m_coin->removeFromParentAndCleanup(true);
            // Clearing the pointer allows addCoins to place another; there is one coin on the
            // field at most.
            m_coin = nullptr;
        }
    }
    bool removed = false;
    for (int i = 0; i < m_laneCount; ++i) {
        auto& row = m_blockRows[static_cast<size_t>(i)];
        for (size_t k = 0; k < row.size();) {
            eng::Scale9Sprite* block = row[k].get();
            const float x = block->getPositionX();
            const float half = block->getContentSize().width / 2.f;
            // A block goes only once it is wholly outside. One 60 wide, with the left edge at 0,
            // is kept until its centre is below -30.
            if (m_isReverseRun ? x > right + half : x < left - half) {
                // This reference keeps the block alive between leaving the row and leaving the
                // scene. k is not advanced afterwards, because the next block has moved into its
                // place.
                eng::Ref<eng::Scale9Sprite> gone = row[k];
                row.erase(row.begin() + static_cast<std::ptrdiff_t>(k));
                gone->removeFromParentAndCleanup(true);
                removed = true;
                continue;
            }
            block->setPositionX(x + v);
            ++k;
        }
    }
    return removed;
}

// ---- Touches and jumps -------------------------------------------------------------

void GameScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    // A match can end without pausing the field; its heroes stay put then.
    if (m_isGameOver) return;
    for (eng::Touch* touch : touches) {
        const eng::Vec2 p = touch->getLocation();
        for (int i = 0; i < m_laneCount; ++i) {
            if (!isLocalLane(i)) continue;
            const auto& row = m_heroRows[static_cast<size_t>(i)];
            if (row.empty() || row.front()->getTag() != LaneRules::kTagStanding) continue;
            if (!m_lanes.laneBand(i).containsPoint(p)) continue;
            // A touch starts one jump at most. When the jump is refused, the search goes on
            // through the remaining lanes.
            if (touchInHeroIndex(i)) break;
        }
    }
}

bool GameScene::touchInHeroIndex(int lane) {
    // MatchJumpPlay passes on a lane taken from a message, so the index is checked here and not
    // only in the touch loop.
    if (lane < 0 || lane >= m_laneCount) {
        eng::logWarning("no lane %d to jump in", lane);
        return false;
    }
    const auto& row = m_heroRows[static_cast<size_t>(lane)];
    if (row.empty()) return false;
    eng::Sprite* front = row.back().get();
    // In a mixed line-up m_heroIndex is a working value, switched to the lane's hero before its
    // rules are used; checkHit does the same. Do not read it there as the player's chosen hero.
    if (m_isMixed) m_heroIndex = laneHero(lane);
    const float height = front->getContentSize().height;
    // Compares the feet with the floor: a hero 100 high whose centre is 50 above the floor stands
    // exactly on it. MatchJumpPlay bypasses the tag check of onTouchesBegan, so this is what stops
    // its jumps from starting in mid-air.
    if (front->getPositionY() - height / 2.f > m_laneY[static_cast<size_t>(lane)] + LaneRules::kLandedTolerance)
        return false;
    front->setTag(LaneRules::kTagJumping);
    LaneRules::runRowJump(row, LaneRules::jumpHeight(height, m_laneCount, m_heroIndex));
    // Each lane has its own sound, counted from 1: lane 0 plays 1.mp3.
    state()->playEffect(eng::formatString("%d.mp3", lane + 1));
    return true;
}

// ---- Hits and coins ----------------------------------------------------------------

void GameScene::checkHit() {
    for (int i = 0; i < m_laneCount; ++i) {
        // The opponent's lanes are not judged here; the result of that side arrives through
        // MatchGameOver.
        if (!isLocalLane(i)) continue;
        const auto& blocks = m_blockRows[static_cast<size_t>(i)];
        if (blocks.empty()) continue;
        for (const eng::Ref<eng::Sprite>& hero : m_heroRows[static_cast<size_t>(i)]) {
            if (m_isMixed) m_heroIndex = laneHero(i);
            const auto probes = LaneRules::probes(hero->getPosition(), m_heroSizes[static_cast<size_t>(i)],
                                                  m_heroIndex, m_isReverseRun);
            for (const eng::Ref<eng::Scale9Sprite>& block : blocks) {
                if (!LaneRules::hits(probes, block->getBoundingBox())) continue;
                // The first overlap ends the scan, so a frame causes one crash at most. During a
                // resurrection the overlap is found but has no effect.
                if (!m_isResurrecting) crash(hero.get());
                return;
            }
        }
    }
}

void GameScene::crash(eng::Sprite* hero) {
    state()->playEffect("crash.mp3");
    doPause();
    addBurst(this, "bomb3.plist", hero->getPosition(), nullptr);
    // A classic death hands on the run time as a number. A match death hands on a closure, which
    // reads m_isMatchOver and m_useTime when it runs.
    if (m_isOnline) handOffDeath([this] { MatchEnding::localCrash(this, m_isMatchOver, m_useTime); });
    else handOffDeath(static_cast<float>(m_useTime));
}

void GameScene::checkConis() {
    if (!m_coin) return;
    const eng::Rect coinBox = m_coin->getBoundingBox();
    for (int i = 0; i < m_laneCount; ++i)
        for (const eng::Ref<eng::Sprite>& hero : m_heroRows[static_cast<size_t>(i)])
            if (hero->getBoundingBox().intersectsRect(coinBox)) {
                // Returning at once is required: collectCoin clears m_coin, and a second hero
                // touching the same box would make it use a null pointer.
                collectCoin();
                return;
            }
}

void GameScene::collectCoin() {
    state()->playEffect("COIN.mp3");
    const eng::Color3B c = themeColor();
    // Theme channels run from 0 to 255 and particle colours from 0 to 1, so 255 becomes 1. The
    // burst is mostly transparent at an alpha of 0.4.
    const eng::Color4F tint(c.r / 255.f, c.g / 255.f, c.b / 255.f, 0.4f);
    // The burst takes its place from the coin, so it has to come before the coin is removed.
    addBurst(this, "coins.plist", m_coin->getPosition(), &tint);
    m_coin->removeFromParentAndCleanup(true);
    m_coin = nullptr;
    state()->m_gameCoins += 1;
}

void GameScene::addCoins(const eng::Vec2& position) {
    if (!eng::UserDefault::getInstance()->getBoolForKey(kKeyShowCoinsInGame, false)) return;
    // Remainders 0 to 4 pass, so about half of the spawned blocks get as far as the test for an
    // existing coin.
    if (eng::arc4random() % 10 > 4) return;
    if (m_coin) return;
    eng::Sprite* coin = runart::frameSprite("jinbi00_00.png");
    if (!coin) return;
    if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, 0.05f)) coin->runAction(spin);
    coin->setColor(themeColor());
    addChild(coin, 0);
    const eng::Size size = coin->getContentSize();
    const float cw = size.width;
    // A first draw above 0.2 puts the coin to the right of the block's centre, otherwise it goes
    // to the left. The distance is one coin width plus up to eight more: with a width of 40 and a
    // draw of 0.5 it is 40 + 160 = 200.
    const float x = eng::randomFraction() > 0.2f ? position.x + cw + 8.f * cw * eng::randomFraction()
                                                 : position.x - cw - 8.f * cw * eng::randomFraction();
    coin->setPosition(eng::Vec2(x, position.y + size.height / 2.f));
    m_coin = coin;
}

eng::Sprite* GameScene::addNewRectangleSpriteAtPosAndName(const eng::Vec2&, const std::string& frameName, bool,
                                                          float, float) {
    return runart::frameSprite(frameName);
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
    // The check also keeps k - half a valid lane. With four lanes only 2 and 3 are accepted, and
    // their twins go to 0 and 1.
    if (k < half || k >= m_laneCount) {
        eng::logWarning("match block for lane %d is outside the upper lanes %d..%d; ignored", k, half,
                        m_laneCount - 1);
        return;
    }
    const eng::Size size(msg->w, msg->h);
    // The message's y is the block's centre, so it is set again after addBlock has treated it as a
    // floor. The twin's centre is worked out from its own lane's floor instead. No coins are added
    // for these blocks.
    if (eng::Scale9Sprite* block = addBlock(msg->x, msg->y, k)) {
        block->setPreferredSize(size);
        block->setPosition(eng::Vec2(msg->x, msg->y));
    }
    const int lower = k - half;
    const float y = m_laneY[static_cast<size_t>(lower)];
    if (eng::Scale9Sprite* twin = addBlock(msg->x, y, lower)) {
        twin->setPreferredSize(size);
        twin->setPosition(eng::Vec2(msg->x, y + size.height / 2.f));
    }
}

void GameScene::MatchJumpPlay(eng::Object* payload) {
    // Goes straight to the jump without the touch checks; a lane out of range or a hero still in
    // the air is refused there, and the refusal is ignored.
    if (const std::optional<int> lane = MatchMessages::readJump(payload)) touchInHeroIndex(*lane);
}

void GameScene::MatchGameOver(eng::Object* payload) { MatchEnding::remoteGameOver(this, m_isMatchOver, payload); }

void GameScene::MatchMessage(eng::Object* payload) {
    // The time is passed as a closure, so it is read when it is asked for and not when the message
    // arrives.
    MatchEnding::message(this, m_isMatchOver, payload, [this] { return m_useTime; });
}
