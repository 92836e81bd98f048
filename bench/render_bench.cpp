// Cost of drawing one screen of 300 sprites (a handful of textures, some
// turned, tinted or half transparent) and 20 system-font labels at the design
// size 680 x 1136: into the offscreen software surface (what headless runs and
// screenshots pay), and into the recording back end (the cost of visiting
// and building the commands alone).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ReleasePool.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/SdlOffscreenRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

constexpr int kWidth = 680;
constexpr int kHeight = 1136;

eng::Ref<eng::Node> makeScreen() {
    eng::Ref<eng::Node> root(eng::Node::create());
    std::vector<eng::Ref<eng::Texture2D>> textures;
    for (int t = 0; t < 6; ++t) {
        int side = 32 + 16 * t;
        std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4);
        for (int i = 0; i < side * side; ++i) {
            px[i * 4] = static_cast<uint8_t>(40 * t);
            px[i * 4 + 1] = static_cast<uint8_t>(i % 251);
            px[i * 4 + 2] = 200;
            px[i * 4 + 3] = (i % side) < 2 ? 0 : 255;   // a soft left edge
        }
        textures.emplace_back(eng::Texture2D::createWithData(px.data(), side, side));
    }
    for (int i = 0; i < 300; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(textures[i % textures.size()]);
        s->setPosition(static_cast<float>(i * 37 % kWidth), static_cast<float>(i * 53 % kHeight));
        if (i % 5 == 0) s->setRotation(static_cast<float>(i % 90));
        if (i % 3 == 0) s->setColor(eng::Color3B(255, static_cast<uint8_t>(i), 80));
        if (i % 7 == 0) s->setOpacity(128);
        if (i % 4 == 0) s->setScale(1.5f);
        root->addChild(s, i % 4);
    }
    for (int i = 0; i < 20; ++i) {
        eng::Label* l = eng::Label::createWithSystemFont("Score " + std::to_string(i * 1234), "Helvetica-Light",
                                                         24.f + static_cast<float>(i % 4) * 8.f);
        l->setPosition(static_cast<float>(kWidth / 2), static_cast<float>(40 + i * 54));
        root->addChild(l, 10);
    }
    eng::ReleasePool::getInstance()->drain();
    return root;
}

void drawFrame(eng::Renderer& r, eng::Node* root) {
    r.beginFrame(eng::Color4B(30, 30, 30, 255));
    root->visit(r, eng::AffineTransform::identity());
    r.endFrame();
}

void BM_OffscreenFrame300Sprites20Labels(benchmark::State& state) {
    eng::Ref<eng::Node> root = makeScreen();
    auto target = eng::SdlOffscreenRenderer::create(kWidth, kHeight);
    drawFrame(*target, root);   // uploads and label inking happen once, outside the loop
    for (auto _ : state) {
        drawFrame(*target, root);
        benchmark::DoNotOptimize(target->readPixel(kWidth / 2, kHeight / 2));
    }
}
BENCHMARK(BM_OffscreenFrame300Sprites20Labels)->Unit(benchmark::kMillisecond);

void BM_RecordingFrame300Sprites20Labels(benchmark::State& state) {
    eng::Ref<eng::Node> root = makeScreen();
    eng::RecordingRenderer target;
    drawFrame(target, root);
    for (auto _ : state) {
        drawFrame(target, root);
        benchmark::DoNotOptimize(target.commands().size());
    }
}
BENCHMARK(BM_RecordingFrame300Sprites20Labels)->Unit(benchmark::kMicrosecond);

} // namespace
