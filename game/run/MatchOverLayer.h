#pragma once
// The result screen of an online match, laid over the match scene at z 2
// with tag 998 by the first ending of the match. It records the match (the
// win and loss counts, a new best time) and shows the title, the time, both
// heroes in their win or lose pose with names and counters, fireworks for a
// long match or a new best, a chat box and SHARE, RETRY and BACK. RETRY asks
// the opponent for a rematch through the match service and waits in the
// "Finding players" band; the service's messages bring chat lines,
// confirmations, the opponent's readiness and the start of the next match.
// Lives until the next scene replaces the match scene.
//
// Use: MatchOverLayer::create(), then initData(seconds), then add it.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBoxDelegate.h"

namespace eng {
class EditBox;
class Label;
class Node;
class Object;
}
class LoadingLayer;

class MatchOverLayer : public eng::Layer, public eng::EditBoxDelegate {
public:
    enum Tag { kTagShare = 0, kTagRetry = 1, kTagBack = 2 };
    static constexpr int kTagConfirmation = 4;     // on the chat box
    static constexpr int kTagRivalCounter = 5;
    static constexpr int kZChatBox = 999;
    static constexpr int kZBand = 10;
    static constexpr double kFireworksTime = 18.0;
    static constexpr float kRematchDelay = 1.2f;
    static constexpr int kBackCountForInterstitial = 2;

    static MatchOverLayer* create();

    MatchOverLayer();
    ~MatchOverLayer() override;
    bool init() override;

    // Builds the result of a match that lasted `seconds`; expects the mode,
    // difficulty and the match flags in SingletonState.
    void initData(double seconds);
    void addRankView();
    void addEditBox();
    void showCaiPao(eng::Node* target);
    void menuCallback(eng::Object* sender);

    // Observers.
    void MatchMessage(eng::Object* payload);
    void MatchStarted(eng::Object* payload);
    void CloseRestRemind(eng::Object* payload);

    // Kept from the first design of the screen; nothing calls them.
    void addMessageView();
    void sendMessageCallback(eng::Object* sender) {}

    void editBoxEditingDidBegin(eng::EditBox* editBox) override;
    void editBoxEditingDidEnd(eng::EditBox* editBox) override {}
    void editBoxTextChanged(eng::EditBox* editBox, const std::string& text) override {}
    void editBoxReturn(eng::EditBox* editBox) override;

    // The title's string-table key and the stored best time's key of a
    // match; the key is empty for a mode without an online match.
    static std::string titleKey(int modeId, int difficulty);
    static std::string bestTimeKey(int modeId, int difficulty);
    // The chat box's place when the band is not in the way.
    eng::Vec2 chatBoxHome() const;
    LoadingLayer* band() const;

    // The state of the screen, in declaration order.
    eng::Size m_visibleSize;
    double m_useTime = 0.0;
    eng::EditBox* m_editBox = nullptr;   // child of this layer
    int m_fireworksCount = 0;
    bool m_isShareImageReady = false;
    std::string m_title;
    bool m_isEditing = false;

private:
    void startNextMatch();
    void rematchRequested();
    void showBanner(const std::string& text);
    void showConfirmation();
    void rivalReady(LoadingLayer* band);
    void moveChatBox(const eng::Vec2& to);
    std::string rivalCounterText() const;
    void shareFlow();
    void composeShareImage(eng::Node* waiting);
    void shareStep(eng::Node* waiting);
    void fireworkBurst();

    bool m_isStartingMatch = false;
};
