/*
 * Supplies the base class and pixel checks that the media tests build on. A test writes its
 * pictures first, loads them through the engine, and then either inspects the objects or draws a
 * node tree and reads pixels back. Colour comparisons allow a small tolerance, and a failed one
 * reports the position and both colours.
 */
#pragma once
// Shared set-up for the media tests: a live harness, small PNGs written
// into its asset folder, and an offscreen render of a node tree.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/render/SdlOffscreenRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "tests/harness/Harness.h"

namespace eng::test {

// googletest builds a new fixture object for each test, so every test gets its own harness,
// destroyed when the test ends.
class MediaTest : public ::testing::Test {
protected:
    Harness harness;

    // A PNG in the asset folder; `pixel(x, y)` gives each pixel (top row 0).
    std::string writePng(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& pixel) {
        // Widening to size_t before multiplying keeps the byte count from overflowing int for
        // large pictures.
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = pixel(x, y);
                // Rows are packed without padding, four bytes a pixel: with w = 30, pixel (2, 1)
                // starts at byte (30 + 2) * 4 = 128.
                uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        Ref<Image> image(Image::create());
        image->initWithRawData(px.data(), w, h);
        std::string path = harness.assetRoot() + name;
        // A failed save marks the test as failed but does not stop it, and the path is returned
        // either way.
        EXPECT_TRUE(image->saveToFile(path, Image::Format::PNG, false)) << path;
        return path;
    }
    std::string writeSolidPng(const std::string& name, int w, int h, const Color4B& c) {
        return writePng(name, w, h, [&](int, int) { return c; });
    }

    // Draws `root` (as a scene root: identity parent) onto black.
    std::unique_ptr<SdlOffscreenRenderer> render(Node* root, int w = 200, int h = 200) {
        auto r = SdlOffscreenRenderer::create(w, h);
        EXPECT_TRUE(r);
        // May return null after recording the failure, so a caller that goes on to read pixels
        // would dereference null.
        if (!r) return r;
        r->beginFrame(Color4B(0, 0, 0, 255));
        root->visit(*r, AffineTransform::identity());
        r->endFrame();
        return r;
    }
};

// The limit applies to each channel separately, alpha included: 247 matches 255, 246 does not.
inline bool near(const Color4B& a, const Color4B& b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

inline std::string describe(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// The pixel is read once into got_, but the coordinate and colour arguments can be evaluated again
// for the failure message, so pass expressions without side effects. The loop form makes the macro
// a single statement, usable after an if without braces.
#define EXPECT_PIXEL(renderer, x, y, color)                                                              \
    do {                                                                                                 \
        Color4B got_ = (renderer)->readPixelAt(Vec2(x, y));                                              \
        EXPECT_TRUE(near(got_, color)) << "at (" << (x) << ", " << (y) << ") got " << describe(got_)    \
                                       << " want " << describe(color);                                 \
    } while (0)

} // namespace eng::test
