#pragma once
// The main menu, the hub of navigation: title, coin balance, the more fan
// (shop, settings, leaderboards, achievements), community and colour-theme
// buttons, the switch between the two mode menus and the current mode menu
// (child "GameModelUI"). It opens the overlays above itself and closes its
// touch gate while they are open. Built anew, alone in a new scene, every
// time the player comes back to the menus; only the static
// m_isShowDifficult survives from one main menu to the next.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "game/core/BaseLayer.h"

namespace eng {
class Button;
class Event;
class Object;
class Scale9Sprite;
class Scene;
class Sprite;
class Touch;
}

class HelloWorld : public BaseLayer {
public:
    // Button tags.
    enum Tag {
        kTagAchievements = 0, kTagLeaderboards = 1, kTagMore = 2, kTagSettings = 3, kTagShop = 4,
        kTagCommunity = 6, kTagThemes = 7, kTagMenuStyle = 9, kTagCoins = 10, kTagFollowGift = 11,
        kTagGameBoxGift = 12,
    };
    static constexpr const char* kModeMenuName = "GameModelUI";
    static constexpr const char* kCoinsItemName = "CoinsItem";
    static constexpr int kStylePaged = 1, kStyleWheel = 2;

    static eng::Scene* createScene();
    static HelloWorld* create();

    HelloWorld();
    ~HelloWorld() override;
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    void ToGame(int difficulty);
    void setDownBTsVisible(bool visible);
    bool shareModel(int modeId);
    void addGameModels(bool toggle);

    // The mode menus take touches only while this answers true: the gate is
    // open and no overlay (coin screen, notices, prompts, gifts, boards,
    // toasts) lies over the menu.
    bool isTouchOpen() const;
    bool hasOpenOverlay() const;
    // The style the mode menu shows now (a stored value other than 1 or 2
    // reads as 1).
    static int storedMenuStyle();

    void initUI();
    void addCoins();
    void addBTs();
    eng::Button* createBT(const std::string& file, const eng::Vec2& pos, int tag, uint8_t opacity, int z);
    void btsEventCallback(eng::Object* sender, eng::Widget::TouchEventType type);
    void menuCallback(eng::Object* sender);
    void doMoreBT();
    void showGift();
    void doGiftEvent(eng::Node* item);
    void upgradePop();
    void buyCallBack(eng::Object* sender);
    void updateKTTipsCallback(eng::Object* sender);
    void otherUIBack(eng::Object* sender);
    void updateGame(float dt) {}
    std::string getChgModelFile() const;
    void showRedPackUI() {}
    void showRedPackBtn() {}

    eng::Sprite* m_ktRemind = nullptr;             // child of the community button
    eng::Scale9Sprite* m_bottomLine = nullptr;     // child of this layer
    bool m_isMoreOpen = false;
    bool m_isTouchEnabled = true;
    std::vector<eng::Ref<eng::Button>> m_downBTs;

    static bool m_isShowDifficult;

private:
    void openAfterEntering(int modeId);
    bool m_isBuilding = false;   // init has not finished
};
