// The more-games entrance: its default place above the visible top, a place
// of the caller's own, and the list it opens.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/platform/TovakAdsUI.h"
#include "game/platform/TovakGameEntrance.h"
#include "tests/game/platform/TovakTestEnv.h"

namespace {

class TovakGameEntranceTest : public TovakTestEnv {};

TEST_F(TovakGameEntranceTest, DefaultPlaceOrTheCallersAndATapOpensTheList) {
    promotionPictures();
    promote({record("1", "com.r1")});
    // Only the icon is stored, as `brand` defaults to false.
    cached("com.r1");
    eng::Scene* scene = runPlainScene();

    // A zero position selects the default place, which comes out at (476, 1166) here; a non-zero
    // one such as (612, 1156) is used unchanged.
    eng::Ref<TovakGameEntrance> byDefault(TovakGameEntrance::create(eng::Vec2(0.f, 0.f)));
    EXPECT_EQ(byDefault->getButtonPosition(), eng::Vec2(476.f, 1166.f));
    EXPECT_EQ(TovakGameEntrance::create(eng::Vec2(612.f, 1156.f))->getButtonPosition(), eng::Vec2(612.f, 1156.f));

    TovakGameEntrance* entrance = TovakGameEntrance::create(eng::Vec2(340.f, 900.f));
    scene->addChild(entrance, TovakAdsMgr::kEntranceZ);
    eng::Button* button = entrance->getButton();
    EXPECT_EQ(button->getAnchorPoint(), eng::Vec2(0.5f, 1.f));
    // At 0.65 s the button is below its resting height of 900, and 0.4 s later it must be back
    // exactly there, so the bob leaves no drift.
    harness().advance(0.65);   // it bobs down after half a second
    EXPECT_LT(button->getPositionY(), 900.f);
    harness().advance(0.4);
    EXPECT_FLOAT_EQ(button->getPositionY(), 900.f);

    const eng::Size s = button->getContentSize();
    // Local coordinates start at the bottom-left corner, so half the size is the button's centre
    // even though its anchor is at the top.
    harness().tap(button->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f)));
    auto* list = dynamic_cast<TovakAdsUI*>(entrance->getChildByTag(TovakAdsUI::kTagFromEntrance));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getLocalZOrder(), 100);
    EXPECT_NE(list->getListView(), nullptr);
    EXPECT_EQ(clicks(), 1);
}

} // namespace
