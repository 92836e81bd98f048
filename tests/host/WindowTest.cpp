#include "host/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "tests/harness/Harness.h"

using eng::KeyCode;
using host::Window;

TEST(WindowTest, KeysOfTheKeyboard) {
    // The desktop's back keys all act as the device's back key.
    EXPECT_EQ(Window::keyCodeFor(SDLK_ESCAPE), KeyCode::BACK);
    EXPECT_EQ(Window::keyCodeFor(SDLK_BACKSPACE), KeyCode::BACK);
    EXPECT_EQ(Window::keyCodeFor(SDLK_AC_BACK), KeyCode::BACK);
    EXPECT_EQ(Window::keyCodeFor(SDLK_a), KeyCode::KEY_A);
    EXPECT_EQ(Window::keyCodeFor(SDLK_z), KeyCode::KEY_Z);
    EXPECT_EQ(Window::keyCodeFor(SDLK_7), KeyCode::KEY_7);
    EXPECT_EQ(Window::keyCodeFor(SDLK_F12), KeyCode::F12);
    EXPECT_EQ(Window::keyCodeFor(SDLK_SPACE), KeyCode::SPACE);
    EXPECT_EQ(Window::keyCodeFor(SDLK_RETURN), KeyCode::ENTER);
    EXPECT_EQ(Window::keyCodeFor(SDLK_LEFT), KeyCode::LEFT_ARROW);
    EXPECT_EQ(Window::keyCodeFor(SDLK_MENU), KeyCode::MENU);
    EXPECT_EQ(Window::keyCodeFor(SDLK_CAPSLOCK), KeyCode::NONE);
}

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
