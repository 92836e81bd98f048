#pragma once
// What the lane-changing runner keeps on each hero sprite (as its user
// object): the lane it stands on or is moving to, and whether it is the
// local player's hero (the online match also shows the opponent's).
#include "engine/base/Object.h"

class HeroMode : public eng::Object {
public:
    // A fresh record (lane 0, not local); init is not called.
    static HeroMode* create();

    bool init() { return true; }
    void initData() {}

    int m_line = 0;
    bool m_isLocal = false;
};
