#pragma once
// The frame every mode scene but the 2048 mode runs in. It owns what the
// modes share around the play itself: the pause button and pause menu, the
// 3-2-1 countdown that resumes play, the automatic pause on the return from
// the background, the resurrection offer after a death (at most three a run,
// each needing ten more than the last), the revived heroes' protection and
// blink, and the hand-off of the final score to the result screen.
//
// A mode scene derives from it, builds its play field while it is
// initialised (calling createPauseBT once), and on a death pauses its play,
// plays its crash effects and calls handOffDeath (or, for the modes without
// an offer, doGameOver). Delayed work of the frame runs on the running scene,
// so that it goes on while the layer tree is paused and dies with the scene.
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "game/core/BaseLayer.h"

// (With the types a mode scene's own interface names: its scene, touches,
// labels and sprites.)
namespace eng {
class Action;
class Event;
class Label;
class LayerColor;
class Node;
class Object;
class Scale9Sprite;
class Scene;
class Sprite;
class Touch;
}

class BaseGameLayer : public BaseLayer {
public:
    // Child z-orders and tags on the scene layer.
    static constexpr int kZPauseButton = 0;
    static constexpr int kZPauseMenu = 10;
    static constexpr int kZResultScreen = 10;
    static constexpr int kTagResultScreen = 998;
    static constexpr int kZResurrection = 10000;
    static constexpr int kZCountdownDimmer = 10000;
    static constexpr int kZCountdownDigit = 10001;
    static constexpr int kTagBlink = 1111;
    static constexpr int kTagProtection = 1112;   // the timer of protectHeroes

    static constexpr float kCrashHandOffDelay = 0.8f;
    static constexpr float kCountdownStep = 1.f;
    static constexpr float kProtectionSeconds = 6.f;
    static constexpr float kBlinkSeconds = 2.5f;
    static constexpr int kBlinkTimes = 30;
    static constexpr int kMaxOffers = 3;
    static constexpr float kOfferProgress = 10.f;

    using TouchEventType = eng::Widget::TouchEventType;

    BaseGameLayer();
    ~BaseGameLayer() override;

    void createPauseBT(float scale);
    // Hands the layer's touches (all at once, in scene-graph order) to
    // onTouchesBegan, and with `moves` to onTouchesMoved and onTouchesEnded.
    void listenForTouches(bool moves = false);
    // Opens the pause menu at the first event of a touch on the button.
    virtual void pauseMenuCallback(eng::Object* sender, TouchEventType type);
    void backFromBackground(eng::Object* sender);
    // The 3-2-1 countdown that resumes play.
    virtual void doPauseBackGame(eng::Object* sender);

    // A hero died with this score: an offer, or the end of the run.
    void addResurrectionUI(float score);
    // Ends the run and lays the result screen over the scene.
    void doGameOver(float score);
    // Revives: the countdown, then the protection until 6 s after now.
    virtual void doResurrection();
    // The revive blink of one hero, not yet run.
    eng::Action* createResurrectBlink(eng::Node* node);
    // Scripted play: the heroes are protected for `seconds` from now, as in
    // the protected play after a revive (hits are ignored, the blink runs),
    // and then lose the protection as a revive's heroes do. A later call
    // replaces the time left.
    void protectHeroes(float seconds);
    eng::Scale9Sprite* createScale9Sprite(const eng::Size& size, const eng::Vec2& position, int zOrder);

    // The crash's hand-off: kCrashHandOffDelay seconds from now, on the
    // running scene, `handOff` runs (by default the offer rule with `score`).
    // From now until it runs no pause menu opens, so a death is handed off
    // exactly once.
    void handOffDeath(float score);
    void handOffDeath(std::function<void()> handOff);

    // Flags the mode scenes read.
    bool m_hasPauseButton = false;
    bool m_isPaused = false;
    bool m_isResurrecting = false;
    bool m_isGameOver = false;
    bool m_isBlinkStarted = false;
    int m_resurrectionCount = 0;
    int m_lastResurrectionScore = 0;
    // A hero has crashed and the hand-off to the offer or the result screen
    // is still to come.
    bool m_isDeathPending = false;
    // protectHeroes is in force: a revive's end of protection leaves it.
    bool m_isScriptProtected = false;

protected:
    // The node that carries the frame's delayed work: the running scene, or
    // the layer itself when it is not in one.
    eng::Node* timerNode();
};
