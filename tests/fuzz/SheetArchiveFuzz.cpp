// The enciphered, compressed texture archives.
#include <vector>

#include "engine/scene/SheetArchive.h"
#include "tests/fuzz/FuzzEnv.h"

// Unpacks the input as an archive under one fixed key, so the key never varies between inputs; the
// outcome itself is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const eng::SheetArchive::Key key{0x12345678u, 0x9abcdef0u, 42u, 7u};
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    std::string error;
    eng::SheetArchive::unpack(data, size, key, width, height, pixels, error);
    return 0;
}
