#pragma once
// The settings screen: one setting or link a row on a drum of nine rows
// (the sound switch, the classic mode's reverse run, coins during runs, and
// while the remote ad switch is on the coin screen, the game's store page,
// the about screen and the maker's other games). A tap toggles the setting
// or opens its target; the caption shows the current state. The close
// button or any released key goes back to a fresh main menu. Lives as long
// as its scene; the coin and about screens are laid over it.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/menus/DrumLayer.h"

class SettingScene : public DrumLayer {
public:
    // Item ids.
    enum Item {
        kItemRecordVideo = 14, kItemSound = 15, kItemReverseRun = 16, kItemShop = 17, kItemRate = 18,
        kItemMoreGames = 19, kItemAbout = 20, kItemCoinsInGame = 21,
    };
    // Tags on the layer, and the caption's tag on a row.
    static constexpr int kTagHeader = 10, kTagBackground = 11, kTagTitle = 12, kTagMenu = 13;
    static constexpr int kTagCaption = 9;
    static constexpr int kZShop = 10, kZAbout = 9;
    static constexpr int kRowCount = 9;
    static constexpr float kRowHeightFactor = 7.5f;   // times the height of "white_node.png"
    static constexpr float kScaleDivisor = 0.7f;
    // The remote on/off parameter the About and More Games rows ask.
    static constexpr const char* kMoreGamesSwitch = "UM_AD_KEY_xxx_1.6.0";

    static eng::Scene* createScene();
    static SettingScene* create();


    void initData() override;
    void initScrollView() override;
    void createModedataList(int unused = 0) override;
    void checkHitInWitchModeBtn(const eng::Vec2& point) override;
    void createNewModeBtn(eng::Node* row) override;
    void menuCallback(eng::Object* sender);
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    // The caption of an item as it stands now ("" for an id outside 14..21).
    static std::string captionOf(int itemId);
    // The item a row shows (-1 for a tag outside the list).
    int itemOf(const eng::Node* row) const;

    std::vector<int> m_rowIds;

private:
    void doItem(int itemId, eng::Node* row);
    void showRestartNote(eng::Node* row);
};
