#pragma once
// The colour-theme chooser: the thirteen themes on a drum of nine rows, each
// row painted in its own theme. Tapping an owned theme makes it the theme of
// the whole game (stored, and copied into the run state) and repaints this
// screen; tapping one not owned yet buys it with coins, or says there are
// not enough and opens the coin screen over the drum. Ownership and the
// choice live only in the key-value store. The close button or any released
// key goes back to a fresh main menu. Lives as long as its scene.
#include <vector>

#include "engine/base/Geometry.h"
#include "game/core/tagColorSt.h"
#include "game/menus/DrumLayer.h"

class ColorScene : public DrumLayer {
public:
    // Tags on the layer.
    static constexpr int kTagBackground = 14, kTagHeader = 15, kTagTitle = 16, kTagMenu = 17;
    // Tags on a row.
    static constexpr int kTagSwatch = 9, kTagName = 10, kTagNote = 11, kTagPrice = 12, kTagMarker = 13;
    static constexpr int kRowCount = 9;
    static constexpr float kRowHeightFactor = 8.f;   // times the height of "white_node.png"

    static eng::Scene* createScene();
    static ColorScene* create();


    void initData() override;
    void initScrollView() override;
    void createModedataList(int unused = 0) override;
    void checkHitInWitchModeBtn(const eng::Vec2& point) override;
    void createNewModeBtn(eng::Node* row) override;
    void reSetColor();
    void menuCallback(eng::Object* sender);
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    // Whether the theme of that index is in "COLOR_UNLOCKED_LIST".
    static bool isOwned(int index);

    std::vector<tagColorSt> m_themes;
};
