/*
 * Checks widgets that take their size from what they show: a loading bar, an image view and a
 * text. The bar is drawn through a recording renderer, whose clip rectangle shows how much of the
 * picture is visible and from which side. The second test compares sizes before and after a change
 * and taps the text.
 */
#include <cmath>

#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

using LoadingBarTest = UiFixture;

TEST_F(LoadingBarTest, ClampsItsPercentAndShowsThatShareOfItsPicture) {
    addFrame("lumber_loadbar.png", 200, 20);
    LoadingBar* bar = LoadingBar::create("lumber_loadbar.png", Widget::TextureResType::PLIST, 100.f);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    bar->setPosition(300, 500);
    scene->addChild(bar);

    // The order matters: NAN has to leave the percent as it was, so it follows 42.5 and expects
    // that value again. NAN compares false with everything, so range checks alone would not catch
    // it.
    const struct {
        float set, expected;
    } cases[] = {{150.f, 100.f}, {-20.f, 0.f}, {42.5f, 42.5f}, {NAN, 42.5f}};
    for (const auto& c : cases) {
        bar->setPercent(c.set);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.expected) << c.set;
    }

    bar->setPercent(50.f);
    h.frame();
    auto* rec = recordingRenderer();
    ASSERT_EQ(rec->commands().size(), 1u);
    EXPECT_TRUE(rec->commands()[0].clipped);
    // Centred at (300, 500), the 200 x 20 bar starts at (200, 490). Half of it is 100 wide,
    // starting at x 200 from the left or at x 300 from the right.
    EXPECT_EQ(rec->commands()[0].clip, Rect(200, 490, 100, 20)) << "the left half";
    bar->setDirection(LoadingBar::Direction::RIGHT);
    h.frame();
    EXPECT_EQ(rec->commands()[0].clip, Rect(300, 490, 100, 20));
    bar->setPercent(0.f);
    h.frame();
    // At zero nothing is drawn at all, not even an empty clip. The commands read here are those of
    // the latest frame only.
    EXPECT_TRUE(rec->commands().empty());
}

TEST_F(LoadingBarTest, ImageViewsAndTextsTakeTheSizeOfWhatTheyShow) {
    addFrame("rBox.png", 30, 30);
    ImageView* image = ImageView::create("rBox.png", Widget::TextureResType::PLIST);
    EXPECT_EQ(image->getContentSize(), Size(30, 30));
    image->setScale9Enabled(true);
    image->setContentSize({300, 90});
    // The new size has to reach the picture inside, not just the widget.
    EXPECT_EQ(image->getVirtualRenderer()->getContentSize(), Size(300, 90));

    Text* text = Text::create("More", "Arial", 30);
    Size before = text->getContentSize();
    // Text widths depend on the font, so they are only compared with each other.
    EXPECT_GT(before.width, 0.f);
    text->setString("More games");
    EXPECT_GT(text->getContentSize().width, before.width);
    text->setTouchEnabled(true);
    int taps = 0;
    text->addClickEventListener([&](Object*) { ++taps; });
    text->setPosition(300, 300);
    scene->addChild(text);
    h.tap(300, 300);
    EXPECT_EQ(taps, 1);
}

} // namespace
} // namespace eng::test
