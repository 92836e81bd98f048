// The base layer's tree helpers, touch gate and whole-tree pause.
#include <gtest/gtest.h>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Scene.h"
#include "game/core/BaseLayer.h"
#include "tests/game/core/CoreTestEnv.h"

namespace {

// Exercises BaseLayer through small node trees: lookup by name, a boolean gate that setTouch shuts
// and may reopen after a delay, and pausing of a whole subtree. TestLayer supplies the observable
// state, an update counter and a gate flag that starts open. The timed tests run the layer inside
// a scene, and time moves only when the harness advances it, so each check follows an explicit
// step.
class TestLayer : public BaseLayer {
public:
    static TestLayer* create() {
        return eng::makeObject<TestLayer>([](TestLayer* l) { return l->init(); });
    }
    void update(float dt) override { ++m_updates; }
    int m_updates = 0;
    bool m_gate = true;
};

eng::Node* named(const std::string& name) {
    eng::Node* n = eng::Node::create();
    n->setName(name);
    return n;
}

class BaseLayerTest : public CoreTestEnv {};

} // namespace

TEST_F(BaseLayerTest, FindsDescendantsDepthFirstPreOrder) {
    TestLayer* layer = TestLayer::create();
    eng::Node* a = named("a");
    eng::Node* deep = named("x");
    eng::Node* b = named("x");
    layer->addChild(a);
    a->addChild(named("a1"));
    a->getChildren()[0]->addChild(deep);
    layer->addChild(b);
    // Two nodes are named "x". The one three levels down wins over the layer's direct child
    // because a's whole subtree is searched before its sibling b.
    EXPECT_EQ(BaseLayer::getChild(layer, "x"), deep);
    EXPECT_EQ(BaseLayer::getChild(layer, "a"), a);
    EXPECT_EQ(BaseLayer::getChild(layer, "nobody"), nullptr);
    // An empty name matches nothing and gives null, just like an unknown one.
    EXPECT_EQ(BaseLayer::getChild(layer, ""), nullptr);
    std::vector<eng::Ref<eng::Node>> all;
    BaseLayer::getChildren(layer, all);
    // The list leaves out the layer itself: a, a1, deep and b make four.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].get(), a);
    EXPECT_EQ(all[1]->getName(), "a1");
    EXPECT_EQ(all[2].get(), deep);
    EXPECT_EQ(all[3].get(), b);
}

TEST_F(BaseLayerTest, TouchGateOpensAgainAfterTheDelay) {
    eng::Scene* scene = eng::Scene::create();
    TestLayer* layer = TestLayer::create();
    scene->addChild(layer);
    m_harness->runScene(scene);

    // With the third argument false the gate stays shut, even after a full second.
    layer->setTouch(layer->m_gate, false, false, 0.f);
    m_harness->advance(1.0);
    EXPECT_FALSE(layer->m_gate);

    layer->setTouch(layer->m_gate, false, true, 0.5f);
    EXPECT_FALSE(layer->m_gate);
    // 0.4 s is still short of the 0.5 s delay; the next 0.15 s brings the total to 0.55 s and
    // opens the gate.
    m_harness->advance(0.4);
    EXPECT_FALSE(layer->m_gate);
    m_harness->advance(0.15);
    EXPECT_TRUE(layer->m_gate);

    // A layer that leaves before the delay ends keeps the gate shut.
    eng::Ref<TestLayer> keep(layer);
    layer->setTouch(layer->m_gate, false, true, 0.5f);
    layer->removeFromParent();
    m_harness->advance(1.0);
    EXPECT_FALSE(layer->m_gate);
}

TEST_F(BaseLayerTest, PauseAndResumeTheWholeTree) {
    eng::Scene* scene = eng::Scene::create();
    TestLayer* layer = TestLayer::create();
    eng::Node* child = eng::Node::create();
    eng::Node* grandChild = eng::Node::create();
    layer->addChild(child);
    child->addChild(grandChild);
    scene->addChild(layer);
    m_harness->runScene(scene);
    layer->scheduleUpdate();
    int ticks = 0;
    grandChild->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                                eng::CallFunc::create([&ticks] { ++ticks; })));
    m_harness->frames(2);
    ASSERT_GT(layer->m_updates, 0);

    layer->doPause();
    int updates = layer->m_updates;
    // One second is twice the grandchild's 0.5 s delay, so an action left running two levels down
    // would have fired by now.
    m_harness->advance(1.0);
    EXPECT_EQ(layer->m_updates, updates);
    EXPECT_EQ(ticks, 0);

    layer->doResume();
    m_harness->advance(1.0);
    EXPECT_GT(layer->m_updates, updates);
    EXPECT_EQ(ticks, 1);
}
