#include "engine/render/SdlWindowRenderer.h"

#include <SDL.h>

namespace eng {

SdlWindowRenderer::SdlWindowRenderer(SDL_Window* window, SDL_Renderer* renderer)
    : SdlRenderer(renderer, false), m_window(window) {
    m_dropsUploadedPixels = true;
}

void SdlWindowRenderer::endFrame() {
    SdlRenderer::endFrame();
    // A share reads the same pictures back a few times within a second:
    // they are dropped again every two seconds, not after each use.
    if (++m_frames % kFramesBetweenDrops == 0) dropReadBackPixels();
    if (getSdlRenderer()) SDL_RenderPresent(getSdlRenderer());
}

} // namespace eng
