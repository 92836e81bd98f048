#pragma once
// A back end that draws nothing and keeps the last frame's commands, with
// their effective clip filled in, so tests can see what the tree drew.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class RecordingRenderer : public Renderer {
public:
    void beginFrame(const Color4B& clearColor) override;
    void submit(const DrawCommand& cmd) override;
    void endFrame() override;

    // Commands of the frame in progress, or of the last finished frame.
    const std::vector<DrawCommand>& commands() const { return m_commands; }
    const Color4B& clearColor() const { return m_clearColor; }
    int framesBegun() const { return m_framesBegun; }
    int framesEnded() const { return m_framesEnded; }

    // Commands whose tag equals `tag`.
    std::vector<const DrawCommand*> findByTag(const std::string& tag) const;
    // Commands that cover the world point (any triangle contains it).
    std::vector<const DrawCommand*> commandsAt(const Vec2& worldPoint) const;
    // Union of all vertex positions of the frame; empty rect when nothing drew.
    Rect drawnBounds() const;
    void clear() { m_commands.clear(); }

private:
    std::vector<DrawCommand> m_commands;
    Color4B m_clearColor = Color4B::BLACK;
    int m_framesBegun = 0;
    int m_framesEnded = 0;
};

// Whether `p` lies in the triangle (a, b, c), edges included.
bool triangleContains(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& p);

} // namespace eng
