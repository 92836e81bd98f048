/*
 * Runs an endless climb in which one or two jumpers pass rows of turning shapes. Jumpers, shapes
 * and the coin live in m_world, which is moved down as a jumper rises, while the score and the two
 * bars stay on the layer itself. init prepares sizes, colours and m_world before initData fills
 * them, and the first tap starts the clock. From then on update moves the jumpers, recycles rows,
 * tests for hits and then looks at the coin, leaving early once a crash is reported. Both a fall
 * and a hit end in showGameOver, with the highest row reached as the score.
 */
#include "game/modes/jump/JumpModeScene.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/modes/rings/ModeKit.h"
#include "game/run/RunArt.h"

namespace {

constexpr int kHeroCount = 10;

// The shape a row draws for a random index.
constexpr ShapeNode::Type kShapeDraw[3] = {ShapeNode::Type::Circle, ShapeNode::Type::Triangle,
                                           ShapeNode::Type::Cross};

SingletonState* state() { return SingletonState::getInstance(); }

// A static object, so the factory is tied to the mode id during static initialisation. The number
// of jumpers and the turn time come from the scene arguments.
ModeSceneRegistrar kJumpRegistrar(JumpModeScene::kModeId, [](const ModeSceneArgs& a) {
    return JumpModeScene::createScene(a.jumpers, a.seconds);
});

} // namespace

eng::Scene* JumpModeScene::createScene(int jumpers, float rotSeconds) {
    return GameModeConfig::sceneAroundMode(create(jumpers, rotSeconds), "the Jump mode");
}

JumpModeScene* JumpModeScene::create(int jumpers, float rotSeconds) {
    return eng::makeObject<JumpModeScene>(
        [jumpers, rotSeconds](JumpModeScene* s) { return s->init(jumpers, rotSeconds); });
}

JumpModeScene::~JumpModeScene() {
    m_shapes.clear();
    m_roles.clear();
}

// The order matters: initData needs the visible size, the sprite sheet, the checked settings,
// m_scoreColor and m_world, so it comes after all of them.
bool JumpModeScene::init(int jumpers, float rotSeconds) {
    if (!BaseGameLayer::init()) return false;
    listenForTouches();

    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    const float W = m_visibleSize.width, H = m_visibleSize.height;
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    const tagColorSt& theme = state()->m_curColor;
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(theme.bgColor, 255), W, H)) addChild(back, -1);

    runart::loadSheet();
    m_jumpers = jumpers;
    // Rows are built and removed in groups of m_jumpers shapes, and there are layouts just for 1
    // and 2, so other numbers fall back to 1.
    if (m_jumpers != 1 && m_jumpers != 2) {
        eng::logWarning("%d jumpers cannot play; one jumper climbs", jumpers);
        m_jumpers = 1;
    }
    m_rotSeconds = rotSeconds;
    // Written as a negated comparison so that NaN is caught along with zero and negative times.
    if (!(m_rotSeconds > 0.f)) {
        eng::logWarning("a turn of %.3f s cannot be played; the shapes turn in 1 s", rotSeconds);
        m_rotSeconds = 1.f;
    }
    m_scoreColor = theme.fgColor;
    // Holds what scrolls. Its own height is the scroll offset: a child at y appears at y plus that
    // offset.
    m_world = eng::Layer::create();
    addChild(m_world, 0);

    // Both bars are children of the layer and not of m_world, so they keep their place while the
    // rows scroll. Each is centred half its height from its edge, which makes it end flush with
    // the screen.
    if (eng::Scale9Sprite* top = runart::whiteNode(eng::Size(W, 0.1f * H))) {
        top->setColor(theme.bgColor);
        top->setOpacity(120);
        top->setPosition(eng::Vec2(origin.x + W / 2.f, origin.y + H - 0.05f * H));
        addChild(top, 0);
    }
    if (eng::Scale9Sprite* bottom = runart::whiteNode(eng::Size(W, 0.095f * H))) {
        bottom->setColor(theme.fgColor);
        bottom->setPosition(eng::Vec2(origin.x + W / 2.f, origin.y + 0.0475f * H));
        addChild(bottom, 0);
    }

    m_scoreLabel = modekit::scoreLabel("number.fnt", "0", 60.f);
    if (m_scoreLabel) {
        m_scoreLabel->setColor(m_scoreColor);
        addChild(m_scoreLabel, 0);
    }

    initData();
    scheduleUpdate();
    createPauseBT(0.8f);
    return true;
}

// With two jumpers the left one is created first. onTouchesBegan relies on that order when it
// takes the front of m_roles for the left half.
void JumpModeScene::initData() {
    const float W = m_visibleSize.width;
    if (m_jumpers == 1) {
        createRole(0.5f * W);
    } else {
        createRole(0.25f * W);
        createRole(0.75f * W);
    }
    for (int i = 0; i < kFirstRows; ++i) createShape();
}

// ---- Jumpers and shapes ------------------------------------------------------------

void JumpModeScene::createRole(float x) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    int hero = store->getIntegerForKey(kKeyUserLikeHero, 0);
    const std::vector<int>& mix = state()->m_mixHeroList;
    // Entries of the mix list count from 1 and the stored hero from 0, so a first entry of 3
    // selects hero 2. An empty list leaves the stored choice in place.
    if (store->getBoolForKey(kKeyUserLikeHeroMix, false) && !mix.empty()) hero = mix.front() - 1;
    if (hero < 0 || hero >= kHeroCount) {
        eng::logWarning("hero %d is not one of the %d heroes; hero 1 jumps", hero + 1, kHeroCount);
        hero = 0;
    }
    JumpRole* role = JumpRole::create(hero);
    // A failed jumper is simply not listed, which is why the touch code checks the size of m_roles
    // and not m_jumpers alone.
    if (!role) return;
    const float floorY = kFloor * m_visibleSize.height;
    role->setPosition(eng::Vec2(x, floorY));
    role->m_baseY = floorY;
    m_world->addChild(role);
    // Tested before the push, so the first jumper keeps its direction and the second one is
    // mirrored.
    if (!m_roles.empty() && role->m_sprite) role->m_sprite->setFlippedX(true);
    m_roles.push_back(role);
}

// Adds one row at the top, with one shape drawn per jumper. Crosses are shifted to the left for a
// single or left jumper and to the right for the right one.
void JumpModeScene::createShape() {
    const float W = m_visibleSize.width;
    auto draw = [] { return kShapeDraw[eng::arc4random() % 3]; };
    if (m_jumpers == 1) {
        createShape(draw(), 0.5f * W, -kCrossOffset);
    } else {
        createShape(draw(), 0.25f * W, -kCrossOffset);
        createShape(draw(), 0.75f * W, kCrossOffset);
    }
    // Counts rows ever made, not rows on hand. It is not lowered when old rows go, so new ones
    // keep stacking upwards.
    m_rowCount += 1;
}

void JumpModeScene::createShape(ShapeNode::Type type, float x, float crossOffset) {
    ShapeNode* shape = ShapeNode::create(type, m_scoreColor);
    if (!shape) return;
    // Row 0 stands one gap above the world's origin, row 1 two gaps, and so on; updateRole counts
    // the score in the same unit.
    const float y = kRowGap * m_visibleSize.height * static_cast<float>(m_rowCount + 1);
    m_world->addChild(shape);
    m_shapes.push_back(shape);
    shape->setPosition(eng::Vec2(x, y));
    float turn = 0.f;
    // A cross stands off the jumper's path and turns according to the side it is on. The other
    // shapes are centred on the path, offer their middle to a coin and turn either way at random.
    if (type == ShapeNode::Type::Cross) {
        shape->setPositionX(x + crossOffset);
        turn = crossOffset < 0.f ? -kTurn : kTurn;
    } else {
        addCoins(eng::Vec2(x, y));
        turn = (eng::arc4random() & 1u) ? -kTurn : kTurn;
    }
    shape->runAction(eng::RepeatForever::create(eng::RotateBy::create(m_rotSeconds, turn)));
}

void JumpModeScene::addCoins(const eng::Vec2& position) {
    // One coin at a time: further calls do nothing until checkConis has taken the present one and
    // cleared m_coin.
    if (m_coin) return;
    eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("jinbi00_00.png");
    if (!coin) return;
    coin->runAction(state()->addAnimations("jinbi00", 6, true, 0.05f));
    coin->setPosition(position);
    coin->setColor(m_scoreColor);
    m_world->addChild(coin);
    m_coin = coin;
}

// ---- Taps --------------------------------------------------------------------------

void JumpModeScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (m_isGameOver) return;
    state()->playEffect(eng::formatString("%d.mp3", static_cast<int>(eng::arc4random() % 6) + 1));
    // update does nothing before this is set, so the jumpers wait for the first tap.
    m_started = true;
    if (m_roles.empty()) return;
    // One jumper gets one jump per event, however many fingers came down together. With two, each
    // touch goes to the jumper of its half of the screen.
    if (m_jumpers == 1 || m_roles.size() < 2) {
        m_roles.front()->touched();
        return;
    }
    for (eng::Touch* touch : touches) {
        const eng::Vec2 p = convertTouchToNodeSpace(touch);
        (p.x < 0.5f * m_visibleSize.width ? m_roles.front() : m_roles.back())->touched();
    }
}

// ---- Per frame ---------------------------------------------------------------------

void JumpModeScene::update(float dt) {
    // The crash tests between the steps keep a finished run from recycling rows or collecting the
    // coin in the same frame.
    if (!m_started || m_isGameOver) return;
    updateRole(dt);
    if (crashed()) return;
    updateShape();
    updateCollision();
    if (crashed()) return;
    checkConis();
    if (m_isResurrecting && !m_isBlinkStarted) updateHeroBlinkAction();
}

void JumpModeScene::updateRole(float dt) {
    const float H = m_visibleSize.height;
    const float floorY = kFloor * H, half = kRowGap * H;
    for (const eng::Ref<JumpRole>& role : m_roles) {
        role->update(dt);
        if (role->getPositionY() < floorY) role->setPositionY(floorY);
        const float y = role->getPositionY();
        // Whole row gaps climbed, rounded down: at 2.5 gaps the value is 2. Only a new maximum
        // counts, so falling back costs nothing, and two jumpers share the better height.
        const int m = static_cast<int>(y / half);
        if (m > m_score) {
            m_score = m;
            if (m_scoreLabel) m_scoreLabel->setString(eng::formatString("%d", m_score));
            state()->playEffect("sound-coin.mp3");
        }
        const float s = y + m_world->getPositionY();
        // Holds a rising jumper one row gap above the bottom of the screen. With a gap of 400, a
        // jumper at 1000 and the world at -500, s is 500 and the world moves to -600. It is not
        // moved back up, so a jumper that drops far enough leaves the screen.
        if (s > half) m_world->setPositionY(m_world->getPositionY() - (s - half));
        if (s < 0.f) {
            showGameOver(role->m_sprite);
            // During the grace a jumper below the screen is no crash, and the
            // other jumper goes on moving.
            if (crashed()) return;
        }
    }
}

// Waits until the lowest row is more than one gap below the screen, then swaps it for a new one on
// top, so the number of rows stays level. The front of m_shapes is the oldest and lowest row.
void JumpModeScene::updateShape() {
    if (m_shapes.empty()) return;
    if (m_shapes.front()->getPositionY() + m_world->getPositionY() >= -kRowGap * m_visibleSize.height) return;
    // Limited to the list's size, so the erase stays in range even if fewer shapes are left than a
    // full row.
    const size_t row = std::min(m_shapes.size(), static_cast<size_t>(m_jumpers));
    for (size_t i = 0; i < row; ++i) m_shapes[i]->removeFromParentAndCleanup(true);
    m_shapes.erase(m_shapes.begin(), m_shapes.begin() + static_cast<std::ptrdiff_t>(row));
    createShape();
}

void JumpModeScene::updateCollision() {
    for (const eng::Ref<JumpRole>& role : m_roles) {
        // The shapes are tested against a point in world space, so the jumper's position in
        // m_world has to be converted first.
        const eng::Vec2 onScreen = m_world->convertToWorldSpace(role->getPosition());
        for (const eng::Ref<ShapeNode>& shape : m_shapes) {
            if (!shape->isCollided(onScreen, kHitRadius)) continue;
            showGameOver(role->m_sprite);
            return;
        }
    }
}

// Jumpers and coin share m_world, so their positions are compared without conversion. The return
// after a catch means two jumpers in reach at once still earn one coin.
void JumpModeScene::checkConis() {
    if (!m_coin) return;
    const eng::Vec2 coinAt = m_coin->getPosition();
    for (const eng::Ref<JumpRole>& role : m_roles) {
        if (role->getPosition().distance(coinAt) >= kCoinReach) continue;
        state()->playEffect("COIN.mp3");
        // The burst belongs to the layer, so the point goes from m_world through world space into
        // the layer's own space.
        runart::addCoinBurst(this, convertToNodeSpace(m_world->convertToWorldSpace(coinAt)), m_scoreColor);
        m_coin->removeFromParentAndCleanup(true);
        m_coin = nullptr;
        state()->m_gameCoins += 1;
        return;
    }
}

void JumpModeScene::updateHeroBlinkAction() {
    m_isBlinkStarted = true;
    for (const eng::Ref<JumpRole>& role : m_roles) role->runAction(createResurrectBlink(role.get()));
}

// ---- Crash -------------------------------------------------------------------------

void JumpModeScene::showGameOver(eng::Sprite* picture) {
    // Hits are ignored during the grace after a revival and while a death is already pending, so
    // one crash is not handed off twice.
    if (m_isResurrecting || m_isDeathPending) return;
    state()->playEffect("crash.mp3");
    doPause();
    // A jumper without a picture only goes without the burst; the run still ends below.
    if (picture) {
        const eng::Vec2 at = picture->getParent() ? picture->getParent()->convertToWorldSpace(picture->getPosition())
                                                  : picture->getPosition();
        runart::addBurst(this, "bomb3.plist", convertToNodeSpace(at), nullptr);
    }
    handOffDeath(static_cast<float>(m_score));
}
