/*
 * Runs one lane from init on: the geometry and physics mask are fixed first, then the touch
 * listener and the hero are set up, and the course follows after a short delayed action. A tap
 * only changes m_speedY and m_isTouched; updateHeroY turns them into movement on the next frame.
 * updateMap chains one map piece behind another, while addCoins and update feed and clear m_coins.
 * ShuttleMap is a singleton shared between lanes, so setBitMask has to be called for this lane
 * before its mask is read or a piece is built.
 */
#include "game/modes/shuttle/ShuttleSonLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/modes/shuttle/ShuttleArt.h"
#include "game/modes/shuttle/ShuttleMap.h"

namespace {
// Marks both the hero's per-frame step and a coin's scroll. Actions are looked up per node, so
// stopping the hero's step leaves the coins moving.
constexpr int kMoveTag = 2;
// Twelve widths in 24 s is half a width per second, the speed the coins keep as well with three
// widths in 6 s.
constexpr float kScrollSeconds = 24.f;
}

ShuttleSonLayer* ShuttleSonLayer::create(int lane, int laneCount, const eng::Color3B& color) {
    return eng::makeObject<ShuttleSonLayer>(
        [&](ShuttleSonLayer* l) { return l->init(lane, laneCount, color); });
}

ShuttleSonLayer::~ShuttleSonLayer() { m_coins.clear(); }

bool ShuttleSonLayer::init(int lane, int laneCount, const eng::Color3B& color) {
    if (!BaseLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, true);
    const eng::Size vis = eng::Director::getInstance()->getVisibleSize();
    m_width = static_cast<int>(vis.width);
    m_height = static_cast<int>(vis.height);
    const double h = m_height;
    // Centres the stack of lanes, each 0.15 of the height. With a height of 1000 and 3 lanes the
    // stack is 450 tall, so it starts at 275.
    m_bottom = static_cast<float>((h - 0.15 * laneCount * h) * 0.5);
    m_speedY = 0.f;
    m_lane = lane;
    m_color = color;
    ShuttleMap* map = ShuttleMap::getInstance();
    map->setBitMask(lane);
    m_bitMask = map->m_bitMask;
    m_isTouched = false;
    m_postMode = 1;

    createEventTouch();
    createHero();
    eng::Ref<ShuttleSonLayer> self(this);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.01f), eng::CallFunc::create([self] { self->createMap(); })));
    schedule([this](float dt) { addCoins(dt); }, 1.5f, "addCoins");
    scheduleUpdate();
    return true;
}

// Lanes count from 1. With m_bottom at 275 and a height of 1000, lane 1 starts at 275 and lane 3
// at 575.
float ShuttleSonLayer::laneBottom() const {
    return static_cast<float>((m_lane - 1) * 0.15 * m_height + m_bottom);
}

float ShuttleSonLayer::laneHeight() const { return static_cast<float>(0.15 * m_height); }

void ShuttleSonLayer::createEventTouch() {
    if (m_listener) return;
    m_listener = eng::EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(false);
    m_listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
}

void ShuttleSonLayer::createHero() {
    const int hero = shuttleart::chosenHero();
    eng::Sprite* sprite = shuttleart::heroSprite(hero);
    if (!sprite) return;
    sprite->setScale(0.5f);
    sprite->setPosition(eng::Vec2(static_cast<float>(m_width / 7), laneBottom() + laneHeight() * 0.5f));
    sprite->setTag(shuttleart::kHeroTag);
    addChild(sprite, 2);
    const eng::Size size = sprite->getContentSize();
    if (eng::PhysicsBody* body = eng::PhysicsBody::createBox(eng::Size(size.width * 0.5f, size.height * 0.5f))) {
        body->setDynamic(true);
        // The three masks carry the value read from ShuttleMap for this lane, the same lane number
        // that is set again before each piece is created.
        body->setCategoryBitmask(m_bitMask);
        body->setContactTestBitmask(m_bitMask);
        body->setCollisionBitmask(m_bitMask);
        body->setGroup(shuttleart::kHeroGroup);
        sprite->setPhysicsBody(body);
    }
    shuttleart::runHeroAnimation(sprite, hero);
    m_hero = sprite;
    schedule([this](float dt) { updateHeroY(dt); }, "updateHeroY");
}

// ---- Taps and hero motion ----------------------------------------------------------

bool ShuttleSonLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 p = convertTouchToNodeSpace(touch);
    const eng::Rect band(0.f, laneBottom(), static_cast<float>(m_width), laneHeight());
    if (band.containsPoint(p)) {
        ShuttleMap::getInstance()->doTouchMusic();
        m_isTouched = true;
        // A fall is cancelled first, so a tap gives the full 4.5 upwards however fast the hero was
        // dropping. While it rises, taps add up: 2 becomes 6.5.
        if (m_speedY < 0.f) m_speedY = 0.f;
        m_speedY += kJumpSpeed;
    }
    return false;   // every lane sees every touch
}

// Speed is in points per frame, so dt is unused. A tap from the floor moves the hero 4.5, then
// 4.2, down to 0.3: about 36 points over 15 frames, unless the lane's top stops it earlier.
void ShuttleSonLayer::updateHeroY(float) {
    if (!m_hero) return;
    if (m_isTouched)
        m_isTouched = false;   // no gravity in the frame of a tap
    else
        m_speedY -= kGravity;
    const float y = m_hero->getPositionY();
    const float next = y + m_speedY;
    // Halved twice: once for the 0.5 scale given in createHero, once to get from the centre to the
    // edge.
    const float half = m_hero->getContentSize().height * 0.5f * 0.5f;
    const float floor = laneBottom() + ShuttleMap::kStripHeight;
    const float top = laneBottom() + laneHeight();
    if (floor + half > next) {
        // The last step may still be running and would push the hero on after it has been put on
        // the floor.
        m_hero->stopActionByTag(kMoveTag);
        m_hero->setPositionY(floor + half);
        m_speedY = 0.f;
    } else if (top - half < next) {
        m_hero->stopActionByTag(kMoveTag);
        m_hero->setPositionY(top - half);
        m_speedY = 0.f;
    } else {
        eng::Action* move = eng::MoveBy::create(1.f / 60.f, eng::Vec2(0.f, m_speedY));
        move->setTag(kMoveTag);
        m_hero->runAction(move);
    }
}

// ---- Course ------------------------------------------------------------------------

void ShuttleSonLayer::createGrond() {
    eng::Sprite* strip = shuttleart::whiteStrip(static_cast<float>(m_width));
    if (!strip) return;
    strip->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    strip->setPosition(eng::Vec2(static_cast<float>(m_width / 2), laneBottom()));
    strip->setColor(m_color);
    addChild(strip, 1);
}

void ShuttleSonLayer::createMap(int) {
    createGrond();
    ShuttleMap* map = ShuttleMap::getInstance();
    map->setBitMask(m_lane);
    int n = map->getMapNumber();
    // Multiples of three are replaced by the number before them: 6 becomes 5, while 7 and 8 stay.
    if (n % 3 == 0) n -= 1;
    m_map = map->createMap(n, m_color, true, m_postMode);
    if (m_map) {
        m_map->setAnchorPoint(eng::Vec2(0.f, 0.f));
        // Staggers the lanes' starts: lane 1 begins at half a width, lane 2 at one width, lane 3
        // at one and a half.
        m_map->setPosition(eng::Vec2(static_cast<float>((m_lane - 1) * m_width / 2 + m_width / 2), laneBottom()));
        addChild(m_map, 1);
        m_map->runAction(eng::MoveBy::create(kScrollSeconds, eng::Vec2(-12.f * m_width, 0.f)));
    }
    schedule([this](float dt) { updateMap(dt); }, 0.3f, "updateMap");
}

void ShuttleSonLayer::updateMap(float) {
    // Polled every 0.3 s. Once m_map points to the new piece the condition is false again, so a
    // piece gets one successor; if creation fails, m_map stays and the next poll tries again.
    if (!m_map || !(m_map->getPositionX() < -3.f * ShuttleMap::kPieceLength)) return;
    ShuttleMap* map = ShuttleMap::getInstance();
    map->setBitMask(m_lane);
    int n = map->getMapNumber();
    if (n % 3 == 0) n -= 1;
    eng::Node* next = map->createMap(n, m_color, true, m_postMode);
    if (!next) return;
    next->setAnchorPoint(eng::Vec2(0.f, 0.f));
    // Measured from the old piece's present position. Both then scroll at the same speed, so the
    // distance between them holds.
    next->setPosition(eng::Vec2(m_map->getPositionX() + ShuttleMap::kStretchedLength, laneBottom()));
    addChild(next, 1);
    eng::Ref<eng::Node> old(m_map);
    m_map = next;
    // The old piece still shows its tail for a moment.
    runAction(eng::Sequence::create(eng::DelayTime::create(2.5f),
                                    eng::CallFunc::create([old] { old->removeFromParentAndCleanup(true); })));
    next->runAction(eng::MoveBy::create(kScrollSeconds, eng::Vec2(-12.f * m_width, 0.f)));
}

// ---- Coins -------------------------------------------------------------------------

void ShuttleSonLayer::addCoins(float) {
    if (!eng::UserDefault::getInstance()->getBoolForKey(kKeyShowCoinsInGame, false)) return;
    // Three tries in ten pass, and a fourth coin is never added while three are live. At one try
    // per 1.5 s that is a coin about every 5 s.
    if (eng::arc4random() % 10 < 7 || m_coins.size() > 2) return;
    eng::Sprite* coin = shuttleart::coinSprite();
    if (!coin) return;
    const uint32_t w = static_cast<uint32_t>(std::max(m_width, 1));
    const uint32_t h = static_cast<uint32_t>(std::max(m_height, 1));
    const float x = static_cast<float>(m_width + static_cast<int>(eng::arc4random() % w));
    const float y = static_cast<float>(eng::arc4random() % h) * 0.15f + laneBottom() + ShuttleMap::kStripHeight;
    coin->setPosition(eng::Vec2(x, y));
    // A coin starts less than two widths from the left, so three widths carry it past the left
    // edge, where checkConis drops it.
    eng::Action* move = eng::MoveBy::create(6.f, eng::Vec2(-3.f * m_width, 0.f));
    move->setTag(kMoveTag);
    coin->runAction(move);
    addChild(coin, 1);
    m_coins.emplace_back(coin);
}

void ShuttleSonLayer::update(float) { checkConis(); }

void ShuttleSonLayer::checkConis() {
    if (!m_hero) return;
    const eng::Rect heroBox = shuttleart::worldBox(m_hero);
    // The live list, first to last: a dropped entry's successor moves into its place.
    for (size_t i = 0; i < m_coins.size(); ++i) {
        const eng::Ref<eng::Sprite> coin = m_coins[i];   // held until it is off the lane
        const float x = coin->getParent() ? coin->getParent()->convertToWorldSpace(coin->getPosition()).x
                                          : coin->getPositionX();
        if (x < -coin->getContentSize().width) {
            // Stepping i back makes the loop visit the same index again. At index 0 the unsigned
            // value wraps round and the loop's increment brings it back to 0.
            m_coins.erase(m_coins.begin() + static_cast<std::ptrdiff_t>(i--));
            coin->removeFromParentAndCleanup(true);
        } else if (shuttleart::worldBox(coin.get()).intersectsRect(heroBox)) {
            shuttleart::collectCoin(coin.get());
            m_coins.erase(m_coins.begin() + static_cast<std::ptrdiff_t>(i--));
            coin->removeFromParentAndCleanup(true);
        }
    }
}
