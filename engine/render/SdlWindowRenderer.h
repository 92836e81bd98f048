#pragma once
// The SDL back end for a window the host created: draws with the window's
// renderer and presents at the end of each frame. The pixel size follows
// the renderer's output size (high-density screens included); the visible
// rectangle is the Director's to set.
#include "engine/render/SdlRenderer.h"

struct SDL_Window;

namespace eng {

class SdlWindowRenderer : public SdlRenderer {
public:
    // Neither the window nor the renderer is owned.
    SdlWindowRenderer(SDL_Window* window, SDL_Renderer* renderer);

    void endFrame() override;

    SDL_Window* getWindow() const { return m_window; }

    static constexpr int kFramesBetweenDrops = 120;

private:
    SDL_Window* m_window;
    int m_frames = 0;
};

} // namespace eng
