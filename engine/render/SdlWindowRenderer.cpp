#include "engine/render/SdlWindowRenderer.h"

#include <SDL.h>

namespace eng {

SdlWindowRenderer::SdlWindowRenderer(SDL_Window* window, SDL_Renderer* renderer)
    : SdlRenderer(renderer, false), m_window(window) {}

void SdlWindowRenderer::beginFrame(const Color4B& clearColor) {
    int w = 0, h = 0;
    if (getSdlRenderer() && SDL_GetRendererOutputSize(getSdlRenderer(), &w, &h) == 0 && w > 0 && h > 0)
        m_pixelSize = Size(static_cast<float>(w), static_cast<float>(h));
    SdlRenderer::beginFrame(clearColor);
}

void SdlWindowRenderer::endFrame() {
    SdlRenderer::endFrame();
    if (getSdlRenderer()) SDL_RenderPresent(getSdlRenderer());
}

} // namespace eng
