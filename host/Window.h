#pragma once
// The desktop window as the phone's screen: an SDL window of the game's
// portrait shape, its renderer, and the translation of the window's events
// into the game's. The screen's size is the window's when it opens and never
// changes while the game runs; a resized (or full-screen, F11) window shows
// that picture scaled uniformly and centred, with black bars where the
// shapes differ, and the pointer maps through the same fit. Mouse buttons
// and touch fingers become touches in design points, the keyboard becomes
// the phone's keys (see DeviceKeys) or, while a text box is being edited,
// typing into that box (with what an input method composes shown in it),
// focus loss or minimising sends the app
// to the background and focus or restoring brings it back, closing the
// window ends the game.
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
struct SDL_Rect;

namespace eng {
class Node;
class Renderer;
class SdlWindowRenderer;
} // namespace eng

namespace host {

class Session;

class Window {
public:
    static constexpr int kDesignWidth = 680;
    static constexpr int kDesignHeight = 1136;

    // Whether a window can be opened here; when not, why (one line).
    static bool displayAvailable(std::string& why);
    // A point in window coordinates (points, top left) to the window's
    // pixels, which differ on high-density screens.
    static eng::Vec2 toFramePixels(float x, float y, int windowWidth, int windowHeight, int pixelWidth,
                                   int pixelHeight);
    // The initial window size: the design shape scaled down to fit `usable`.
    static void fitSize(int usableWidth, int usableHeight, int& width, int& height);
    // A window pixel to a pixel of the phone's screen of `screen` pixels,
    // shown fitted (eng::fitPicture) in a window of `window` pixels; false
    // when the pixel lies in a bar beside the picture.
    static bool toScreenPixels(const eng::Vec2& windowPixel, const eng::Size& screen, const eng::Size& window,
                               eng::Vec2& screenPixel);
    // And back: a pixel of the phone's screen to the window pixel it shows at.
    static eng::Vec2 fromScreenPixels(const eng::Vec2& screenPixel, const eng::Size& screen, const eng::Size& window);

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(std::string& error);
    eng::Renderer* renderer() const;
    // Window pixels (may differ from window points on high-density screens).
    void pixelSize(int& width, int& height) const;
    // The phone's screen in pixels: the window's pixels when it opened.
    eng::Size screenSize() const { return m_screen; }
    void toggleFullscreen();

    // Hands every waiting event to the session; false once the window closed.
    bool pumpEvents(Session& session);
    // One event to the session, as pumpEvents does with each.
    void handle(const SDL_Event& e, Session& session);
    // Waits out the rest of a 1/60 s frame that began at `frameStart`
    // (SDL_GetPerformanceCounter units); vsync usually did it already.
    static void paceFrame(uint64_t frameStart);

private:
    // False when the point lies in a bar beside the picture.
    bool toDesign(float windowX, float windowY, eng::Vec2& design) const;
    // A design point to window coordinates (points, top left), the other
    // way round.
    eng::Vec2 toWindowPoints(const eng::Vec2& design) const;
    // Where a node's box lies in the window, in window points.
    SDL_Rect windowRect(const eng::Node* node) const;
    int touchIdForFinger(int64_t finger, bool create);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<eng::SdlWindowRenderer> m_renderer;
    bool m_mouseDown = false;
    bool m_minimized = false;
    bool m_closed = false;
    eng::Size m_screen;
    std::map<int64_t, int> m_fingers;   // SDL finger -> touch id (1 and up; the mouse is 0)
    std::set<int32_t> m_textKeys;       // keys held down on a text box: their release is the box's too
    bool m_keyboardHook = false;
};

} // namespace host
