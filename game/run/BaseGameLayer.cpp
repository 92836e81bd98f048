/*
 * Runs the parts of a game round that surround the play: pausing, the countdown back into play,
 * the hand-off after a crash, revival and the final score. A crash enters through handOffDeath,
 * waits, and reaches addResurrectionUI, which either shows an offer or falls through to
 * doGameOver; an accepted revival comes back through doResurrection and the countdown. The flags
 * m_isPaused, m_isDeathPending and m_isGameOver decide which of these steps may start. Delayed
 * callbacks hold a reference to the layer, so it stays alive until they have run or been dropped.
 */
#include "game/run/BaseGameLayer.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/run/GameOverLayer.h"
#include "game/run/GamePause.h"
#include "game/run/ResurrectionUI.h"
#include "game/run/RunArt.h"

namespace {

// A score as the whole number the offer rule keeps, towards zero; never
// undefined for values an int cannot hold.
int truncScore(float v) {
    // NaN is the one value that does not equal itself; it becomes 0.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, so from there upwards, infinity included, the
    // result is pinned to the largest int before the cast could overflow.
    if (v >= 2147483520.f) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so its negation could not
    // be written as an int literal.
    if (v <= -2147483648.f) return -2147483647 - 1;
    return static_cast<int>(v);
}

eng::Rect visibleRect() {
    eng::Director* d = eng::Director::getInstance();
    return eng::Rect(d->getVisibleOrigin(), d->getVisibleSize());
}

} // namespace

// Both observers capture this, so the destructor has to remove them before the layer's memory
// goes. The lambdas call through the object, so a mode's override of doPauseBackGame is the one
// that runs.
BaseGameLayer::BaseGameLayer() {
    eng::NotificationCenter* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(this, kNotifyPauseBackGame, [this](eng::Object* o) { doPauseBackGame(o); });
    nc->addObserver(this, kNotifyBackFromBackground, [this](eng::Object* o) { backFromBackground(o); });
}

BaseGameLayer::~BaseGameLayer() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

void BaseGameLayer::listenForTouches(bool moves) {
    eng::EventListenerTouchAllAtOnce* listener = eng::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesBegan(t, e); };
    if (moves) {
        listener->onTouchesMoved = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesMoved(t, e); };
        listener->onTouchesEnded = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesEnded(t, e); };
    }
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// Actions put on the scene keep running while this layer is paused. Without a scene the layer
// carries them itself, and then pausing the layer can hold them up as well.
eng::Node* BaseGameLayer::timerNode() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene) return scene;
    eng::logWarning("no running scene; the run frame's timers run on the layer");
    return this;
}

// ---- Pause -------------------------------------------------------------------------

void BaseGameLayer::createPauseBT(float scale) {
    // Set before the button is built: even if the button image is missing, returning from the
    // background still opens the pause menu.
    m_hasPauseButton = true;
    const char* frame = "btn_suspend.png";
    eng::Button* button = eng::Button::create(frame, frame, frame, eng::Widget::TextureResType::PLIST);
    if (!button) {
        eng::logWarning("the pause button could not be built from \"%s\"", frame);
        return;
    }
    button->setTouchEnabled(true);
    button->setScale(scale);
    // The anchor is the button's top-left corner, so the 15-unit gaps to the screen's edges hold
    // at whatever scale is passed in.
    button->setAnchorPoint(eng::Vec2(0.f, 1.f));
    button->setColor(SingletonState::getInstance()->m_curColor.fgColor);
    const eng::Rect vis = visibleRect();
    button->setPosition(eng::Vec2(vis.getMinX() + 15.f, vis.getMaxY() - 15.f));
    button->addTouchEventListener(
        [this](eng::Object* sender, TouchEventType type) { pauseMenuCallback(sender, type); });
    addChild(button, kZPauseButton);
}

void BaseGameLayer::pauseMenuCallback(eng::Object* sender, TouchEventType type) {
    // Between a crash and its hand-off the run is as good as over: a pause
    // menu then would let play go on and the death be handed off twice.
    if (m_isPaused || m_isGameOver || m_isDeathPending) return;
    // Raised before doPause, so a second touch event or a return from the background finds the
    // flag set and does not open a second menu.
    m_isPaused = true;
    SingletonState::getInstance()->playEffect("click.mp3");
    doPause();
    GamePause* menu = new (std::nothrow) GamePause();
    if (!menu) return;
    menu->m_isLeavingToMenu = false;
    if (!menu->init(1)) {
        delete menu;
        eng::logError("the pause menu could not be built; play stays paused");
        return;
    }
    menu->autorelease();
    addChild(menu, kZPauseMenu);
}

// Shares the path of the button, so a run that is already paused or waiting for its crash hand-off
// is left as it is.
void BaseGameLayer::backFromBackground(eng::Object* sender) {
    if (m_hasPauseButton && !m_isGameOver) pauseMenuCallback(nullptr, TouchEventType::ENDED);
}

void BaseGameLayer::doPauseBackGame(eng::Object* sender) {
    // m_isPaused is not touched until the countdown ends. When play was paused beforehand, the
    // pause button therefore stays without effect while the digits are showing.
    const eng::Rect vis = visibleRect();
    eng::Ref<eng::LayerColor> dimmer = eng::LayerColor::create(eng::Color4B(0, 0, 0, 100), vis.size.width,
                                                               vis.size.height);
    if (dimmer) {
        dimmer->setPosition(vis.origin);
        addChild(dimmer.get(), kZCountdownDimmer);
    }
    eng::Ref<eng::Sprite> digit = eng::Sprite::createWithSpriteFrameName("pause_3.png");
    if (digit) {
        digit->setPosition(eng::Vec2(vis.getMidX(), vis.getMidY()));
        addChild(digit.get(), kZCountdownDigit);
    }
    // The lambda keeps a reference to the digit, so changing its picture is valid even if the
    // sprite has left the layer by then. A digit that could not be built is skipped and the timing
    // stays the same.
    auto show = [digit](const char* frame) {
        return eng::CallFunc::create([digit, frame] {
            if (digit) digit->setSpriteFrame(frame);
        });
    };
    eng::Ref<BaseGameLayer> self(this);
    // The digits 3, 2 and 1 stand for kCountdownStep each, so play resumes after 3 seconds.
    // Resuming, clearing the flag and scheduling the update happen together in the last callback.
    timerNode()->runAction(eng::Sequence::create(
        eng::DelayTime::create(kCountdownStep), show("pause_2.png"), eng::DelayTime::create(kCountdownStep),
        show("pause_1.png"), eng::DelayTime::create(kCountdownStep), eng::CallFunc::create([self, digit, dimmer] {
            if (digit) digit->removeFromParentAndCleanup(true);
            if (dimmer) dimmer->removeFromParentAndCleanup(true);
            self->doResume();
            self->m_isPaused = false;
            self->scheduleUpdate();
        })));
}

// ---- Death -------------------------------------------------------------------------

void BaseGameLayer::handOffDeath(float score) {
    handOffDeath([this, score] { addResurrectionUI(score); });
}

void BaseGameLayer::handOffDeath(std::function<void()> handOff) {
    m_isDeathPending = true;
    eng::Ref<BaseGameLayer> self(this);
    timerNode()->runAction(eng::Sequence::create(eng::DelayTime::create(kCrashHandOffDelay),
                                                 eng::CallFunc::create([self, handOff] {
                                                     self->m_isDeathPending = false;
                                                     if (handOff) handOff();
                                                 })));
}

void BaseGameLayer::addResurrectionUI(float score) {
    // Cleared here too, because a mode can call this method directly without going through
    // handOffDeath.
    m_isDeathPending = false;
    if (m_isGameOver) {
        eng::logWarning("a death after the end of the run (score %.3f) is ignored", score);
        return;
    }
    const int n = m_resurrectionCount;
    m_resurrectionCount = n + 1;
    // Progress is measured from the whole score of the last offer, starting at 0. After an offer
    // at 12.7 the mark is 12: a death at 21.9 gives 9.9 and ends the run, one at 22 gets the next
    // offer. The counter was raised above, so n is 0, 1 or 2 for the three permitted offers.
    if (n < kMaxOffers && score - static_cast<float>(m_lastResurrectionScore) >= kOfferProgress) {
        m_lastResurrectionScore = truncScore(score);
        m_isPaused = true;
        doPause();
        ResurrectionUI* offer = ResurrectionUI::create(this, score, m_resurrectionCount);
        if (offer) {
            addChild(offer, kZResurrection);
            return;
        }
        eng::logError("the resurrection offer could not be built; the run ends");
    }
    doGameOver(score);
}

void BaseGameLayer::doGameOver(float score) {
    m_isDeathPending = false;
    m_isGameOver = true;
    // Checked before create, since building a GameOverLayer already raises the game-over count and
    // doubles the run's coins. A second one would do both again.
    if (getChildByTag(kTagResultScreen)) {
        eng::logWarning("the result screen is already up; score %.3f is not shown again", score);
        return;
    }
    GameOverLayer* result = GameOverLayer::create();
    if (!result) {
        eng::logError("the result screen could not be built");
        return;
    }
    result->initData(score);
    addChild(result, kZResultScreen, kTagResultScreen);
}

// ---- Revive ------------------------------------------------------------------------

void BaseGameLayer::doResurrection() {
    m_isResurrecting = true;
    // Reopens the run; while the flag stood, addResurrectionUI would ignore the next death and the
    // pause menu would stay shut.
    m_isGameOver = false;
    doPauseBackGame(nullptr);
    // The timer ends only the protection: a pause the player opened in the
    // meantime stays until its own countdown ends.
    eng::Ref<BaseGameLayer> self(this);
    // The protection is counted from now and not from the end of the countdown: of its 6 seconds
    // the countdown takes 3, leaving 3 seconds of protected play.
    timerNode()->runAction(eng::Sequence::create(eng::DelayTime::create(kProtectionSeconds),
                                                 eng::CallFunc::create([self] {
                                                     // While protectHeroes is in force, its own timer
                                                     // clears these flags; ending them here would cut the
                                                     // scripted time short.
                                                     if (self->m_isScriptProtected) return;
                                                     self->m_isResurrecting = false;
                                                     self->m_isBlinkStarted = false;
                                                 })));
}

void BaseGameLayer::protectHeroes(float seconds) {
    // Written this way round so that NaN is refused along with zero and negative times.
    if (!(seconds > 0.f)) return;
    m_isResurrecting = true;
    m_isBlinkStarted = false;
    m_isScriptProtected = true;
    eng::Node* timer = timerNode();
    // The old timer must go first, or it would end the new protection early. Five seconds
    // requested at second 0 and again at second 3 last until second 8, not 5.
    timer->stopActionByTag(kTagProtection);
    eng::Ref<BaseGameLayer> self(this);
    eng::Action* end = eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create([self] {
                                                 self->m_isScriptProtected = false;
                                                 self->m_isResurrecting = false;
                                                 self->m_isBlinkStarted = false;
                                             }));
    end->setTag(kTagProtection);
    timer->runAction(end);
}

eng::Action* BaseGameLayer::createResurrectBlink(eng::Node* node) {
    // 30 blinks in 2.5 seconds make 12 a second.
    eng::Blink* blink = eng::Blink::create(kBlinkSeconds, kBlinkTimes);
    blink->setTag(kTagBlink);
    return eng::Spawn::create(blink, eng::Sequence::create(eng::DelayTime::create(kBlinkSeconds),
                                                           eng::CallFuncN::create([](eng::Node* target) {
                                                               target->stopActionByTag(kTagBlink);
                                                           })));
}

// The layer holds the sprite as its child, and the pointer returned is for further set-up. It is
// null when the sprite could not be made, and nothing is added then.
eng::Scale9Sprite* BaseGameLayer::createScale9Sprite(const eng::Size& size, const eng::Vec2& position, int zOrder) {
    eng::Scale9Sprite* sprite = runart::whiteNode(size);
    if (!sprite) return nullptr;
    sprite->setColor(SingletonState::getInstance()->m_curColor.fgColor);
    sprite->setPosition(position);
    addChild(sprite, zOrder);
    return sprite;
}
