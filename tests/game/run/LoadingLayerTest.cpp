// The waiting layer: spinner, the 3-2-1-GO countdown that removes itself,
// and the band with its cancel button; nothing below it takes a touch.
#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/run/LoadingLayer.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

// Puts a waiting layer over a screen that counts the touches reaching it, then runs the layer's
// spinner, countdown and cancel band on the harness clock. The start message is counted through an
// observer, which a test must register before the countdown ends. Both the countdown and the
// cancel button take the layer off its parent, so tests that look at it afterwards hold their own
// reference.
class LoadingLayerTest : public RunTestEnv {
protected:
    // A screen with a touch counter under the waiting layer.
    LoadingLayer* show(int z = 10) {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* screen = eng::Layer::create();
        scene->addChild(screen);
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++m_touchesBelow;
            return true;
        };
        // With scene graph priority, nodes drawn on top are asked first. The waiting layer becomes
        // a child of this screen, so a count that stays at 0 means the layer kept the touch.
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
        m_harness->runScene(scene);
        LoadingLayer* layer = new (std::nothrow) LoadingLayer();
        EXPECT_TRUE(layer->init());
        // Hands the reference from new to the pool; after that the layer lives through its parent,
        // or through a Ref held by the test.
        layer->autorelease();
        screen->addChild(layer, z, LoadingLayer::kTag);
        m_screen = screen;
        return layer;
    }
    eng::Label* digitLabel(LoadingLayer* layer) {
        auto labels = childrenOf<eng::Label>(layer);
        return labels.empty() ? nullptr : labels[0];
    }
    int starts() const { return m_starts; }
    void countStarts() {
        eng::NotificationCenter::getInstance()->addObserver(this, kNotifyMatchStart, [this](eng::Object*) { ++m_starts; });
    }
    // The observer's lambda holds this fixture, so it is removed before the base class tears down
    // and the fixture goes away.
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        RunTestEnv::TearDown();
    }

    eng::Layer* m_screen = nullptr;
    int m_touchesBelow = 0;
    int m_starts = 0;
};

} // namespace

TEST_F(LoadingLayerTest, PlainFormDimsAndSpins) {
    LoadingLayer* layer = show();
    ASSERT_NE(layer->m_dimLayer, nullptr);
    EXPECT_EQ(layer->m_dimLayer->getOpacity(), 125);
    EXPECT_EQ(layer->m_dimLayer->getLocalZOrder(), -1);
    ASSERT_NE(layer->m_spinner, nullptr);
    // The centre of the 680 by 1136 screen.
    EXPECT_EQ(layer->m_spinner->getPosition(), eng::Vec2(340.f, 568.f));
    m_harness->advance(0.6);
    EXPECT_NEAR(layer->m_spinner->getRotation(), 40.f, 0.01f);
    m_harness->tap(100.f, 100.f);
    EXPECT_EQ(m_touchesBelow, 0);
}

TEST_F(LoadingLayerTest, CountdownThreeTwoOneGoThenGone) {
    countStarts();
    state()->m_isPlayerOne = true;
    LoadingLayer* layer = show(999);
    // The layer removes itself after GO!, and its parent is still read after that.
    eng::Ref<LoadingLayer> keep(layer);
    layer->show321(nullptr);
    EXPECT_FALSE(layer->m_spinner->isVisible());
    EXPECT_FALSE(layer->m_dimLayer->isVisible());
    eng::Label* label = digitLabel(layer);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "3");
    // Steps last 0.8 s: "3" from 0, "2" at 0.8, "1" at 1.6, "GO!" at 2.4, and the layer is gone at
    // 3.2. This first check falls halfway through "3", where the digit has grown and begun to
    // fade.
    m_harness->advance(0.4);
    EXPECT_EQ(label->getString(), "3");
    EXPECT_GT(label->getScale(), 1.1f);
    EXPECT_LT(label->getOpacity(), 255);
    m_harness->advance(0.4);
    EXPECT_EQ(label->getString(), "2");
    m_harness->advance(0.8);
    EXPECT_EQ(label->getString(), "1");
    m_harness->advance(0.8);
    EXPECT_EQ(label->getString(), "GO!");
    EXPECT_EQ(layer->getParent(), m_screen);
    // The start message must wait until the layer leaves; a post as early as GO! would fail here.
    EXPECT_EQ(starts(), 0);
    m_harness->advance(0.8);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(starts(), 1);
}

TEST_F(LoadingLayerTest, PlayerTwosCountdownPostsNothing) {
    countStarts();
    state()->m_isPlayerOne = false;
    LoadingLayer* layer = show(999);
    eng::Ref<LoadingLayer> keep(layer);
    layer->show321(nullptr);
    // Just past the four steps of 0.8 s, 3.2 s in all, so the countdown has ended and a start
    // message would have been posted by now.
    m_harness->advance(3.3);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(starts(), 0);
}

TEST_F(LoadingLayerTest, BandWithCancel) {
    // Set beforehand so that the cancel at the end can be seen to clear it.
    state()->m_isSelfRematch = true;
    LoadingLayer* layer = show();
    eng::Ref<LoadingLayer> keep(layer);
    layer->showMatchLoading(nullptr);
    ASSERT_NE(layer->m_band, nullptr);
    EXPECT_EQ(layer->m_band->getContentSize(), eng::Size(680.f, 180.f));
    ASSERT_NE(layer->m_bandLabel, nullptr);
    EXPECT_EQ(layer->m_bandLabel->getParent(), layer->m_band);
    EXPECT_FLOAT_EQ(layer->m_spinner->getPositionX(), 42.f);
    EXPECT_FLOAT_EQ(layer->m_spinner->getScale(), 0.6f);
    EXPECT_EQ(layer->m_spinner->getLocalZOrder(), 1);
    EXPECT_TRUE(layer->m_dimLayer->isVisible());
    ASSERT_NE(layer->m_cancelItem, nullptr);
    // 680 - 51.2 puts the button at 628.8.
    EXPECT_FLOAT_EQ(layer->m_cancelItem->getPositionX(), 680.f - 0.8f * 64.f);
    // Taps beside the button reach nothing; the button closes the band.
    m_harness->tap(200.f, 300.f);
    EXPECT_EQ(m_touchesBelow, 0);
    EXPECT_EQ(layer->getParent(), m_screen);
    // The item's position is relative to its parent, while the tap needs a point in world space.
    const eng::Vec2 at = layer->m_cancelItem->getParent()->convertToWorldSpace(layer->m_cancelItem->getPosition());
    m_harness->tap(at);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_FALSE(state()->m_isSelfRematch);
    EXPECT_EQ(audio()->countEffect("click.mp3"), 1);
}
