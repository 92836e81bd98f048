#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Texture2D.h"

namespace eng {

namespace {

SDL_BlendMode premultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode sdlBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Premultiplied: return premultipliedBlend();
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

// Rounds the corners of the quad bl, br, tl, tl, br, tr when its sides lie
// along the pixel axes. One that would round to nothing keeps a pixel.
void snapUprightQuad(SDL_Vertex* q) {
    const SDL_FPoint &bl = q[0].position, &br = q[1].position, &tl = q[2].position, &tr = q[5].position;
    if (!(q[3].position.x == tl.x && q[3].position.y == tl.y && q[4].position.x == br.x && q[4].position.y == br.y))
        return;
    bool upright = bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x;
    bool turned = bl.x == br.x && tl.x == tr.x && bl.y == tl.y && br.y == tr.y;
    if (!upright && !turned) return;
    auto snapPair = [](float& lo, float& hi) {
        float a = std::round(lo), b = std::round(hi);
        if (a == b && lo != hi) b += hi > lo ? 1.f : -1.f;
        lo = a;
        hi = b;
    };
    // The two distinct values on each axis, rounded once and written back.
    float x0 = bl.x, x1 = upright ? br.x : tl.x, y0 = bl.y, y1 = upright ? tl.y : br.y;
    float nx0 = x0, nx1 = x1, ny0 = y0, ny1 = y1;
    snapPair(nx0, nx1);
    snapPair(ny0, ny1);
    for (int k = 0; k < 6; ++k) {
        SDL_FPoint& p = q[k].position;
        p.x = p.x == x0 ? nx0 : nx1;
        p.y = p.y == y0 ? ny0 : ny1;
    }
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owns) : m_renderer(renderer), m_owns(owns) {
    SDL_RendererInfo info;
    if (m_renderer && SDL_GetRendererInfo(m_renderer, &info) == 0) m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() { destroyNow(); }

void SdlRenderer::destroyNow() {
    for (auto& [id, up] : m_uploads)
        if (up.texture) SDL_DestroyTexture(up.texture);
    m_uploads.clear();
    if (m_owns && m_renderer) SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
}

Vec2 SdlRenderer::toPixels(const Vec2& p) const {
    float sx = m_visibleSize.width > 0 ? m_pixelSize.width / m_visibleSize.width : 1.f;
    float sy = m_visibleSize.height > 0 ? m_pixelSize.height / m_visibleSize.height : 1.f;
    return {(p.x - m_visibleOrigin.x) * sx, m_pixelSize.height - (p.y - m_visibleOrigin.y) * sy};
}

void SdlRenderer::syncPixelSize() {
    int w = 0, h = 0;
    if (m_renderer && SDL_GetRendererOutputSize(m_renderer, &w, &h) == 0 && w > 0 && h > 0)
        m_pixelSize = Size(static_cast<float>(w), static_cast<float>(h));
}

void SdlRenderer::beginFrame(const Color4B& clearColor) {
    m_clips.clear();
    syncPixelSize();
    if (!m_renderer) return;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::beginFrameWithoutClear() {
    m_clips.clear();
    syncPixelSize();
    if (m_renderer) SDL_RenderSetClipRect(m_renderer, nullptr);
}

void SdlRenderer::endFrame() {
    if (m_renderer) SDL_RenderFlush(m_renderer);
}

void SdlRenderer::forgetTexture(uint64_t textureId) {
    auto it = m_uploads.find(textureId);
    if (it == m_uploads.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    m_uploads.erase(it);
}

SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture) {
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return nullptr;
    Upload& up = m_uploads[texture->getId()];
    if (up.version == texture->getVersion()) return up.texture;   // uploaded, or failed once already
    int w = 0, h = 0;
    if (up.texture) SDL_QueryTexture(up.texture, nullptr, nullptr, &w, &h);
    if (!up.texture || w != texture->getPixelsWide() || h != texture->getPixelsHigh()) {
        if (up.texture) SDL_DestroyTexture(up.texture);
        up.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->getPixelsWide(), texture->getPixelsHigh());
        if (!up.texture) {
            logError("SdlRenderer: cannot create a %dx%d texture: %s", texture->getPixelsWide(),
                     texture->getPixelsHigh(), SDL_GetError());
            up.version = texture->getVersion();   // not again until the pixels change
            return nullptr;
        }
    }
    SDL_UpdateTexture(up.texture, nullptr, texture->getPixels().data(), texture->getPixelsWide() * 4);
    SDL_SetTextureScaleMode(up.texture, texture->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    up.version = texture->getVersion();
    return up.texture;
}

void SdlRenderer::submit(const DrawCommand& cmd) {
    if (!m_renderer || cmd.vertices.size() < 3) return;
    Rect clip;
    if (effectiveClip(cmd, clip)) {
        Vec2 a = toPixels(Vec2(clip.getMinX(), clip.getMaxY()));
        Vec2 b = toPixels(Vec2(clip.getMaxX(), clip.getMinY()));
        SDL_Rect r;
        r.x = static_cast<int>(std::lround(a.x));
        r.y = static_cast<int>(std::lround(a.y));
        r.w = static_cast<int>(std::lround(b.x)) - r.x;
        r.h = static_cast<int>(std::lround(b.y)) - r.y;
        if (r.w <= 0 || r.h <= 0) return;   // an empty clip hides everything
        SDL_RenderSetClipRect(m_renderer, &r);
    } else {
        SDL_RenderSetClipRect(m_renderer, nullptr);
    }

    SDL_Texture* tex = nullptr;
    if (cmd.texture) {
        tex = textureFor(cmd.texture);
        if (!tex) return;
        if (SDL_SetTextureBlendMode(tex, sdlBlend(cmd.blend)) != 0)
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);   // software renderer: no custom modes
    } else if (SDL_SetRenderDrawBlendMode(m_renderer, sdlBlend(cmd.blend)) != 0) {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    }

    size_t n = cmd.vertices.size() - cmd.vertices.size() % 3;
    m_scratch.resize(n * sizeof(SDL_Vertex));
    auto* out = reinterpret_cast<SDL_Vertex*>(m_scratch.data());
    for (size_t i = 0; i < n; ++i) {
        const Vertex& v = cmd.vertices[i];
        Vec2 p = toPixels(v.position);
        out[i].position = SDL_FPoint{p.x, p.y};
        out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out[i].tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
    }
    // An upright rectangle (two triangles as appendQuad lays them out) gets
    // whole-pixel corners: the software renderer copies those as integer
    // rectangles and would cut its left edge and its width separately,
    // leaving a gap between pictures that meet at a fraction of a pixel.
    for (size_t i = 0; i + 5 < n; i += 6) snapUprightQuad(out + i);
    if (tex && m_software) {
        // The software renderer copies two triangles that form an upright
        // rectangle as one texture rectangle, which is wrong when the
        // picture is turned (texture u follows screen y). Nudging a corner
        // off the grid keeps those on the triangle path.
        for (size_t i = 0; i + 2 < n; i += 3) {
            const SDL_Vertex &a = out[i], &b = out[i + 1], &c = out[i + 2];
            float e1x = b.position.x - a.position.x, e1y = b.position.y - a.position.y;
            float e2x = c.position.x - a.position.x, e2y = c.position.y - a.position.y;
            float det = e1x * e2y - e1y * e2x;
            if (det == 0.f) continue;
            float f1u = b.tex_coord.x - a.tex_coord.x, f2u = c.tex_coord.x - a.tex_coord.x;
            float f1v = b.tex_coord.y - a.tex_coord.y, f2v = c.tex_coord.y - a.tex_coord.y;
            float dudy = (f2u * e1x - f1u * e2x) / det;
            float dvdx = (f1v * e2y - f2v * e1y) / det;
            if (std::fabs(dudy) > 1e-6f || std::fabs(dvdx) > 1e-6f) out[i].position.x += 0.01f;
        }
    }
    if (SDL_RenderGeometry(m_renderer, tex, out, static_cast<int>(n), nullptr, 0) != 0)
        logError("SdlRenderer: drawing failed: %s", SDL_GetError());
}

} // namespace eng
