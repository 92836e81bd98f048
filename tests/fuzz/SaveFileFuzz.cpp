// The enciphered save file as the game reads it at start.
#include "game/core/DynamicData.h"
#include "tests/fuzz/FuzzEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::file("dynamic_data", data, size);
    DynamicData doc;
    doc.init();
    doc.getInGameNums(100001);
    doc.getLastMenuModeState();
    return 0;
}
