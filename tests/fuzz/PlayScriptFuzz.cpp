// Play scripts of the desktop host.
#include "host/Script.h"
#include "tests/fuzz/FuzzEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::Script script;
    if (!script.parse(fuzzenv::text(data, size))) script.describeErrors("fuzz");
    return 0;
}
