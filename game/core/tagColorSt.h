#pragma once
// One colour theme: the foreground paints texts, buttons, heroes and blocks,
// the background the screen's background layer.
#include <string>

#include "engine/base/Color.h"

struct tagColorSt {
    eng::Color3B fgColor{0, 0, 0};
    eng::Color3B bgColor{0, 0, 0};
    std::string name;      // display name in the device language
    std::string appName;   // promoted app (empty for theme 0)
    int price = 0;         // coins
    std::string appId;     // store id of the promoted app (empty for theme 0)
};
