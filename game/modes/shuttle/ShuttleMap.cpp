/*
 * Turns JSON map data into sprites with physics bodies and sets them moving. setBitMask has to
 * come before the builders, because a body takes the current mask when it is made. createMap and
 * createGroundArrow read a map's entries, scale them to points and return a parent node for the
 * caller to place, while the sprites and bodies also go into member lists. Those lists are matched
 * by index, so builders and removers must add or drop both halves together. Motions start with the
 * piece or, for maps 11 and 13, by a later call.
 */
#include "game/modes/shuttle/ShuttleMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <json/value.h>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/Device.h"
#include "engine/scene/Texture2D.h"
#include "game/core/EncryptUtil.h"
#include "game/core/SingletonState.h"
#include "game/modes/shuttle/CircleByAction.h"
#include "game/modes/shuttle/ObstructSprite.h"

namespace {

constexpr const char* kObstacleFile = "ShuttleObstruct_%d.json";
constexpr const char* kGroundFile = "ShuttleGround.json";
constexpr const char* kWhite = "white_node.png";
constexpr const char* kArrow = "arrow.png";
constexpr float kUnitF = 0.591f;
constexpr double kPieceUnits = 1620.0;

// One entry of a map file. Values of the wrong type read as 0 or false,
// never as an exception.
double number(const Json::Value& obj, const char* key) {
    // A missing key gives a null value, which is neither numeric nor bool and so reads as 0. obj
    // must be an object, which the callers check first.
    const Json::Value& v = obj[key];
    if (v.isNumeric() || v.isBool()) return v.asDouble();
    return 0.0;
}

int integer(const Json::Value& obj, const char* key) {
    const double v = number(obj, key);
    // NaN is the one value that differs from itself; clamp would let it through, and converting it
    // to int is undefined.
    if (!(v == v)) return 0;
    // Clamping comes before the cast because a double outside the int range has no defined
    // conversion. Fractions are cut toward zero, so 2.9 reads as 2.
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

bool flag(const Json::Value& obj, const char* key) {
    const Json::Value& v = obj[key];
    if (v.isBool()) return v.asBool();
    if (v.isNumeric()) return v.asDouble() != 0.0;
    return false;
}

// The rand() draw of the map rules: int(rand() / 2^31 x 1000).
int draw1000() { return static_cast<int>(static_cast<double>(eng::Random::shared().rand31()) / 2147483648.0 * 1000.0); }

// One value serves as all three masks, so bodies of different lane categories share no bit: 16 &
// 256 is 0.
void setMasks(eng::PhysicsBody* body, int mask) {
    body->setCategoryBitmask(mask);
    body->setContactTestBitmask(mask);
    body->setCollisionBitmask(mask);
}

eng::FiniteTimeAction* upDown(float first, float firstSeconds, float second, float secondSeconds) {
    return eng::Sequence::create(eng::MoveBy::create(firstSeconds, eng::Vec2(0.f, first)),
                                 eng::MoveBy::create(secondSeconds, eng::Vec2(0.f, second)));
}

void forever(eng::Node* node, eng::FiniteTimeAction* action) {
    if (node && action) node->runAction(eng::RepeatForever::create(action));
}

void fullTurns(eng::Node* node, float seconds) { forever(node, eng::RotateBy::create(seconds, 360.f)); }

// Compares addresses and drops the first match; an item that is not listed changes nothing. Later
// entries move down one place.
template <class T>
void eraseFirst(std::vector<eng::Ref<T>>& list, const T* item) {
    auto it = std::find_if(list.begin(), list.end(), [item](const eng::Ref<T>& r) { return r.get() == item; });
    if (it != list.end()) list.erase(it);
}

} // namespace

ShuttleMap::ShuttleMap() { m_touchTime = eng::Device::now(); }

ShuttleMap* ShuttleMap::getInstance() {
    // Never destroyed: every run of the process shares it.
    static ShuttleMap* instance = new (std::nothrow) ShuttleMap();
    return instance;
}

// Bodies built earlier keep their old masks. Lanes 1 and 4 share 16, 2 and 5 share 256, and 3
// alone has 4096. Until the first valid call the mask is 0, which matches no category.
void ShuttleMap::setBitMask(int n) {
    static constexpr int kCategories[5] = {16, 256, 4096, 16, 256};
    if (n >= 1 && n <= 5) m_bitMask = kCategories[n - 1];
}

// A fraction of 0.5 becomes 500, 500 % 15 is 5, and the result is map 6. The + 1 is needed because
// map numbers start at 1.
int ShuttleMap::getMapNumber() {
    return static_cast<int>(eng::randomFraction() * 1000.f) % kMapCount + 1;
}

// ---- Pieces ------------------------------------------------------------------------

eng::Node* ShuttleMap::createMap(int mapNumber, const eng::Color3B& color, bool stretched, int postMode) {
    eng::Node* piece = eng::Node::create();
    if (!piece) return nullptr;
    const Json::Value doc = EncryptUtil::loadJsonFile(eng::formatString(kObstacleFile, mapNumber), false);
    if (!doc.isArray()) return piece;   // no obstacles there

    // This piece's obstacles only, in file order; m_obstructs also holds those of other pieces.
    std::vector<ObstructSprite*> local;
    for (Json::ArrayIndex i = 0; i < doc.size(); ++i) {
        const Json::Value& e = doc[i];
        if (!e.isObject()) {
            eng::logWarning("map %d: obstacle %u is not an object; skipped", mapNumber, i);
            continue;
        }
        const int shape = integer(e, "shap");
        double x = number(e, "post_x");
        // Only the position is stretched, not the width: post_x 400 becomes 1600 units, or 945.6
        // points.
        if (stretched) x *= 4.0;
        const double y = number(e, "post_y");
        const double rotate = number(e, "rotate");
        const bool isAction = number(e, "isAction") != 0.0;
        const int actionType = integer(e, "actionType");
        // Only rectangles have a body; other shapes are left out so that the
        // obstacle and body lists stay paired.
        if (shape != 1) {
            eng::logWarning("map %d: obstacle %u has shape %d, not a rectangle; skipped", mapNumber, i, shape);
            continue;
        }
        const eng::Size size(static_cast<float>(number(e, "width")), static_cast<float>(number(e, "height")));
        // When a sprite comes back its body is already listed; when null comes back nothing is.
        // The sprite must therefore reach m_obstructs before another obstacle is built.
        ObstructSprite* o = createSquare(rotate, size, eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
        if (!o) continue;
        o->setColor(color);
        o->setIsHaveAction(isAction);
        o->setActionType(actionType);
        // ShuttleModeScene::removeObs reads the map number and the action flags to start the
        // approach motions of maps 11 and 13.
        o->setMapNumber(mapNumber);
        o->setIsGeneralAction(flag(e, "isGeneralAction"));
        o->setIsActioned(false);
        o->setTag(0);
        o->setPostMode(postMode);
        piece->addChild(o, 1);
        m_obstructs.emplace_back(o);
        local.push_back(o);
    }
    if (!stretched) doMapAction(local, mapNumber);
    return piece;
}

eng::Node* ShuttleMap::createGroundArrow(int mapNumber, int floor, const eng::Color3B& color, bool pairGap,
                                         int postMode) {
    eng::Node* strip = eng::Node::create();
    if (!strip) return nullptr;
    double x1 = 0.0, x2 = 0.0;
    const Json::Value doc = EncryptUtil::loadJsonFile(kGroundFile, false);
    // Map numbers count from 1 and array entries from 0, so map 4 reads entry 3. A missing entry
    // leaves x1 and x2 at 0, which the range check below turns into a whole floor.
    if (doc.isArray() && mapNumber >= 1 && static_cast<Json::ArrayIndex>(mapNumber) <= doc.size() &&
        doc[static_cast<Json::ArrayIndex>(mapNumber - 1)].isObject()) {
        const Json::Value& e = doc[static_cast<Json::ArrayIndex>(mapNumber - 1)];
        x1 = integer(e, "x1");
        x2 = integer(e, "x2");
    }

    const bool third = mapNumber % 3 == 0;
    const int r1 = draw1000();
    // A floor below 2 stays whole. Above it, maps divisible by 3 ask for a gap, as does floor 2
    // with pairGap; otherwise the last digit of the draw decides. For map 4 on floor 3, a draw of
    // 457 ends in 7 and keeps the floor whole, while 452 ends in 2 and opens it.
    const bool plain = floor < 2 || (!third && r1 % 10 >= 3 && (floor != 2 || !pairGap));
    double g = 0.0;
    bool gap = !plain;
    if (gap) {
        const int r2 = draw1000();
        // The second draw counts only when neither rule applies: odd picks x2, even picks x1.
        g = (third || pairGap) ? x2 : (r2 % 2 == 1 ? x2 : x1);
        // A centre this close to an end (a missing ground file gives 0) would
        // leave a strip without width: the floor stays whole instead.
        if (!(g > 10.0 && g < kPieceUnits - 10.0)) {
            eng::logWarning("map %d: gap centre %.1f is outside 10 to 1610 map units; the floor has no gap",
                            mapNumber, g);
            gap = false;
        }
    }

    // The whole strip is 1720 units centred on 810, so it runs from -50 to 1670, 50 units past
    // both ends of the piece.
    if (!gap) {
        if (ObstructSprite* ground = createGround(floor, eng::Size(1720.f, 21.f), eng::Vec2(810.f, 10.5f), color,
                                                  postMode))
            strip->addChild(ground, 1);
        return strip;
    }

    const float ax = static_cast<float>(g * kUnit);
    // Two arrows mark one gap, 50.5 and 0.5 units above the strip's origin. They have no bodies,
    // so they cause no contacts and their list has no partner.
    for (float ay : {29.8455f, 0.2955f}) {
        ObstructSprite* arrow = ObstructSprite::create(kArrow);
        if (!arrow) {
            eng::logWarning("the frame \"%s\" is missing; a gap goes unmarked", kArrow);
            continue;
        }
        arrow->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        arrow->setPosition(eng::Vec2(ax, ay));
        arrow->setScale(0.8f);
        arrow->setColor(color);
        arrow->setTag(floor);
        arrow->setPostMode(postMode);
        arrowMoveAction(arrow);
        strip->addChild(arrow, 1);
        m_arrows.emplace_back(arrow);
    }
    const float gf = static_cast<float>(g);
    // Both parts keep the outer ends of the whole floor and stop 60 units from the gap centre.
    // With a centre of 800 the left one is 790 wide around 345, from -50 to 740, and the right one
    // is 810 wide around 1265, from 860 to 1670, leaving 120 units open.
    if (ObstructSprite* left = createGround(floor, eng::Size(gf - 10.f, 21.f),
                                            eng::Vec2((gf - 60.f) * 0.5f - 25.f, 10.5f), color, postMode))
        strip->addChild(left, 1);
    if (ObstructSprite* right = createGround(floor, eng::Size(1610.f - gf, 21.f),
                                             eng::Vec2((1610.f - gf - 50.f) * -0.5f + 1645.f, 10.5f), color, postMode))
        strip->addChild(right, 1);
    return strip;
}

ObstructSprite* ShuttleMap::createGround(int floor, const eng::Size& size, const eng::Vec2& centre,
                                         const eng::Color3B& color, int postMode) {
    const eng::Size shown(static_cast<float>(size.width * kUnit), static_cast<float>(size.height * kUnit));
    ObstructSprite* ground = ObstructSprite::create(kWhite, eng::Rect(0.f, 0.f, shown.width, shown.height));
    if (!ground) {
        eng::logWarning("the image \"%s\" is missing; a ground is not built", kWhite);
        return nullptr;
    }
    ground->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    ground->setPosition(eng::Vec2(static_cast<float>(centre.x * kUnit), static_cast<float>(centre.y * kUnit)));
    ground->setSpriteType(ObstructSprite::kGround);
    ground->setColor(color);
    ground->setTag(floor);
    ground->setPostMode(postMode);
    eng::PhysicsBody* body = eng::PhysicsBody::createEdgeBox(shown, eng::kDefaultPhysicsMaterial, 1.f);
    // Without a body the ground is still returned and shown, but joins neither list, which keeps
    // m_grounds and m_groundBodies matched by index.
    if (!body) return ground;
    body->setDynamic(true);
    setMasks(body, m_bitMask);
    body->setGroup(kGroup);
    ground->setPhysicsBody(body);
    m_groundBodies.emplace_back(body);
    m_grounds.emplace_back(ground);
    return ground;
}

// On success only the body has been listed; the caller has to append the sprite to m_obstructs, or
// later bodies end up paired with the wrong obstacles.
ObstructSprite* ShuttleMap::createSquare(double rotation, const eng::Size& size, const eng::Vec2& centre) {
    const eng::Size shown(static_cast<float>(size.width * kUnit), static_cast<float>(size.height * kUnit));
    ObstructSprite* square = ObstructSprite::create(kWhite, eng::Rect(0.f, 0.f, shown.width, shown.height));
    if (!square) {
        eng::logWarning("the image \"%s\" is missing; an obstacle is not built", kWhite);
        return nullptr;
    }
    if (eng::Texture2D* texture = square->getTexture()) texture->setAntiAliasTexParameters();
    square->setPosition(eng::Vec2(centre.x * kUnitF, centre.y * kUnitF));
    square->setRotation(static_cast<float>(rotation));
    square->setSpriteType(ObstructSprite::kObstacle);
    eng::PhysicsBody* body = eng::PhysicsBody::createBox(shown);
    // Nothing has been listed yet, so giving up here leaves the pairing intact.
    if (!body) return nullptr;
    body->setDynamic(true);
    setMasks(body, m_bitMask);
    body->setGroup(kGroup);
    square->setPhysicsBody(body);
    m_obstructBodies.emplace_back(body);
    return square;
}

// ---- Motions -----------------------------------------------------------------------

void ShuttleMap::doMapAction(const std::vector<ObstructSprite*>& obstacles, int mapNumber) {
    switch (mapNumber) {
    case 6: mapAction_6(obstacles); break;
    case 7: mapAction_7(obstacles); break;
    case 8: mapAction_8(obstacles); break;
    // Maps 9 and 12 lead to empty methods in the header, so their obstacles stand still as well.
    case 9: mapAction_9(obstacles); break;
    case 10: mapAction_10(obstacles); break;
    case 12: mapAction_12(obstacles); break;
    case 14: mapAction_14(obstacles); break;
    case 15: mapAction_15(obstacles); break;
    default: break;   // 1 to 5 stand still; 11 and 13 move on approach
    }
}

void ShuttleMap::mapAction_6(const std::vector<ObstructSprite*>& obstacles) {
    if (draw1000() % 2 == 0) return;   // one draw for the whole piece
    for (ObstructSprite* o : obstacles) {
        if (!o->getIsHaveAction()) continue;
        // Type 1 rises first and other types sink first, 72 units each way (42.552 / 0.591),
        // returning to the start after five seconds.
        const float d = o->getActionType() == 1 ? 42.552f : -42.552f;
        forever(o, upDown(d, 2.5f, -d, 2.5f));
    }
}

void ShuttleMap::mapAction_7(const std::vector<ObstructSprite*>& obstacles) {
    if (draw1000() % 2 == 0) return;
    for (ObstructSprite* o : obstacles)
        if (o->getIsHaveAction()) fullTurns(o, 8.f);
}

void ShuttleMap::mapAction_8(const std::vector<ObstructSprite*>& obstacles) { mapAction_7(obstacles); }

void ShuttleMap::mapAction_10(const std::vector<ObstructSprite*>& obstacles) {
    if (draw1000() % 2 == 0) return;
    for (ObstructSprite* o : obstacles) {
        if (!o->getIsHaveAction()) continue;
        if (o->getActionType() == 1)
            forever(o, upDown(31.914f, 2.5f, -63.828f, 5.f));
        else
            forever(o, upDown(-63.828f, 5.f, 63.828f, 5.f));
    }
}

void ShuttleMap::mapAction_14(const std::vector<ObstructSprite*>& obstacles) {
    // 222 units in points. This map takes no draw and does not look at the isAction flag: the
    // action type alone decides.
    constexpr float d = 131.202f;
    for (ObstructSprite* o : obstacles) {
        switch (o->getActionType()) {
        case 1: forever(o, upDown(-d, 2.f, d, 2.f)); break;
        case 2: fullTurns(o, 3.f); break;
        case 3: forever(o, upDown(d, 2.f, -d, 2.f)); break;
        // The turn takes 2 seconds and the trip 4, so one cycle holds a single full turn.
        case 4: forever(o, eng::Spawn::create(upDown(d, 2.f, -d, 2.f), eng::RotateBy::create(2.f, 360.f))); break;
        default: break;
        }
    }
}

void ShuttleMap::mapAction_15(const std::vector<ObstructSprite*>& obstacles) {
    // The index counts the obstacles built for the piece, so an entry skipped in createMap shifts
    // the values of those after it.
    for (size_t i = 0; i < obstacles.size(); ++i) {
        ObstructSprite* o = obstacles[i];
        switch (o->getActionType()) {
        case 1: fullTurns(o, 6.f); break;
        case 2:
            // The third argument is 90 times the index: 0, 90, 180 and 270 for the first four
            // obstacles.
            forever(o, CircleByAction::create(16.f, eng::Vec2(271.269f, 88.65f), 90.f * static_cast<float>(i),
                                              88.65f));
            // A second endless action beside the circling: 1080 degrees in 16 seconds is three
            // turns.
            forever(o, eng::RotateBy::create(16.f, 1080.f));
            break;
        default: break;
        }
    }
}

// A single move of 135 units (79.785 / 0.591), not a loop. The flag set at the end keeps the sweep
// from starting it again on the next frame.
void ShuttleMap::mapAction_11(ObstructSprite* o) {
    if (!o) return;
    const float d = o->getActionType() == 1 ? 79.785f : -79.785f;
    o->runAction(eng::MoveBy::create(5.f, eng::Vec2(0.f, d)));
    o->setIsActioned(true);
}

void ShuttleMap::mapAction_13(ObstructSprite* o) {
    if (!o) return;
    // Types 1 and 2 move 80 units once; type 3 spins without end. An unknown type does nothing but
    // is still marked below, so the sweep stops asking for it.
    switch (o->getActionType()) {
    case 1: o->runAction(eng::MoveBy::create(5.f, eng::Vec2(0.f, 47.28f))); break;
    case 2: o->runAction(eng::MoveBy::create(5.f, eng::Vec2(0.f, -47.28f))); break;
    case 3: fullTurns(o, 8.f); break;
    default: break;
    }
    o->setIsActioned(true);
}

void ShuttleMap::arrowMoveAction(eng::Sprite* sprite) {
    forever(sprite, upDown(-30.f, 1.f, 30.f, 1.f));
}

// ---- Registry ----------------------------------------------------------------------

void ShuttleMap::obstructEraseObj(ObstructSprite* obstacle, eng::PhysicsBody* body) {
    // Each list is searched on its own, so obstacle and body must belong together; otherwise the
    // entries after them lose their pairing.
    eraseFirst(m_obstructs, obstacle);
    eraseFirst(m_obstructBodies, body);
}

void ShuttleMap::groundEraseObj(ObstructSprite* ground, eng::PhysicsBody* body) {
    eraseFirst(m_grounds, ground);
    eraseFirst(m_groundBodies, body);
}

void ShuttleMap::arrowEraseObj(ObstructSprite* arrow) { eraseFirst(m_arrows, arrow); }

namespace {

// Entry i of a sprite list and of its paired body list out, then off the
// screen and out of the world.
void removeEntry(std::vector<eng::Ref<ObstructSprite>>& sprites, std::vector<eng::Ref<eng::PhysicsBody>>* bodies,
                 size_t i) {
    if (i >= sprites.size()) return;
    // Moving the reference out keeps the sprite alive after its entry is erased, until it has left
    // its parent. Both lists are shortened before that, so code running during the removal finds
    // them matched.
    eng::Ref<ObstructSprite> sprite = std::move(sprites[i]);
    sprites.erase(sprites.begin() + static_cast<std::ptrdiff_t>(i));
    eng::Ref<eng::PhysicsBody> body;
    if (bodies && i < bodies->size()) {
        body = std::move((*bodies)[i]);
        bodies->erase(bodies->begin() + static_cast<std::ptrdiff_t>(i));
    }
    sprite->removeFromParentAndCleanup(true);
    if (body) body->removeFromWorld();
}

} // namespace

void ShuttleMap::removeObstructAt(size_t i) { removeEntry(m_obstructs, &m_obstructBodies, i); }
void ShuttleMap::removeGroundAt(size_t i) { removeEntry(m_grounds, &m_groundBodies, i); }
void ShuttleMap::removeArrowAt(size_t i) { removeEntry(m_arrows, nullptr, i); }

void ShuttleMap::clearVectors() {
    // Swapped out first: nothing below can reach the lists while they empty.
    std::vector<eng::Ref<ObstructSprite>> obstructs, grounds, arrows;
    // These references last until the method returns, so the lists free no sprite or body halfway
    // through the loops.
    std::vector<eng::Ref<eng::PhysicsBody>> obstructBodies, groundBodies;
    obstructs.swap(m_obstructs);
    grounds.swap(m_grounds);
    arrows.swap(m_arrows);
    obstructBodies.swap(m_obstructBodies);
    groundBodies.swap(m_groundBodies);
    for (size_t i = 0; i < obstructs.size(); ++i) {
        obstructs[i]->removeFromParentAndCleanup(true);
        if (i < obstructBodies.size()) obstructBodies[i]->removeFromWorld();
    }
    for (size_t i = 0; i < grounds.size(); ++i) {
        grounds[i]->removeFromParentAndCleanup(true);
        if (i < groundBodies.size()) groundBodies[i]->removeFromWorld();
    }
    for (auto& arrow : arrows) arrow->removeFromParentAndCleanup(true);
}

// ---- Tap melody --------------------------------------------------------------------

void ShuttleMap::doTouchMusic() {
    const std::time_t now = eng::Device::now();
    // The count picks the sound: six quick taps play 1.mp3 to 6.mp3, and a seventh starts at 1
    // again.
    const int n = m_touchCount;
    m_touchCount = n + 1;
    if (n == 0)
        m_touchTime = now;
    else if (n >= 6)
        m_touchCount = 1;
    // Time is measured from the tap that started the run, not from the previous one, and the wrap
    // after six does not renew it. The difference is unsigned, so a clock set back gives a huge
    // value and restarts the melody too.
    const auto elapsed = static_cast<unsigned long long>(now - m_touchTime);
    // After a start at 100, a tap at 101 goes on; one at 102 becomes number 1 and starts a new
    // run.
    if (elapsed > 1) {
        m_touchCount = 1;
        m_touchTime = now;
    }
    // Through the run state, so that the sound switch silences the melody too.
    SingletonState::getInstance()->playEffect(eng::formatString("%d.mp3", m_touchCount));
}
