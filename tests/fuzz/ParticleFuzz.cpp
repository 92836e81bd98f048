// Particle descriptions: a plist read into a dictionary, then the system
// built from it and run for a few steps.
#include "engine/base/ReleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/fuzz/FuzzEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::folder();
    const eng::ValueMap dict = eng::FileUtils::getInstance()->getValueMapFromData(fuzzenv::text(data, size));
    if (eng::ParticleSystemQuad* p = eng::ParticleSystemQuad::create(dict)) {
        for (int i = 0; i < 5; ++i) p->update(0.1f);
    }
    eng::ReleasePool::getInstance()->drain();
    return 0;
}
