#pragma once
// The last screen before a run: the chosen mode and difficulty as a title
// with the mode's icon, the hero picker filling the screen, BACK to the main
// menu and START into the mode scene; in the piano-tiles mode also arrows
// that step through the variant's sub-levels. Built fresh each time the main
// menu opens it; left by a scene change.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Label;
class Sprite;
class Object;
class Scene;
}

class ChooseHeroScene : public eng::Layer {
public:
    static constexpr int kTagBack = 0, kTagStart = 1, kTagPrevious = 104, kTagNext = 105, kTagCaption = 106;
    static constexpr int kPianoMode = 100010;

    static eng::Scene* createScene();
    static ChooseHeroScene* create();
    bool init() override;

    void initData();
    void menuCallback(eng::Object* sender);
    void showDTovakBox();

    // The stored sub-level of the current piano difficulty, 0 when the
    // stored value is outside the list.
    int storedSubLevel() const;

    eng::Size m_visibleSize;
    std::vector<std::string> m_subLevelNames;

    // The game-box prompt was shown in this process.
    static bool s_isTovakBoxShown;

private:
    std::string subLevelKey() const;
    void start();
    // The title centred at the top and the mode icon past its top-right
    // corner, the title shrunk so that both end left of `right`.
    void placeTitle(float right);

    eng::Label* m_titleLabel = nullptr;   // child
    eng::Sprite* m_titleIcon = nullptr;   // child
};
