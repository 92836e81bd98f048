#pragma once
// The hero picker: the hero table on a drum of seven rows, two heroes a row
// (and, in the modes that mix, a first row that draws a random line-up).
// Taps choose a hero for the next run, open the unlock offer of a locked
// one, or, tapping the chosen hero again in the classic and Escape modes,
// raise the hard level (more heroes per lane). The choice lives only in the
// key-value store and the run state. Lives as long as its scene.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/core/tagHeroSt.h"
#include "game/menus/DrumLayer.h"

namespace eng {
class Label;
}

class HeroLayer : public DrumLayer {
public:
    // Tags.
    static constexpr int kTagBackground = 12, kTagHintRing = 15, kTagHintText = 16;
    static constexpr int kTagNotch = 9, kTagHeroA = 10, kTagHeroB = 11, kTagMixCaption = 17;
    static constexpr int kTagMixHero = kMixHeroId;   // + i for the i-th hero of the line-up
    static constexpr int kRowCount = 7;
    static constexpr float kRowHeightFactor = 9.f;   // times the height of "white_node.png"
    static constexpr float kScaleDivisor = 0.8f;
    static constexpr int kHintShows = 5;

    static HeroLayer* create();
    static eng::Scene* createScene();

    HeroLayer();
    ~HeroLayer() override;

    void initData() override;
    void initScrollView() override;
    // Hides the rows that wait beyond the fades.
    // kTagHeroA or kTagHeroB: the side of the centre row whose hero carries its name.
    int chosenNameSide() const;
    void hideWrappedRows();
    void createModedataList(int unused = 0) override;
    void checkHitInWitchModeBtn(const eng::Vec2& point) override;
    bool checkHeroCanUse(int id, int price, const std::string& name);
    void createNewModeBtn(eng::Node* row) override;
    void MulRoleInOneLine();
    void MixRole(eng::Node* row);
    void showAAAByNameLabel(eng::Sprite* hero);
    void showLoseAnimate(eng::Sprite* hero, int index);
    void addHeroMaskAndNeedCoins(eng::Sprite* hero, const tagHeroSt& row, bool isA);
    void showHint();
    void checkHeroUnlock(eng::Object* sender);

    // A touch also takes the first-visit hint away.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    // The stored choice ("KUserLikeHero" + 1); a stored value outside the
    // ten heroes reads as hero 1.
    static int chosenHeroId();
    // The table row a drum row shows (null for a tag outside the table).
    const tagHeroSt* rowOf(const eng::Node* row) const;

    int m_hardLevel = 0;
    eng::Label* m_levelLabel = nullptr;   // child of this layer
    eng::Node* m_pendingRow = nullptr;    // one of the drum's rows
    std::vector<tagHeroSt> m_heroRows;

private:
    std::string levelText() const;
};
