/*
 * Declares an emitter node that is configured through plain setters and keeps its live particles
 * in one vector. Most settings come in pairs, a base value and a variance, and the Mode decides
 * whether the gravity or the radius group applies. The inline setters only store their value and
 * leave particles already born untouched. Node drives the object through onEnter(), update() and
 * draw(), while addParticle(), emitterOrigin() and finish() are its private steps. m_active and
 * m_particles are separate state, so an emitter can have stopped emitting and still have particles
 * to show.
 */
#pragma once
// A particle emitter read from the common particle plist keys (or set up in
// code): emission rate, life, angle, speed, gravity, radial and tangential
// acceleration, colours, sizes and spins with their variances, or the
// radius mode with rotating particles. Particles are drawn as textured
// quads. Position types: FREE (particles stay where they were born in the
// world), RELATIVE (they stay put in the parent's space), GROUPED (they move
// with the emitter). With auto-remove the node leaves its parent once the
// emission has ended and the last particle is gone.
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace eng {

class ParticleSystem : public Node {
public:
    enum class PositionType { FREE, RELATIVE, GROUPED };
    enum class Mode { GRAVITY, RADIUS };
    // A negative value cannot be a real length of time, so it can serve as the mark for no end. It
    // is also the starting value of m_duration.
    static constexpr float DURATION_INFINITY = -1.f;
    // Initial value of m_endSize. It equals the two other marks in number, but each belongs to its
    // own field, so test each field against its own constant.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.f;

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int count);

    bool initWithFile(const std::string& plistFile);
    // `directory` is where a texture file named by the dictionary is looked for first.
    bool initWithDictionary(const ValueMap& dict, const std::string& directory = "");
    bool initWithTotalParticles(int count);

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    void resetSystem();
    void stopSystem();
    bool isActive() const { return m_active; }
    // Uses >= because the total can be lowered below the live count: 120 particles with a total of
    // 100 still count as full. With the initial total of 0 an empty emitter is full too, since 0
    // >= 0. The cast keeps the comparison signed, so a negative total is not turned into a huge
    // unsigned number.
    bool isFull() const { return static_cast<int>(m_particles.size()) >= m_totalParticles; }
    int getParticleCount() const { return static_cast<int>(m_particles.size()); }

    // Once this is on the node can leave its parent by itself, so code that uses the pointer after
    // that must hold a reference of its own.
    void setAutoRemoveOnFinish(bool on) { m_autoRemove = on; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    // Only the type changes here. Particles already born keep a startPos measured for the old
    // type, so choose the type before any are emitted.
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }
    void setEmitterMode(Mode mode) { m_mode = mode; }
    Mode getEmitterMode() const { return m_mode; }

    void setDuration(float d) { m_duration = d; }
    float getDuration() const { return m_duration; }
    // A stored setting of its own, and setLife() does not recompute it. For a steady count set
    // both: a rate of 50 with a life of 2 seconds keeps about 100 particles alive, if the total
    // allows it.
    void setEmissionRate(float r) { m_emissionRate = r; }
    float getEmissionRate() const { return m_emissionRate; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return m_totalParticles; }
    void setLife(float v) { m_life = v; }
    float getLife() const { return m_life; }
    void setLifeVar(float v) { m_lifeVar = v; }
    void setAngle(float v) { m_angle = v; }
    float getAngle() const { return m_angle; }
    void setAngleVar(float v) { m_angleVar = v; }
    void setSpeed(float v) { m_speed = v; }
    float getSpeed() const { return m_speed; }
    void setSpeedVar(float v) { m_speedVar = v; }
    void setGravity(const Vec2& g) { m_gravity = g; }
    // The reference points into the emitter: it shows later setGravity() calls and must not
    // outlive the node. The colour and position getters work the same way.
    const Vec2& getGravity() const { return m_gravity; }
    void setRadialAccel(float v) { m_radialAccel = v; }
    void setRadialAccelVar(float v) { m_radialAccelVar = v; }
    void setTangentialAccel(float v) { m_tangentialAccel = v; }
    void setTangentialAccelVar(float v) { m_tangentialAccelVar = v; }
    void setStartColor(const Color4F& c) { m_startColor = c; }
    const Color4F& getStartColor() const { return m_startColor; }
    void setStartColorVar(const Color4F& c) { m_startColorVar = c; }
    const Color4F& getStartColorVar() const { return m_startColorVar; }
    void setEndColor(const Color4F& c) { m_endColor = c; }
    const Color4F& getEndColor() const { return m_endColor; }
    void setEndColorVar(const Color4F& c) { m_endColorVar = c; }
    const Color4F& getEndColorVar() const { return m_endColorVar; }
    void setStartSize(float v) { m_startSize = v; }
    float getStartSize() const { return m_startSize; }
    void setStartSizeVar(float v) { m_startSizeVar = v; }
    void setEndSize(float v) { m_endSize = v; }
    float getEndSize() const { return m_endSize; }
    void setEndSizeVar(float v) { m_endSizeVar = v; }
    void setStartSpin(float v) { m_startSpin = v; }
    void setStartSpinVar(float v) { m_startSpinVar = v; }
    void setEndSpin(float v) { m_endSpin = v; }
    void setEndSpinVar(float v) { m_endSpinVar = v; }
    void setPosVar(const Vec2& v) { m_posVar = v; }
    const Vec2& getPosVar() const { return m_posVar; }
    void setSourcePosition(const Vec2& p) { m_sourcePosition = p; }
    void setStartRadius(float v) { m_startRadius = v; }
    void setStartRadiusVar(float v) { m_startRadiusVar = v; }
    void setEndRadius(float v) { m_endRadius = v; }
    void setEndRadiusVar(float v) { m_endRadiusVar = v; }
    void setRotatePerSecond(float v) { m_rotatePerSecond = v; }
    void setRotatePerSecondVar(float v) { m_rotatePerSecondVar = v; }
    void setRotationIsDir(bool on) { m_rotationIsDir = on; }

    void setTexture(Texture2D* texture);
    // The caller gets a plain pointer; the reference stays with m_texture.
    Texture2D* getTexture() const { return m_texture.get(); }
    void setBlendFunc(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendFunc() const { return m_blend; }

private:
    // State of one particle. Both modes share the struct without a union, so each particle carries
    // the gravity and the radius fields whichever mode is set.
    struct Particle {
        Vec2 pos, startPos;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir;                         // gravity mode
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;   // radius mode
    };

    void addParticle();
    Vec2 emitterOrigin() const;   // where startPos is measured, by position type
    void finish();

    // Stored by value, so a change in the vector's size can move the particles. Do not keep
    // pointers or references to them across it.
    std::vector<Particle> m_particles;
    // Starts true, so a new emitter counts as active without a call to resetSystem().
    bool m_active = true;
    float m_elapsed = 0.f;
    float m_emitCounter = 0.f;
    bool m_autoRemove = false;
    bool m_removing = false;
    PositionType m_positionType = PositionType::FREE;
    Mode m_mode = Mode::GRAVITY;

    float m_duration = DURATION_INFINITY;
    float m_emissionRate = 0.f;
    int m_totalParticles = 0;
    float m_life = 0, m_lifeVar = 0;
    float m_angle = 0, m_angleVar = 0;
    float m_speed = 0, m_speedVar = 0;
    Vec2 m_gravity;
    float m_radialAccel = 0, m_radialAccelVar = 0;
    float m_tangentialAccel = 0, m_tangentialAccelVar = 0;
    // The variances are written out as zeros, so no channel varies until one is set, whatever a
    // default Color4F holds.
    Color4F m_startColor, m_startColorVar{0, 0, 0, 0}, m_endColor, m_endColorVar{0, 0, 0, 0};
    float m_startSize = 0, m_startSizeVar = 0, m_endSize = START_SIZE_EQUAL_TO_END_SIZE, m_endSizeVar = 0;
    float m_startSpin = 0, m_startSpinVar = 0, m_endSpin = 0, m_endSpinVar = 0;
    Vec2 m_posVar, m_sourcePosition;
    float m_startRadius = 0, m_startRadiusVar = 0, m_endRadius = START_RADIUS_EQUAL_TO_END_RADIUS,
          m_endRadiusVar = 0;
    float m_rotatePerSecond = 0, m_rotatePerSecondVar = 0;
    bool m_rotationIsDir = false;

    Ref<Texture2D> m_texture;
    BlendMode m_blend = BlendMode::Alpha;
    DrawCommand m_command;
};

// The same emitter under the name game code uses for quad particles.
class ParticleSystemQuad : public ParticleSystem {
public:
    // Hides the base class function of the same name, so callers get a ParticleSystemQuad pointer
    // without a cast.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // Takes no directory. A caller whose texture file must be looked for in a certain place has to
    // use initWithDictionary() instead.
    static ParticleSystemQuad* create(const ValueMap& dict);
    static ParticleSystemQuad* createWithTotalParticles(int count);
};

} // namespace eng
