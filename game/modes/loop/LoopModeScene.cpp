/*
 * Builds one set of nodes for each circle, then tests hero against dot as the arms turn. initData
 * takes the difficulty from the shared state, lets the layout fill m_scale and m_centres, and
 * calls initOneScene for the placed centres; circles, arms, heroes and dots end up in parallel
 * vectors that the tap and collision code reads by one index. The turning is left to repeating
 * actions, so updateGame advances the clock and looks for hits and coins. A hit pauses the run and
 * hands over the elapsed time as the score.
 */
#include "game/modes/loop/LoopModeScene.h"

#include <algorithm>
#include <array>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"
#include "game/modes/rings/ModeKit.h"
#include "game/modes/rings/RingLayout.h"

namespace {

constexpr const char* kCircleImage = "loop_yuan.png";
constexpr const char* kArmImage = "kuai_touming.png";
constexpr const char* kDotImage = "loop_yuan_shixian.png";
constexpr const char* kBodyFrame = "heroBody.png";
constexpr const char* kScoreFormat = "%.3f''";
constexpr float kCoinOffset = 0.15f;   // of the circle's width, each way

SingletonState* state() { return SingletonState::getInstance(); }

// Built during static initialisation, this ties the factory to the mode id. The arguments are
// ignored because initData reads the difficulty from the shared state.
ModeSceneRegistrar kLoopRegistrar(LoopModeScene::kModeId, [](const ModeSceneArgs&) {
    return LoopModeScene::createScene();
});

} // namespace

eng::Scene* LoopModeScene::createScene() {
    return GameModeConfig::sceneAroundMode(create(), "the Loop mode");
}

LoopModeScene* LoopModeScene::create() { return eng::makeInitialised<LoopModeScene>(); }

LoopModeScene::LoopModeScene() = default;

LoopModeScene::~LoopModeScene() {
    m_dots.clear();
    m_heroArms.clear();
    m_circles.clear();
    m_dotArms.clear();
    m_heroes.clear();
}

bool LoopModeScene::init() {
    if (!BaseGameLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, true);
    modekit::addBackground(this);
    initData();
    createPauseBT(0.8f);
    return true;
}

void LoopModeScene::initData() {
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    schedule([this](float dt) { updateGame(dt); }, "updateGame");
    m_elapsed = 0.0;

    m_scoreLabel = modekit::scoreLabel("number.fnt", "0.0");
    if (m_scoreLabel) {
        m_scoreLabel->setColor(modekit::foreground());
        addChild(m_scoreLabel, 0);
    }

    const int n = state()->m_curDifficulty;
    // Loaded just to learn the picture's unscaled size, which the layout needs before a circle can
    // be placed; the reference lets go of it on return.
    eng::Ref<eng::Sprite> probe(eng::Sprite::create(kCircleImage));
    m_circleDiameter = probe ? probe->getBoundingBox().size.height : 0.f;
    if (!probe) eng::logWarning("the image \"%s\" is missing; the circles have no size", kCircleImage);

    gameScenePosition(n - 1);
    // A difficulty the layout does not know places no circle at all.
    const int placed = std::min(n, static_cast<int>(m_centres.size()));
    for (int i = 0; i < placed; ++i) initOneScene(m_centres[static_cast<size_t>(i)], m_scale, i);

    listenForTouches();
}

void LoopModeScene::gameScenePosition(int type) {
    RingLayout::place(type, m_circleDiameter, m_visibleSize, m_scale, m_centres);
}

void LoopModeScene::initOneScene(const eng::Vec2& centre, float scale, int index) {
    const eng::Color3B fg = modekit::foreground();
    eng::Sprite* circle = eng::Sprite::create(kCircleImage);
    if (!circle) return;
    // The unscaled radius. With r = 200 and scale 0.5 the circle is drawn 100 in radius and the
    // arms are 90 long, so their far ends stop 10 short of the rim.
    const float r = circle->getContentSize().height / 2.f;
    circle->setColor(fg);
    circle->setScale(scale);
    circle->setPosition(centre);
    addChild(circle, 0);

    // The hero's arm hangs down from the centre; its far end is y = 0.
    eng::Sprite* heroArm = modekit::imageSprite(kArmImage, eng::Size(kArmWidth * scale, (r - kArmWidth) * scale));
    eng::Sprite* body = eng::Sprite::createWithSpriteFrameName(kBodyFrame);
    eng::Sprite* dotArm = modekit::imageSprite(kArmImage, eng::Size((r - kArmWidth) * scale, kArmWidth * scale));
    eng::Sprite* dot = eng::Sprite::create(kDotImage);
    // Nothing is pushed before this check, so a circle that fails leaves no gap: entries at one
    // index still belong together, though later circles then sit at a smaller index than their
    // lane number.
    if (!heroArm || !body || !dotArm || !dot) {
        eng::logError("circle %d lacks a picture and is left out of play", index);
        circle->removeFromParent();
        return;
    }
    m_circles.push_back(circle);

    heroArm->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    heroArm->setColor(fg);
    heroArm->setPosition(centre);
    addChild(heroArm, 0, 0);
    heroArm->runAction(eng::RepeatForever::create(eng::RotateBy::create(kTurnSeconds, -360.f)));
    m_heroArms.push_back(heroArm);

    // The body is the invisible hit box; the hero stands on it toward the centre.
    body->setOpacity(0);
    if (eng::Sprite* hero = modekit::heroSprite(modekit::laneHero(index))) {
        hero->setPosition(eng::Vec2(body->getContentSize().width / 2.f, hero->getContentSize().height / 2.f));
        body->addChild(hero);
    }
    // This rest position, half the body's height above the arm's far end, is also where the hop in
    // onTouchesBegan must land.
    body->setPosition(eng::Vec2(heroArm->getContentSize().width / 2.f, body->getContentSize().height / 2.f));
    heroArm->addChild(body);
    m_heroes.push_back(body);

    // At rotation 0 the dot's arm points left from the centre.
    dotArm->setRotation(static_cast<float>(eng::arc4random() % 90));
    dotArm->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    dotArm->setColor(fg);
    dotArm->setPosition(centre);
    addChild(dotArm, 0);
    dotArm->runAction(eng::RepeatForever::create(eng::RotateBy::create(kTurnSeconds, 360.f)));
    m_dotArms.push_back(dotArm);

    const bool defaultTheme = eng::UserDefault::getInstance()->getIntegerForKey(kKeyColorCurChoosed, 0) == 0;
    dot->setColor(defaultTheme ? modekit::kRedAccent : fg);
    dot->setPosition(eng::Vec2(dot->getContentSize().width / 2.f, dotArm->getContentSize().height / 2.f));
    dotArm->addChild(dot);
    m_dots.push_back(dot);
}

// ---- Per frame ---------------------------------------------------------------------

void LoopModeScene::updateGame(float dt) {
    if (m_isGameOver) return;
    m_elapsed += dt;
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString(kScoreFormat, m_elapsed));
    checkCollision();
    checkConis();
    if (m_isResurrecting && !m_isBlinkStarted) updateHeroBlinkAction();
}

// Called by updateGame after a revive. The flag goes up first so that later frames don't start a
// second blink on top of this one.
void LoopModeScene::updateHeroBlinkAction() {
    m_isBlinkStarted = true;
    for (const eng::Ref<eng::Sprite>& hero : m_heroes) hero->runAction(createResurrectBlink(hero.get()));
}

// The hero is a child of its turning arm, so the probes are built in the arm's space and converted
// to world space one by one, which keeps them right at any angle. The dot's box does not turn: it
// stays upright, centred on the dot's world position.
bool LoopModeScene::heroTouchesDot(size_t i) const {
    const eng::Sprite* hero = m_heroes[i].get();
    const eng::Sprite* arm = m_heroArms[i].get();
    const eng::Sprite* dot = m_dots[i].get();
    const eng::Size dotSize = dot->getContentSize();
    const eng::Vec2 dotAt = modekit::worldPosition(dot);
    const eng::Rect dotBox(dotAt.x - dotSize.width / 2.f, dotAt.y - dotSize.height / 2.f, dotSize.width,
                           dotSize.height);
    const eng::Vec2 p = hero->getPosition();
    // w is half the width but h the full height. For a body 40 by 80 the probes lie 20 to the left
    // and right, at 40 and at 20 above and below the middle.
    const float w = hero->getContentSize().width / 2.f, h = hero->getContentSize().height;
    const std::array<eng::Vec2, 8> probes = {{
        {p.x + w, p.y + h / 2.f}, {p.x + w, p.y - h / 2.f}, {p.x - w, p.y + h / 2.f}, {p.x - w, p.y - h / 2.f},
        {p.x + w, p.y + h / 4.f}, {p.x - w, p.y + h / 4.f}, {p.x + w, p.y - h / 4.f}, {p.x - w, p.y - h / 4.f},
    }};
    for (const eng::Vec2& probe : probes)
        if (dotBox.containsPoint(arm->convertToWorldSpace(probe))) return true;
    return false;
}

void LoopModeScene::checkCollision() {
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        if (!heroTouchesDot(i)) continue;
        if (m_isResurrecting) return;   // the revived pass through their dots
        doPause();
        showGameOver(m_heroes[i].get());
        return;                          // one crash a frame
    }
}

void LoopModeScene::checkConis() {
    if (!m_coin) return;
    const eng::Rect coinBox = m_coin->getBoundingBox();
    for (const eng::Ref<eng::Sprite>& hero : m_heroes) {
        if (!modekit::worldBox(hero.get()).intersectsRect(coinBox)) continue;
        modekit::collectCoin(this, m_coin);
        return;
    }
}

void LoopModeScene::addCoins(const eng::Vec2& position) {
    if (!modekit::isCoinsShown()) return;
    // Values 0 to 4 of ten go on, so about half the hops that get here ask for a coin.
    if (eng::arc4random() % 10 > 4) return;
    modekit::addCoin(this, m_coin, position);
}

// ---- Taps --------------------------------------------------------------------------

float LoopModeScene::hopHeight() const { return m_heroes.size() == 2 ? kHopTwo : kHopMany; }

// Handles each touch on its own, so two fingers can start hops in two circles at once. The test
// uses the circle's bounding square, so a tap in a corner outside the drawn ring counts too.
void LoopModeScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (m_isGameOver) return;
    for (eng::Touch* touch : touches) {
        const eng::Vec2 p = touch->getLocation();
        for (size_t i = 0; i < m_circles.size(); ++i) {
            eng::Sprite* circle = m_circles[i].get();
            if (!circle->getBoundingBox().containsPoint(p)) continue;
            eng::Sprite* hero = m_heroes[i].get();
            if (hero->getActionByTag(kTagHop)) continue;   // a tap during a hop does nothing
            const float x = m_heroArms[i]->getContentSize().width / 2.f;
            // Both moves act in the arm's space, where a larger y is nearer the centre, so the hop
            // follows the arm as it turns. It lasts 0.4 s in total.
            eng::Sequence* hop = eng::Sequence::create(
                eng::EaseSineOut::create(eng::MoveTo::create(kHopSeconds, eng::Vec2(x, hopHeight()))),
                eng::EaseSineIn::create(
                    eng::MoveTo::create(kHopSeconds, eng::Vec2(x, hero->getContentSize().height / 2.f))));
            hop->setTag(kTagHop);
            state()->playEffect("sound-coin.mp3");
            hero->runAction(hop);
            // For a circle drawn 400 wide the coin lands 60 left or right and 60 up or down from
            // the centre, one of four spots.
            const float off = kCoinOffset * circle->getBoundingBox().size.width;
            const float dx = eng::randomFraction() < 0.5f ? -off : off;
            const float dy = eng::randomFraction() < 0.5f ? -off : off;
            addCoins(eng::Vec2(circle->getPositionX() + dx, circle->getPositionY() + dy));
        }
    }
}

// ---- Crash -------------------------------------------------------------------------

void LoopModeScene::showGameOver(eng::Sprite* hero) {
    state()->playEffect("crash.mp3");
    modekit::crashBurst(this, modekit::worldPosition(hero));
    handOffDeath(static_cast<float>(m_elapsed));
}

// ---- Unused helpers ----------------------------------------------------------------

void LoopModeScene::menuCallBack(eng::Object*) {
    if (eng::Scene* menu = HelloWorld::createScene()) eng::Director::getInstance()->replaceScene(menu);
}

void LoopModeScene::roleCricleAction(eng::Sprite* sprite, const eng::Vec2& point, float d) {
    if (sprite) sprite->setPosition(eng::Vec2(point.x, point.y - d));
}
