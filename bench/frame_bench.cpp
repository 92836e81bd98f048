// Cost of one Director frame over a tree of 2,000 nodes, 500 of them running
// a back-and-forth move and a rotation forever: scheduler, actions, release,
// and (second case) the visit of the whole tree into a renderer that drops
// the commands.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

struct NullRenderer : eng::Renderer {
    void beginFrame(const eng::Color4B&) override {}
    void submit(const eng::DrawCommand&) override {}
    void endFrame() override {}
};

void BM_FrameOf2000NodesWith500Actions(benchmark::State& state) {
    eng::Director* director = eng::Director::getInstance();
    director->resetForTests();
    NullRenderer renderer;
    if (state.range(0)) director->setRenderer(&renderer);
    eng::Scene* scene = eng::Scene::create();
    director->runWithScene(scene);
    // 40 groups of 49 leaves: 1 scene + 40 + 1960 = 2,001 nodes.
    int withActions = 0;
    for (int g = 0; g < 40; ++g) {
        eng::Node* group = eng::Node::create();
        group->setPosition(static_cast<float>(g * 17 % 680), static_cast<float>(g * 29 % 1136));
        scene->addChild(group, g % 3);
        for (int i = 0; i < 49; ++i) {
            eng::Node* leaf = eng::Node::create();
            leaf->setContentSize({20, 20});
            leaf->setPosition(static_cast<float>(i * 7), static_cast<float>(i * 3));
            group->addChild(leaf, i % 5);
            if (withActions < 500 && (i % 4 == 0 || g % 2 == 0)) {
                leaf->runAction(eng::RepeatForever::create(eng::Sequence::create(
                    eng::MoveBy::create(1.f, {10.f, 0.f}), eng::MoveBy::create(1.f, {-10.f, 0.f}))));
                leaf->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.f, 360.f)));
                ++withActions;
            }
        }
    }
    director->mainLoop(1.f / 60.f);
    for (auto _ : state) director->mainLoop(1.f / 60.f);
    state.counters["nodes_with_actions"] = withActions;
    director->resetForTests();
}
BENCHMARK(BM_FrameOf2000NodesWith500Actions)->Arg(0)->Arg(1)->ArgName("visit")->Unit(benchmark::kMicrosecond);

} // namespace
