#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

void Renderer::pushClip(const Rect& r) {
    Rect clip = r;
    if (!m_clips.empty()) {
        const Rect& top = m_clips.back();
        float minX = std::max(top.getMinX(), r.getMinX());
        float minY = std::max(top.getMinY(), r.getMinY());
        float maxX = std::min(top.getMaxX(), r.getMaxX());
        float maxY = std::min(top.getMaxY(), r.getMaxY());
        clip = Rect(minX, minY, std::max(0.f, maxX - minX), std::max(0.f, maxY - minY));
    }
    m_clips.push_back(clip);
}

void Renderer::popClip() {
    if (!m_clips.empty()) m_clips.pop_back();
}

void Renderer::setViewport(const Vec2& visibleOrigin, const Size& visibleSize, const Size& pixelSize) {
    m_visibleOrigin = visibleOrigin;
    m_visibleSize = visibleSize;
    m_pixelSize = pixelSize;
}

} // namespace eng
