#pragma once
// The loading scene, second screen of every start: the theme's colours, the
// word "LOADING" with a spinner and a hero running across it, the sprite
// sheets and the ads prepared in four timed stages, then the main menu. On
// the first start of a calendar day the daily reward run plays first: nine
// coins on a line, a hero collects them, each coin pays one coin into the
// wallet when it reaches the counter. Handles no touches and no keys; lives
// until the main menu replaces its scene.
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Object;
class Scene;
class Sprite;
}

class AndroidDefault : public eng::Layer {
public:
    // Child tags. The layer's own tag is the stage the next loading() runs.
    static constexpr int kTagLoadingLabel = 9, kTagSpinner = 10, kTagHero = 11, kTagCoinCount = 12;
    static constexpr int kTagCoinWaiting = 0, kTagCoinTaken = -1;
    static constexpr int kRewardCoins = 9;

    static eng::Scene* createScene();
    static AndroidDefault* create();

    ~AndroidDefault() override;
    bool init() override;

    void initData();
    void loading(eng::Object* sender = nullptr);
    void showMyCoins();
    void updateGame(float dt);

    eng::Size m_visibleSize;
    std::vector<eng::Sprite*> m_coins;   // each retained while listed

private:
    void armNextStage(int stage, float delay);
    void startRewardRun();
    void coinStep(float lineY);
    void runStep(float lineY);
    void collect(eng::Sprite* coin);
};
