#pragma once
// Shows part of a sprite by a percentage: a bar that grows from the
// midpoint along the axes the change rate names (rate (1, 0) with midpoint
// (0, 0.5) fills from the left), or a radial sweep clockwise from twelve
// o'clock around the midpoint. Colour and opacity pass to the sprite.
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }
    // Radial only: sweeps counter-clockwise.
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void drawBar(const Vec2 pos[4], const Vec2 uv[4], const AffineTransform& t, const Color4B& c);
    void drawRadial(const Vec2 pos[4], const Vec2 uv[4], const AffineTransform& t, const Color4B& c);

    Ref<Sprite> m_sprite;
    Type m_type = Type::RADIAL;
    float m_percentage = 0.f;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1.f, 1.f};
    bool m_reverse = false;
    DrawCommand m_command;
};

} // namespace eng
