// The wheel-list mode menu: the order of its panels, their look by distance,
// turning, recycling and flings, taps, the difficulty wheel and its back
// button.
#include <algorithm>
#include <cmath>

#include "engine/base/Boxed.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "game/core/GameModeConfig.h"
#include "game/menus/MenuListLayer.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

class ModeWheelTest : public MenuTestEnv {
protected:
    void SetUp() override {
        MenuTestEnv::SetUp();
        loadSheets();
        paintFirstRunTheme();
        DynamicData::getInstance()->setLastMenuModeState(2);
        m_clock = 0;
        MenuClock::setSource([this] { return m_clock; });
    }
    MenuListLayer* openWheel() {
        openMainMenu();
        return dynamic_cast<MenuListLayer*>(mainMenu()->getChildByName(HelloWorld::kModeMenuName));
    }
    // Panel values top to bottom.
    static std::vector<int> order(const std::vector<eng::Ref<eng::Layout>>& panels) {
        std::vector<eng::Layout*> sorted;
        for (const auto& p : panels) sorted.push_back(p.get());
        std::sort(sorted.begin(), sorted.end(),
                  [](eng::Layout* a, eng::Layout* b) { return a->getPositionY() > b->getPositionY(); });
        std::vector<int> values;
        for (eng::Layout* p : sorted) values.push_back(p->getTag());
        return values;
    }
    // The panel drawn nearest the middle of the window.
    static eng::Layout* middlePanel(MenuListLayer* wheel) {
        eng::Layout* best = nullptr;
        for (const auto& p : wheel->getPanelVects())
            if (!best || std::fabs(p->getPositionY() - wheel->middleY()) < std::fabs(best->getPositionY() - wheel->middleY()))
                best = p.get();
        return best;
    }
    // A touch from (x, y) straight up or down by `travel`, in one move, over
    // `ms`; no frame runs.
    void swipe(float x, float y, float travel, int64_t ms) {
        m_harness->touchDown(0, x, y);
        m_clock += ms;
        m_harness->touchMove(0, x, y + travel);
        m_harness->touchUp(0, x, y + travel);
    }
    int64_t m_clock = 0;
    static constexpr float kMiddleY = 568.f;
};

} // namespace

TEST_F(ModeWheelTest, PanelsWrapRoundTheCurrentModeAndShrinkAndFadeWithDistance) {
    state()->m_curMode = 100001;
    MenuListLayer* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(order(wheel->m_modelPanels),
              (std::vector<int>{100011, 100012, 100013, 100014, 100001, 100002, 100003, 100004, 100005}));
    const float h = wheel->m_panelSize.height;
    EXPECT_NEAR(h, 1136.f * 0.64f / 7.f, 1e-3f);
    struct Case {
        int away;
        float scale;
        int opacity;
    };
    for (const Case& c : {Case{0, 1.f, 255}, Case{1, 0.7778f, 207}, Case{4, 0.1111f, 66}}) {
        bool seen = false;
        for (const auto& p : wheel->m_modelPanels) {
            if (std::fabs(std::fabs(p->getPositionY() - wheel->middleY()) - c.away * h) > 0.01f) continue;
            seen = true;
            EXPECT_NEAR(p->getScale(), c.scale, 1e-3f) << c.away;
            EXPECT_EQ(p->getOpacity(), c.opacity) << c.away;
        }
        EXPECT_TRUE(seen) << c.away;
    }
}

TEST_F(ModeWheelTest, MovesAreLimitedToOnePanelAndTurningShowsEveryModeInOrder) {
    state()->m_curMode = 100001;
    MenuListLayer* wheel = openWheel();
    const float h = wheel->m_panelSize.height;
    eng::Layout* first = wheel->m_modelPanels[4].get();
    const float y0 = first->getPositionY();
    wheel->doListMove(-150.f);
    EXPECT_NEAR(first->getPositionY(), y0 - h, 1e-3f);
    wheel->doListMove(150.f);
    EXPECT_NEAR(first->getPositionY(), y0, 1e-3f);

    // Up by one panel at a time: the middle walks 100002, 100003, ... and 100014 is followed by 100001.
    std::vector<int> middles;
    for (int i = 0; i < 15; ++i) {
        for (int k = 0; k < 4; ++k) wheel->doListMove(h / 4.f);
        middles.push_back(middlePanel(wheel)->getTag());
        EXPECT_EQ(wheel->m_modelPanels.size(), 9u);
    }
    for (int i = 0; i < 15; ++i) EXPECT_EQ(middles[static_cast<size_t>(i)], 100001 + (i + 1) % 14) << i;
    // And back down again.
    for (int i = 0; i < 15 * 4; ++i) wheel->doListMove(-h / 4.f);
    EXPECT_EQ(middlePanel(wheel)->getTag(), 100001);
    const std::vector<int> values = order(wheel->m_modelPanels);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_EQ(values[i], values[i - 1] == 100014 ? 100001 : values[i - 1] + 1);
}

TEST_F(ModeWheelTest, TheMiddlePanelOpensTheMiddleMode) {
    state()->m_curMode = 100006;
    MenuListLayer* wheel = openWheel();
    m_harness->tap(340.f, kMiddleY);
    EXPECT_FALSE(wheel->m_isModelList);
    EXPECT_EQ(state()->m_curMode, 100006);
    EXPECT_NE(wheel->getChildByTag(2000), nullptr);
    EXPECT_FALSE(mainMenu()->getChildByTag(HelloWorld::kTagMore)->isVisible());
    // The difficulty wheel opened by a tap has 2 in the middle.
    EXPECT_EQ(order(wheel->m_diffictPanels), (std::vector<int>{3, 4, 5, 6, 2, 3, 4, 5, 6}));
}

TEST_F(ModeWheelTest, TravelDecidesTapAndFling) {
    state()->m_curMode = 100001;
    MenuListLayer* wheel = openWheel();
    // 15 points: a tap that opens the mode, and a fling of 10 that turns the
    // difficulty wheel about 245 points along the drag.
    swipe(340.f, kMiddleY, -15.f, 100);
    EXPECT_FALSE(wheel->m_isModelList);
    EXPECT_FLOAT_EQ(wheel->m_speed, 10.f);
    EXPECT_EQ(wheel->m_direction, -1.f);
    m_harness->frames(60);
    EXPECT_EQ(wheel->m_speed, 0.f);
    // 245 points down is 2.36 panels: the panel two above the 2 (a 5) now
    // stands 0.36 panels below the middle.
    const float h = wheel->m_panelSize.height;
    eng::Layout* middle = middlePanel(wheel);
    EXPECT_EQ(middle->getTag(), 5);
    EXPECT_NEAR(middle->getPositionY() - wheel->middleY(), 2.f * h - 245.f, 0.5f);
    EXPECT_EQ(wheel->m_diffictPanels.size(), 9u);

    // 25 points: a fling of 10, no tap.
    MenuListLayer* again = openWheel();
    swipe(340.f, kMiddleY, 25.f, 100);
    EXPECT_TRUE(again->m_isModelList);
    EXPECT_FLOAT_EQ(again->m_speed, 10.f);
    EXPECT_EQ(again->m_direction, 1.f);

    // 50 points in 120 ms: 16 x 50 / 120 points per frame.
    MenuListLayer* third = openWheel();
    swipe(340.f, kMiddleY, 50.f, 120);
    EXPECT_NEAR(third->m_speed, 16.f * 50.f / 120.f, 1e-3f);
    EXPECT_NEAR(third->m_speed, 6.67f, 0.01f);
    // Within a single moment the fling is the fastest.
    swipe(340.f, kMiddleY, -60.f, 0);
    EXPECT_FLOAT_EQ(third->m_speed, 30.f);
}

TEST_F(ModeWheelTest, TouchesOutsideTheWindowOrBehindTheGateAreRefused) {
    MenuListLayer* wheel = openWheel();
    const eng::Vec2 top = worldOf(wheel->m_modelPanels[4].get());
    // Begins below the window, ends on the middle panel: nothing.
    m_harness->touchDown(0, 340.f, 100.f);
    m_harness->touchMove(0, 340.f, top.y);
    m_harness->touchUp(0, 340.f, top.y);
    m_harness->frame();
    EXPECT_TRUE(wheel->m_isModelList);
    mainMenu()->m_isTouchEnabled = false;
    m_harness->tap(340.f, kMiddleY);
    EXPECT_TRUE(wheel->m_isModelList);
    mainMenu()->m_isTouchEnabled = true;
    eng::NotificationCenter::getInstance()->postNotification(kNotifyIsOpenTovakGameUi, eng::BoolObject::create(true));
    m_harness->tap(340.f, kMiddleY);
    EXPECT_TRUE(wheel->m_isModelList);
    eng::NotificationCenter::getInstance()->postNotification(kNotifyIsOpenTovakGameUi, eng::BoolObject::create(false));
    m_harness->tap(340.f, kMiddleY);
    EXPECT_FALSE(wheel->m_isModelList);
}

TEST_F(ModeWheelTest, BackButtonReturnsToTheModeWheelAsItWasLeft) {
    state()->m_curMode = 100001;
    MenuListLayer* wheel = openWheel();
    wheel->doListMove(30.f);
    const float y = wheel->m_modelPanels[4]->getPositionY();
    m_harness->tap(340.f, kMiddleY);
    ASSERT_FALSE(wheel->m_isModelList);
    mainMenu()->m_isTouchEnabled = false;   // the back button does not look at the gate
    auto* back = dynamic_cast<eng::Button*>(wheel->getChildByTag(2000));
    ASSERT_NE(back, nullptr);
    tapNode(back);
    EXPECT_TRUE(wheel->m_isModelList);
    EXPECT_EQ(wheel->getChildByTag(2000), nullptr);
    EXPECT_EQ(wheel->m_diffictListParent, nullptr);
    EXPECT_FLOAT_EQ(wheel->m_modelPanels[4]->getPositionY(), y);
    EXPECT_EQ(worldOf(wheel->m_modelListParent), eng::Vec2(340.f, 568.f));
    EXPECT_TRUE(mainMenu()->getChildByTag(HelloWorld::kTagMore)->isVisible());
}

TEST_F(ModeWheelTest, ReturningAfterARunShowsTheDifficultiesOfThatModeWithItsDifficultyInTheMiddle) {
    state()->m_curMode = 100003;
    state()->m_curDifficulty = 5;
    HelloWorld::m_isShowDifficult = true;
    MenuListLayer* wheel = openWheel();
    ASSERT_FALSE(wheel->m_isModelList);
    EXPECT_FALSE(HelloWorld::m_isShowDifficult);
    EXPECT_EQ(order(wheel->m_diffictPanels), (std::vector<int>{6, 2, 3, 4, 5, 6, 2, 3, 4}));
    // The hidden level is locked: its panel shows the lock and no percentage.
    for (const auto& p : wheel->m_diffictPanels) {
        if (p->getTag() != 6) continue;
        bool lock = false, percent = false;
        for (const eng::Ref<eng::Node>& child : p->getChildren()) {
            if (shows(child.get(), "moyu_lock.png")) lock = true;
            if (shows(child.get(), "moyu_lock.png") && child->getChildrenCount() > 0) percent = true;
        }
        EXPECT_TRUE(lock);
        EXPECT_FALSE(percent);
    }
    // A tap on the middle difficulty opens the hero chooser at it.
    m_harness->tap(340.f, kMiddleY);
    m_harness->frame();
    EXPECT_NE(layerOf<ChooseHeroScene>(), nullptr);
    EXPECT_EQ(state()->m_curDifficulty, 5);
}

TEST_F(ModeWheelTest, DifficultyWheelWithoutAHiddenLevelRepeatsTwoToFive) {
    state()->m_curMode = 100007;
    MenuListLayer* wheel = openWheel();
    wheel->doTouchModelPanel(100007);
    EXPECT_EQ(order(wheel->m_diffictPanels), (std::vector<int>{2, 3, 4, 5, 2, 3, 4, 5, 2}));
    EXPECT_EQ(wheel->getNewDiffictTag(2, -1), 5);
    EXPECT_EQ(wheel->getNewDiffictTag(9, 1), 3);   // a value not in the list counts as the first
}
