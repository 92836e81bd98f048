/*
 * Holds the state that back ends share: a registry of live renderers, a stack of clip rectangles
 * and the viewport that maps design points to pixels. Each renderer registers itself on
 * construction and leaves on destruction, so a texture's death reaches the back ends still alive.
 * Derived submit methods ask effectiveClip for the final rectangle, and the snap functions need
 * setViewport's sizes to match the real output.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Every live back end, so a dying texture can tell all of them.
std::vector<Renderer*>& liveRenderers() {
    static auto* list = new std::vector<Renderer*>();   // outlives every texture
    return *list;
}
} // namespace

Renderer::Renderer() { liveRenderers().push_back(this); }

Renderer::~Renderer() {
    auto& list = liveRenderers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Renderer::textureDestroyed(uint64_t textureId) {
    for (Renderer* r : liveRenderers()) r->forgetTexture(textureId);
}

Rect intersectRects(const Rect& a, const Rect& b) {
    float minX = std::max(a.getMinX(), b.getMinX());
    float minY = std::max(a.getMinY(), b.getMinY());
    float maxX = std::min(a.getMaxX(), b.getMaxX());
    float maxY = std::min(a.getMaxY(), b.getMaxY());
    // Clamping keeps rectangles that don't meet from getting a negative size: x spans 0 to 10 and
    // 20 to 30 give minX 20, maxX 10 and width 0.
    return Rect(minX, minY, std::max(0.f, maxX - minX), std::max(0.f, maxY - minY));
}

Rect fitPicture(const Size& picture, const Size& target) {
    // The negated comparisons also catch NaN, which would pass a plain "<= 0" test and reach the
    // divisions below.
    if (!(picture.width > 0.f) || !(picture.height > 0.f) || !(target.width > 0.f) || !(target.height > 0.f))
        return Rect(0.f, 0.f, std::max(0.f, target.width), std::max(0.f, target.height));
    const float scale = std::min(target.width / picture.width, target.height / picture.height);
    // At least one pixel survives for very thin pictures, and rounding can't exceed the target. A
    // 680x1136 picture in 1920x1080 scales by about 0.951 to 646x1080, with its left edge at 637.
    const float w = std::min(target.width, std::max(1.f, std::round(picture.width * scale)));
    const float h = std::min(target.height, std::max(1.f, std::round(picture.height * scale)));
    return Rect(std::floor((target.width - w) / 2.f), std::floor((target.height - h) / 2.f), w, h);
}

void Renderer::pushClip(const Rect& r) {
    // Entries are stored already intersected with those below, so the top alone is the full clip
    // and a pop restores the outer one.
    m_clips.push_back(m_clips.empty() ? r : intersectRects(m_clips.back(), r));
}

void Renderer::popClip() {
    if (!m_clips.empty()) m_clips.pop_back();
}

void Renderer::setViewport(const Vec2& visibleOrigin, const Size& visibleSize, const Size& pixelSize) {
    m_visibleOrigin = visibleOrigin;
    m_visibleSize = visibleSize;
    m_pixelSize = pixelSize;
}

float Renderer::snapX(float x) const {
    if (m_visibleSize.width <= 0 || m_pixelSize.width <= 0) return x;
    float perPoint = m_pixelSize.width / m_visibleSize.width;
    // With 680 points across 1360 pixels and origin 0, perPoint is 2, so x = 10.3 becomes 20.6,
    // rounds to 21 and returns 10.5.
    return m_visibleOrigin.x + std::round((x - m_visibleOrigin.x) * perPoint) / perPoint;
}

float Renderer::snapY(float y) const {
    // Pixel rows count down from the top edge, so snap from there: a window
    // whose height is not a whole number of points still meets its rows.
    if (m_visibleSize.height <= 0 || m_pixelSize.height <= 0) return y;
    float perPoint = m_pixelSize.height / m_visibleSize.height;
    float top = m_visibleOrigin.y + m_visibleSize.height;
    return top - std::round((top - y) * perPoint) / perPoint;
}

bool Renderer::effectiveClip(const DrawCommand& cmd, Rect& out) const {
    if (cmd.clipped && hasClip()) {
        out = intersectRects(cmd.clip, currentClip());
        return true;
    }
    if (cmd.clipped) {
        out = cmd.clip;
        return true;
    }
    if (hasClip()) {
        out = currentClip();
        return true;
    }
    return false;
}

} // namespace eng
