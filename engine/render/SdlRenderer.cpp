#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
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

// Both ends of a span to whole pixels; a span that would round to nothing
// keeps a pixel.
void snapPair(float& lo, float& hi) {
    float a = std::round(lo), b = std::round(hi);
    if (a == b && lo != hi) b += hi > lo ? 1.f : -1.f;
    lo = a;
    hi = b;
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

// The upright rectangle with corners bl, br and tl (pixels), on whole
// pixels as the triangle path snaps it, so both paths meet without gaps.
SDL_FRect snappedRect(const Vec2& bl, const Vec2& br, const Vec2& tl) {
    float x0 = std::min(bl.x, br.x), x1 = std::max(bl.x, br.x);
    float y0 = std::min(bl.y, tl.y), y1 = std::max(bl.y, tl.y);
    snapPair(x0, x1);
    snapPair(y0, y1);
    return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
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

void SdlRenderer::setPictureSize(const Size& pixels) { m_pictureSize = pixels; }

Rect SdlRenderer::pictureArea() const {
    if (!(m_pictureSize.width > 0.f) || !(m_pictureSize.height > 0.f))
        return Rect(0.f, 0.f, m_pixelSize.width, m_pixelSize.height);
    return fitPicture(m_pictureSize, m_pixelSize);
}

Vec2 SdlRenderer::toPixels(const Vec2& p) const { return toPixels(p, pictureArea()); }

Vec2 SdlRenderer::toPixels(const Vec2& p, const Rect& area) const {
    float sx = m_visibleSize.width > 0 ? area.size.width / m_visibleSize.width : 1.f;
    float sy = m_visibleSize.height > 0 ? area.size.height / m_visibleSize.height : 1.f;
    return {area.origin.x + (p.x - m_visibleOrigin.x) * sx,
            area.origin.y + area.size.height - (p.y - m_visibleOrigin.y) * sy};
}

namespace {

SDL_Rect wholePixels(const Rect& r) {
    SDL_Rect out;
    out.x = static_cast<int>(std::lround(r.origin.x));
    out.y = static_cast<int>(std::lround(r.origin.y));
    out.w = static_cast<int>(std::lround(r.getMaxX())) - out.x;
    out.h = static_cast<int>(std::lround(r.getMaxY())) - out.y;
    return out;
}

} // namespace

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
    const Rect area = pictureArea();
    if (area.size.width < m_pixelSize.width || area.size.height < m_pixelSize.height) {
        // The bars beside a fitted picture stay black whatever the game clears to.
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        const SDL_Rect r = wholePixels(area);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        SDL_RenderFillRect(m_renderer, &r);
        return;
    }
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

void SdlRenderer::dropReadBackPixels() {
    for (auto& [id, up] : m_uploads)
        if (up.source && up.texture) up.source->dropCpuPixels();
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
    // A window keeps the picture in its own texture only.
    SDL_UpdateTexture(up.texture, nullptr, texture->getPixels().data(), texture->getPixelsWide() * 4);
    up.source = texture;
    if (m_dropsUploadedPixels) texture->dropCpuPixels();
    SDL_SetTextureScaleMode(up.texture, texture->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    up.version = texture->getVersion();
    return up.texture;
}

void SdlRenderer::submit(const DrawCommand& cmd) {
    if (!m_renderer || cmd.vertices.size() < 3) return;
    Rect clip;
    const Rect area = pictureArea();
    const bool fitted = area.size.width < m_pixelSize.width || area.size.height < m_pixelSize.height;
    if (effectiveClip(cmd, clip)) {
        Vec2 a = toPixels(Vec2(clip.getMinX(), clip.getMaxY()), area);
        Vec2 b = toPixels(Vec2(clip.getMaxX(), clip.getMinY()), area);
        SDL_Rect r = wholePixels(Rect(a.x, a.y, b.x - a.x, b.y - a.y));
        if (fitted) {
            const SDL_Rect bounds = wholePixels(area);
            if (!SDL_IntersectRect(&r, &bounds, &r)) return;
        }
        if (r.w <= 0 || r.h <= 0) return;   // an empty clip hides everything
        SDL_RenderSetClipRect(m_renderer, &r);
    } else if (fitted) {
        // Nothing the game draws past the screen's edge shows in the bars.
        const SDL_Rect bounds = wholePixels(area);
        SDL_RenderSetClipRect(m_renderer, &bounds);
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
    if (!m_software) {
        drawTriangles(cmd, 0, n, tex);
        return;
    }
    // The software renderer fills a plain rectangle or copies an upright
    // picture rectangle (tinted or not) faster than it rasterises two
    // triangles, so every quad that is one goes that way; the rest of the
    // command keeps its order as triangles.
    size_t pending = 0;
    for (size_t i = 0; i + 6 <= n;) {
        if (drawQuad(cmd, i, tex)) {
            i += 6;
            pending = i;
            continue;
        }
        size_t end = i + 6;
        while (end + 6 <= n && !isQuad(cmd.vertices.data() + end)) end += 6;
        drawTriangles(cmd, pending, end, tex);
        i = pending = end;
    }
    if (pending < n) drawTriangles(cmd, pending, n, tex);
}

bool SdlRenderer::isQuad(const Vertex* v) {
    auto same = [](const Vertex& a, const Vertex& b) {
        return a.position == b.position && a.uv == b.uv && a.color == b.color;
    };
    return same(v[2], v[3]) && same(v[1], v[4]) && v[0].color == v[1].color && v[0].color == v[2].color &&
           v[0].color == v[5].color;
}

bool SdlRenderer::drawQuad(const DrawCommand& cmd, size_t first, SDL_Texture* tex) {
    const Vertex* v = cmd.vertices.data() + first;
    if (!isQuad(v)) return false;
    // Corners as the quad builder lays them out: bottom-left, bottom-right,
    // top-left, (top-left, bottom-right,) top-right.
    const Rect area = pictureArea();
    const Vec2 a = toPixels(v[0].position, area), b = toPixels(v[1].position, area);
    const Vec2 c = toPixels(v[2].position, area), d = toPixels(v[5].position, area);
    const Vec2 e1 = b - a, e2 = c - a;
    const float w = std::hypot(e1.x, e1.y), h = std::hypot(e2.x, e2.y);
    if (w < 1e-3f || h < 1e-3f) return true;   // nothing to see
    constexpr float kSlack = 1e-2f;
    if (std::fabs(d.x - (b.x + c.x - a.x)) > kSlack || std::fabs(d.y - (b.y + c.y - a.y)) > kSlack) return false;
    if (std::fabs(e1.x * e2.x + e1.y * e2.y) > kSlack * w * h) return false;   // sheared
    const Color4B& color = v[0].color;

    if (!tex) {
        if (std::fabs(e1.y) > kSlack || std::fabs(e2.x) > kSlack) return false;   // turned: triangles
        SDL_FRect r = snappedRect(a, b, c);
        // An opaque colour blended over anything is itself. Filled as it
        // stands, the software renderer sets the pixels where it would
        // otherwise blend each one, which into a surface of our byte order
        // (a screenshot's) takes its slow path: a whole-screen fill there
        // costs milliseconds.
        const bool opaque = color.a == 255 && cmd.blend == BlendMode::Alpha;
        if (opaque) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(m_renderer, &r);
        if (opaque) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);   // for the rest of the command
        return true;
    }

    // The picture's u must run along one edge and v along the other, over a
    // whole number of texels.
    const Vec2 du = v[1].uv - v[0].uv, dv = v[2].uv - v[0].uv;
    if (du.y != 0.f || dv.x != 0.f || du.x == 0.f || dv.y == 0.f) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    auto texel = [](float t, int size, int& out) {
        const float x = t * static_cast<float>(size);
        out = static_cast<int>(std::lround(x));
        return std::fabs(x - static_cast<float>(out)) < 0.02f;
    };
    int u0, u1, v0, v1;
    if (!texel(std::min(v[0].uv.x, v[1].uv.x), tw, u0) || !texel(std::max(v[0].uv.x, v[1].uv.x), tw, u1) ||
        !texel(std::min(v[0].uv.y, v[2].uv.y), th, v0) || !texel(std::max(v[0].uv.y, v[2].uv.y), th, v1) ||
        u1 <= u0 || v1 <= v0)
        return false;

    // Only an upright, unflipped, unstretched picture is copied: turned or
    // flipped, the software renderer's copy makes a turned surface per call,
    // which costs more than its triangle path (see bench/render_bench).
    const bool upright = std::fabs(e1.y) <= kSlack && std::fabs(e2.x) <= kSlack && e1.x > 0.f && e2.y < 0.f;
    if (!upright || du.x < 0.f || dv.y > 0.f) return false;
    SDL_Rect src{u0, v0, u1 - u0, v1 - v0};
    SDL_FRect dst = snappedRect(a, b, c);
    // Stretched, the copy filters where the triangle path samples: slower.
    if (dst.w != static_cast<float>(u1 - u0) || dst.h != static_cast<float>(v1 - v0)) return false;
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    if (SDL_RenderCopyF(m_renderer, tex, &src, &dst) != 0) logError("SdlRenderer: drawing failed: %s", SDL_GetError());
    return true;
}

void SdlRenderer::drawTriangles(const DrawCommand& cmd, size_t first, size_t end, SDL_Texture* tex) {
    const size_t n = end - first;
    if (n < 3) return;
    m_scratch.resize(n * sizeof(SDL_Vertex));
    auto* out = reinterpret_cast<SDL_Vertex*>(m_scratch.data());
    const Rect area = pictureArea();
    for (size_t i = 0; i < n; ++i) {
        const Vertex& v = cmd.vertices[first + i];
        Vec2 p = toPixels(v.position, area);
        out[i].position = SDL_FPoint{p.x, p.y};
        out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out[i].tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
    }
    // An upright rectangle (two triangles as appendQuad lays them out) gets
    // whole-pixel corners: the software renderer copies those as integer
    // rectangles and would cut its left edge and its width separately,
    // leaving a gap between pictures that meet at a fraction of a pixel.
    for (size_t i = 0; i + 5 < n; i += 6) snapUprightQuad(out + i);
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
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
