// The Shuttle mode's obstacle and ground tables, built into a map.
#include "engine/base/ReleasePool.h"
#include "engine/scene/Node.h"
#include "game/modes/shuttle/ShuttleMap.h"
#include "tests/fuzz/FuzzEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the table, the rest is its text.
    if (size == 0) return 0;
    const bool ground = data[0] & 1;
    fuzzenv::file(ground ? "ShuttleGround.json" : "ShuttleObstruct_1.json", data + 1, size - 1);
    ShuttleMap* map = ShuttleMap::getInstance();
    eng::Ref<eng::Node> built(ground ? map->createGroundArrow(1, 1, eng::Color3B(200, 40, 40), data[0] & 2, 0)
                                     : map->createMap(1, eng::Color3B(200, 40, 40), data[0] & 2, 0));
    built.reset();
    eng::ReleasePool::getInstance()->drain();
    return 0;
}
