// The exit confirmation: the panel's slide in and out, YES ends the game,
// NO closes at once, and every touch stops at the layer.
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/menus/AskLayer.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

// Lays the exit confirmation over a small screen of the test's own and checks its slide, its two
// answers and its hold on touches. The screen carries one button whose callback counts presses in
// m_belowPresses, so a touch that gets past the layer shows up as a count. Tests open the layer,
// advance 0.2 seconds to let it arrive, and then tap or call it.
class AskLayerTest : public MenuTestEnv {
protected:
    void SetUp() override {
        MenuTestEnv::SetUp();
        loadSheets();
        paintFirstRunTheme();
    }
    // A screen with a button of its own above the panel, and the layer over it.
    AskLayer* open() {
        eng::Scene* scene = eng::Scene::create();
        m_screen = eng::Layer::create();
        scene->addChild(m_screen);
        auto* below = eng::MenuItemSprite::create(sprite(), sprite(), [this](eng::Object*) { ++m_belowPresses; });
        below->setPosition(340.f, 900.f);
        eng::Menu* menu = eng::Menu::create(below);
        // With the menu at the origin, the button's own position is also its place on the screen,
        // so a tap at (340, 900) lands on it.
        menu->setPosition(0.f, 0.f);
        m_screen->addChild(menu);
        m_harness->runScene(scene);
        AskLayer* ask = AskLayer::create();
        m_screen->addChild(ask, 10);
        return ask;
    }
    // A bare node has no size of its own; the content size set here gives the button an area to
    // tap.
    static eng::Node* sprite() {
        eng::Node* n = eng::Node::create();
        n->setContentSize(eng::Size(200.f, 100.f));
        return n;
    }
    static eng::Node* button(AskLayer* ask, int tag) {
        for (const auto& child : ask->getChildren())
            if (dynamic_cast<eng::Menu*>(child.get()))
                if (eng::Node* item = child->getChildByTag(tag)) return item;
        return nullptr;
    }
    eng::Layer* m_screen = nullptr;
    int m_belowPresses = 0;
};

} // namespace

TEST_F(AskLayerTest, PanelSlidesUpOverTheBottomFortyPercent) {
    AskLayer* ask = open();
    // 40 percent of 1136 is 454.4, so the button at height 900 lies well above the panel.
    const float ph = 0.4f * 1136.f;
    ASSERT_NE(ask->m_askPanel, nullptr);
    EXPECT_NEAR(ask->m_askPanel->getContentSize().height, ph, 1e-3f);
    EXPECT_EQ(ask->m_askPanel->getColor(), eng::Color3B(0, 0, 0));
    // The whole layer moves, not just the panel. It starts one panel height down, at -454.4, and
    // rests at 0.
    EXPECT_NEAR(ask->getPositionY(), -ph, 1e-3f);
    m_harness->advance(0.2);
    EXPECT_NEAR(ask->getPositionY(), 0.f, 1e-3f);
    EXPECT_TRUE(hasText(ask, "Leave the game?"));
    EXPECT_TRUE(hasText(button(ask, AskLayer::kTagYes), "YES"));
    EXPECT_TRUE(hasText(button(ask, AskLayer::kTagNo), "NO"));
}

TEST_F(AskLayerTest, TouchesStopAtTheLayer) {
    open();
    m_harness->advance(0.2);
    m_harness->tap(340.f, 900.f);
    // The tap falls outside the panel, so this shows that the layer stops touches over its whole
    // area.
    EXPECT_EQ(m_belowPresses, 0);
}

TEST_F(AskLayerTest, NoClosesAtOnceAndYesEndsTheGame) {
    AskLayer* ask = open();
    m_harness->advance(0.2);
    audio()->clear();
    tapNode(button(ask, AskLayer::kTagNo));
    // The one child left is the menu with the button below. No time is advanced after the tap, so
    // a slide out would fail here.
    EXPECT_EQ(m_screen->getChildrenCount(), 1u);
    EXPECT_EQ(audio()->effectsPlayed(), std::vector<std::string>{"click.mp3"});
    EXPECT_FALSE(m_harness->director()->isEnded());
    EXPECT_TRUE(m_java->callsTo("end").empty());
    // Nothing is left to claim touches.
    m_harness->tap(340.f, 900.f);
    // The same tap that the layer stopped in the test above now counts, which also proves that it
    // really hits the button.
    EXPECT_EQ(m_belowPresses, 1);

    ask = open();
    m_harness->advance(0.2);
    audio()->clear();
    tapNode(button(ask, AskLayer::kTagYes));
    EXPECT_EQ(m_java->callsTo("end").size(), 1u);
    EXPECT_TRUE(m_harness->director()->isEnded());
    EXPECT_EQ(audio()->effectsPlayed(), std::vector<std::string>{"click.mp3"});
}

TEST_F(AskLayerTest, BackToGameSlidesOutThenRemoves) {
    AskLayer* ask = open();
    m_harness->advance(0.2);
    // The extra reference keeps the layer alive after its parent lets go, so it can still be
    // questioned below.
    eng::Ref<AskLayer> keep(ask);
    ask->backToGame();
    m_harness->advance(0.1);
    EXPECT_LT(ask->getPositionY(), 0.f);
    // Partway down the layer is still attached; removal comes only at the end of the slide, within
    // 0.25 seconds in all.
    EXPECT_NE(ask->getParent(), nullptr);
    m_harness->advance(0.15);
    EXPECT_EQ(ask->getParent(), nullptr);
    EXPECT_EQ(ask->getNumberOfRunningActions(), 0u);
}
