#include "engine/render/SdlWindowRenderer.h"

#include <SDL.h>

namespace eng {

SdlWindowRenderer::SdlWindowRenderer(SDL_Window* window, SDL_Renderer* renderer)
    : SdlRenderer(renderer, false), m_window(window) {
    m_dropsUploadedPixels = true;
}

void SdlWindowRenderer::endFrame() {
    SdlRenderer::endFrame();
    if (getSdlRenderer()) SDL_RenderPresent(getSdlRenderer());
}

} // namespace eng
