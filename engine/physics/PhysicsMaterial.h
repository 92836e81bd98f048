#pragma once
// What a shape is made of: mass per square point, bounciness and friction.

namespace eng {

struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float d, float r, float f) : density(d), restitution(r), friction(f) {}
};

// The engine's default material.
inline constexpr PhysicsMaterial kDefaultPhysicsMaterial{};

} // namespace eng
