#pragma once
// The application object: the host creates it, tells it once that launching
// has finished and tells it whenever the app goes to the background or comes
// back. Start-up sets the engine up and runs the splash; the return to the
// foreground lets open screens react and pays the rewards for actions that
// sent the player out of the app.
#include "engine/platform/Application.h"

class GameApp : public eng::Application {
public:
    // Drawing-surface bits the host asks for before it makes the surface.
    struct SurfaceAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8;
        int depth = 24, stencil = 8;
    };
    static SurfaceAttributes initGLContextAttrs() { return {}; }

    // Minimum time away, in whole seconds, for the follow reward and the
    // video-hero unlock.
    static constexpr long kMinSecondsAway = 8;
    static constexpr float kHandOverDelay = 0.2f;

    GameApp() = default;
    ~GameApp() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    void applyStoredTheme();
};
