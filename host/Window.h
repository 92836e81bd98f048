#pragma once
// The desktop window: an SDL window of the game's portrait shape, its
// renderer, and the translation of the window's events into the game's:
// mouse buttons and touch fingers become touches in design points, keys
// become key events (Escape and Backspace are the device's back key), focus
// loss or minimising sends the app to the background and focus or restoring
// brings it back, closing the window ends the game.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/events/KeyCode.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace eng {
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
    // SDL key to the game's key; Escape, Backspace and the Android back key
    // all arrive as BACK.
    static eng::KeyCode keyCodeFor(int32_t sdlKey);
    // A point in window coordinates (points, top left) to the window's
    // pixels, which differ on high-density screens.
    static eng::Vec2 toFramePixels(float x, float y, int windowWidth, int windowHeight, int pixelWidth,
                                   int pixelHeight);
    // The initial window size: the design shape scaled down to fit `usable`.
    static void fitSize(int usableWidth, int usableHeight, int& width, int& height);

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(std::string& error);
    eng::Renderer* renderer() const;
    // Window pixels (may differ from window points on high-density screens).
    void pixelSize(int& width, int& height) const;

    // Hands every waiting event to the session; false once the window closed.
    bool pumpEvents(Session& session);
    // Waits out the rest of a 1/60 s frame that began at `frameStart`
    // (SDL_GetPerformanceCounter units); vsync usually did it already.
    static void paceFrame(uint64_t frameStart);

private:
    void handle(const SDL_Event& e, Session& session);
    eng::Vec2 toDesign(float windowX, float windowY) const;
    void syncFrameSize(Session& session);
    int touchIdForFinger(int64_t finger, bool create);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<eng::SdlWindowRenderer> m_renderer;
    bool m_mouseDown = false;
    bool m_minimized = false;
    bool m_closed = false;
    int m_lastPixelWidth = 0;
    int m_lastPixelHeight = 0;
    std::map<int64_t, int> m_fingers;   // SDL finger -> touch id (1 and up; the mouse is 0)
};

} // namespace host
