/*
 * Plays the lane-changing run both offline and as an online match. Each frame updateGame spawns
 * blocks, moves them left, advances the clock and ends with checkField. A hero's tag tells whether
 * it stands or is moving, and touches start a move only from standing. Touches steer the local
 * hero and match messages steer the opponent's, both through touchInHeroIndex and JumpToUpAndDown.
 * Online, player one's device makes the blocks and player two's receives them through
 * MatchAddBlock. Nothing scrolls until startRun, which is reached from initData, from the end of
 * the tutorial or from the match's start message.
 */
#include "game/modes/survive/SurviveModeScene.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/run/HeroMode.h"
#include "game/run/LaneArt.h"
#include "game/run/LaneRules.h"
#include "game/run/MatchEnding.h"
#include "game/run/MatchMessages.h"
#include "game/run/MatchScenes.h"
#include "game/run/RunArt.h"

namespace {

constexpr const char* kReferenceFrame = "role1_00.png";
constexpr const char* kScoreFormat = "%.3f''";
constexpr const char* kUpdateKey = "updateGame";
// Distance from the left edge of the visible area to the hero's centre.
constexpr float kHeroInset = 85.f;
constexpr float kWallShare = 0.9f;      // of a lane: a block this tall counts as a wall
constexpr float kWallReach = 0.3f;      // of the width: walls this near count together
// Blocks whose y is within this distance of the y asked about are left out of the wall count.
constexpr float kWallLevel = 20.f;
constexpr float kLaneChangePerLane = 0.5f;   // seconds, divided by the lane count
constexpr float kRemoteWallShare = 0.85f;    // of a lane: an opponent's block this tall may be dropped

SingletonState* state() { return SingletonState::getInstance(); }

eng::Color3B themeColor() { return state()->m_curColor.fgColor; }

float r() { return eng::randomFraction(); }

std::string text(const char* key) { return CfgMgr::getInstance()->getValue(key); }

// The scene is registered twice, by mode number and as a match scene. Both lead to the same
// createScene; the constructor tells them apart by the current mode.
ModeSceneRegistrar kSurviveRegistrar(SurviveModeScene::kModeId,
                                     [](const ModeSceneArgs&) { return SurviveModeScene::createScene(); });
MatchSceneRegistrar kOnline(MatchScenes::kSurviveMatch, [] { return SurviveModeScene::createScene(); });

} // namespace

eng::Scene* SurviveModeScene::createScene() { return GameModeConfig::sceneHoldingMode(create(), "the Survive mode"); }

SurviveModeScene* SurviveModeScene::create() { return eng::makeInitialised<SurviveModeScene>(); }

SurviveModeScene::SurviveModeScene() {
    // Decided once, here, so m_curMode must be set before the scene is created. initData, the
    // spawner and the end of the run rely on it.
    m_isOnline = state()->m_curMode == kOnlineModeId;
    if (!m_isOnline) return;
    observeMatch();
    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyMatchPlayJumpToLine,
                                                        [this](eng::Object* o) { MatchJumpPlayToLine(o); });
}

// ---- Set-up ------------------------------------------------------------------------

void SurviveModeScene::initData() {
    m_heroIndex = m_isOnline ? MatchMessages::localHero() : LaneArt::storedHero();
    m_useTime = 0.0;
    setUpField("0");
    const eng::Rect& vis = m_visibleRect;
    // Used offline only; online the heroes get fixed lanes in the middle.
    const int heroLane = static_cast<int>(eng::arc4random() % static_cast<uint32_t>(m_laneCount));

    m_lanes = LaneGeometry::survive(m_laneCount, vis);
    m_laneY = m_lanes.laneYs();
    LaneArt::addLaneLines(this, m_lanes, 0);
    // Block sizes follow this one reference picture rather than the chosen hero, so the choice of
    // hero doesn't change the block limits.
    m_reference = runart::frameSize(kReferenceFrame);
    m_blockMin = LaneRules::minBlockSize(m_reference);
    m_blockMax = LaneRules::changerMaxBlockSize(m_laneCount, m_reference);

    if (m_isOnline)
        addOnlineHeroes();
    else
        addHero(heroLane, m_heroIndex, true);

    if (m_isOnline) {
        // The match starts with the service's start signal, after the countdown.
        LaneArt::matchCountdown(this);
        return;
    }
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const int shown = store->getIntegerForKey(kKeySurviveModeHelp, 0);
    if (shown >= kTutorialRuns) {
        startRun();
        return;
    }
    // Counted before the tutorial plays, so leaving it halfway still uses up one showing.
    store->setIntegerForKey(kKeySurviveModeHelp, shown + 1);
    showHelp();
}

eng::Sprite* SurviveModeScene::addHero(int lane, int heroIndex, bool isLocal) {
    if (lane < 0 || lane >= m_laneCount || m_heroes.size() >= static_cast<size_t>(kMaxLanes)) {
        eng::logWarning("no room for a hero on lane %d", lane);
        return nullptr;
    }
    if (heroIndex < 0 || heroIndex >= LaneArt::kHeroCount) {
        eng::logWarning("hero %d is not one of the %d heroes; hero 0 runs", heroIndex, LaneArt::kHeroCount);
        heroIndex = 0;
    }
    eng::Sprite* hero = LaneArt::hero(heroIndex);
    if (!hero) return nullptr;
    const eng::Size size = hero->getContentSize();
    // m_heroSizes and m_heroes share an index, so the size is stored before the hero is appended.
    // checkHit relies on this pairing.
    m_heroSizes[m_heroes.size()] = size;
    HeroMode* mode = HeroMode::create();
    // Without this object a hero can neither take touches nor change lanes, and remoteHeroes
    // counts it as the opponent's.
    if (mode) {
        mode->m_line = lane;
        mode->m_isLocal = isLocal;
        hero->setUserObject(mode);
    }
    // Lane heights are floor lines, so the centre goes half a hero's height above one.
    hero->setPosition(
        eng::Vec2(m_visibleRect.getMinX() + kHeroInset, m_laneY[static_cast<size_t>(lane)] + size.height / 2.f));
    addChild(hero, kZHero);
    m_heroes.push_back(hero);
    return hero;
}

void SurviveModeScene::addOnlineHeroes() {
    // Player one below player two on both devices.
    const int h = m_laneCount / 2;
    // With 4 lanes player one gets lane 1 and player two lane 2. Each device works out the same
    // pair and only swaps which of them is local.
    const bool playerOne = state()->m_isPlayerOne;
    const int localLane = playerOne ? h - 1 : h;
    const int rivalLane = playerOne ? h : h - 1;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    LaneArt::nameLabel(addHero(localLane, m_heroIndex, true), store->getStringForKey(kKeyOurPlayName, ""));
    eng::Sprite* rival = addHero(rivalLane, MatchMessages::rivalHero(), false);
    // The opponent's hero runs one hero width further back than the local one.
    if (rival) rival->setPositionX(rival->getPositionX() - rival->getContentSize().width);
    LaneArt::nameLabel(rival, store->getStringForKey(kKeyOtherPlayName, ""));
}

HeroMode* SurviveModeScene::heroMode(const eng::Node* hero) {
    // Gives null for a missing hero, for one without a user object and for a user object of
    // another type, so callers need a single check.
    return hero ? dynamic_cast<HeroMode*>(hero->getUserObject()) : nullptr;
}

bool SurviveModeScene::takesInput(const eng::Sprite* hero) const {
    const HeroMode* mode = heroMode(hero);
    return mode && mode->m_isLocal;
}

void SurviveModeScene::startRun() {
    // The check makes a repeated start harmless, such as a second start message. The same key
    // answers isRunning.
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { updateGame(dt); }, kUpdateKey);
}

bool SurviveModeScene::isRunning() const { return isScheduled(kUpdateKey); }

// ---- Per frame ---------------------------------------------------------------------

void SurviveModeScene::updateGame(float dt) {
    // The step may still be scheduled after the end, so it has to stop itself. dt feeds only the
    // clock, while the block step is the constant kStep per frame.
    if (m_isGameOver) return;
    checkAndAddObjects();
    movingObjects();
    m_useTime += dt;
    showTime(kScoreFormat, m_useTime);
    checkField();
}

void SurviveModeScene::updateHeroBlinkAction() {
    m_isBlinkStarted = true;
    // An action can run on one node at a time, so each hero gets a blink of its own.
    for (const eng::Ref<eng::Sprite>& hero : m_heroes) hero->runAction(createResurrectBlink(hero.get()));
}

void SurviveModeScene::checkAndAddObjects() {
    // Player two's blocks come from player one.
    if (m_isOnline && !state()->m_isPlayerOne) return;
    // The spawner decides when and in which lane; the first callback tells it where a lane's
    // newest block is, the second places a block and offers a coin with it.
    m_spawner.stepChanger(
        m_visibleRect, m_laneCount, m_isOnline,
        [this](int lane, float& x) { return newestBlockX(m_blockRows, lane, x); },
        [this](int lane, float x) {
            const float y = m_laneY[static_cast<size_t>(lane)];
            eng::Scale9Sprite* block = addBlock(x, y, lane);
            // Online the coin's base height is raised by half the block's height; offline, or when
            // no block was made, it starts at the lane line.
            const float lift = m_isOnline && block ? block->getContentSize().height / 2.f : 0.f;
            addCoins(eng::Vec2(x, y + lift));
        });
}

int SurviveModeScene::countTallBlocksNear(float x, float y) const {
    // Takes the gap between the first two lanes as the height of each, so it needs at least two
    // lanes, evenly spaced. With a gap of 100 and a width of 1000, a block counts if it is taller
    // than 90, at most 300 away in x and more than 20 away in y.
    const float laneHeight = m_laneY[1] - m_laneY[0];
    const float reach = kWallReach * m_visibleRect.size.width;
    int count = 0;
    for (int i = 0; i < m_laneCount; ++i)
        for (const eng::Ref<eng::Scale9Sprite>& block : m_blockRows[static_cast<size_t>(i)]) {
            if (!(block->getContentSize().height > kWallShare * laneHeight)) continue;
            if (std::fabs(block->getPositionX() - x) > reach) continue;
            if (!(std::fabs(block->getPositionY() - y) > kWallLevel)) continue;
            ++count;
        }
    return count;
}

eng::Scale9Sprite* SurviveModeScene::addNewBlockBody(const eng::Vec2& position) {
    eng::Size size = LaneRules::randomBlockSize(m_blockMin, m_blockMax);
    // At least one lane stays passable near any x.
    if (eng::arc4random() % 10 <= 6 && countTallBlocksNear(position.x, position.y) < m_laneCount - 1)
        size.height = m_laneY[1] - m_laneY[0] - 5.f;
    return LaneArt::block(size);
}

eng::Scale9Sprite* SurviveModeScene::addBlock(float x, float y, int lane) {
    if (lane < 0 || lane >= m_laneCount) {
        eng::logWarning("no lane %d for a block", lane);
        return nullptr;
    }
    return placeBlock(m_blockRows, addNewBlockBody(eng::Vec2(x, y)), x, y, lane);
}

bool SurviveModeScene::movingObjects() {
    const float v = -LaneRules::kStep;
    return moveLaneBlocks(m_blockRows, v);
}

// ---- Touches, jumps and lane changes -----------------------------------------------

void SurviveModeScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (m_isGameOver) return;
    const int n = m_laneCount;
    for (eng::Touch* touch : touches) {
        const eng::Vec2 t = touch->getLocation();
        // Walks a copy of the list, so the heroes stay alive and the loop stays valid whatever a
        // tap sets off.
        for (const eng::Ref<eng::Sprite>& ref : std::vector<eng::Ref<eng::Sprite>>(m_heroes)) {
            eng::Sprite* hero = ref.get();
            if (!takesInput(hero)) continue;
            for (int k = 0; k < n; ++k) {
                const eng::Rect band = m_lanes.laneBand(k);
                if (!band.containsPoint(t)) continue;
                // A tap in the hero's own lane means a jump, a tap in another lane means a move
                // there. The band is tested against the hero's present position, not against
                // m_line.
                if (band.containsPoint(hero->getPosition())) {
                    if (hero->getTag() == LaneRules::kTagStanding && touchInHeroIndex(hero, k)) {
                        // Reached only when the jump really began, so a refused tap doesn't
                        // advance the tutorial.
                        helpJumped();
                        break;
                    }
                    continue;
                }
                // During the first tutorial step only the jump counts.
                if (m_helpStep == 3) return;
                HeroMode* mode = heroMode(hero);
                // The first accepted move sets the jumping tag, so a second finger in the same
                // event can't start another one.
                if (!mode || hero->getTag() != LaneRules::kTagStanding) continue;
                if (t.y < hero->getPositionY()) {
                    if (mode->m_line >= 1) JumpToUpAndDown(hero, k, true);
                } else if (mode->m_line < n) {
                    JumpToUpAndDown(hero, k, false);
                }
            }
        }
    }
}

bool SurviveModeScene::touchInHeroIndex(eng::Sprite* hero, int lane) {
    if (!hero || lane < 0 || lane >= m_laneCount) {
        eng::logWarning("no lane %d to jump in", lane);
        return false;
    }
    const float h = hero->getContentSize().height;
    // The feet, half a height below the centre, must be at the lane's floor or within the
    // tolerance above it. A hero 80 tall with its centre at 140 has its feet at 100.
    if (hero->getPositionY() - h / 2.f > m_laneY[static_cast<size_t>(lane)] + LaneRules::kLandedTolerance)
        return false;
    // Set at once, so further taps are refused while the jump runs.
    hero->setTag(LaneRules::kTagJumping);
    const float g = LaneRules::changerJumpUnit(h, m_laneCount, m_heroIndex);
    hero->runAction(LaneRules::jumpAction(3.f * g, 0.f, LaneRules::kChangerRise, LaneRules::kChangerFall));
    state()->playEffect(eng::formatString("%d.mp3", lane + 1));
    return true;
}

void SurviveModeScene::JumpToUpAndDown(eng::Sprite* hero, int lane, bool) {
    HeroMode* mode = heroMode(hero);
    if (!hero || !mode || lane < 0 || lane >= m_laneCount) {
        eng::logWarning("no lane %d to move to", lane);
        return;
    }
    helpMoved(lane);
    hero->setTag(LaneRules::kTagJumping);
    // Time grows with the distance: in a field of 4 lanes a move from lane 0 to 3 takes 3 * 0.5 /
    // 4 = 0.375 s, a move to the next lane 0.125 s.
    const float seconds = static_cast<float>(std::abs(mode->m_line - lane)) * kLaneChangePerLane /
                          static_cast<float>(m_laneCount);
    const eng::Vec2 to(hero->getPositionX(), m_laneY[static_cast<size_t>(lane)] + hero->getContentSize().height / 2.f);
    // The standing tag comes back only when the move has finished, which keeps new jumps and lane
    // changes out until then.
    eng::Action* move = eng::Sequence::create(eng::EaseSineOut::create(eng::MoveTo::create(seconds, to)),
                                              eng::CallFuncN::create([](eng::Node* n) {
                                                  n->setTag(LaneRules::kTagStanding);
                                              }));
    // This tag belongs to the action, not to the hero; settle uses it to stop a move halfway.
    move->setTag(LaneRules::kTagJumpAction);
    hero->runAction(move);
    state()->playEffect(eng::formatString("%d.mp3", lane + 1));
    // The new lane is recorded at the start of the move, after the distance has been taken from
    // the old value. settle depends on this to put an interrupted hero on its target lane.
    mode->m_line = lane;
}

// ---- Hits and coins ----------------------------------------------------------------

void SurviveModeScene::checkHit() {
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        eng::Sprite* hero = m_heroes[i].get();
        // Only local heroes are tested. The opponent's crash is decided on its own device and
        // arrives through MatchGameOver.
        if (!takesInput(hero)) continue;
        const auto probes = LaneRules::changerProbes(hero->getPosition(), m_heroSizes[i], m_heroIndex);
        for (int lane = 0; lane < m_laneCount; ++lane)
            for (const eng::Ref<eng::Scale9Sprite>& block : m_blockRows[static_cast<size_t>(lane)]) {
                if (!LaneRules::hits(probes, block->getBoundingBox())) continue;
                // During the revive period a hit has no effect. The search ends at the first hit
                // either way, so one call crashes at most one hero.
                if (!m_isResurrecting) crash(hero);
                return;
            }
    }
}

void SurviveModeScene::crash(eng::Sprite* hero) {
    startCrash(hero);
    handOffDeath([this] { endOfLife(); });
}

void SurviveModeScene::endOfLife() {
    // Offline the player is offered a revive along with the time survived; online the crash goes
    // straight to the match ending.
    if (!m_isOnline) {
        addResurrectionUI(static_cast<float>(m_useTime));
        return;
    }
    MatchEnding::localCrash(this, m_isMatchOver, m_useTime);
}

void SurviveModeScene::addCoins(const eng::Vec2& p) {
    if (!LaneRules::coinDue(m_coin)) return;
    eng::Sprite* coin = LaneArt::coin();
    if (!coin) return;
    const eng::Size size = coin->getContentSize();
    // Places the coin 1.5 to 6.5 coin widths beyond the block: 60 to 260 points for a coin 40
    // wide.
    coin->setPosition(eng::Vec2(p.x + 1.5f * size.width + 5.f * size.width * r(), p.y + size.height / 2.f));
    addChild(coin, 0);
    m_coin = coin;
}

void SurviveModeScene::checkConis() {
    if (!m_coin) return;
    // Unlike checkHit this looks at all heroes, so the opponent's hero can pick up the coin as
    // well.
    if (LaneRules::touchesAny(m_heroes, m_coin->getBoundingBox())) LaneArt::collectCoin(this, m_coin);
}

// ---- Tutorial ----------------------------------------------------------------------

void SurviveModeScene::showHelp() {
    if (m_heroes.empty()) {
        eng::logWarning("no hero to show the tutorial on; the run starts at once");
        startRun();
        return;
    }
    // Steps count down: 3 waits for a jump, 2 for a move to an outer lane, 1 for a move to the
    // opposite one, and 0 leads into the run. Until then updateGame isn't scheduled, so no blocks
    // appear.
    m_helpStep = 3;
    m_isHelpStepDone = false;
    eng::Sprite* hero = m_heroes.front().get();
    const eng::Color3B color = themeColor();

    eng::Node* holder = runart::frameSprite("ringWav.png");
    if (!holder) {
        // Without the ring the texts and steps still lead into the run.
        holder = eng::Node::create();
        holder->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        holder->setContentSize(eng::Size(100.f, 100.f));
    }
    holder->setColor(color);
    // The holder is fully transparent and serves as the frame in which the wave, finger and text
    // are placed.
    holder->setOpacity(0);
    holder->setPosition(eng::Vec2(m_visibleRect.getMidX() * 0.9f,
                                  hero->getPositionY() + 1.2f * hero->getContentSize().height));
    addChild(holder, 0, kTagHelp);
    const eng::Size hs = holder->getContentSize();

    if (eng::Sprite* wave = runart::frameSprite("ringWav.png")) {
        wave->setColor(color);
        wave->setPosition(eng::Vec2(hs.width / 2.f, hs.height / 2.f));
        holder->addChild(wave);
        // Each pulse ends enlarged and invisible. Without the reset to scale 1 and full opacity
        // the later pulses would show nothing.
        wave->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.8f, 2.2f), eng::FadeOut::create(0.8f)),
            eng::CallFuncN::create([](eng::Node* n) {
                n->setScale(1.f);
                n->setOpacity(255);
            }))));
    }
    if (eng::Sprite* finger = runart::frameSprite("finger.png")) {
        finger->setColor(color);
        finger->setPosition(eng::Vec2(0.89f * hs.width, 0.02f * hs.height));
        holder->addChild(finger);
        finger->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.4f, 1.1f), eng::ScaleTo::create(0.4f, 1.f))));
    }
    if (eng::Label* label = eng::Label::createWithSystemFont(text("Tap To Jump"), "Helvetica-Light", 35)) {
        label->setColor(color);
        label->setPosition(eng::Vec2(0.5f * hs.width, 1.2f * hs.height));
        holder->addChild(label, 0, kTagHelpText);
    }
}

eng::Label* SurviveModeScene::helpText() const {
    // Looked up by tag on each call instead of being kept, so once the holder is gone the result
    // is null rather than a stale pointer.
    eng::Node* holder = getChildByTag(kTagHelp);
    return holder ? dynamic_cast<eng::Label*>(holder->getChildByTag(kTagHelpText)) : nullptr;
}

void SurviveModeScene::setHelpText(const char* key) {
    if (eng::Label* label = helpText()) label->setString(text(key));
}

// The delayed steps run on the text, so a pause holds them; without the
// text they run on the layer.
void SurviveModeScene::helpJumped() {
    // The done flag bars further jumps during the one second delay from queuing the next step
    // again. m_helpStep stays 3 for that second, so lane changes remain blocked too.
    if (m_helpStep != 3 || m_isHelpStepDone) return;
    m_isHelpStepDone = true;
    setHelpText("Well Done");
    eng::Node* carrier = helpText() ? static_cast<eng::Node*>(helpText()) : this;
    carrier->runAction(eng::Sequence::create(eng::DelayTime::create(1.f), eng::CallFunc::create([this] {
        m_helpStep = 2;
        m_isHelpStepDone = false;
        setHelpText("Tap To Move Here");
        const HeroMode* mode = m_heroes.empty() ? nullptr : heroMode(m_heroes.front().get());
        const int line = mode ? mode->m_line : 0;
        // Picks the outer lane on the other side of the field, never the one the hero is on: with
        // 4 lanes, lanes 0 and 1 lead to 3, lanes 2 and 3 lead to 0.
        m_helpLane = line < m_laneCount / 2 ? m_laneCount - 1 : 0;
        if (eng::Node* holder = getChildByTag(kTagHelp)) {
            const float heroHeight = m_heroes.empty() ? 0.f : m_heroes.front()->getContentSize().height;
            holder->setPositionY(m_laneY[static_cast<size_t>(m_helpLane)] + 1.5f * heroHeight);
        }
    })));
}

void SurviveModeScene::helpMoved(int lane) {
    // Called as a lane change begins, not when it lands. Moves to a lane other than the marked one
    // are allowed but don't advance the tutorial.
    if ((m_helpStep != 2 && m_helpStep != 1) || m_isHelpStepDone || lane != m_helpLane) return;
    m_isHelpStepDone = true;
    eng::Node* carrier = helpText() ? static_cast<eng::Node*>(helpText()) : this;
    if (m_helpStep == 2) {
        setHelpText("Nicely done");
        carrier->runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), eng::CallFunc::create([this] {
            m_helpStep = 1;
            m_isHelpStepDone = false;
            // Flips to the opposite edge: with 4 lanes, 3 becomes 0 and 0 becomes 3.
            m_helpLane = m_helpLane != 0 ? 0 : m_laneCount - 1;
            setHelpText("Jump To Here");
            if (eng::Node* holder = getChildByTag(kTagHelp))
                holder->setPositionY(m_laneY[static_cast<size_t>(m_helpLane)] + holder->getContentSize().height);
        })));
        return;
    }
    setHelpText("Your Speed Amazing");
    // The closing text appears after 1.5 s and the run begins 1.9 s later, 3.4 s after the last
    // move was started.
    carrier->runAction(eng::Sequence::create(
        eng::DelayTime::create(1.5f), eng::CallFunc::create([this] {
            m_helpStep = 0;
            setHelpText("Challenge Begin");
        }),
        eng::DelayTime::create(1.9f), eng::CallFunc::create([this] {
            if (eng::Node* holder = getChildByTag(kTagHelp)) holder->removeFromParentAndCleanup(true);
            startRun();
        })));
}

// ---- Rest --------------------------------------------------------------------------

void SurviveModeScene::tobackground(eng::Object*) {
    // Leaving the app forfeits only an online match; an offline run pauses
    // itself on the way back instead.
    if (m_isOnline) MatchEnding::forfeit(this, m_isMatchOver, m_useTime);
}

// ---- Online match ------------------------------------------------------------------

void SurviveModeScene::MatchStarted(eng::Object*) { startRun(); }

void SurviveModeScene::MatchAddBlock(eng::Object* payload) {
    const std::optional<MatchMessages::AddBlock> msg = MatchMessages::readAddBlock(payload);
    if (!msg) return;
    // The lane comes from the other device and is used as an index, so it is checked before
    // anything else is done with it.
    if (msg->lineIndex < 0 || msg->lineIndex >= m_laneCount) {
        eng::logWarning("match block for lane %d is outside the lanes 0..%d; ignored", msg->lineIndex,
                        m_laneCount - 1);
        return;
    }
    // A tall block that would close the last free lane near its x is dropped.
    if (msg->h > kRemoteWallShare * (m_laneY[1] - m_laneY[0]) &&
        countTallBlocksNear(msg->x, msg->y) >= m_laneCount - 1)
        return;
    // addBlock gives the block a size chosen on this device, which is then replaced by the size
    // and position from the message, so both devices show the same obstacle.
    if (eng::Scale9Sprite* block = addBlock(msg->x, msg->y, msg->lineIndex)) {
        block->setPreferredSize(eng::Size(msg->w, msg->h));
        block->setPosition(eng::Vec2(msg->x, msg->y));
    }
}

void SurviveModeScene::MatchJumpPlay(eng::Object* payload) {
    const std::optional<int> lane = MatchMessages::readJump(payload);
    if (!lane) return;
    if (*lane < 0 || *lane >= m_laneCount) {
        eng::logWarning("match jump in lane %d is outside the lanes 0..%d; ignored", *lane, m_laneCount - 1);
        return;
    }
    for (eng::Sprite* hero : remoteHeroes()) {
        // Must come before the jump: it puts the hero on its lane's floor with the standing tag,
        // otherwise the feet test in touchInHeroIndex could refuse the jump.
        settle(hero);
        touchInHeroIndex(hero, *lane);
    }
}

void SurviveModeScene::MatchJumpPlayToLine(eng::Object* payload) {
    const std::optional<MatchMessages::JumpToLine> msg = MatchMessages::readJumpToLine(payload);
    if (!msg) return;
    // In this message heroIndex holds the target lane, which is why it is checked against the lane
    // count and passed on as the lane.
    if (msg->heroIndex < 0 || msg->heroIndex >= m_laneCount) {
        eng::logWarning("match lane change to lane %d is outside the lanes 0..%d; ignored", msg->heroIndex,
                        m_laneCount - 1);
        return;
    }
    for (eng::Sprite* hero : remoteHeroes()) {
        settle(hero);
        JumpToUpAndDown(hero, msg->heroIndex, msg->isGoToDownLine);
    }
}

void SurviveModeScene::MatchGameOver(eng::Object* payload) {
    MatchEnding::remoteGameOver(this, m_isMatchOver, payload);
}

void SurviveModeScene::MatchMessage(eng::Object* payload) {
    // The time is handed over as a function, so it is read when the ending asks for it and not
    // when the message arrives.
    MatchEnding::message(this, m_isMatchOver, payload, [this] { return m_useTime; });
}

std::vector<eng::Sprite*> SurviveModeScene::remoteHeroes() const {
    std::vector<eng::Sprite*> out;
    // Whatever doesn't take input counts as remote. The pointers are plain ones, and m_heroes
    // keeps the heroes alive while the caller uses them.
    for (const eng::Ref<eng::Sprite>& hero : m_heroes)
        if (!takesInput(hero.get())) out.push_back(hero.get());
    return out;
}

// The opponent only jumps or changes lane while its hero stands, so a move
// still under way here (the messages arrive with some delay) is finished at
// once; two moves at a time would leave the hero off its lane.
void SurviveModeScene::settle(eng::Sprite* hero) {
    const HeroMode* mode = heroMode(hero);
    if (!mode || hero->getTag() == LaneRules::kTagStanding) return;
    // Stopped before the position is set, or the action would go on moving the hero.
    hero->stopActionByTag(LaneRules::kTagJumpAction);
    hero->setPositionY(m_laneY[static_cast<size_t>(mode->m_line)] + hero->getContentSize().height / 2.f);
    // Stopping a lane change also skips the callback that would have restored this tag, so it is
    // set by hand; without it the hero would count as still moving.
    hero->setTag(LaneRules::kTagStanding);
}
