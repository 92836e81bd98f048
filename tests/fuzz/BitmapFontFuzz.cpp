// Bitmap font descriptions (.fnt text).
#include "engine/base/Object.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/BitmapFont.h"
#include "tests/fuzz/FuzzEnv.h"

// Loads the input as a font and looks up a glyph and a kerning pair if that succeeds; the font's
// scope ends before the pool is drained.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::folder();
    {
        eng::Ref<eng::BitmapFont> font(new eng::BitmapFont());
        font->release();
        if (font->initWithText(fuzzenv::text(data, size), fuzzenv::folder())) {
            font->getGlyph('A');
            font->getKerning('A', 'V');
        }
    }
    eng::ReleasePool::getInstance()->drain();
    return 0;
}
