/*
 * Runs one half of a two-floor side-scroller: a hero fixed in x moves up and down while the course
 * scrolls past it. Scheduled steps drive everything: one integrates the hero's vertical speed, one
 * scrolls the course and watches for gaps, and one swaps pieces that have left for new ones.
 * Ground contacts come in through groundContact, which sets the standing and blocked flags that
 * the next hero step turns into a stop. Grounds, arrows and obstacles sit in registries of the
 * ShuttleMap singleton that two versus halves share, so most passes filter by post mode. Geometry
 * must be set first, then the clippers, the hero and the map, as each relies on the one before.
 */
#include "game/modes/shuttle/ShuttleDoubleLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/modes/shuttle/ObstructSprite.h"
#include "game/modes/shuttle/ShuttleArt.h"
#include "game/modes/shuttle/ShuttleMap.h"

int ShuttleDoubleLayer::doubleOverCount = 0;

namespace {

// Three decimals and two quote marks: 12.3456 seconds reads 12.346''.
constexpr const char* kScoreFormat = "%.3f''";
constexpr const char* kUpdateKey = "shuttle.double.update";
constexpr float kStrip = ShuttleMap::kStripHeight;
constexpr float kGapHalf = ShuttleMap::kGapHalfWidth;
constexpr float kPiece = ShuttleMap::kPieceLength;
// From a gap's centre to its far side, 50 map units.
constexpr float kGapFarSide = 29.55f;

SingletonState* state() { return SingletonState::getInstance(); }

// Climbs to the topmost ancestor and asks it for its world. While the layer is not under a Scene
// the cast fails and the result is null, so callers have to check it.
eng::PhysicsWorld* physicsWorld(const eng::Node* node) {
    while (node->getParent()) node = node->getParent();
    auto* scene = dynamic_cast<const eng::Scene*>(node);
    return scene ? scene->getPhysicsWorld() : nullptr;
}

// One value fills all three roles, so two bodies with the same value match in each of them, while
// values such as 16 and 256 share no bit. This is how floors are kept apart.
void setMasks(eng::PhysicsBody* body, int mask) {
    if (!body) return;
    body->setCategoryBitmask(mask);
    body->setContactTestBitmask(mask);
    body->setCollisionBitmask(mask);
}

} // namespace

ShuttleDoubleLayer* ShuttleDoubleLayer::create(bool versus, int player) {
    return eng::makeObject<ShuttleDoubleLayer>([&](ShuttleDoubleLayer* l) { return l->init(versus, player); });
}

ShuttleDoubleLayer::~ShuttleDoubleLayer() {
    m_grounds.clear();
    m_mapNodes.clear();
    m_groundArrowNodes.clear();
    m_coins.clear();
}

// The geometry and flags have to be set before initData and gameLogic, which place the label,
// clippers and top strip from them. player becomes m_postMode, the value that marks which registry
// entries belong to this half.
bool ShuttleDoubleLayer::init(bool versus, int player) {
    if (!BaseLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, true);
    const eng::Size vis = eng::Director::getInstance()->getVisibleSize();
    m_width = static_cast<int>(vis.width);
    m_height = static_cast<int>(vis.height);
    m_postMode = player;
    m_color = state()->m_curColor.fgColor;
    m_frame = 0;
    m_isVersus = versus;
    m_floors = 2;
    m_speedY = 0.f;
    m_floorHeight = 0.15f * static_cast<float>(m_height);
    // Centres the two floors in the space this layer owns, half the screen in the versus. With a
    // height of 640 a floor is 96 high and the bottom is (640 - 192) / 2 = 224, or (320 - 192) / 2
    // = 64 in the versus.
    m_bottom = (static_cast<float>(versus ? m_height / 2 : m_height) - 2.f * m_floorHeight) * 0.5f;
    m_isBlockedAbove = m_isStanding = m_isTouched = m_isChanging = m_isCooling = m_isPairGap = false;
    m_changeMode = 0;
    initData();
    gameLogic();
    // A named schedule rather than the layer's update slot: a crash in the
    // versus pauses this half with doPause, and the revive that resumes the
    // scene must set this half going again too.
    schedule([this](float dt) { update(dt); }, kUpdateKey);
    return true;
}

void ShuttleDoubleLayer::initData() {
    if (m_isVersus) {
        m_time = 0.f;
        m_label = shuttleart::timeLabel();
        if (m_label) {
            // Anchored at its right edge, so the text grows to the left as the time gains digits
            // and stays on the screen.
            m_label->setAnchorPoint(eng::Vec2(1.f, 0.5f));
            m_label->setPosition(eng::Vec2(static_cast<float>(m_width - 8), static_cast<float>(m_height / 2)));
            m_label->setColor(m_color);
            addChild(m_label, 1);
        }
        schedule([this](float dt) { updateGame(dt); }, "updateGame");
    }
    schedule([this](float dt) { addCoins(dt); }, 1.5f, "addCoins");
}

void ShuttleDoubleLayer::gameLogic() {
    createCliper();
    createTouchListener();
    // The callback holds a reference, so the layer outlives the delay. The hero comes first
    // because createMap needs it: the tips are placed on m_heroFloor, and the masks and arrows are
    // set from the hero's position.
    eng::Ref<ShuttleDoubleLayer> self(this);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([self] {
                                        self->createHero();
                                        self->createMap();
                                    })));
    createTopSprite();
}

// Builds one clipper per floor, which addPiece and updateMapNode later fill. With a bottom of 224
// and floors of 96, lane 1 spans 224 to 320 and lane 2 spans 320 to 416. A lane without a clipper
// keeps a null entry, and its pieces then go straight onto the layer.
void ShuttleDoubleLayer::createCliper() {
    const float b = m_bottom, fh = m_floorHeight, w = 1.5f * static_cast<float>(m_width);
    for (int k = 1; k <= 2; ++k) {
        const float y0 = b + fh * static_cast<float>(k - 1), y1 = b + fh * static_cast<float>(k);
        if (eng::ClippingNode* clip = shuttleart::addLaneClipper(this, k, y0, y1, w))
            m_clippers[static_cast<size_t>(k - 1)] = clip;
    }
}

void ShuttleDoubleLayer::createTopSprite() {
    shuttleart::addTopStrip(this, static_cast<float>(m_width), m_bottom + 2.f * m_floorHeight, m_color);
}

void ShuttleDoubleLayer::createTouchListener() {
    // A second call must not register a second listener, or one tap would be handled twice.
    if (m_listener) return;
    m_listener = eng::EventListenerTouchOneByOne::create();
    // Not swallowed, so that a tap also reaches other listeners, such as the one of the other half
    // in the versus.
    m_listener->setSwallowTouches(false);
    m_listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
}

// ---- Hero --------------------------------------------------------------------------

void ShuttleDoubleLayer::createHero() {
    // Scales the draw to 0..999 and takes its parity as the starting floor: 0.7315 of the range
    // gives 731, which is odd, so floor 2.
    const int s = static_cast<int>(static_cast<double>(eng::Random::shared().rand31()) / 2147483648.0 * 1000.0) % 2 + 1;
    ShuttleMap* map = ShuttleMap::getInstance();
    // The mask lives in the singleton and is overwritten for each floor, so it has to be selected
    // right before it is read.
    map->setBitMask(s);
    m_heroMask = map->m_bitMask;
    const int hero = shuttleart::chosenHero();
    eng::Sprite* sprite = shuttleart::heroSprite(hero);
    if (!sprite) return;
    // Content sizes ignore this scale. That is why the hero's half height is written as height *
    // 0.5 * 0.5 elsewhere, and its half width as width / 4.
    sprite->setScale(0.5f);
    sprite->setPosition(eng::Vec2(static_cast<float>(m_width / 4),
                                  m_bottom + m_floorHeight * (static_cast<float>(s) - 0.5f)));
    sprite->setTag(shuttleart::kHeroTag);
    addChild(sprite, 2);
    if (eng::PhysicsBody* body = eng::PhysicsBody::createBox(eng::Size(9.f, 20.25f))) {
        body->setDynamic(true);
        setMasks(body, m_heroMask);
        body->setGroup(shuttleart::kHeroGroup);
        sprite->setPhysicsBody(body);
        m_heroBody = body;
    }
    shuttleart::runHeroAnimation(sprite, hero);
    m_hero = sprite;
    m_heroFloor = bandOf(sprite->getPositionY());
    schedule([this](float dt) { updateHeroY(dt); }, "updateHeroY");
}

// Truncation does the rounding down: with a bottom of 224 and floors of 96, y = 368 gives 144 / 96
// + 1 = 2.5, so band 2. The result is not clamped; a height just under the bottom gives 0.
int ShuttleDoubleLayer::bandOf(float y) const { return static_cast<int>((y - m_bottom) / m_floorHeight + 1.f); }

// In the versus the area ends at the top of this half's course. As it is in local coordinates, the
// same rectangle serves the turned half too.
eng::Rect ShuttleDoubleLayer::touchArea() const {
    const float h = m_isVersus ? m_bottom + 2.f * m_floorHeight : static_cast<float>(m_height);
    return eng::Rect(0.f, 0.f, static_cast<float>(m_width), h);
}

// Acts on the press alone. Returning false also for an accepted tap means that the listener claims
// no touch and gets no move or end events for it.
bool ShuttleDoubleLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!touchArea().containsPoint(convertTouchToNodeSpace(touch))) return false;
    ShuttleMap::getInstance()->doTouchMusic();
    m_isTouched = true;
    // A tap cannot break off a floor change. Setting the speed makes a tap in mid-air start a full
    // new jump, however fast the hero was falling.
    if (m_changeMode == 0) m_speedY = kJumpSpeed;   // set, not added
    return false;
}

// Speeds are distances per step and are not scaled by dt. The step first works out the speed, then
// lets the limits, the flags and a running floor change decide whether the hero may move by it.
void ShuttleDoubleLayer::updateHeroY(float) {
    if (!m_hero || holdIfCrashed()) return;
    const float y = m_hero->getPositionY();
    const float half = m_hero->getContentSize().height * 0.5f * 0.5f;
    const float b = m_bottom, fh = m_floorHeight;
    // The first step after a tap skips gravity, so it moves by the full 4.5. The steps then shrink
    // by 0.3, and an unhindered jump climbs 4.5 + 4.2 + ... + 0.3 = 36 in 15 steps.
    if (m_isTouched)
        m_isTouched = false;
    else
        m_speedY -= kGravity;
    // Dropping adds to gravity, so the hero gains 1.0 downwards per step. Rising first discards
    // any fall and then gains a net 0.7 per step: from rest the speeds are 1.0, 1.7, 2.4.
    if (m_changeMode == 2) m_speedY -= 0.7f;
    if (m_changeMode == 1) m_speedY = std::max(m_speedY, 0.f) + 1.f;

    bool move = true;
    if (m_speedY > 0.f) {
        m_isStanding = false;
        // The ceiling of the top floor, tested against the height the hero would reach. Meeting it
        // also ends a floor change, so that the hero is not pushed up any further.
        if (b + fh * static_cast<float>(m_floors) - half < y + m_speedY) {
            m_changeMode = 0;
            m_hero->stopActionByTag(kMoveTag);
            m_speedY = 0.f;
            move = false;
        } else if (m_isBlockedAbove) {
            // Under a ground the rise is cancelled, and gravity takes over in the next step.
            // During a floor change the flag is dropped instead, which lets the hero pass through
            // the gap.
            if (!m_isChanging) {
                m_speedY = 0.f;
                move = false;
            } else {
                m_isBlockedAbove = false;
            }
        }
    }
    if (move && m_speedY < 0.f) {
        const int band = bandOf(y);
        // The head has to be more than 0.1 below the line before the block is lifted.
        // groundContact puts it exactly on the line, so the first falling step still counts as
        // blocked.
        if (y + half < b + fh * static_cast<float>(band) - 0.1f) m_isBlockedAbove = false;
        // The lowest floor holds the hero by arithmetic alone, without waiting for a contact, so a
        // fast fall cannot carry it below the course.
        if (b + kStrip + half > y + m_speedY) {
            m_changeMode = 0;
            m_hero->stopActionByTag(kMoveTag);
            m_hero->setPositionY(b + kStrip + half);
            m_speedY = 0.f;
            move = false;
        } else if (m_isStanding) {
            // A standing hero still gets gravity every step, and this reset keeps it from adding
            // up. In a floor change the hero stops standing and falls through the gap.
            if (!m_isChanging) {
                m_speedY = 0.f;
                move = false;
            } else {
                m_isStanding = false;
            }
        }
    }
    if (move) {
        // The move is an action with a tag, so that groundContact or a limit can stop what is left
        // of it before placing the hero exactly.
        eng::Action* step = eng::MoveBy::create(1.f / 60.f, eng::Vec2(0.f, m_speedY));
        step->setTag(kMoveTag);
        m_hero->runAction(step);
    }
}

void ShuttleDoubleLayer::groundContact(ObstructSprite* ground, float bottom, float laneHeight) {
    // Decides from the world heights which side was hit, then snaps the hero to that side of the
    // floor line. The speed is left alone: the flag set here makes the next updateHeroY cancel it.
    if (!m_hero || !ground) return;
    m_isChanging = false;   // a floor change ends at the first ground the hero meets
    m_hero->stopActionByTag(kMoveTag);
    const int k = ground->getTag();
    const float heroY = shuttleart::worldPosition(m_hero).y;
    const float groundY = shuttleart::worldPosition(ground).y;
    // Player 2 is turned: above on its own course is below on the screen.
    const bool onTop = isSecondPlayer() ? heroY < groundY : heroY > groundY;
    const float half = m_hero->getContentSize().height * 0.5f * 0.5f;
    // The ground's tag is its floor, counted from 1. With a bottom of 224 and lanes of 96, floor 2
    // has its line at 320; a hero hitting it from below is centred at 320 - half.
    const float line = bottom + laneHeight * static_cast<float>(k - 1);
    if (onTop) {
        m_isStanding = true;
        m_hero->setPositionY(line + kStrip + half);
    } else {
        m_isBlockedAbove = true;
        m_hero->setPositionY(line - half);
    }
}

// ---- Course ------------------------------------------------------------------------

eng::Node* ShuttleDoubleLayer::addPiece(int mapNumber, int floor, float x) {
    // Places a map piece and its ground strip at the same spot, since they scroll as a pair. The
    // caller selects the floor's bit mask beforehand.
    ShuttleMap* map = ShuttleMap::getInstance();
    const float y = m_bottom + m_floorHeight * static_cast<float>(floor - 1);
    eng::Node* piece = map->createMap(mapNumber, m_color, false, m_postMode);
    if (piece) {
        piece->setAnchorPoint(eng::Vec2(0.f, 0.f));
        piece->setPosition(eng::Vec2(x, y));
        // updateMapNode reads the floor back from this tag when it replaces the piece.
        piece->setTag(floor);
        if (eng::ClippingNode* clip = m_clippers[static_cast<size_t>(floor - 1)])
            clip->addChild(piece);
        else
            addChild(piece, 1);
    }
    eng::Node* strip = map->createGroundArrow(mapNumber, floor, m_color, m_isPairGap, m_postMode);
    if (strip) {
        strip->setAnchorPoint(eng::Vec2(0.f, 0.f));
        strip->setPosition(eng::Vec2(x, y));
        addChild(strip, 1);
    }
    // The chaining pairs entry i of both lists: keep them the same length.
    if (piece && strip) {
        m_mapNodes.emplace_back(piece);
        m_groundArrowNodes.emplace_back(strip);
    }
    return piece;
}

void ShuttleDoubleLayer::createMap() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // Counts the courses built, one for each layer. Stored values 0 to 4 show the tips and get the
    // long runway, so this covers the first five.
    const int t = store->getIntegerForKey(kTipsCountKey, 0);
    if (t <= 4) creatTips();
    store->setIntegerForKey(kTipsCountKey, t + 1);
    const bool firstCourses = t + 1 <= 5;
    ShuttleMap* map = ShuttleMap::getInstance();
    for (int i = 0; i < 2; ++i) {
        const int k = i + 1;
        map->setBitMask(k);
        int r = 0;
        // The runway is the free stretch before the first piece, 40 longer on floor 2. At a width
        // of 400, player 1 starts with 800 and 840 on early courses, later with 200 and 240;
        // player 2 gets 933 and 973, later 266 and 306.
        if (!isSecondPlayer())
            r = 40 * i + (firstCourses ? 2 * m_width : m_width / 2);
        else
            r = 40 * i + (firstCourses ? (7 * m_width) / 3 : (2 * m_width) / 3);
        // createGround is given sizes divided by kUnit, while addPiece takes r as it is. The
        // centre lies 10.5 above the line, half the height of 21, so the ground rests on the line.
        const double runway = r / ShuttleMap::kUnit;
        const float line = m_bottom + m_floorHeight * static_cast<float>(i);
        ObstructSprite* ground = map->createGround(
            k, eng::Size(static_cast<float>(runway), 21.f),
            eng::Vec2(static_cast<float>(runway / 2.0), static_cast<float>(line / ShuttleMap::kUnit + 10.5)), m_color,
            m_postMode);
        if (ground) {
            addChild(ground, 1);
            m_grounds.emplace_back(ground);
        }
        // Two pieces per floor form the chain, one kPiece apart. updateMapNode relies on this
        // spacing when it puts a new piece behind the last one.
        for (int p = 0; p < 2; ++p) {
            int n = map->getMapNumber();
            // Keeps numbers divisible by 3 off floor 1 at the start, so 9 becomes 8. m_isPairGap
            // is still false here, and only updateMapNode sets it for such a number.
            if (i == 0 && n % 3 == 0) n -= 1;
            addPiece(n, k, static_cast<float>(r) + kPiece * static_cast<float>(p));
        }
        // Eight widths in 40 s is a fifth of the width per second, the speed at which update()
        // scrolls the pieces. The two have to agree, or the runway would drift away from the piece
        // behind it.
        if (ground) ground->runAction(eng::MoveBy::create(40.f, eng::Vec2(-8.f * m_width, 0.f)));
    }
    updateHeroMask();
    removeArrow();
    updateArrow();
    schedule([this](float dt) { updateMapNode(dt); }, "updateMapNode");
}

void ShuttleDoubleLayer::creatTips() {
    eng::Node* tips = eng::Node::create();
    if (!tips) return;
    const int hero = shuttleart::chosenHero();
    // Starts beyond the right edge on the hero's floor. Moving two widths in 10 s matches the
    // course speed: at a width of 400 the tips go from 520 to -280, and are off the screen when
    // they are removed at 12 s.
    const eng::Vec2 at(1.3f * static_cast<float>(m_width),
                       m_bottom + m_floorHeight * (static_cast<float>(m_heroFloor) - 0.5f));
    eng::Sprite* tap = eng::Sprite::createWithSpriteFrameName("tap.png");
    if (tap) {
        tap->setPosition(at);
        tap->setOpacity(100);
        tips->addChild(tap);
        const eng::Size half = tap->getContentSize() * 0.5f;
        // Three hero images rise from the lower left to the upper right across the tap sprite. The
        // outer anchors push their images outwards, away from its corners.
        const struct {
            eng::Vec2 anchor;
            eng::Vec2 position;
        } images[3] = {{{1.f, 0.5f}, at - eng::Vec2(half.width, half.height)},
                       {{0.5f, 0.5f}, at},
                       {{0.f, 0.5f}, at + eng::Vec2(half.width, half.height)}};
        for (const auto& image : images) {
            eng::Sprite* h = shuttleart::heroSprite(hero);
            if (!h) continue;
            h->setAnchorPoint(image.anchor);
            h->setPosition(image.position);
            h->setOpacity(100);
            h->setScale(0.5f);
            tips->addChild(h);
        }
    }
    addChild(tips, 1);
    tips->runAction(eng::MoveBy::create(10.f, eng::Vec2(-2.f * m_width, 0.f)));
    eng::Ref<eng::Node> keep(tips);
    runAction(eng::Sequence::create(eng::DelayTime::create(12.f),
                                    eng::CallFunc::create([keep] { keep->removeFromParentAndCleanup(true); })));
}

// ---- Per frame ---------------------------------------------------------------------

bool ShuttleDoubleLayer::holdIfCrashed() {
    // The hero, course and clock steps ask this first and skip their work on true. Once the count
    // is back at 0 the flag clears and the same step carries on at once.
    if (!m_isCrashed) return false;
    // Resumed while the crash still counts (the pause menu resumes the whole
    // scene): stand still again. After a revive the count is back at 0.
    if (doubleOverCount > 0) {
        doPause();
        return true;
    }
    m_isCrashed = false;
    return false;
}

void ShuttleDoubleLayer::update(float dt) {
    if (holdIfCrashed()) return;
    const int f = m_frame;
    m_frame = f + 1;
    // The start-up thresholds count steps, not seconds, and have to be passed one after the other:
    // 11 for the hero's floor, then 21 for obstacles and coins, and 31 for floor changes.
    if (f >= 20) removeObs();
    // The hero is built 0.1 s after the layer; nothing here runs before it.
    if (m_frame >= 11 && m_hero) {
        const int band = bandOf(m_hero->getPositionY());
        // Masks and arrows depend on the hero's floor, so they are refreshed when the band changes
        // rather than in every step.
        if (band != m_heroFloor) {
            m_heroFloor = band;
            updateHeroMask();
            updateArrow();
        }
        // 59.1 is twice kGapFarSide and the divisor is the scroll speed, so c is the time in
        // seconds a gap needs to pass. At a width of 400 that is 59.1 / 80 = 0.739: the push ends
        // after about 22 steps and a new change may start after about 44, so one gap does not
        // trigger twice.
        const float c = 59.1f / (static_cast<float>(m_width) / 5.f);
        const float d = static_cast<float>(m_frame - m_changeFrame);
        if (m_isCooling) {
            if (d > 30.f * c) m_changeMode = 0;
            if (d > 60.f * c) {
                m_isCooling = false;
                if (m_frame >= 31) heroChangeFloor();
            }
        } else if (m_frame >= 31) {
            heroChangeFloor();
        }
        if (m_frame >= 21) checkConis();
    }
    const float dx = static_cast<float>(m_width) / 5.f * dt;
    // Pieces, strips and the physics shift must all move by the same dx, or the bodies would no
    // longer match the picture.
    for (auto& piece : m_mapNodes) piece->setPositionX(piece->getPositionX() - dx);
    for (auto& strip : m_groundArrowNodes) strip->setPositionX(strip->getPositionX() - dx);
    scrollPhysics(dx);
}

void ShuttleDoubleLayer::scrollPhysics(float dx) {
    // The physics world sees this half's course (and its hero) shifted back
    // by what the course scrolled, so that the course's bodies stand still
    // there and only the hero moves: otherwise every body of the course
    // would be re-sorted by the broad phase every other step. The shift
    // starts over after a piece length to keep the numbers small.
    eng::PhysicsWorld* world = physicsWorld(this);
    if (!world) return;
    m_physicsScroll += dx;
    if (m_physicsScroll >= kPiece) m_physicsScroll -= kPiece;
    // The course scrolls along the screen's x axis, leftwards on player 1's
    // half and rightwards on player 2's turned half.
    const bool turned = getNodeToWorldTransform().a < 0.f;
    world->setShift(this, eng::Vec2(turned ? -m_physicsScroll : m_physicsScroll, 0.f));
}

void ShuttleDoubleLayer::onExit() {
    // The shift is kept per layer, so it is set back to zero when the layer leaves. Otherwise its
    // last scroll offset would stay in the world.
    if (eng::PhysicsWorld* world = physicsWorld(this)) world->setShift(this, eng::Vec2::zero());
    BaseLayer::onExit();
}

void ShuttleDoubleLayer::updateGame(float dt) {
    if (holdIfCrashed()) return;
    m_time += dt;
    if (m_label) m_label->setString(eng::formatString(kScoreFormat, m_time));
}

void ShuttleDoubleLayer::updateMapNode(float) {
    // Runs from last to first because a replaced pair is erased at i and its successor appended at
    // the end: entries below i keep their index, and new ones are not visited in this pass.
    ShuttleMap* map = ShuttleMap::getInstance();
    bool replaced = false;
    for (int i = static_cast<int>(m_mapNodes.size()) - 1; i >= 0; --i) {
        if (static_cast<size_t>(i) >= m_groundArrowNodes.size()) continue;
        // These references keep the pair alive after it is erased from the lists, as its position
        // and tag are still needed and it is detached last.
        eng::Ref<eng::Node> piece = m_mapNodes[static_cast<size_t>(i)];
        eng::Ref<eng::Node> strip = m_groundArrowNodes[static_cast<size_t>(i)];
        if (!(piece->getPositionX() < -kPiece)) continue;
        replaced = true;
        m_grounds.clear();   // the runways scroll on by themselves
        int n = map->getMapNumber();
        const int k = piece->getTag();
        // Floor 1 records whether its new piece has a number divisible by 3, and floor 2 then
        // avoids one as well: after a 9 on floor 1, a 6 drawn for floor 2 becomes 5.
        if (k == 1) m_isPairGap = n % 3 == 0;
        if (k == 2 && n % 3 == 0 && m_isPairGap) n -= 1;
        map->setBitMask(k);
        m_groundArrowNodes.erase(m_groundArrowNodes.begin() + i);
        m_mapNodes.erase(m_mapNodes.begin() + i);
        // Each floor has two pieces, so two lengths on is right behind the remaining one. With
        // length L, a piece at -1.01L has its follower at -0.01L, and the new one goes to 0.99L.
        const float x = strip->getPositionX() + 2.f * kPiece;
        eng::Node* newStrip = map->createGroundArrow(n, k, m_color, m_isPairGap, m_postMode);
        eng::Node* newPiece = map->createMap(n, m_color, false, m_postMode);
        const eng::Vec2 at(x, m_bottom + m_floorHeight * static_cast<float>(k - 1));
        if (newStrip && newPiece) {
            newStrip->setAnchorPoint(eng::Vec2(0.f, 0.f));
            newStrip->setPosition(at);
            addChild(newStrip, 1);
            m_groundArrowNodes.emplace_back(newStrip);
            newPiece->setAnchorPoint(eng::Vec2(0.f, 0.f));
            newPiece->setPosition(at);
            newPiece->setTag(k);
            if (eng::ClippingNode* clip = m_clippers[static_cast<size_t>(k - 1)])
                clip->addChild(newPiece);
            else
                addChild(newPiece, 1);
            m_mapNodes.emplace_back(newPiece);
        }
        piece->removeFromParentAndCleanup(true);
        strip->removeFromParentAndCleanup(true);
    }
    // Runs once, after the loop has let go of the old pairs, so that registry entries without a
    // parent can be dropped. Obstacles are then cleared from the new gaps, and the new arrows are
    // turned to suit the hero's floor.
    if (replaced) {
        updateHeroMask();
        removeArrow();
        updateArrow();
    }
}

void ShuttleDoubleLayer::heroChangeFloor() {
    if (!m_hero) return;
    const std::vector<eng::Ref<ObstructSprite>>& arrows = ShuttleMap::getInstance()->m_arrows;
    const float hx = shuttleart::worldPosition(m_hero).x;
    const float w = m_hero->getContentSize().width;
    const float y = m_hero->getPositionY();
    const float speed = static_cast<float>(m_width) / 5.f;
    for (size_t i = 1; i < arrows.size(); ++i) {
        ObstructSprite* arrow = arrows[i].get();
        if (!arrow->getParent()) continue;   // its strip is gone: not on the course
        const float ax = shuttleart::worldPosition(arrow).x;
        // The hero is drawn at half scale and reaches w / 4 to either side of its centre. It has
        // to fit inside the gap, with an extra w / 4 to spare on the right of the screen.
        if (!(ax - kGapHalf < hx - w / 4.f && ax + kGapHalf > hx + w / 2.f)) continue;
        if (arrow->getPostMode() != m_postMode) continue;
        // An arrow with tag k marks the line below floor k, and being within half a floor of it
        // decides the direction. With a bottom of 224, floors of 96 and tag 2 the line is 320: a
        // hero at 350 drops, one at 290 rises, and one at 370 is too far away.
        const float line = m_bottom + m_floorHeight * static_cast<float>(arrow->getTag() - 1);
        int mode = 0;
        if (y > line && y - line < m_floorHeight * 0.5f)
            mode = 2;
        else if (y < line && line - y < m_floorHeight * 0.5f)
            mode = 1;
        if (mode != 0) {
            m_changeMode = mode;
            m_changeFrame = m_frame;
            m_isChanging = true;
            m_isCooling = true;
            state()->playEffect("SpeedUp.mp3");
        }
        if (m_isChanging) {
            // Until the gap's far side reaches the hero.
            const float distance =
                isSecondPlayer() ? hx - w / 4.f - ax - kGapFarSide : ax + kGapFarSide - hx - w / 4.f;
            eng::Ref<ShuttleDoubleLayer> self(this);
            runAction(eng::Sequence::create(eng::DelayTime::create(std::max(distance / speed, 0.f)),
                                            eng::CallFunc::create([self] {
                                                // Ends the change even if the hero met no ground on
                                                // the way, so the flags that stop it at grounds work
                                                // again once the gap has gone by.
                                                self->m_isChanging = false;
                                                self->m_changeMode = 0;
                                            })));
            break;
        }
    }
}

void ShuttleDoubleLayer::updateHeroMask() {
    if (m_hero) {
        // The categories repeat every three bands. With a bottom of 224 and floors of 96, y = 350
        // lies in the second band and gives 256. A hero exactly on a border matches no band and
        // keeps its mask.
        static constexpr int kBandCategories[5] = {16, 256, 4096, 16, 256};
        const float y = m_hero->getPositionY();
        for (int band = 0; band < 5; ++band) {
            const float lo = m_bottom + m_floorHeight * static_cast<float>(band);
            if (lo < y && y < lo + m_floorHeight) {
                m_heroMask = kBandCategories[band];
                break;
            }
        }
        setMasks(m_heroBody, m_heroMask);
    }
    ShuttleMap* map = ShuttleMap::getInstance();
    // Last to first over the live registry: erasing entry i moves none below it.
    for (size_t i = map->m_grounds.size(); i-- > 0;) {
        ObstructSprite* ground = map->m_grounds[i].get();
        if (!ground->getParent()) {
            map->removeGroundAt(i);
        } else if (ground->getPostMode() == m_postMode) {
            // All grounds of this half take the hero's mask, whatever their floor, so that the
            // hero meets the one above its head as well as the one under its feet. Bodies are
            // matched to grounds by index, hence the range check.
            setMasks(i < map->m_groundBodies.size() ? map->m_groundBodies[i].get() : nullptr, m_heroMask);
        }
    }
}

// Drops arrows that have left the course, then removes this half's obstacles wherever they reach
// into a gap, so that the way between the floors stays open.
void ShuttleDoubleLayer::removeArrow() {
    ShuttleMap* map = ShuttleMap::getInstance();
    for (size_t i = map->m_arrows.size(); i-- > 0;)
        if (!map->m_arrows[i]->getParent()) map->removeArrowAt(i);
    const float fh = m_floorHeight;
    for (size_t a = 0; a < map->m_arrows.size(); ++a) {
        ObstructSprite* arrow = map->m_arrows[a].get();
        if (!arrow->getParent() || arrow->getPostMode() != m_postMode) continue;
        const eng::Rect box = arrow->getBoundingBox();
        const eng::Size as = arrow->getContentSize();
        eng::Vec2 origin = arrow->getParent()->convertToWorldSpace(box.origin);
        // Player 2 is turned: the box's origin is its far corner on the screen.
        if (isSecondPlayer()) origin = origin - eng::Vec2(as.width, as.height);
        // Centred on the arrow in x and 2 * kGapHalf wide. It starts a floor height and 6.2055
        // below the arrow's centre and is nearly two floors high, so it covers the gap on both
        // sides of the line.
        const eng::Rect column(origin.x - (kGapHalf - as.width / 2.f), origin.y - (fh + 6.2055f - as.height / 2.f),
                               2.f * kGapHalf, 2.f * fh - kStrip);
        for (size_t i = map->m_obstructs.size(); i-- > 0;) {
            ObstructSprite* o = map->m_obstructs[i].get();
            if (!o->getParent() || o->getPostMode() != m_postMode) continue;
            if (!shuttleart::worldBox(o).intersectsRect(column)) continue;
            map->removeObstructAt(i);
        }
    }
}

void ShuttleDoubleLayer::updateArrow() {
    ShuttleMap* map = ShuttleMap::getInstance();
    const float hx = m_hero ? shuttleart::worldPosition(m_hero).x : 0.f;
    for (size_t i = map->m_arrows.size(); i-- > 0;) {
        ObstructSprite* arrow = map->m_arrows[i].get();
        if (!arrow->getParent()) {
            map->removeArrowAt(i);
            continue;
        }
        if (!m_hero || arrow->getPostMode() != m_postMode) continue;
        const float ax = shuttleart::worldPosition(arrow).x;
        // Distance in the running direction, positive while the gap is still to come. Arrows
        // closer than kGapHalf, or already passed, keep their angle.
        const float ahead = isSecondPlayer() ? hx - ax : ax - hx;
        if (!(ahead >= kGapHalf)) continue;
        // Counts half turns: 0 and 360 degrees are even, 180 is odd. An arrow with tag 2 goes to 0
        // while the hero is on floor 1 and to 180 once it is on floor 2.
        const bool halfTurned = (static_cast<int>(arrow->getRotation()) / 180) % 2 != 0;
        if (m_heroFloor < arrow->getTag() && halfTurned)
            arrow->runAction(eng::RotateTo::create(0.3f, 0.f));
        else if (m_heroFloor >= arrow->getTag() && !halfTurned)
            arrow->runAction(eng::RotateTo::create(0.3f, 180.f));
    }
}

void ShuttleDoubleLayer::removeObs() {
    // Covers the obstacles of both halves, so each one is judged by its own post mode and not by
    // that of this layer.
    ShuttleMap* map = ShuttleMap::getInstance();
    const int w = m_width;
    for (size_t i = map->m_obstructs.size(); i-- > 0;) {
        ObstructSprite* o = map->m_obstructs[i].get();
        if (!o->getParent()) {
            map->removeObstructAt(i);
            continue;
        }
        const float x = shuttleart::worldPosition(o).x;
        const eng::Size size = o->getContentSize();
        // The longer side serves as the margin, so that a long obstacle lying or standing has left
        // the screen before it is removed.
        const float m = std::max(size.width, size.height);
        const bool second = o->getPostMode() == 2;
        if (second ? x > m + static_cast<float>(w) : x < -m) {
            map->removeObstructAt(i);
            continue;
        }
        // Obstacles that move by themselves wait until they come near the hero, and those already
        // actioned are skipped.
        if (!(o->getIsGeneralAction() && o->getIsHaveAction() && !o->getIsActioned())) continue;
        // At a width of 400 the limit is 100 + 66 = 166 for player 1, whose hero stands at 100.
        // For player 2 it is mirrored to 234.
        const bool near = second ? x + size.width * 0.5f > static_cast<float>(w - w / 4 - w / 6)
                                 : x - size.width * 0.5f < static_cast<float>(w / 4 + w / 6);
        if (!near) continue;
        if (o->getMapNumber() == 13)
            map->mapAction_13(o);
        else if (o->getMapNumber() == 11)
            map->mapAction_11(o);
    }
}

// ---- Coins -------------------------------------------------------------------------

void ShuttleDoubleLayer::addCoins(float) {
    if (!eng::UserDefault::getInstance()->getBoolForKey(kKeyShowCoinsInGame, false)) return;
    // Seven of ten ticks add nothing, so with a tick every 1.5 s a coin comes about every 5 s on
    // average, and at most five are held at a time.
    if (eng::arc4random() % 10 < 7 || m_coins.size() > 4) return;
    eng::Sprite* coin = shuttleart::coinSprite();
    if (!coin) return;
    const uint32_t w = static_cast<uint32_t>(std::max(m_width, 1));
    // The range of heights that keeps a coin within the two floors. At least 1, because it is used
    // as a divisor below.
    const int span = std::max(static_cast<int>(2.f * m_floorHeight - coin->getContentSize().height), 1);
    const float x = static_cast<float>(m_width + static_cast<int>(eng::arc4random() % w));
    const float y = m_bottom + static_cast<float>(eng::arc4random() % static_cast<uint32_t>(span)) + kStrip;
    coin->setPosition(eng::Vec2(x, y));
    // Three widths in 15 s is again the course speed. A coin starts less than two widths out, so
    // the move takes it past the left edge, where checkConis removes it.
    eng::Action* move = eng::MoveBy::create(15.f, eng::Vec2(-3.f * m_width, 0.f));
    move->setTag(kCoinMoveTag);
    coin->runAction(move);
    addChild(coin, 1);
    m_coins.emplace_back(coin);
}

void ShuttleDoubleLayer::checkConis() {
    if (!m_hero) return;
    // Both boxes are taken in world space, so the overlap test also holds for the turned half.
    const eng::Rect heroBox = shuttleart::worldBox(m_hero);
    // Last to first over the live list: dropping entry i moves none below it.
    for (size_t i = m_coins.size(); i-- > 0;) {
        const eng::Ref<eng::Sprite> coin = m_coins[i];   // held until it is off the course
        // Judged on this course, so that the turned player's coins leave too.
        if (coin->getPositionX() < -coin->getContentSize().width) {
            m_coins.erase(m_coins.begin() + static_cast<std::ptrdiff_t>(i));
            coin->removeFromParentAndCleanup(true);
        } else if (shuttleart::worldBox(coin.get()).intersectsRect(heroBox)) {
            shuttleart::collectCoin(coin.get());
            m_coins.erase(m_coins.begin() + static_cast<std::ptrdiff_t>(i));
            coin->removeFromParentAndCleanup(true);
        }
    }
}

// Stops what moves by its own actions. Pieces and strips are moved by update() and stand still
// when that no longer runs. Coins lose just the tagged move and keep their other actions.
void ShuttleDoubleLayer::mapStopMove() {
    for (auto& ground : m_grounds) ground->stopAllActions();
    for (auto& coin : m_coins) coin->stopActionByTag(kCoinMoveTag);
}
