#include "host/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "tests/harness/Harness.h"

using host::Window;

TEST(WindowTest, FitsThePortraitShapeOnTheScreen) {
    int w = 0, h = 0;
    Window::fitSize(1920, 1080, w, h);
    EXPECT_LE(h, 1080);
    EXPECT_NEAR(double(w) / h, 680.0 / 1136.0, 0.005);
    Window::fitSize(3840, 2160, w, h);   // never larger than the design size
    EXPECT_EQ(w, 680);
    EXPECT_EQ(h, 1136);
    Window::fitSize(0, 0, w, h);         // no display bounds known
    EXPECT_EQ(h, 1136);
}

TEST(WindowTest, PointerToDesignPoints) {
    eng::test::Harness harness;
    // A high-density window: 400x668 points over 800x1336 pixels.
    harness.director()->setFrameSize(800, 1336);
    eng::Vec2 px = Window::toFramePixels(200, 0, 400, 668, 800, 1336);
    EXPECT_EQ(px, eng::Vec2(400, 0));
    eng::Vec2 design = harness.director()->convertFramePointToDesign(px);
    EXPECT_NEAR(design.x, 680.f * 400.f / 800.f, 0.5f) << "the width follows the window's shape";
    EXPECT_NEAR(design.y, 1136.f, 0.5f) << "the top of the window is the top of the design";
    EXPECT_EQ(Window::toFramePixels(10, 20, 0, 0, 0, 0), eng::Vec2(10, 20));
}

TEST(WindowTest, AResizedWindowShowsTheSameScreenFittedAndCentred) {
    const eng::Size screen(680, 1136);
    struct Case {
        eng::Size window;
        eng::Rect area;   // where the picture goes, origin top left
    };
    const Case cases[] = {
        {{680, 1136}, {0, 0, 680, 1136}},     // the shape it opened with
        {{1100, 700}, {340, 0, 419, 700}},    // wide: bars left and right
        {{450, 1100}, {0, 174, 450, 752}},    // narrow: bars above and below
        {{1360, 2272}, {0, 0, 1360, 2272}},   // twice as large, the same shape
    };
    for (const Case& c : cases) {
        const eng::Rect area = eng::fitPicture(screen, c.window);
        EXPECT_TRUE(area.equals(c.area)) << c.window.width << "x" << c.window.height << ": " << area.origin.x << ","
                                         << area.origin.y << " " << area.size.width << "x" << area.size.height;
        // The pointer maps through the same fit: the picture's corners and
        // middle land on the screen's, the bars on nothing.
        eng::Vec2 p;
        ASSERT_TRUE(Window::toScreenPixels(area.origin, screen, c.window, p));
        EXPECT_NEAR(p.x, 0, 0.01);
        EXPECT_NEAR(p.y, 0, 0.01);
        ASSERT_TRUE(Window::toScreenPixels(eng::Vec2(area.getMidX(), area.getMidY()), screen, c.window, p));
        EXPECT_NEAR(p.x, 340, 0.01);
        EXPECT_NEAR(p.y, 568, 0.01);
        ASSERT_TRUE(Window::toScreenPixels(eng::Vec2(area.getMaxX(), area.getMaxY()), screen, c.window, p));
        EXPECT_NEAR(p.x, 680, 0.01);
        EXPECT_NEAR(p.y, 1136, 0.01);
        if (area.origin.x > 0) {
            EXPECT_FALSE(Window::toScreenPixels(eng::Vec2(area.origin.x - 2, 10), screen, c.window, p));
        }
        if (area.origin.y > 0) {
            EXPECT_FALSE(Window::toScreenPixels(eng::Vec2(10, area.origin.y - 2), screen, c.window, p));
        }
    }
}
