#pragma once
// The one modal pop-up through which every coin reward is paid, and which
// also shows the game's two-button notices (watch a video, follow, upgrade,
// download the game box, share a mode). Callers create it, add it, then call
// showReward or showMessageView once; it removes itself when a button has
// done its work, and its destructor tells the main menu to take touches again.
#include <string>

#include "engine/scene/Layer.h"

namespace eng {
class Event;
class Object;
class Touch;
}

class MessageLayer : public eng::Layer {
public:
    static MessageLayer* create();
    // Puts the reward and notice call-throughs of the game core in place.
    static void installHooks();

    MessageLayer();
    ~MessageLayer() override;
    bool init() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override {}

    void initData() {}
    // "sound-coin.mp3" now, the reward view 0.2 s later.
    void showReward(int amount, int kind);
    void showRewardEx(int amount, int kind);
    void showMessageView(const char* text, int modeId, int kind);

    void menuCallback(eng::Object* sender);
    void shareToUnlockEscapeModeSuccess(eng::Object* sender);

    // Button tags besides the kinds.
    static constexpr int kTagNo = 1;

    int m_modeId = -1;
    int m_rewardCoins = 0;

private:
    void pay(int kind);
    void shareMode();

    int m_noticeKind = 0;   // the kind of the notice view, 0 for a reward view
};
