#include "host/Window.h"

#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "host/Session.h"
#include "tests/harness/Harness.h"
#include "tests/host/WindowTestEnv.h"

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
    const eng::Vec2 back = harness.director()->convertDesignToFramePoint(design);
    EXPECT_NEAR(back.x, px.x, 0.01f);
    EXPECT_NEAR(back.y, px.y, 0.01f);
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
        // And back: where a box on the screen shows in the window (the
        // input method's candidates open there).
        const eng::Vec2 shown = Window::fromScreenPixels(eng::Vec2(170, 284), screen, c.window);
        EXPECT_NEAR(shown.x, area.origin.x + area.size.width / 4, 0.01);
        EXPECT_NEAR(shown.y, area.origin.y + area.size.height / 4, 0.01);
        if (area.origin.x > 0) {
            EXPECT_FALSE(Window::toScreenPixels(eng::Vec2(area.origin.x - 2, 10), screen, c.window, p));
        }
        if (area.origin.y > 0) {
            EXPECT_FALSE(Window::toScreenPixels(eng::Vec2(10, area.origin.y - 2), screen, c.window, p));
        }
    }
}

namespace {

namespace fs = std::filesystem;

// A headless game on the main menu, and a window that never opens: what
// the window makes of its events, without a display. Headless the back key
// on the main menu leaves the game at once, so a key that reaches the game
// shows as the game's end.
class WindowRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = freshTestFolder("brisko_routing_");
        host::Options options;
        std::string error;
        ASSERT_TRUE(parseGameOptions(options, m_dir, error)) << error;
        m_session = std::make_unique<host::Session>(options, true);
        ASSERT_TRUE(m_session->start(error)) << error;
        frames(9 * 60);
    }
    void TearDown() override {
        if (m_session) m_session->shutDown();
        m_session.reset();
        if (!HasFailure()) fs::remove_all(m_dir);
        eng::Director::getInstance()->resetForTests();
    }

    void frames(int n) {
        for (int i = 0; i < n && !m_session->isEnded(); ++i) m_session->frame(1.0 / 60.0);
    }
    void send(const SDL_Event& e) {
        m_window.handle(e, *m_session);
        frames(1);
    }
    void key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        send(e);
    }
    void press(SDL_Keycode sym) {
        key(SDL_KEYDOWN, sym);
        key(SDL_KEYUP, sym);
    }
    void text(const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
        send(e);
    }
    void windowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        send(e);
    }
    // The main menu's more button, the shop, the row's video button.
    void startShopVideo() {
        tap(340, 126);
        frames(30);
        tap(538, 236);
        frames(60);
        tap(600, 896);
        frames(5);
    }
    void tap(float x, float y) {
        m_session->touch(host::TouchPhase::Began, 0, {x, y});
        frames(1);
        m_session->touch(host::TouchPhase::Ended, 0, {x, y});
        frames(1);
    }

    fs::path m_dir;
    std::unique_ptr<host::Session> m_session;
    host::Window m_window;
};

struct Returns : eng::EditBoxDelegate {
    int count = 0;
    void editBoxReturn(eng::EditBox*) override { ++count; }
};

} // namespace

TEST_F(WindowRoutingTest, TypingGoesIntoTheBoxBeingEditedAndItsKeysNeverReachTheGame) {
    ASSERT_FALSE(m_session->isEnded());
    Returns returns;
    // Held here: the game's end below takes the scene, and the box with it.
    eng::Ref<eng::EditBox> box = eng::EditBox::create({400, 80}, nullptr);
    ASSERT_TRUE(box);
    box->setDelegate(&returns);
    eng::Director::getInstance()->getRunningScene()->addChild(box);

    text("x");
    EXPECT_EQ(box->getText(), "") << "no box is being edited: typing goes nowhere";

    box->openKeyboard();
    text("good ");
    // An input method shows what it composes in the box, then types it in.
    SDL_Event composing{};
    composing.type = SDL_TEXTEDITING;
    std::strncpy(composing.edit.text, "youxi", sizeof composing.edit.text - 1);
    send(composing);
    EXPECT_EQ(box->getDisplayedText(), "good youxi");
    EXPECT_EQ(box->getText(), "good ");
    text("\xE6\xB8\xB8\xE6\x88\x8F");   // two Chinese characters
    EXPECT_EQ(box->getDisplayedText(), "good \xE6\xB8\xB8\xE6\x88\x8F");
    EXPECT_EQ(box->getText(), "good \xE6\xB8\xB8\xE6\x88\x8F");
    // BackSpace deletes a character, and on as it repeats; the game hears
    // no back key.
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE, true);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    EXPECT_EQ(box->getText(), "good ");
    text("game");
    press(SDLK_a);   // the key itself is nothing; its text came as text
    press(SDLK_KP_ENTER);
    EXPECT_EQ(returns.count, 1) << "Enter is the keyboard's return";
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "good game");

    // Escape puts the keyboard away; its release, after editing ended, is
    // still the box's and not the game's back key.
    box->openKeyboard();
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_FALSE(box->isEditing());
    key(SDL_KEYUP, SDLK_ESCAPE);
    frames(30);
    EXPECT_EQ(returns.count, 1) << "putting the keyboard away sends nothing";
    ASSERT_FALSE(m_session->isEnded()) << "no key of the box reached the game";

    // Done editing, BackSpace is the phone's back key again.
    press(SDLK_BACKSPACE);
    frames(30);
    EXPECT_EQ(box->getText(), "good game");
    EXPECT_TRUE(m_session->isEnded()) << "the back key on the main menu leaves";
}

TEST_F(WindowRoutingTest, ComingBackDuringAVideoIsComingBackToTheVideo) {
    startShopVideo();
    ASSERT_TRUE(m_session->javaSide()->isVideoPlaying());
    ASSERT_TRUE(m_session->isInBackground());
    // A script's leaving and coming back, and the window's, alike.
    m_session->background();
    m_session->foreground();
    EXPECT_TRUE(m_session->isInBackground()) << "a script's foreground";
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED})
        windowEvent(event);
    EXPECT_TRUE(m_session->isInBackground()) << "the window's focus";
    // The video's end brings the game back.
    frames(4 * 60);
    EXPECT_FALSE(m_session->javaSide()->isVideoPlaying());
    EXPECT_FALSE(m_session->isInBackground());
}

TEST_F(WindowRoutingTest, AVideoThatEndsWhileThePlayerIsAwayLeavesTheGameAway) {
    startShopVideo();
    ASSERT_TRUE(m_session->javaSide()->isVideoPlaying());
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    frames(4 * 60);
    ASSERT_FALSE(m_session->javaSide()->isVideoPlaying());
    EXPECT_TRUE(m_session->isInBackground()) << "the game stays away while its window is minimised";
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(m_session->isInBackground());

    // A script's leaving alike.
    startShopVideo();
    ASSERT_TRUE(m_session->javaSide()->isVideoPlaying());
    m_session->background();
    frames(4 * 60);
    EXPECT_TRUE(m_session->isInBackground());
    m_session->foreground();
    EXPECT_FALSE(m_session->isInBackground());
}
