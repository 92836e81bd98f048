#pragma once
// The flight and shaft state of one ChuanYue hero, attached to its body
// sprite as user data. Zero-filled at creation.
#include "engine/base/Geometry.h"

struct RoleState {
    enum Phase { kInitial = 0, kRising = 1, kFalling = 2, kStanding = 3 };
    enum Stage { kNormal = 0, kOnWall = 1, kOnTop = 2 };

    float flightTime = 0.f;   // seconds since the current rise or fall began
    int phase = kInitial;
    eng::Vec2 origin;         // where the current rise or fall began
    int shaftStage = kNormal;
    int jumps = 0;            // since the last landing: 0, 1 or 2
};
