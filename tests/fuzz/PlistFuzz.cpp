// Property lists: frame lists, particle files and settings plists.
#include "engine/platform/FileUtils.h"
#include "tests/fuzz/FuzzEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::folder();
    eng::FileUtils::getInstance()->getValueMapFromData(fuzzenv::text(data, size));
    return 0;
}
