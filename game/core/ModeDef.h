#pragma once
// One variant of the piano-tiles mode, handed by value to the piano layer.

enum PianoModeType : int {
    kPianoFinite = 0,   // clear a number of rows
    kPianoArcade = 1,   // endless, speeding up
    kPianoTime = 2,     // as many rows as possible within the time
    kPianoMove = 3,     // the rows move by themselves
    kPianoRelay = 4,    // legs of rows against the clock
};

struct ModeDef {
    int type = kPianoMove;
    int count = 0;            // rows to clear (FINITE, RELAY)
    float startSpeed = 18.f;  // points per frame
    float maxSpeed = 22.f;    // the speed rises by 0.01 per frame up to this
    float seconds = 0.f;      // time limit (TIME) or per relay leg (RELAY)
    bool isInverse = false;   // rows move the other way (ARCADE "inverse")
};
