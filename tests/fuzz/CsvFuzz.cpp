// The comma-separated tables.
#include "game/core/Csv.h"
#include "tests/fuzz/FuzzEnv.h"

// Parses the input as a table, takes its header, then indexes each row counted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Csv csv;
    csv.parse(fuzzenv::text(data, size));
    csv.setHeader();
    for (unsigned i = 0; i < csv.getRowCount(); ++i) csv[i];
    return 0;
}
