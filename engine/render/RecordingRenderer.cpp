/*
 * Copies each submitted draw command into a list and answers queries on it by tag, point or
 * extent. beginFrame empties the list and submit appends in drawing order, resolving the clip as
 * it goes. The query methods return pointers into that list, so they go stale at the next
 * beginFrame or clear, or when a submit makes the vector grow.
 */
#include "engine/render/RecordingRenderer.h"

#include <algorithm>

namespace eng {

void RecordingRenderer::beginFrame(const Color4B& clearColor) {
    m_commands.clear();
    m_clearColor = clearColor;
    ++m_framesBegun;
}

void RecordingRenderer::submit(const DrawCommand& cmd) {
    m_commands.push_back(cmd);
    DrawCommand& kept = m_commands.back();
    Rect clip;
    kept.clipped = effectiveClip(cmd, clip);
    if (kept.clipped) kept.clip = clip;
    kept.globalZ = static_cast<float>(m_commands.size() - 1);
}

void RecordingRenderer::endFrame() { ++m_framesEnded; }

std::vector<const DrawCommand*> RecordingRenderer::findByTag(const std::string& tag) const {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : m_commands)
        if (c.tag == tag) out.push_back(&c);
    return out;
}

bool triangleContains(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& p) {
    float d1 = (b - a).cross(p - a);
    float d2 = (c - b).cross(p - b);
    float d3 = (a - c).cross(p - c);
    // Either winding is accepted, and a zero (p on an edge line) counts for neither sign. For
    // (0,0), (4,0), (0,4), the point (1,1) gives three values of one sign, while (5,5) gives mixed
    // signs and is outside.
    bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
    bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(hasNeg && hasPos);
}

std::vector<const DrawCommand*> RecordingRenderer::commandsAt(const Vec2& p) const {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : m_commands) {
        if (c.clipped && !c.clip.containsPoint(p)) continue;
        // Testing i + 2 skips a trailing incomplete triangle and stays correct for an empty vertex
        // list.
        for (size_t i = 0; i + 2 < c.vertices.size(); i += 3) {
            if (triangleContains(c.vertices[i].position, c.vertices[i + 1].position, c.vertices[i + 2].position, p)) {
                out.push_back(&c);
                break;
            }
        }
    }
    return out;
}

Rect RecordingRenderer::drawnBounds() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const DrawCommand& c : m_commands) {
        for (const Vertex& v : c.vertices) {
            // The first vertex seeds the limits; starting from the zeros would stretch a picture
            // spanning x 100 to 200 back to 0.
            if (!any) {
                minX = maxX = v.position.x;
                minY = maxY = v.position.y;
                any = true;
            }
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

} // namespace eng
