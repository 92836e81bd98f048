/*
 * The new record comes back autoreleased, or null when memory runs out.
 */
#include "game/run/HeroMode.h"

#include <new>

HeroMode* HeroMode::create() {
    HeroMode* mode = new (std::nothrow) HeroMode();
    if (mode) mode->autorelease();
    return mode;
}
