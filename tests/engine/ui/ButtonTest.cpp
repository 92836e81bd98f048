/*
 * Sends touches to buttons at known world positions and checks the events, clicks and pictures
 * that result. The fixture registers two 100 x 40 frames first, because the buttons look their
 * pictures up by frame name. Each button made by the helper writes to the journal and click
 * counter that the tests read and clear between steps. Other tests put a listener behind the
 * button to see which touches get through, or read the recorded draw commands to check clipping.
 */
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

using Type = Widget::TouchEventType;

struct ButtonTest : UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        addFrame("btnFrame.png", 100, 40);
        addFrame("btnFrame_down.png", 100, 40);
    }
    // A 100 x 40 button centred at `p` that journals its events.
    Button* button(Node* parent, const Vec2& p) {
        // The callbacks write to the fixture's `events` and `clicks`, so two buttons in one test
        // would share a journal. `p` is in the parent's space, which matches world space only
        // while the parent sits at the origin.
        Button* b = Button::create("btnFrame.png", "btnFrame_down.png", "", Widget::TextureResType::PLIST);
        b->setPosition(p);
        b->addTouchEventListener([this](Object*, Type t) { events.push_back(t); });
        b->addClickEventListener([this](Object*) { ++clicks; });
        parent->addChild(b);
        return b;
    }

    std::vector<Type> events;
    int clicks = 0;
};

TEST_F(ButtonTest, ATapFiresBeganThenEndedAndASlideOffEndsCancelled) {
    Button* b = button(scene, {200, 200});
    EXPECT_EQ(b->getContentSize(), Size(100, 40));

    // The box spans x 150 to 250 and y 180 to 220, so this point is inside it but off its centre.
    h.touchDown(0, 210, 205);
    h.frame();
    EXPECT_EQ(b->getShownRenderer(), b->getRendererClicked());
    h.touchUp(0, 210, 205);
    h.frame();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->getShownRenderer(), b->getRendererNormal());

    events.clear();
    // The second point is already above the box, whose top is y 220, yet it reports MOVED. Whether
    // the touch ends or cancels is settled only on lifting.
    press(0, {{200, 200}, {200, 260}, {200, 300}});
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::MOVED, Type::CANCELED}));
    EXPECT_EQ(clicks, 1);

    // Off and back on again before lifting still counts as a tap.
    events.clear();
    press(0, {{200, 200}, {200, 300}, {205, 195}});
    EXPECT_EQ(events.back(), Type::ENDED);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, OnlyAShownEnabledTouchableButtonTakesTheTouch) {
    int below = 0;
    auto* l = EventListenerTouchOneByOne::create();
    // The comma counts the touch and then claims it. This listener sits behind the button, so
    // `below` counts the touches that the button lets through.
    l->onTouchBegan = [&](Touch*, Event*) { return ++below, true; };
    h.director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 10);
    Layout* panel = Layout::create();
    panel->setContentSize({400, 400});
    scene->addChild(panel);
    Button* b = button(panel, {200, 200});

    h.tap(200, 200);
    EXPECT_EQ(below, 0) << "the button swallows what it claims";
    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
    };
    // Each case spoils one condition and mends it afterwards, so that a tap fails for a single
    // reason at a time.
    const Case cases[] = {
        {"disabled", [&] { b->setEnabled(false); }, [&] { b->setEnabled(true); }},
        {"not touchable", [&] { b->setTouchEnabled(false); }, [&] { b->setTouchEnabled(true); }},
        {"hidden parent", [&] { panel->setVisible(false); }, [&] { panel->setVisible(true); }},
        {"disabled parent", [&] { panel->setEnabled(false); }, [&] { panel->setEnabled(true); }},
    };
    for (const auto& c : cases) {
        events.clear();
        c.spoil();
        h.tap(200, 200);
        EXPECT_TRUE(events.empty()) << c.what;
        c.mend();
    }
    // One for each spoiled case. The panel covers the same point, so this also shows that the
    // panel takes no touch itself.
    EXPECT_EQ(below, 4);
    events.clear();
    // Without swallowing, both get the tap: the button its BEGAN and ENDED, the listener behind it
    // a fifth count.
    b->setSwallowTouches(false);
    h.tap(200, 200);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(below, 5);
}

TEST_F(ButtonTest, AClippingLayoutHidesTheButtonsOutsideIt) {
    Layout* window = Layout::create();
    window->setContentSize({300, 100});
    window->setClippingEnabled(true);
    scene->addChild(window);
    // The button spans y 90 to 130 and the window ends at y 100. The tap at 120 hits the button's
    // box but not the window; the one at 95 hits both.
    button(window, {250, 110});   // its top half sticks out above the window
    h.tap(250, 120);
    EXPECT_TRUE(events.empty());
    h.tap(250, 95);
    EXPECT_EQ(events.size(), 2u);

    h.frame();
    auto drawn = recordingRenderer()->commands();
    // Stops the test here if nothing was drawn, since `back()` on an empty vector is undefined.
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn.back().clipped);
    EXPECT_EQ(drawn.back().clip, Rect(0, 0, 300, 100));
}

TEST_F(ButtonTest, NineSliceTitleZoomAndTint) {
    Button* b = button(scene, {300, 300});
    b->setScale9Enabled(true);
    // Only with nine-slice on does the size reach the picture; the checks below expect the button
    // and its renderer to agree on it.
    b->setContentSize({390, 90});
    b->setTitleFontName("Helvetica-Light");
    b->setTitleFontSize(40);
    b->setTitleText("Continue");
    b->setColor(Color3B(255, 78, 80));
    b->setPressedActionEnabled(true);
    b->setZoomScale(0.1f);

    auto* nine = dynamic_cast<Scale9Sprite*>(b->getRendererNormal());
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getContentSize(), Size(390, 90));
    EXPECT_EQ(b->getContentSize(), Size(390, 90));
    ASSERT_NE(b->getTitleRenderer(), nullptr);
    EXPECT_EQ(b->getTitleRenderer()->getString(), "Continue");
    EXPECT_TRUE(b->getChildren().empty()) << "renderers are not children";

    // Stretched, the button reaches from (105, 255) to (495, 345). The plain 100 x 40 picture
    // would end at (350, 320), so a hit here proves that the stretched size is used.
    h.tap(480, 330);   // near the corner of the stretched button
    EXPECT_EQ(events.size(), 2u);

    h.touchDown(0, 300, 300);
    h.frame();
    // The pressed scale is 1 plus the zoom scale: 1 + 0.1 = 1.1. On release the normal picture is
    // back at 1.
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScaleX(), 1.1f);
    EXPECT_EQ(b->getRendererClicked()->getColor(), Color3B(255, 78, 80)) << "pictures take the button's tint";
    h.touchUp(0, 300, 300);
    h.frame();
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.f);

    // Reloading the pictures keeps the stretched size.
    b->loadTextures("btnFrame_down.png", "btnFrame_down.png", "btnFrame_down.png", Widget::TextureResType::PLIST);
    EXPECT_EQ(b->getRendererNormal()->getContentSize(), Size(390, 90));
    b->setEnabled(false);
    EXPECT_EQ(b->getShownRenderer(), b->getRendererDisabled());
}

TEST_F(ButtonTest, ACallbackMayRemoveTheButton) {
    Button* b = button(scene, {200, 200});
    // Takes the place of the helper's touch listener; were both kept, BEGAN would be journalled
    // twice.
    b->addTouchEventListener([&](Object* sender, Type t) {
        events.push_back(t);
        if (t == Type::BEGAN) static_cast<Node*>(sender)->removeFromParent();
    });
    h.tap(200, 200);
    // Once removed, the button hears neither ENDED nor CANCELED for the touch that is still down.
    EXPECT_EQ(events, std::vector<Type>{Type::BEGAN});
}

} // namespace
} // namespace eng::test
