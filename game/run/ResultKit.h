#pragma once
// What the two result screens (a run's and an online match's) share: the
// composed share picture and the fireworks. Where things go on the screen
// stays with each screen.
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/ParticleSystem.h"

namespace eng {
class LayerColor;
class Node;
}

namespace resultkit {

inline constexpr const char* kShot1 = "screenshoot1.jpg";
inline constexpr const char* kShot2 = "screenshoot2.jpg";
inline constexpr const char* kShareImage = "Brisko.jpg";

// ---- The share picture: two shots of the result laid side by side under the
// game's title, written as kShareImage in the writable folder.

// Drops a picture left by an earlier share (it must not pass for this one)
// and the cached shots, then shoots the scene without `screen` now and with
// it in the next frame; `waiting` is in neither shot.
void takeShots(eng::Node* screen, eng::Node* waiting);
// Lays the shots out on a page on `screen` (z 10), writes the share picture
// from it and hides the page, which stays; null when no page could be built.
eng::LayerColor* composePicture(eng::Node* screen, eng::Node* waiting);
// Removes `waiting`; whether the share picture was written. When it was not,
// a tip on the running scene says so rather than sharing a missing picture.
bool pictureWritten(eng::Node* waiting);

// ---- Fireworks.

// A particle effect that removes itself when done; a missing file is logged.
void addParticles(eng::Node* parent, const std::string& file, const eng::Vec2& pos, int z,
                  eng::ParticleSystem::PositionType type = eng::ParticleSystem::PositionType::FREE);

struct FireworkLayout {
    float heights[3];   // the first three bursts, fractions of the visible height
    int z;
    eng::ParticleSystem::PositionType positionType;
};
// Three bursts on `target`'s actions, 0.5 s apart.
void scheduleFireworks(eng::Node* target, const std::function<void()>& burst);
// The n-th burst (from 0) on `screen` with its sound "fireworks_0n.mp3"; the
// third is a double.
void fireworkBurst(eng::Node* screen, int n, const FireworkLayout& layout);

}   // namespace resultkit
