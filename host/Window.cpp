/*
 * Turns SDL events into calls on the Session, and maps points between the window and a phone
 * screen whose size is fixed in open(). A pointer position goes from window points to window
 * pixels, through the fitted picture to screen pixels, and then to design points; toWindowPoints
 * runs the same path backwards to place the input method's candidates. pumpEvents drains SDL's
 * queue into handle, which uses the remembered mouse button, fingers and text keys to match
 * releases with their presses. open() has to succeed before points are mapped, because the window
 * and m_screen come from it.
 */
#include "host/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"
#include "host/DeviceKeys.h"
#include "host/Session.h"

namespace host {

// The environment is read first, so a machine without a display is turned down before SDL starts.
// An empty DISPLAY or WAYLAND_DISPLAY counts as unset.
bool Window::displayAvailable(std::string& why) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        why = std::string("SDL_VIDEODRIVER is ") + driver;
        return false;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wl || !*wl)) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL video does not start: ") + SDL_GetError();
        return false;
    }
    // SDL can settle on a driver that shows nothing even with a display variable set, so its
    // choice is checked after the start. This path gives back the subsystem started above.
    const char* current = SDL_GetCurrentVideoDriver();
    if (current && (std::strcmp(current, "dummy") == 0 || std::strcmp(current, "offscreen") == 0)) {
        why = std::string("SDL chose the ") + current + " video driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

// The tighter side decides, and the scale never goes above 1. With 1920 x 1080 usable, the height
// gives 0.92 * 1080 / 1136 = 0.875 and the width 2.6, so the window is 595 x 994. Unknown bounds
// (0 x 0) keep the full 680 x 1136.
void Window::fitSize(int usableWidth, int usableHeight, int& width, int& height) {
    // Leave room for the desktop's panels and the window's frame.
    double scale = 1.0;
    if (usableWidth > 0 && usableHeight > 0)
        scale = std::min({1.0, 0.92 * usableHeight / kDesignHeight, 0.92 * usableWidth / kDesignWidth});
    // The floor of 0.2 gives 136 x 227 on a tiny desktop, even if that no longer fits.
    scale = std::max(scale, 0.2);
    width = std::max(1, int(kDesignWidth * scale + 0.5));
    height = std::max(1, int(kDesignHeight * scale + 0.5));
}

Window::Window() = default;

// Order matters: the hook captures this window, so it goes first; then the engine's renderer,
// which was built on the SDL renderer and window; then those two, renderer before window.
Window::~Window() {
    if (m_keyboardHook) eng::EditBox::setKeyboardHook({});
    m_renderer.reset();
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video does not start: ") + SDL_GetError();
        return false;
    }
    SDL_Rect usable{0, 0, 0, 0};
    // Zero bounds tell fitSize that the usable area is unknown.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    int w = 0, h = 0;
    fitSize(usable.w, usable.h, w, h);
    m_window = SDL_CreateWindow("BRISKO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // With vsync, presenting a frame normally waits for the display, which leaves paceFrame little
    // to do. The software fallback below doesn't ask for vsync, so there paceFrame holds the rate.
    m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_sdlRenderer) {
        eng::logWarning("brisko: no accelerated renderer (%s); drawing in software", SDL_GetError());
        m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m_sdlRenderer) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return false;
    }
    // Touches come as fingers; the mouse events SDL makes up from them would
    // press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    m_renderer = std::make_unique<eng::SdlWindowRenderer>(m_window, m_sdlRenderer);
    // The phone's screen is the window as it opened; it keeps that size.
    int w0 = 0, h0 = 0;
    // Read only once the SDL renderer exists, so that the size is in real pixels on a high-density
    // screen. The floor of 1 below keeps later divisions by the screen's size from meeting zero.
    pixelSize(w0, h0);
    m_screen = eng::Size(float(std::max(1, w0)), float(std::max(1, h0)));
    m_renderer->setPictureSize(m_screen);
    // The keyboard types text only while a text box is being edited, as a
    // phone's on-screen keyboard shows only then.
    // An input method's composition comes whole, however long.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // SDL can come up with text input already on, so it is stopped here until a box opens.
    SDL_StopTextInput();
    // The hook is shared by all edit boxes and holds this window's pointer, so the window must not
    // move in memory and must clear the hook before it dies; m_keyboardHook tells the destructor
    // to do so.
    eng::EditBox::setKeyboardHook([this](eng::EditBox* box, bool open) {
        if (!open) {
            SDL_StopTextInput();
            return;
        }
        // The input method's candidates open by the box, not over it.
        SDL_Rect rect = windowRect(box);
        SDL_SetTextInputRect(&rect);
        SDL_StartTextInput();
    });
    m_keyboardHook = true;
    return true;
}

eng::Renderer* Window::renderer() const { return m_renderer.get(); }

// Both sizes are zeroed first, so a missing renderer or a failed query falls through to the
// window's size in points, which serves as the pixel size. With neither, the result stays 0 x 0.
void Window::pixelSize(int& width, int& height) const {
    width = height = 0;
    if (m_sdlRenderer) SDL_GetRendererOutputSize(m_sdlRenderer, &width, &height);
    if ((width <= 0 || height <= 0) && m_window) SDL_GetWindowSize(m_window, &width, &height);
}

// Each axis has its own ratio: in a window 680 points and 1360 pixels wide, x = 100 becomes 200.
// An unknown size gives a ratio of 1, so the point passes unchanged.
eng::Vec2 Window::toFramePixels(float x, float y, int windowWidth, int windowHeight, int pixelWidth,
                                int pixelHeight) {
    float sx = windowWidth > 0 && pixelWidth > 0 ? float(pixelWidth) / float(windowWidth) : 1.f;
    float sy = windowHeight > 0 && pixelHeight > 0 ? float(pixelHeight) / float(windowHeight) : 1.f;
    return {x * sx, y * sy};
}

// Takes off the bar and undoes the scale. A 680 x 1136 screen in a 1360 x 1136 window sits at x =
// 340, so pixel (440, 200) becomes (100, 200), while x = 100 lies in the left bar. On false, out
// is left untouched.
bool Window::toScreenPixels(const eng::Vec2& p, const eng::Size& screen, const eng::Size& window,
                            eng::Vec2& out) {
    const eng::Rect area = eng::fitPicture(screen, window);
    if (!area.containsPoint(p) || area.size.width <= 0.f || area.size.height <= 0.f) return false;
    out = eng::Vec2((p.x - area.origin.x) * screen.width / area.size.width,
                    (p.y - area.origin.y) * screen.height / area.size.height);
    return true;
}

// Sizes are read afresh on each call, so a resize needs no bookkeeping. The design point is worked
// out for points in a bar too; the result only tells where the point was, and the caller decides
// whether that matters.
bool Window::toDesign(float windowX, float windowY, eng::Vec2& design) const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    pixelSize(pw, ph);
    const eng::Vec2 pixel = toFramePixels(windowX, windowY, ww, wh, pw, ph);
    eng::Vec2 screen;
    const bool inside = toScreenPixels(pixel, m_screen, eng::Size(float(pw), float(ph)), screen);
    if (!inside) {
        // A finger in a bar is off the phone's screen: it is held at the edge.
        const eng::Rect area = eng::fitPicture(m_screen, eng::Size(float(pw), float(ph)));
        const eng::Vec2 edge(std::clamp(pixel.x, area.getMinX(), area.getMaxX()),
                             std::clamp(pixel.y, area.getMinY(), area.getMaxY()));
        toScreenPixels(edge, m_screen, eng::Size(float(pw), float(ph)), screen);
    }
    design = eng::Director::getInstance()->convertFramePointToDesign(screen);
    return inside;
}

// The inverse of toScreenPixels, without its bounds check: in the example there, (100, 200) goes
// back to (440, 200).
eng::Vec2 Window::fromScreenPixels(const eng::Vec2& p, const eng::Size& screen, const eng::Size& window) {
    const eng::Rect area = eng::fitPicture(screen, window);
    const float sx = screen.width > 0.f ? area.size.width / screen.width : 1.f;
    const float sy = screen.height > 0.f ? area.size.height / screen.height : 1.f;
    return {area.origin.x + p.x * sx, area.origin.y + p.y * sy};
}

eng::Vec2 Window::toWindowPoints(const eng::Vec2& design) const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    pixelSize(pw, ph);
    const eng::Vec2 screen = eng::Director::getInstance()->convertDesignToFramePoint(design);
    const eng::Vec2 pixel = fromScreenPixels(screen, m_screen, eng::Size(float(pw), float(ph)));
    // Undoes toFramePixels: with 1360 pixels over 680 points, pixel 200 is point 100.
    const float toPointsX = pw > 0 && ww > 0 ? float(ww) / float(pw) : 1.f;
    const float toPointsY = ph > 0 && wh > 0 ? float(wh) / float(ph) : 1.f;
    return {pixel.x * toPointsX, pixel.y * toPointsY};
}

// The node's box goes through its world transform, so scaling and moving by its parents count. A
// side is at least one point long, so SDL never gets an empty rectangle.
SDL_Rect Window::windowRect(const eng::Node* node) const {
    const eng::Size size = node->getContentSize();
    const eng::Rect world = node->getNodeToWorldTransform().apply(eng::Rect(0.f, 0.f, size.width, size.height));
    // Design y runs up, the window's down.
    const eng::Vec2 topLeft = toWindowPoints(eng::Vec2(world.getMinX(), world.getMaxY()));
    const eng::Vec2 bottomRight = toWindowPoints(eng::Vec2(world.getMaxX(), world.getMinY()));
    return SDL_Rect{int(topLeft.x), int(topLeft.y), std::max(1, int(bottomRight.x - topLeft.x)),
                    std::max(1, int(bottomRight.y - topLeft.y))};
}

void Window::toggleFullscreen() {
    if (!m_window) return;
    const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        eng::logWarning("brisko: cannot switch full screen: %s", SDL_GetError());
}

// Gives a new finger the lowest free id from 1 up: with 1 and 2 held, lifting the first makes 1
// free for the next finger. Without create, an unknown finger gives -1, as for one that came down
// in a bar or was forgotten on focus loss.
int Window::touchIdForFinger(int64_t finger, bool create) {
    auto it = m_fingers.find(finger);
    if (it != m_fingers.end()) return it->second;
    if (!create) return -1;
    int id = 1;
    for (;;) {
        bool used = false;
        for (const auto& [f, t] : m_fingers) used = used || t == id;
        if (!used) break;
        ++id;
    }
    m_fingers[finger] = id;
    return id;
}

// The queue is emptied even after a close event; the result is looked at only once all of it is
// handled.
bool Window::pumpEvents(Session& session) {
    // A resize changes nothing in the game: the renderer fits the same
    // picture into the new shape on the next frame.
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, session);
    return !m_closed;
}

void Window::handle(const SDL_Event& e, Session& session) {
    switch (e.type) {
    case SDL_QUIT:
        m_closed = true;
        session.quit();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            // Set before falling through, so that focus arriving while the window is still
            // minimised doesn't bring the game back; the restore event does that.
            m_minimized = true;
            [[fallthrough]];
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The session cancels the touches still down; forget them here too.
            m_mouseDown = false;
            m_fingers.clear();
            session.leaveApp();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            m_minimized = false;
            session.returnToApp();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!m_minimized) session.returnToApp();
            break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN: {
        // Mouse events made up from touches are dropped here as well as through the hint in
        // open(), since the same touch arrives as a finger event.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !session.acceptsTouches()) break;
        eng::Vec2 p;
        // A press in a bar beside the picture is off the phone's screen.
        if (!toDesign(float(e.button.x), float(e.button.y), p)) break;
        // Set only for a press that began inside the picture. Motion and release check it, so a
        // drag begun in a bar never reaches the game.
        m_mouseDown = true;
        session.touch(TouchPhase::Began, 0, p);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
        eng::Vec2 p;
        // The result is ignored on purpose: once a press has begun, a pointer in a bar goes on as
        // a touch held at the picture's edge, and its release still arrives.
        toDesign(float(e.motion.x), float(e.motion.y), p);
        session.touch(TouchPhase::Moved, 0, p);
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
        m_mouseDown = false;
        eng::Vec2 p;
        toDesign(float(e.button.x), float(e.button.y), p);
        session.touch(TouchPhase::Ended, 0, p);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (!session.acceptsTouches()) break;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        // SDL gives finger positions as fractions of the window, so 0.5 across 680 points is 340,
        // in the points that toDesign expects.
        const float x = e.tfinger.x * float(ww);
        const float y = e.tfinger.y * float(wh);
        const int64_t finger = int64_t(e.tfinger.fingerId);
        eng::Vec2 p;
        const bool inside = toDesign(x, y, p);
        if (e.type == SDL_FINGERDOWN) {
            // Only a press inside the picture gets an id. A finger that lands in a bar stays
            // unknown, and its motion and release are dropped.
            if (inside) session.touch(TouchPhase::Began, touchIdForFinger(finger, true), p);
        } else if (e.type == SDL_FINGERMOTION) {
            int id = touchIdForFinger(finger, false);
            if (id >= 0) session.touch(TouchPhase::Moved, id, p);
        } else {
            int id = touchIdForFinger(finger, false);
            if (id >= 0) session.touch(TouchPhase::Ended, id, p);
            // Erased after the lookup above, which still needs the id; from here the id is free
            // again.
            m_fingers.erase(finger);
        }
        break;
    }
    case SDL_TEXTINPUT: {
        std::string ignored;
        if (session.isTyping()) session.type(e.text.text, ignored);
        break;
    }
    // What an input method is composing shows in the box until it is typed in.
    case SDL_TEXTEDITING:
        if (session.isTyping()) session.compose(e.edit.text);
        break;
    case SDL_TEXTEDITING_EXT:
        if (session.isTyping() && e.editExt.text) session.compose(e.editExt.text);
        // SDL hands over ownership of the extended text, so it is freed even when no box takes it.
        SDL_free(e.editExt.text);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int32_t sym = e.key.keysym.sym;
        // A key that went down on a text box comes up there too, even once
        // the box is done (Return and Escape end its editing).
        if (e.type == SDL_KEYUP && m_textKeys.erase(sym)) break;
        if (e.type == SDL_KEYDOWN && session.isTyping()) {
            const TextKey key = textKeyForKeyboard(sym);
            if (key != TextKey::None) {
                // A held BackSpace goes on deleting.
                if (!e.key.repeat || key == TextKey::DeleteBackward) session.typeKey(key);
                // Remembered for repeats too, and even if typeKey ends the editing. The release is
                // then swallowed above instead of reaching the game: Escape that closes a box
                // doesn't also send a key up.
                m_textKeys.insert(sym);
                break;
            }
        }
        // Past this point, holding a key counts as one press, so the phone's keys and F11 don't
        // fire again and again.
        if (e.key.repeat) break;
        if (sym == SDLK_F11) {
            if (e.type == SDL_KEYDOWN) toggleFullscreen();
            break;
        }
        const eng::KeyCode code = deviceKeyForKeyboard(sym);
        if (code != eng::KeyCode::NONE) session.deviceKey(code, e.type == SDL_KEYDOWN);
        break;
    }
    default: break;
    }
}

// After 10 ms of work 6.67 ms remain, and the cast cuts that to a 6 ms delay. A late frame skips
// the delay, which also keeps a negative number out of the unsigned cast.
void Window::paceFrame(uint64_t frameStart) {
    const double freq = double(SDL_GetPerformanceFrequency());
    const double elapsed = double(SDL_GetPerformanceCounter() - frameStart) / freq;
    const double target = 1.0 / 60.0;
    if (elapsed < target) SDL_Delay(uint32_t((target - elapsed) * 1000.0));
}

} // namespace host
