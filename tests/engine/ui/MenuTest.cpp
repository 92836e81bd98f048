/*
 * Taps, slides and aligns the items of a menu and checks which item fires. Each sprite item pushes
 * its tag when chosen, so `taps` tells both which items fired and in what order. Menus start at
 * the origin, which makes item positions world positions until a test moves the menu. The menu
 * claims a touch only when it lands on an item that can be used; a listener placed behind it
 * counts the rest.
 */
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

struct MenuTest : UiFixture {
    // A 100 x 50 sprite item at `p` in a menu at (0, 0) that journals its taps.
    MenuItemSprite* item(Menu* menu, const Vec2& p, int tag) {
        // Plain nodes do as pictures here: the tests need only their size and whether they are
        // visible.
        Node* normal = Node::create();
        normal->setContentSize({100, 50});
        Node* selected = Node::create();
        selected->setContentSize({100, 50});
        auto* it = MenuItemSprite::create(normal, selected, [this](Object* sender) {
            // The tag is read when the item fires, so it may be set after the callback is made, as
            // happens below.
            taps.push_back(static_cast<Node*>(sender)->getTag());
        });
        it->setPosition(p);
        it->setTag(tag);
        menu->addChild(it);
        return it;
    }
    Menu* menuAtOrigin() {
        Menu* menu = Menu::create();
        menu->setPosition(0, 0);
        scene->addChild(menu);
        return menu;
    }

    std::vector<int> taps;
};

TEST_F(MenuTest, AnItemFiresOnATapAndNotWhenTheTouchSlidesOff) {
    Menu* menu = menuAtOrigin();
    MenuItemSprite* a = item(menu, {200, 200}, 1);
    item(menu, {200, 400}, 2);

    h.touchDown(0, 230, 210);
    h.frame();
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    // The finger has moved, but (240, 190) is still within the item's box of x 150 to 250 and y
    // 175 to 225, so it counts as a tap.
    h.touchUp(0, 240, 190);
    h.frame();
    EXPECT_EQ(taps, std::vector<int>{1});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());

    taps.clear();
    h.touchDown(0, 200, 200);
    h.frame();
    h.touchMove(0, 200, 300);   // off every item
    h.frame();
    EXPECT_FALSE(a->isSelected());
    h.touchUp(0, 200, 300);
    h.frame();
    EXPECT_TRUE(taps.empty());

    // Sliding onto the other item and lifting there picks that one.
    press(0, {{200, 200}, {200, 300}, {210, 405}});
    EXPECT_EQ(taps, std::vector<int>{2});
}

TEST_F(MenuTest, ClaimedTouchesAreSwallowedAndOthersPassThrough) {
    std::vector<std::string> below;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        below.push_back("began");
        return true;
    };
    // Behind the menu, so it hears only the touches the menu does not claim.
    h.director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 10);
    Menu* menu = menuAtOrigin();
    MenuItemSprite* a = item(menu, {200, 200}, 1);

    h.tap(200, 200);
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_TRUE(below.empty());
    h.tap(500, 900);   // on no item
    EXPECT_EQ(below.size(), 1u);

    a->setEnabled(false);
    h.tap(200, 200);
    menu->setEnabled(true);
    a->setEnabled(true);
    // The item is enabled again before the menu is hidden, so that each tap is turned away for one
    // reason only.
    menu->setVisible(false);
    h.tap(200, 200);
    menu->setVisible(true);
    menu->setEnabled(false);
    h.tap(200, 200);
    EXPECT_EQ(taps.size(), 1u) << "disabled item, hidden menu, disabled menu";
    // One for the tap on no item and one for each of the three states above.
    EXPECT_EQ(below.size(), 4u);
}

TEST_F(MenuTest, HitTestsUseTheItemsScaledBoxInTheMenusSpace) {
    Menu* menu = menuAtOrigin();
    menu->setPosition(100, 100);
    MenuItemSprite* a = item(menu, {200, 200}, 1);   // world centre (300, 300)
    // Half of the 100 point width leaves x 275 to 325. The tap at 320 hits and the one at 340 does
    // not, though the unscaled box would reach to 350.
    a->setScale(0.5f);                                // 50 x 25 around it
    h.tap(320, 300);
    h.tap(340, 300);
    EXPECT_EQ(taps, std::vector<int>{1});
}

TEST_F(MenuTest, AlignsItemsInAColumnAndARow) {
    Menu* menu = menuAtOrigin();
    MenuItemSprite* a = item(menu, {0, 0}, 1);
    MenuItemSprite* b = item(menu, {0, 0}, 2);
    menu->alignItemsVerticallyWithPadding(10);
    // The column is 50 + 10 + 50 = 110 high and centred on the menu's origin. Its top is at 55, so
    // the first item's centre is at 55 - 25 = 30.
    EXPECT_EQ(a->getPosition(), Vec2(0, 30));
    EXPECT_EQ(b->getPosition(), Vec2(0, -30));
    menu->alignItemsHorizontallyWithPadding(20);
    // The row is 100 + 20 + 100 = 220 wide, from -110 to 110, which puts the centres at -60 and
    // 60.
    EXPECT_EQ(a->getPosition(), Vec2(-60, 0));
    EXPECT_EQ(b->getPosition(), Vec2(60, 0));
}

TEST_F(MenuTest, ImageAndLabelItems) {
    addFrame("cancel.png", 60, 40);
    Menu* menu = menuAtOrigin();
    auto* image = MenuItemImage::createWithSpriteFrameNames("cancel.png", "cancel.png", "",
                                                            [this](Object*) { taps.push_back(7); });
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), Size(60, 40));
    image->setPosition(100, 100);
    menu->addChild(image);
    // A frame name that was not registered gives no item, so callers have to check the result.
    EXPECT_EQ(MenuItemImage::createWithSpriteFrameNames("missing.png", ""), nullptr);

    Label* text = Label::createWithSystemFont("RETRY", "Helvetica-Light", 40);
    auto* label = MenuItemLabel::create(text, [this](Object*) { taps.push_back(8); });
    label->setPosition(300, 300);
    menu->addChild(label);
    EXPECT_EQ(label->getContentSize(), text->getContentSize());

    h.touchDown(0, 300, 300);
    // The zoom takes time, so the test lets 0.2 s pass before it reads the scale. After the
    // release, one frame is enough to bring it back to 1.
    h.advance(0.2);
    EXPECT_NEAR(label->getScale(), 1.2f, 1e-4f) << "zooms while pressed";
    h.touchUp(0, 300, 300);
    h.frame();
    EXPECT_FLOAT_EQ(label->getScale(), 1.f);
    h.tap(100, 100);
    // The label fired first, on lifting, and the image on the later tap.
    EXPECT_EQ(taps, (std::vector<int>{8, 7}));

    label->setString("BACK TO MENU");
    EXPECT_GT(label->getContentSize().width, text->getContentSize().width - 1.f);
    EXPECT_EQ(label->getString(), "BACK TO MENU");
}

} // namespace
} // namespace eng::test
