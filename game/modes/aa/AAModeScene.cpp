/*
 * Runs a tap-to-launch game on rings, with almost all motion built from timed action chains.
 * initData places the rings and starts a first hero on each; roleAction then carries a hero
 * through walk, dash, landing and a short wait, after which initOneRole retires it to m_pinned and
 * starts the next, so the chain keeps itself going. A tap replaces the running chain with a
 * shorter one that begins at the dash. The per-frame update moves nothing: it tests the current
 * heroes against the pinned ones and the pinned ones against the coin. A body's tag is its ring
 * index, which ties hero, ring and timer bar together, and m_gameOver stops both taps and checks.
 */
#include "game/modes/aa/AAModeScene.h"

#include <algorithm>
#include <array>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/modes/rings/ModeKit.h"
#include "game/modes/rings/RingLayout.h"

namespace {

constexpr const char* kRingImage = "loop_yuan.png";
constexpr const char* kArmImage = "kuai_touming.png";
constexpr const char* kWhiteImage = "white_node.png";
constexpr const char* kBodyFrame = "heroBody.png";
constexpr float kSmallHeroScale = 0.6f;   // with more than two rings
constexpr float kCoinOffset = 0.25f;      // of the ring's width, each way
constexpr float kMaskSlide = 0.3f;
constexpr float kSuccessorShowDelay = 0.8f;

SingletonState* state() { return SingletonState::getInstance(); }

// A static object, so the mode is registered with its factory before main runs. The factory
// ignores the scene arguments.
ModeSceneRegistrar kAARegistrar(AAModeScene::kModeId, [](const ModeSceneArgs&) { return AAModeScene::createScene(); });

} // namespace

eng::Scene* AAModeScene::createScene() {
    return GameModeConfig::sceneAroundMode(create(), "the AA mode");
}

AAModeScene* AAModeScene::create() { return eng::makeInitialised<AAModeScene>(); }

AAModeScene::AAModeScene() = default;

AAModeScene::~AAModeScene() {
    m_pinned.clear();
    m_heroes.clear();
    m_rings.clear();
}

bool AAModeScene::init() {
    if (!BaseGameLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, true);
    listenForTouches();
    modekit::addBackground(this);
    initData();
    createPauseBT(0.8f);
    return true;
}

void AAModeScene::initData() {
    m_pinned.clear();
    // Fetched before anything is drawn, because the score label, rings, bars and pins all take
    // this colour.
    m_color = modekit::foreground();
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    schedule([this](float dt) { updateGame(dt); }, "updateGame");
    m_score = 0;

    m_scoreLabel = eng::Label::createWithSystemFont("", "Helvetica-Light", 90);
    if (m_scoreLabel) {
        const eng::Vec2 o = eng::Director::getInstance()->getVisibleOrigin();
        m_scoreLabel->setAnchorPoint(eng::Vec2(1.f, 1.f));
        m_scoreLabel->setPosition(eng::Vec2(o.x + m_visibleSize.width - 8.f, o.y + m_visibleSize.height - 6.f));
        addChild(m_scoreLabel, 0);
        m_scoreLabel->setColor(m_color);
    }

    m_ringCount = state()->m_curDifficulty;
    // This sprite is never added to the layer; it exists to measure the ring picture, and the Ref
    // lets go of it at the end of the method. The layout needs the diameter before any real ring
    // exists.
    eng::Ref<eng::Sprite> probe(eng::Sprite::create(kRingImage));
    m_ringDiameter = probe ? probe->getBoundingBox().size.height : 0.f;
    if (!probe) eng::logWarning("the image \"%s\" is missing; the rings have no size", kRingImage);
    // The layout type counts from zero, so three rings ask for type 2. The call fills m_scale and
    // m_centres, which the loop below reads.
    gameScenePosition(m_ringCount - 1);
    // Guards the index into m_centres: if the layout yields fewer places than the difficulty asks
    // for, the surplus rings are not built.
    const int placed = std::min(m_ringCount, static_cast<int>(m_centres.size()));
    for (int i = 0; i < placed; ++i) initOneScene(m_centres[static_cast<size_t>(i)], m_scale, i);
}

void AAModeScene::gameScenePosition(int type) {
    RingLayout::place(type, m_ringDiameter, m_visibleSize, m_scale, m_centres);
}

// The unscaled height, so callers multiply by the layout scale themselves. Until a first ring has
// been stored, the measured diameter stands in for it.
float AAModeScene::ringHeight() const { return m_rings.empty() ? m_ringDiameter : m_rings[0]->getContentSize().height; }

eng::Node* AAModeScene::timerBar(int ring) const { return getChildByTag(kTagTimerBarBase + ring); }

int AAModeScene::nextHero(bool first) const {
    if (!modekit::isLineUpInUse()) return modekit::chosenHero();
    // The first heroes take entry 0 of the line-up; successors draw a random entry from 0 to the
    // ring count minus 1. The max keeps the modulus from being zero.
    const int entry = first ? 0 : static_cast<int>(eng::arc4random() % static_cast<uint32_t>(std::max(1, m_ringCount)));
    return modekit::laneHero(entry);
}

// The arm hangs from the ring's centre by its top edge, so in arm coordinates the centre is at
// full height and the rim end is near y = 0. A hero therefore moves outward by lowering its y, and
// turning the arm carries it round the ring. With a ring height of 400 and scale 1, r is 200 and
// the arm asked for is 20 by 180.
eng::Sprite* AAModeScene::addHeroOnArm(const eng::Vec2& centre, int index, int hero, bool taggedArm) {
    const float s = m_scale;
    const float r = ringHeight() / 2.f;
    eng::Sprite* arm = modekit::imageSprite(kArmImage, eng::Size(kArmWidth * s, (r - kArmWidth) * s));
    eng::Sprite* body = eng::Sprite::createWithSpriteFrameName(kBodyFrame);
    if (!arm || !body) return nullptr;
    arm->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    arm->setColor(eng::Color3B::BLACK);
    arm->setPosition(centre);
    if (taggedArm)
        addChild(arm, 0, kTagArm);
    else
        addChild(arm, 0);

    // Must come before the bounding box is read below, since that box includes the scale and
    // decides where the body stands.
    if (m_ringCount > 2) body->setScale(kSmallHeroScale);
    // Landing, succession and the collision test all read the ring index back from this tag.
    body->setTag(index);
    // The body frame is made transparent and supplies the size and box for placement and
    // collision; the figure is the child sprite added next.
    body->setOpacity(0);
    // The first hero of a ring stands over its mask; later ones start under it.
    if (eng::Sprite* sprite = modekit::heroSprite(hero)) {
        sprite->setPosition(eng::Vec2(body->getContentSize().width / 2.f, sprite->getContentSize().height / 2.f));
        body->addChild(sprite, taggedArm ? 0 : 9);
    }
    const float h = body->getBoundingBox().size.height;
    body->setPosition(eng::Vec2(arm->getContentSize().width / 2.f, arm->getContentSize().height - h / 2.f));
    arm->addChild(body);
    return body;
}

// Hangs a thin bar behind the body, starting at nine tenths of its height and reaching back toward
// the ring's centre. roleAction removes it by its tag just before the dash.
void AAModeScene::addPin(eng::Sprite* body) {
    const float s = m_scale;
    eng::Sprite* pin = modekit::imageSprite(kWhiteImage, eng::Size(5.f * s, 0.34f * ringHeight() * s));
    if (!pin) return;
    pin->setTag(kTagPin);
    pin->setColor(m_color);
    pin->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    pin->setPosition(eng::Vec2(body->getContentSize().width / 2.f, 0.9f * body->getContentSize().height));
    body->addChild(pin, -1);
}

void AAModeScene::initOneScene(const eng::Vec2& centre, float s, int index) {
    eng::Sprite* ring = eng::Sprite::create(kRingImage);
    if (!ring) return;
    ring->setColor(m_color);
    ring->setScale(s);
    ring->setPosition(centre);
    addChild(ring, 0);

    eng::Sprite* bar = modekit::imageSprite(kWhiteImage, eng::Size(50.f, 10.f));
    eng::Sprite* stalk =
        modekit::imageSprite(kWhiteImage, eng::Size(10.f * s, 0.3f * ring->getContentSize().height * s));
    // Checked before the ring enters m_rings, so an incomplete ring is taken off the layer again
    // and cannot be tapped.
    if (!bar || !stalk) {
        eng::logError("ring %d lacks a picture and is left out of play", index);
        ring->removeFromParent();
        return;
    }
    m_rings.push_back(ring);
    bar->setColor(m_color);
    bar->setPosition(eng::Vec2(centre.x, centre.y + 10.f));
    // Has to be on the layer before roleAction runs further down, because that method finds the
    // bar by this tag to start its countdown.
    addChild(bar, 1, kTagTimerBarBase + index);
    stalk->setColor(modekit::background());
    stalk->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    stalk->setPosition(eng::Vec2(centre.x, bar->getPositionY() + bar->getContentSize().height / 2.f));
    addChild(stalk, 1);

    eng::Sprite* body = addHeroOnArm(centre, index, nextHero(true), false);
    if (!body) {
        eng::logError("ring %d has no hero; its pictures are missing", index);
        return;
    }
    // roleAction measures the walk and the dash in this height, so it must be set before the call.
    // It is the scaled height, taken from the bounding box.
    m_heroHeight = body->getBoundingBox().size.height;
    if (m_heroes.size() <= static_cast<size_t>(index)) m_heroes.resize(static_cast<size_t>(index) + 1);
    m_heroes[static_cast<size_t>(index)] = body;
    roleAction(body, false);
    body->setVisible(false);

    const eng::Size c = body->getContentSize();
    if (eng::Sprite* mask = modekit::imageSprite(kWhiteImage, eng::Size(2.f * c.width, c.height))) {
        mask->setOpacity(0);
        mask->setTag(kTagMask);
        mask->setPosition(eng::Vec2(c.width / 2.f, c.height / 2.f));
        body->addChild(mask, 1);
        // The Ref keeps the body alive for the callback, which runs later from the mask's action.
        eng::Ref<eng::Sprite> shown(body);
        // This first mask is fully transparent, so the slide shows nothing; its running action
        // still matters, because it blocks taps on the hero for the 0.3 seconds it lasts.
        eng::Sequence* reveal = eng::Sequence::create(eng::CallFunc::create([shown] { shown->setVisible(true); }),
                                                      eng::MoveBy::create(kMaskSlide, eng::Vec2(0.f, -c.height)),
                                                      eng::Hide::create());
        // The tap handler looks for this action tag on the mask; without it a hero could be
        // launched while still being revealed.
        reveal->setTag(kTagMask);
        mask->runAction(reveal);
    }
    addPin(body);
}

// Starts the hero's action chain and the matching change of the timer bar. The chain ends by
// calling initOneRole, so it must not run twice for one hero: the caller stops the old actions
// before launching.
void AAModeScene::roleAction(eng::Sprite* hero, bool launched) {
    eng::Node* arm = hero->getParent();
    if (!arm) return;
    const float x = arm->getContentSize().width / 2.f;
    const float h = m_heroHeight;
    // Positions are in arm coordinates, where smaller means nearer the rim. For a hero 100 high
    // the walk stops at 256 on small layouts or 248 on larger ones, and the dash then ends at 50,
    // half a hero above the arm's end.
    const float walkEnd = m_scale < RingLayout::kScaleTwo ? 2.5f * h + 6.f : 2.5f * h - 2.f;

    auto dash = [x, h] { return eng::MoveTo::create(kDashSeconds, eng::Vec2(x, h / 2.f)); };
    auto landing = [this] {
        return eng::CallFuncN::create([this](eng::Node* body) {
            // The turn is put on the arm rather than the body, so the body at its far end circles
            // the ring's centre.
            if (eng::Node* bodyArm = body->getParent())
                bodyArm->runAction(eng::RepeatForever::create(eng::RotateBy::create(kTurnSeconds, -360.f)));
            if (eng::Node* bar = timerBar(body->getTag())) {
                bar->stopAllActions();
                // The bar widens again in 0.2 seconds, as long as the wait before the successor. A
                // shorter wait would let the successor's own countdown cut this growth off.
                bar->runAction(eng::ScaleTo::create(0.2f, 1.2f, bar->getScaleY()));
            }
        });
    };
    auto successor = [this] {
        return eng::CallFuncN::create([this](eng::Node* body) {
            const int i = body->getTag();
            if (i >= 0 && i < static_cast<int>(m_rings.size())) initOneRole(m_rings[static_cast<size_t>(i)], m_scale, i);
        });
    };
    auto pinRemoval = [] { return eng::CallFuncN::create([](eng::Node* body) { body->removeChildByTag(kTagPin); }); };

    eng::Node* bar = timerBar(hero->getTag());
    if (launched) {
        hero->runAction(eng::Sequence::create(pinRemoval(), dash(), landing(), eng::DelayTime::create(kSuccessorDelay),
                                              successor()));
        if (bar) {
            bar->stopAllActions();
            // The dash lasts 0.1 seconds and landing stops the bar's actions, so this 0.2 second
            // shrink is interrupted about half way and the bar grows again from there.
            bar->runAction(eng::ScaleTo::create(0.2f, 0.f, bar->getScaleY()));
        }
        return;
    }
    // A random start between 0.1 and 0.5 seconds keeps the rings out of step. With g = 0.3 the
    // hero lands at 5.4 seconds, while the bar shrinks from 0.9 towards an end at 6.1, so landing
    // cuts the shrink short.
    const float g = eng::randomFraction() * 0.4f + 0.1f;
    hero->runAction(eng::Sequence::create(eng::DelayTime::create(g),
                                          eng::MoveTo::create(kWalkSeconds, eng::Vec2(x, walkEnd)), pinRemoval(),
                                          dash(), landing(), eng::DelayTime::create(kSuccessorDelay), successor()));
    if (bar) {
        bar->stopAllActions();
        bar->runAction(eng::Sequence::create(eng::DelayTime::create(g + 0.6f),
                                             eng::ScaleTo::create(g + 4.9f, 0.f, bar->getScaleY())));
    }
}

void AAModeScene::initOneRole(eng::Sprite* ring, float s, int index) {
    if (!ring || index < 0 || index >= static_cast<int>(m_heroes.size())) return;
    // Being called means the previous hero has been pinned, so the point is counted here, even if
    // no successor can be built.
    m_score += 1;
    eng::Sprite* body = addHeroOnArm(ring->getPosition(), index, nextHero(false), true);
    if (!body) {
        eng::logError("no successor on ring %d; its pictures are missing", index);
        return;
    }
    eng::Ref<eng::Sprite>& current = m_heroes[static_cast<size_t>(index)];
    // The outgoing hero becomes an obstacle at this moment, as it gives up its place in m_heroes.
    // No hero is in both lists, so the collision test cannot compare one with itself.
    if (current) m_pinned.push_back(eng::Ref<eng::Node>(current.get()));
    current = body;
    // The walk begins after at most 0.5 seconds but the picture stays hidden for 0.8, so a
    // successor is already under way when it appears.
    roleAction(body, false);
    body->setVisible(false);

    // An opaque mask in the background colour, a little wider than it
    // shows, slides off the new hero once it appears.
    const eng::Size c = body->getContentSize();
    if (eng::Sprite* mask = modekit::imageSprite(kWhiteImage, eng::Size(2.2f * c.width, c.height))) {
        mask->setContentSize(eng::Size(2.f * c.width, c.height));
        mask->setColor(modekit::background());
        mask->setTag(kTagMask);
        mask->setPosition(eng::Vec2(c.width / 2.f, c.height / 2.f));
        body->addChild(mask, 1);
        eng::Ref<eng::Sprite> shown(body);
        eng::Sequence* reveal = eng::Sequence::create(
            eng::DelayTime::create(kSuccessorShowDelay), eng::CallFunc::create([shown] { shown->setVisible(true); }),
            eng::MoveBy::create(kMaskSlide, eng::Vec2(0.f, -mask->getContentSize().height)), eng::Hide::create());
        // With the 0.8 second wait and the 0.3 second slide, a successor ignores taps for its
        // first 1.1 seconds.
        reveal->setTag(kTagMask);
        mask->runAction(reveal);
    }
    addPin(body);
    (void)s;
}

// ---- Per frame ---------------------------------------------------------------------

void AAModeScene::updateGame(float) {
    if (m_gameOver) return;
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString("%d", m_score));
    // A crash found here does not skip the coin check after it, so a coin can still be picked up
    // in the same frame.
    checkAllCollision();
    checkConis();
}

// Tests eight points on the left and right sides of a pinned hero against the box of the current
// hero on the same ring. The two arms stand at different angles, so each point goes to world space
// and then into the current hero's arm, where that hero's box is upright.
void AAModeScene::checkAllCollision() {
    const float s = m_scale;
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        eng::Sprite* c = m_heroes[i].get();
        if (!c || !c->getParent()) continue;
        eng::Node* cArm = c->getParent();
        const eng::Rect cBox = c->getBoundingBox();
        // Here w is half the width but h is the full height. A body of 60 by 80 at scale 0.5 gives
        // w = 15 and h = 40, so the points lie 15 to each side and 20 and 10 above and below the
        // centre.
        const float w = c->getContentSize().width * s / 2.f, h = c->getContentSize().height * s;
        for (const eng::Ref<eng::Node>& p : m_pinned) {
            if (p->getTag() != c->getTag() || !p->getParent()) continue;
            eng::Node* pArm = p->getParent();
            const eng::Vec2 q = p->getPosition();
            const std::array<eng::Vec2, 8> probes = {{
                {q.x + w, q.y + h / 2.f}, {q.x + w, q.y - h / 2.f}, {q.x - w, q.y + h / 2.f},
                {q.x - w, q.y - h / 2.f}, {q.x + w, q.y + h / 4.f}, {q.x - w, q.y + h / 4.f},
                {q.x + w, q.y - h / 4.f}, {q.x - w, q.y - h / 4.f},
            }};
            for (const eng::Vec2& probe : probes) {
                if (!cBox.containsPoint(cArm->convertToNodeSpace(pArm->convertToWorldSpace(probe)))) continue;
                m_gameOver = true;
                // Called while the hero still stands where it was hit, because the burst is placed
                // at its world position.
                showGameOver(c);
                stopAllRoleAction();
                return;
            }
        }
    }
}

// Current heroes move through actions on the body, pinned ones through the turn of their arm, so a
// different node is stopped for each list.
void AAModeScene::stopAllRoleAction() {
    for (const eng::Ref<eng::Sprite>& hero : m_heroes)
        if (hero) hero->stopAllActions();
    for (const eng::Ref<eng::Node>& pinned : m_pinned)
        if (eng::Node* arm = pinned->getParent()) arm->stopAllActions();
}

void AAModeScene::checkConis() {
    if (!m_coin) return;
    const eng::Rect coinBox = m_coin->getBoundingBox();
    for (const eng::Ref<eng::Node>& pinned : m_pinned) {
        // A pinned body sits inside a turned arm while the coin is a direct child of the layer, so
        // the hero's box is taken in world space. The two boxes agree as long as the layer stands
        // at the origin. Heroes still walking do not collect.
        if (!modekit::worldBox(pinned.get()).intersectsRect(coinBox)) continue;
        modekit::collectCoin(this, m_coin);
        return;
    }
}

void AAModeScene::addCoins(const eng::Vec2& position) {
    if (!modekit::isCoinsShown()) return;
    // Draws 0 to 9 and goes on for 8 and 9, so a launch has a one in five chance of reaching
    // addCoin.
    if (eng::arc4random() % 10 < 8) return;
    modekit::addCoin(this, m_coin, position);
}

// ---- Taps --------------------------------------------------------------------------

void AAModeScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (m_gameOver) return;
    for (eng::Touch* touch : touches) {
        const eng::Vec2 p = touch->getLocation();
        for (size_t j = 0; j < m_rings.size() && j < m_heroes.size(); ++j) {
            eng::Sprite* ring = m_rings[j].get();
            if (!ring->getBoundingBox().containsPoint(p)) continue;
            eng::Sprite* hero = m_heroes[j].get();
            if (!hero) continue;
            // A hero still showing itself cannot be launched; the whole tap is spent.
            eng::Node* mask = hero->getChildByTag(kTagMask);
            if (mask && mask->getActionByTag(kTagMask)) return;
            // Drops the rest of the walk chain. Left running, it would bring its own dash and
            // successor on top of those started by the launch.
            hero->stopAllActions();
            roleAction(hero, true);
            state()->playEffect(eng::formatString("%d.mp3", static_cast<int>(j) + 1));
            // The coin goes a quarter of the ring's width from the centre on both axes, with
            // random signs. For a ring 400 wide that is one of four spots, 100 across and 100 up
            // or down.
            const float off = kCoinOffset * ring->getBoundingBox().size.width;
            const float dx = eng::randomFraction() < 0.5f ? -off : off;
            const float dy = eng::randomFraction() < 0.5f ? -off : off;
            addCoins(eng::Vec2(ring->getPositionX() + dx, ring->getPositionY() + dy));
        }
    }
}

// ---- Crash -------------------------------------------------------------------------

void AAModeScene::showGameOver(eng::Sprite* hero) {
    modekit::crashBurst(this, modekit::worldPosition(hero));
    m_gameOver = true;
    hero->stopAllActions();
    state()->playEffect("crash.mp3");
    // No offer in this mode: the result screen follows the crash.
    handOffDeath([this] { doGameOver(static_cast<float>(m_score)); });
}
