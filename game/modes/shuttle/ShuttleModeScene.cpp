/*
 * Runs one Shuttle game from the chosen difficulty: 2 builds one double layer, kVersus two facing
 * each other, and the counts between build that many clipped lanes. init fixes the lane geometry,
 * then initData sets the colour and clock before gameLogic builds the layers and the contact
 * listener. From then on contacts end the run or reach a double layer as ground contacts, while
 * update sweeps the obstacles in the shared ShuttleMap. Versus play keeps time per player and
 * counts crashes in a static of ShuttleDoubleLayer.
 */
#include "game/modes/shuttle/ShuttleModeScene.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/modes/shuttle/ObstructSprite.h"
#include "game/modes/shuttle/ShuttleArt.h"
#include "game/modes/shuttle/ShuttleDoubleLayer.h"
#include "game/modes/shuttle/ShuttleMap.h"
#include "game/modes/shuttle/ShuttleSonLayer.h"
#include "game/run/RunArt.h"

namespace {

constexpr const char* kScoreFormat = "%.3f''";

SingletonState* state() { return SingletonState::getInstance(); }

ModeSceneRegistrar kShuttleRegistrar(ShuttleModeScene::kModeId,
                                     [](const ModeSceneArgs&) { return ShuttleModeScene::createScene(); });

} // namespace

eng::Scene* ShuttleModeScene::createScene() {
    eng::Scene* scene = eng::Scene::createWithPhysics();
    if (!scene) {
        eng::logError("the Shuttle mode's physics scene could not be built");
        return nullptr;
    }
    // ShuttleMap makes its bodies dynamic, so any gravity here would pull obstacles and grounds
    // out of place.
    scene->getPhysicsWorld()->setGravity(eng::Vec2(0.f, 0.f));
    ShuttleModeScene* layer = create();
    if (!layer) {
        eng::logError("the Shuttle mode could not be built");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

ShuttleModeScene* ShuttleModeScene::create() { return eng::makeInitialised<ShuttleModeScene>(); }

ShuttleModeScene::ShuttleModeScene() = default;

ShuttleModeScene::~ShuttleModeScene() {
    unregisterListener();
    // Each run starts with an empty registry.
    ShuttleMap::getInstance()->clearVectors();
    // The count is static and outlives the scene: left at 1 after an abandoned versus run, it
    // would let the first crash of the next run end it.
    ShuttleDoubleLayer::doubleOverCount = 0;
    if (m_count != 2 && m_count != kVersus) {
        for (eng::ClippingNode*& clip : m_clippers) {
            if (!clip) continue;
            clip->removeAllChildren();
            clip->removeFromParentAndCleanup(true);
            clip = nullptr;
        }
    }
    // The loop goes over the addresses of the members, so the null reaches the members and not
    // copies.
    for (ShuttleDoubleLayer** layer : {&m_firstLayer, &m_secondLayer}) {
        if (!*layer) continue;
        (*layer)->removeFromParentAndCleanup(true);
        *layer = nullptr;
    }
}

bool ShuttleModeScene::init() {
    if (!BaseGameLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, true);
    for (int i = 1; i <= 6; ++i) eng::AudioEngine::getInstance()->preloadEffect(eng::formatString("%d.mp3", i));
    const eng::Size vis = eng::Director::getInstance()->getVisibleSize();
    m_width = static_cast<int>(vis.width);
    m_height = static_cast<int>(vis.height);
    m_laneHeight = static_cast<float>(m_height) * 0.15f;
    m_count = state()->m_curDifficulty;
    if (m_count < 2 || m_count > kVersus) {
        eng::logWarning("difficulty %d is not one of the Shuttle courses 2 to 6; clamped", m_count);
        m_count = std::clamp(m_count, 2, kVersus);
    }
    // Centres the stack of lanes: at height 320 a lane is 48 high, four take 192, and the stack
    // starts at 64.
    m_bottom = (static_cast<float>(m_height) - static_cast<float>(m_count) * m_laneHeight) * 0.5f;
    m_frame = 0;
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(state()->m_curColor.bgColor, 255)))
        addChild(back, -1);
    // Must come before gameLogic, which passes m_color to the lanes and the top strip.
    initData();
    gameLogic();
    scheduleUpdate();
    createPauseBT(0.8f);
    return true;
}

void ShuttleModeScene::onEnter() {
    BaseGameLayer::onEnter();
    registerListener();
}

void ShuttleModeScene::onExit() {
    unregisterListener();
    BaseGameLayer::onExit();
}

void ShuttleModeScene::initData() {
    m_color = state()->m_curColor.fgColor;
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    // Leaving here also skips the schedule call below, so the scene's own clock stands still in
    // versus play; versusContact fills m_time from a layer instead.
    if (m_count == kVersus) return;   // each player shows its own time
    m_time = 0.f;
    m_label = shuttleart::timeLabel();
    if (m_label) {
        const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
        m_label->setAnchorPoint(eng::Vec2(1.f, 1.f));
        m_label->setPosition(eng::Vec2(origin.x + m_visibleSize.width - 8.f, origin.y + m_visibleSize.height - 6.f));
        m_label->setColor(m_color);
        addChild(m_label);
    }
    schedule([this](float dt) { updateGame(dt); }, "updateGame");
}

void ShuttleModeScene::gameLogic() {
    if (m_count == kVersus) {
        m_firstLayer = ShuttleDoubleLayer::create(true, 1);
        if (m_firstLayer) {
            m_firstLayer->setPosition(eng::Vec2(0.f, 0.f));
            addChild(m_firstLayer, 1);
        }
        m_secondLayer = ShuttleDoubleLayer::create(true, 2);
        if (m_secondLayer) {
            // Turned about its bottom-left corner: local (x, y) shows at (W - x, H - y).
            m_secondLayer->setAnchorPoint(eng::Vec2(0.f, 0.f));
            m_secondLayer->setPosition(eng::Vec2(static_cast<float>(m_width), static_cast<float>(m_height)));
            m_secondLayer->setRotation(180.f);
            addChild(m_secondLayer, 1);
        }
    } else if (m_count == 2) {
        m_firstLayer = ShuttleDoubleLayer::create(false, 1);
        if (m_firstLayer) {
            m_firstLayer->setPosition(eng::Vec2(0.f, 0.f));
            addChild(m_firstLayer, 1);
        }
    } else {
        // The clippers come first, since each lane is hung into the one with its number.
        createCliper();
        for (int k = 1; k <= m_count; ++k) {
            eng::ClippingNode* clip = m_clippers[static_cast<size_t>(k - 1)];
            ShuttleSonLayer* lane = ShuttleSonLayer::create(k, m_count, m_color);
            if (!clip || !lane) continue;
            // updateHeroBlinkAction finds the lane again by this name.
            lane->setName(ShuttleSonLayer::kName);
            lane->setAnchorPoint(eng::Vec2(0.f, 0.f));
            lane->setPosition(eng::Vec2(0.f, 0.f));
            clip->addChild(lane, 1);
        }
        createTopSprite();
    }
    collisionEvent();
}

void ShuttleModeScene::createCliper() {
    const float w = static_cast<float>(m_width);
    for (int k = 1; k <= m_count && k <= kMaxLanes; ++k) {
        // With a bottom of 64 and lanes 48 high, lane 2 spans 112 to 160. A clipper that cannot be
        // made leaves its slot null, and gameLogic then skips that lane.
        const float y0 = m_bottom + static_cast<float>(k - 1) * m_laneHeight, y1 = y0 + m_laneHeight;
        if (eng::ClippingNode* clip = shuttleart::addLaneClipper(this, k, y0, y1, w))
            m_clippers[static_cast<size_t>(k - 1)] = clip;
    }
}

void ShuttleModeScene::createTopSprite() {
    shuttleart::addTopStrip(this, static_cast<float>(m_width), m_bottom + m_laneHeight * static_cast<float>(m_count),
                            m_color);
}

// ---- Contacts ----------------------------------------------------------------------

void ShuttleModeScene::collisionEvent() {
    // The old listener has to go before the member is overwritten, since unregisterListener
    // removes whatever m_contactListener holds.
    unregisterListener();
    m_contactListener = eng::EventListenerPhysicsContact::create();
    if (!m_contactListener) return;
    m_contactListener->onContactBegin = [this](eng::PhysicsContact& c) { return onContactBegin(c); };
    // During init the node is not yet running, so registration is left to onEnter.
    if (isRunning()) registerListener();
}

// A fixed priority, not the layer's own: the listener must answer every
// contact, also while the layer is paused, or a pair that meets then would
// push its bodies apart.
void ShuttleModeScene::registerListener() {
    if (m_listenerRegistered || !m_contactListener) return;
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(m_contactListener.get(), 1);
    m_listenerRegistered = true;
}

void ShuttleModeScene::unregisterListener() {
    // onExit and the destructor both come here; the flag makes the second call do nothing.
    if (!m_listenerRegistered || !m_contactListener) return;
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(m_contactListener.get());
    m_listenerRegistered = false;
}

// Returns false on every path: a contact serves only as a signal, and the bodies get no physical
// response.
bool ShuttleModeScene::onContactBegin(eng::PhysicsContact& contact) {
    eng::PhysicsShape* shapes[2] = {contact.getShapeA(), contact.getShapeB()};
    eng::Node* nodes[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
        if (shapes[i] && shapes[i]->getBody()) nodes[i] = shapes[i]->getBody()->getNode();
    if (!nodes[0] || !nodes[1]) return false;
    // Either shape may be the hero. When the first node lacks the tag the second is only assumed
    // to be, and the check below turns away a pair without a hero.
    const int heroIndex = nodes[0]->getTag() == shuttleart::kHeroTag ? 0 : 1;
    auto* hero = dynamic_cast<eng::Sprite*>(nodes[heroIndex]);
    auto* other = dynamic_cast<ObstructSprite*>(nodes[1 - heroIndex]);
    if (!hero || hero->getTag() != shuttleart::kHeroTag || !other || !isRunning()) return false;

    if (m_count == kVersus) {
        versusContact(hero, other);
        return false;
    }
    // While the run stands still (paused, dying or over) contacts change nothing.
    if (m_isPaused || m_isDeathPending || m_isGameOver) return false;
    if (other->getSpriteType() == ObstructSprite::kObstacle) {
        // While m_isResurrecting is set the hero passes through obstacles, but ground contacts
        // still count.
        if (m_isResurrecting) return false;
        doPause();
        showGameOver(hero);
    } else if (m_firstLayer) {
        // m_firstLayer is set only for difficulty 2 here, as versus play has returned above; in
        // the lane courses ground contacts have no effect.
        m_firstLayer->groundContact(other, m_firstLayer->m_bottom, m_laneHeight);
    }
    return false;
}

void ShuttleModeScene::versusContact(eng::Sprite* hero, ObstructSprite* other) {
    const eng::Vec2 world = shuttleart::worldPosition(hero);
    // The hero's world height tells the player: the turned second layer belongs to the upper half.
    ShuttleDoubleLayer* layer = world.y < static_cast<float>(m_height / 2) ? m_firstLayer : m_secondLayer;
    // A player that has crashed stands still until a revive.
    if (!layer || layer->m_isCrashed || m_isPaused || m_isDeathPending || m_isGameOver) return;
    if (other->getSpriteType() != ObstructSprite::kObstacle) {
        layer->groundContact(other, layer->m_bottom, m_laneHeight);
        return;
    }
    if (m_isResurrecting) return;
    ShuttleDoubleLayer::doubleOverCount += 1;
    // With this flag set, further contacts of the same player are turned away above, so one crash
    // is not counted twice.
    layer->m_isCrashed = true;
    layer->doPause();
    other->pause();
    // The first crash stops only that player's layer and the other plays on. The second resets the
    // count and takes its own layer's time, so the result is that of the player who lasted longer.
    if (ShuttleDoubleLayer::doubleOverCount >= 2) {
        ShuttleDoubleLayer::doubleOverCount = 0;
        m_time = layer->m_time;
        showGameOver(hero);
    } else {
        // showGameOver plays this sound and burst itself, so only the first crash needs them here.
        state()->playEffect("crash.mp3");
        runart::addBurst(this, "bomb3.plist", convertToNodeSpace(world), nullptr, 2);
    }
}

void ShuttleModeScene::showGameOver(eng::Sprite* hero) {
    state()->playEffect("crash.mp3");
    if (hero) runart::addBurst(this, "bomb3.plist", convertToNodeSpace(shuttleart::worldPosition(hero)), nullptr, 2);
    // The delay runs on the running scene, so it goes on while this tree is paused.
    handOffDeath(m_time);
}

// ---- Per frame ---------------------------------------------------------------------

void ShuttleModeScene::updateGame(float dt) {
    if (m_isGameOver) return;
    m_time += dt;
    if (m_label) m_label->setString(eng::formatString(kScoreFormat, m_time));
}

void ShuttleModeScene::update(float) {
    // m_isBlinkStarted lets the blink begin once and not again on each frame of the revival.
    if (m_isResurrecting && !m_isBlinkStarted) updateHeroBlinkAction();
    if (m_isGameOver || m_count == kVersus) return;
    const int f = m_frame;
    m_frame = f + 1;
    // f is the count before this frame, so the first 20 updates skip the sweep and the 21st runs
    // it.
    if (f >= 20) removeObs();
}

void ShuttleModeScene::removeObs() {
    ShuttleMap* map = ShuttleMap::getInstance();
    // The live registry, by position: an erased entry's successor moves into its place.
    for (size_t i = 0; i < map->m_obstructs.size(); ++i) {
        ObstructSprite* o = map->m_obstructs[i].get();
        // An obstacle without a parent is already off the screen and only has to leave the
        // registry and the world.
        if (!o->getParent()) {
            // i is unsigned: at 0 the decrement wraps to the largest value and the loop's
            // increment brings it back to 0, so the entry that moved down is examined next.
            map->removeObstructAt(i--);
            continue;
        }
        const float x = shuttleart::worldPosition(o).x;
        const eng::Size size = o->getContentSize();
        // The longer side is used because a rotated obstacle can reach further than its width: one
        // of 20 by 100 is dropped once x is below -100, not -20.
        if (x < -std::max(size.width, size.height)) {
            map->removeObstructAt(i--);
            continue;
        }
        if (!(o->getIsGeneralAction() && o->getIsHaveAction() && !o->getIsActioned())) continue;
        if (m_count > 2) return;   // the lanes never start an approach motion
        // The left edge is compared with 5/12 of the screen, each part rounded down: at width 480
        // that is 80 + 120 = 200, so an obstacle 60 wide starts moving once x is under 230.
        if (x - size.width * 0.5f < static_cast<float>(m_width / 6 + m_width / 4)) {
            if (o->getMapNumber() == 13)
                map->mapAction_13(o);
            else if (o->getMapNumber() == 11)
                map->mapAction_11(o);
        }
    }
}

void ShuttleModeScene::updateHeroBlinkAction() {
    m_isBlinkStarted = true;
    std::vector<eng::Sprite*> heroes;
    if (m_count == 2 || m_count == kVersus) {
        for (ShuttleDoubleLayer* layer : {m_firstLayer, m_secondLayer})
            if (layer && layer->m_hero) heroes.push_back(layer->m_hero);
    } else {
        for (eng::ClippingNode* clip : m_clippers) {
            if (!clip) continue;
            auto* lane = dynamic_cast<ShuttleSonLayer*>(BaseLayer::getChild(clip, ShuttleSonLayer::kName));
            if (lane && lane->m_hero) heroes.push_back(lane->m_hero);
        }
    }
    // createResurrectBlink is called for each hero, so none of them is handed another's action.
    for (eng::Sprite* hero : heroes) hero->runAction(createResurrectBlink(hero));
}

void ShuttleModeScene::removeAllNodes() {
    if (m_count == 2 || m_count == kVersus) return;
    for (eng::ClippingNode*& clip : m_clippers) {
        if (!clip) continue;
        clip->removeAllChildren();
        clip->removeFromParentAndCleanup(true);
        // The destructor and updateHeroBlinkAction test for null, so a cleared slot is passed over
        // there.
        clip = nullptr;
    }
}
