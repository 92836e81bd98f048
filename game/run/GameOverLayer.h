#pragma once
// The result screen that ends every run but the online matches. Laid over the
// finished mode scene (z 10, tag 998; the 2048 mode uses z 2). Building it
// records the run: the result-screen count, the analytics event, best score,
// hidden level, achievements and their bonus, the banked coins. Its buttons
// replay the mode, go back to the main menu, share a composed screenshot and
// take the rewarded-video offers. Lives until the running scene is replaced.
//
// Use: GameOverLayer::create(), then initData(score), then add it.
#include <string>

#include "engine/base/Geometry.h"
#include "game/core/BaseLayer.h"
#include "game/screens/PromoApp.h"

namespace eng {
class Label;
class LayerColor;
class Menu;
class MenuItem;
class Node;
class Object;
}

class GameOverLayer : public BaseLayer {
public:
    static GameOverLayer* create();

    GameOverLayer();
    ~GameOverLayer() override;
    void onExit() override;
    bool init() override;

    // Fills the screen for a finished run; a negative score is a failed run.
    // Expects the run's mode, difficulty and (already doubled) coins in
    // SingletonState; called before the layer has a parent.
    void initData(float score);

    void showCaiPao(eng::Node* target);
    void showHeros(bool won, const eng::Vec2& pos);
    void showCoins();
    void AiPaiStopRecord(float) {}

    void menuCallback(eng::Object* sender);
    void showGift();
    void showCoinsForShare();
    void showTovakAds();

    // Observers.
    void updateKTTipsCallback(eng::Object* sender);
    void shareToSuccess(eng::Object* sender);
    void videoToSuccess(eng::Object* sender);
    void buyCallBack(eng::Object* sender);

    // Button tags.
    enum Tag {
        kTagShare = 0, kTagRetry = 1, kTagBack = 2, kTagSocial = 3, kTagCommunity = 4,
        kTagVideoStore = 5, kTagAutoRecord = 6, kTagLeaderboard = 7, kTagAchievements = 8,
        kTagOfferWall = 9, kTagVideoOffer = 10, kTagPromo = 520,
    };
    // Pending rewarded-video offer.
    enum VideoOffer { kOfferNone = 0, kOfferSix = 1, kOfferTen = 2, kOfferHundred = 3 };

    // The state of the screen, in declaration order.
    double m_score = 0.0;
    bool m_isShareImageReady = false;
    bool m_isShareRewarded = false;
    int m_videoOfferKind = kOfferNone;   // the ten-times pop-up writes 2 here
    std::string m_title;
    eng::LayerColor* m_background = nullptr;   // child of this layer
    eng::Node* m_tipsNode = nullptr;           // nothing sets it
    eng::Label* m_coinLabel = nullptr;         // child of this layer, when the run had coins
    int m_fireworksCount = 0;
    int m_coinTotal = 0;                      // what the coin label shows: the banked run coins, plus a video reward
    bool m_isNewRecord = false;
    bool m_isRatePromptShown = false;
    PromoApp m_promoApp;

private:
    void checkRatePrompt();
    void addButtons(bool achievementUnlocked);
    void addAchievementBonus();
    void addRecorderControls();
    void shareFlow();
    void composeShareImage(eng::Node* waiting);
    void shareStep(eng::Node* waiting);
    void fireworkBurst();

    eng::Menu* m_menu = nullptr;        // child of this layer: SHARE, RETRY, BACK and the side buttons
    eng::Node* m_sharePage = nullptr;   // child of this layer, hidden: the composed share page
};
