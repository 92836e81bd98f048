// The game in a real window: resizing, full screen, the mouse through the
// picture's fit, the keyboard as the phone's keys and as typing into a text
// box, the exit question and the video's overlay. Needs a display, so it
// runs only when BRISKO_DISPLAY_TESTS=1 (scripts/test runs it under
// xvfb-run); everywhere else it skips. Pictures are read back from the
// window itself; set BRISKO_DISPLAY_SHOTS=DIR to keep them as PNGs.
#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/render/Renderer.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "game/menus/ColorScene.h"
#include "game/menus/HelloWorld.h"
#include "host/DesktopOverlay.h"
#include "host/Session.h"
#include "host/Window.h"
#include "tests/host/WindowTestEnv.h"

namespace fs = std::filesystem;
using host::DesktopOverlay;

namespace {

// A picture read back from the window: RGBA rows, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    int brightness(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        return (p[0] + p[1] + p[2]) / 3;
    }
};

template <class T>
T* findIn(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (eng::Node* child : node->getChildren())
        if (T* t = findIn<T>(child)) return t;
    return nullptr;
}

class WindowDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* on = std::getenv("BRISKO_DISPLAY_TESTS");
        if (!on || std::string(on) != "1") GTEST_SKIP() << "display tests are off (BRISKO_DISPLAY_TESTS=1 turns them on)";
        std::string why;
        if (!host::Window::displayAvailable(why)) GTEST_SKIP() << why;
        // The software renderer draws into the window's own surface, which
        // reads back as what the window shows.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");

        m_dir = freshTestFolder("brisko_window_");
        fs::create_directories(m_dir);
        if (const char* keep = std::getenv("BRISKO_DISPLAY_SHOTS")) m_shots = keep;

        host::Options options;
        std::string error;
        ASSERT_TRUE(parseGameOptions(options, m_dir, error)) << error;
        m_window = std::make_unique<host::Window>();
        ASSERT_TRUE(m_window->open(error)) << error;
        m_session = std::make_unique<host::Session>(options, false);
        const eng::Size screen = m_window->screenSize();
        m_session->setFrameSize(screen.width, screen.height);
        m_session->setRenderer(m_window->renderer());
        ASSERT_TRUE(m_session->start(error)) << error;
        // The launch screen, then the main menu.
        frames(9 * 60);
        ASSERT_NE(mainMenu(), nullptr) << "the main menu shows";
    }
    void TearDown() override {
        if (m_session) m_session->shutDown();
        m_session.reset();
        m_window.reset();
        if (!HasFailure() && !m_dir.empty()) fs::remove_all(m_dir);
        // The next test in this process starts on a fresh engine.
        eng::Director::getInstance()->resetForTests();
    }

    SDL_Window* sdlWindow() const {
        return static_cast<eng::SdlWindowRenderer*>(m_window->renderer())->getWindow();
    }
    SDL_Renderer* sdlRenderer() const {
        return static_cast<eng::SdlWindowRenderer*>(m_window->renderer())->getSdlRenderer();
    }

    // Frames on virtual time, each with the window's events first.
    void frames(int n) {
        for (int i = 0; i < n && !m_session->isEnded(); ++i) {
            if (!m_window->pumpEvents(*m_session)) return;
            m_session->frame(1.0 / 60.0);
        }
    }

    eng::Scene* scene() const { return eng::Director::getInstance()->getRunningScene(); }
    HelloWorld* mainMenu() const { return findIn<HelloWorld>(scene()); }

    void resize(int w, int h) {
        SDL_SetWindowSize(sdlWindow(), w, h);
        for (int i = 0; i < 120; ++i) {
            frames(1);
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(sdlRenderer(), &ow, &oh);
            if (ow == w && oh == h) break;
        }
        frames(2);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdlRenderer(), &ow, &oh);
        ASSERT_EQ(ow, w);
        ASSERT_EQ(oh, h);
    }

    Picture read(const std::string& name) {
        Picture p;
        SDL_GetRendererOutputSize(sdlRenderer(), &p.width, &p.height);
        p.rgba.resize(size_t(p.width) * p.height * 4);
        EXPECT_EQ(SDL_RenderReadPixels(sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4), 0)
            << SDL_GetError();
        if (!m_shots.empty()) {
            fs::create_directories(m_shots);
            eng::Ref<eng::Image> img = eng::Image::create();
            if (img->initWithRawData(p.rgba.data(), p.width, p.height))
                img->saveToFile((fs::path(m_shots) / (name + ".png")).string());
        }
        return p;
    }

    // Where a design point shows in the window, worked out on its own: the
    // phone's screen keeps its pixels' shape and sits centred in the window.
    eng::Vec2 windowPointOf(const eng::Vec2& design) const {
        const eng::Size screen = m_window->screenSize();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(sdlWindow(), &ww, &wh);
        const float scale = std::min(ww / screen.width, wh / screen.height);
        const float left = std::floor((ww - std::round(screen.width * scale)) / 2);
        const float top = std::floor((wh - std::round(screen.height * scale)) / 2);
        const float perPoint = screen.height / 1136.f;   // screen pixels per design point
        return {left + design.x * perPoint * scale, top + (1136.f - design.y) * perPoint * scale};
    }
    void click(const eng::Vec2& windowPoint) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(sdlWindow());
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = int(std::lround(windowPoint.x));
            e.button.y = int(std::lround(windowPoint.y));
            SDL_PushEvent(&e);
            frames(1);
        }
    }
    void press(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(sdlWindow());
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            SDL_PushEvent(&e);
            frames(1);
        }
    }
    eng::Vec2 designMiddleOf(const eng::Node* node) const {
        const eng::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
    }

    // How far the picture in the window's fitted area matches `reference`
    // (the menu as the window opened): the share of sample points where
    // both are dark or both light.
    static double sameMenu(const Picture& shown, const eng::Rect& area, const Picture& reference) {
        int same = 0, all = 0;
        for (int j = 0; j < 48; ++j)
            for (int i = 0; i < 28; ++i) {
                const float u = (i + 0.5f) / 28, v = (j + 0.5f) / 48;
                const int rx = int(u * reference.width), ry = int(v * reference.height);
                const int sx = int(area.origin.x + u * area.size.width), sy = int(area.origin.y + v * area.size.height);
                same += (reference.brightness(rx, ry) < 128) == (shown.brightness(sx, sy) < 128);
                ++all;
            }
        return double(same) / all;
    }
    // The share of a rectangle's sample points that are black.
    static double black(const Picture& p, int x0, int y0, int x1, int y1) {
        int dark = 0, all = 0;
        for (int y = y0; y < y1; y += 3)
            for (int x = x0; x < x1; x += 3) {
                dark += p.brightness(x, y) == 0;
                ++all;
            }
        return all ? double(dark) / all : 1.0;
    }

    fs::path m_dir;
    std::string m_shots;
    std::unique_ptr<host::Window> m_window;
    std::unique_ptr<host::Session> m_session;
};

} // namespace

TEST_F(WindowDisplayTest, TheMenuKeepsItsShapeCentredInAResizedWindowAndItsButtonsWork) {
    resize(680, 1136);
    const Picture reference = read("menu-680x1136");
    const eng::Size screen = m_window->screenSize();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();

    const struct {
        int w, h;
    } sizes[] = {{1100, 700}, {450, 1100}, {680, 1136}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        resize(size.w, size.h);
        EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), visible) << "the game's screen never changes";
        const Picture shown = read("menu-" + std::to_string(size.w) + "x" + std::to_string(size.h));
        const eng::Rect area = eng::fitPicture(screen, eng::Size(float(size.w), float(size.h)));
        EXPECT_GT(sameMenu(shown, area, reference), 0.93) << "the whole menu, scaled, in the middle";
        const int l = int(area.origin.x), t = int(area.origin.y);
        const int r = int(area.getMaxX()), b = int(area.getMaxY());
        if (l > 0) {
            EXPECT_EQ(black(shown, 0, 0, l, size.h), 1.0) << "a bar on the left";
            EXPECT_EQ(black(shown, r, 0, size.w, size.h), 1.0) << "a bar on the right";
        }
        if (t > 0) {
            EXPECT_EQ(black(shown, 0, 0, size.w, t), 1.0) << "a bar on top";
            EXPECT_EQ(black(shown, 0, b, size.w, size.h), 1.0) << "a bar below";
        }

        // The themes button, clicked where it shows, opens the colour
        // themes; a click in a bar reaches nothing; Escape comes back.
        HelloWorld* menu = mainMenu();
        ASSERT_NE(menu, nullptr);
        if (l > 0) click({float(l) / 2, float(size.h) / 2});
        if (t > 0) click({float(size.w) / 2, float(t) / 2});
        frames(30);
        ASSERT_NE(mainMenu(), nullptr) << "a click in a bar does nothing";
        const eng::Node* themes = menu->getChildByTag(HelloWorld::kTagThemes);
        ASSERT_NE(themes, nullptr);
        click(windowPointOf(designMiddleOf(themes)));
        frames(60);
        ASSERT_NE(findIn<ColorScene>(scene()), nullptr) << "the themes button works";
        press(SDLK_ESCAPE);
        frames(60);
        ASSERT_NE(mainMenu(), nullptr) << "back to the main menu";
    }
}

TEST_F(WindowDisplayTest, TheKeyboardIsThePhonesKeysAndLeavingAsksFirst) {
    resize(900, 1000);
    press(SDLK_LSHIFT);
    press(SDLK_a);
    press(SDLK_SPACE);
    frames(10);
    EXPECT_FALSE(m_session->overlay()->isAsking()) << "a phone has no such keys";
    EXPECT_FALSE(m_session->isEnded());

    press(SDLK_ESCAPE);
    frames(2);
    ASSERT_TRUE(m_session->overlay()->isAsking()) << "the back key asks whether to leave";
    const Picture asked = read("exit-question");
    eng::Node* question = m_session->overlay()->node()->getChildByName(DesktopOverlay::kQuestionName);
    ASSERT_NE(question, nullptr);
    // NO, clicked through the window's fit, keeps the game.
    click(windowPointOf(designMiddleOf(question->getChildByName(DesktopOverlay::kNoName))));
    frames(10);
    EXPECT_FALSE(m_session->overlay()->isAsking());
    EXPECT_FALSE(m_session->isEnded());
    ASSERT_NE(mainMenu(), nullptr);
    // The question dimmed the menu: the middle of the window is darker than
    // the menu's white (the card itself is light; sample beside it).
    const eng::Vec2 beside = windowPointOf({20, 300});
    EXPECT_LT(asked.brightness(int(beside.x), int(beside.y)), 160);

    press(SDLK_F1);   // the menu key: the main menu hears any key and asks too
    frames(2);
    ASSERT_TRUE(m_session->overlay()->isAsking());
    press(SDLK_BACKSPACE);   // the back key answers the question: no
    frames(2);
    EXPECT_FALSE(m_session->overlay()->isAsking());
    EXPECT_FALSE(m_session->isEnded());

    // F11: full screen, the same picture fitted into the whole display.
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    SDL_DisplayMode display;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &display), 0);
    press(SDLK_F11);
    frames(30);
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    int fw = 0, fh = 0;
    SDL_GetRendererOutputSize(sdlRenderer(), &fw, &fh);
    EXPECT_EQ(fw, display.w);
    EXPECT_EQ(fh, display.h);
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), visible);
    const Picture full = read("fullscreen");
    const eng::Rect area = eng::fitPicture(m_window->screenSize(), eng::Size(float(fw), float(fh)));
    if (area.origin.x > 0) {
        EXPECT_EQ(full.brightness(int(area.origin.x) / 2, fh / 2), 0) << "a bar beside it";
    }
    EXPECT_GT(full.brightness(int(area.getMidX()), int(area.origin.y) + 4), 200) << "the menu's white top";
    press(SDLK_F11);
    frames(30);
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    press(SDLK_ESCAPE);
    frames(2);
    question = m_session->overlay()->node()->getChildByName(DesktopOverlay::kQuestionName);
    ASSERT_NE(question, nullptr);
    click(windowPointOf(designMiddleOf(question->getChildByName(DesktopOverlay::kYesName))));
    frames(5);
    EXPECT_TRUE(m_session->isEnded()) << "only yes leaves";
}

TEST_F(WindowDisplayTest, AClickedTextBoxTakesTheKeyboardsTypingUntilPutAway) {
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no text box, no typing";
    eng::EditBox* box = eng::EditBox::create({400, 80}, nullptr);
    ASSERT_NE(box, nullptr);
    box->setPosition({140, 500});
    scene()->addChild(box, 100);
    click(windowPointOf({340, 540}));
    ASSERT_TRUE(box->isEditing()) << "a click on the box starts editing";
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(sdlWindow());
    std::strcpy(e.text.text, "gg!");
    SDL_PushEvent(&e);
    frames(1);
    press(SDLK_BACKSPACE);
    EXPECT_EQ(box->getText(), "gg");
    press(SDLK_ESCAPE);
    frames(10);
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(SDL_IsTextInputActive()) << "put away, the keyboard types no more";
    EXPECT_FALSE(m_session->overlay()->isAsking()) << "the box's keys are not the back key";
    press(SDLK_ESCAPE);
    frames(2);
    EXPECT_TRUE(m_session->overlay()->isAsking()) << "then Escape is the back key again";
}

TEST_F(WindowDisplayTest, AVideoCoversTheWindowWithItsCountdownUntilClosed) {
    resize(800, 1136);
    // more, the shop, the row's video button (design points)
    click(windowPointOf({340, 126}));
    frames(30);
    click(windowPointOf({538, 236}));
    frames(60);
    click(windowPointOf({600, 896}));
    frames(60);
    ASSERT_TRUE(m_session->overlay()->isShowingVideo());
    const Picture video = read("video");
    // The yellow countdown in the middle of the screen.
    int yellow = 0;
    const eng::Vec2 a = windowPointOf({240, 660}), b = windowPointOf({440, 480});
    for (int y = int(a.y); y < int(b.y); ++y)
        for (int x = int(a.x); x < int(b.x); ++x) {
            const uint8_t* px = &video.rgba[(size_t(y) * video.width + x) * 4];
            yellow += px[0] > 200 && px[1] > 170 && px[2] < 120;
        }
    EXPECT_GT(yellow, 500) << "the countdown";
    const eng::Vec2 ground = windowPointOf({100, 200});
    EXPECT_LT(video.brightness(int(ground.x), int(ground.y)), 40) << "the video's dark ground";
    // Coming back to the window is coming back to the video, not the game.
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(sdlWindow());
        e.window.event = event;
        SDL_PushEvent(&e);
        frames(1);
    }
    EXPECT_TRUE(m_session->isInBackground()) << "the game stays away while the video plays";
    ASSERT_TRUE(m_session->overlay()->isShowingVideo());
    // The close button, top right, ends it early.
    click(windowPointOf({618, 1074}));
    frames(30);
    EXPECT_FALSE(m_session->overlay()->isShowingVideo());
    EXPECT_FALSE(m_session->isInBackground()) << "the game is back";
}
