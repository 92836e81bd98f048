/*
 * Checks that frame animations on a sprite show the right picture at the right moment, loop,
 * repeat and survive in the cache. Every test starts from the same fixture, with three narrow
 * frames registered by name and a sprite showing a wider idle frame inside a running scene. A test
 * builds an animation from the registered names, wraps it in an action, steps the harness clock
 * and asks which frame is on display. The clock moves only when a test advances it, so the
 * expected frames follow from simple sums of the steps.
 */
#include <gtest/gtest.h>

#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/engine/render/MediaFixture.h"

namespace eng::test {
namespace {

class AnimateTest : public MediaTest {
protected:
    // The frames must be registered here before run() is called, because run() fetches them from
    // the cache by name.
    void SetUp() override {
        // "run_00.png" .. "run_02.png" as 10-pixel strips of one picture.
        writeSolidPng("strip.png", 30, 10, Color4B::WHITE);
        Texture2D* tex = TextureCache::getInstance()->addImage("strip.png");
        ASSERT_TRUE(tex);
        for (int i = 0; i < 3; ++i) {
            frames[i] = SpriteFrame::createWithTexture(tex, Rect(10.f * i, 0, 10, 10));
            SpriteFrameCache::getInstance()->addSpriteFrame(frames[i], "run_0" + std::to_string(i) + ".png");
        }
        // Idle shares its texture and origin with frame 0 and differs only in width, 30 against
        // 10. That lets the size checks tell a restored sprite from an animated one.
        idle = SpriteFrame::createWithTexture(tex, Rect(0, 0, 30, 10));
        sprite = Sprite::createWithSpriteFrame(idle);
        Scene* scene = Scene::create();
        scene->addChild(sprite);
        harness.runScene(scene);
    }

    // Only builds the animation; nothing plays until the caller wraps it in an Animate and hands
    // that to the sprite.
    Animation* run(float delay, unsigned loops, bool restore) {
        Animation* a = Animation::create();
        for (int i = 0; i < 3; ++i)
            a->addSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("run_0" + std::to_string(i) + ".png"));
        a->setDelayPerUnit(delay);
        a->setLoops(loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }

    // Gives the index of the frame on display, -1 for the idle frame and -2 when the sprite shows
    // none of the four.
    int shown() const {
        for (int i = 0; i < 3; ++i)
            if (sprite->isFrameDisplayed(frames[i])) return i;
        return sprite->isFrameDisplayed(idle) ? -1 : -2;
    }

    Ref<SpriteFrame> frames[3];
    Ref<SpriteFrame> idle;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, FramesFollowTheClockAndTheOriginalComesBack) {
    Animate* animate = Animate::create(run(0.1f, 1, true));
    ASSERT_TRUE(animate);
    EXPECT_NEAR(animate->getDuration(), 0.3f, 1e-6f);
    sprite->runAction(animate);
    // The first step is half a frame long, so the samples fall at 0.05, 0.15, 0.25 and 0.35 s,
    // well away from the frame changes at 0.1, 0.2 and 0.3.
    harness.advance(0.05);
    EXPECT_EQ(shown(), 0);
    harness.advance(0.1);
    EXPECT_EQ(shown(), 1);
    harness.advance(0.1);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    harness.advance(0.1);
    EXPECT_EQ(shown(), -1) << "the frame shown before the animation";
    EXPECT_EQ(sprite->getContentSize(), Size(30, 10));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsAndRepeatForeverStartOverAtTheFirstFrame) {
    Animate* twice = Animate::create(run(0.1f, 2, false));
    EXPECT_NEAR(twice->getDuration(), 0.6f, 1e-6f);
    sprite->runAction(twice);
    // One loop takes 0.3 s, so 0.35 s is 0.05 s into the second loop and shows frame 0 again. The
    // next step reaches 0.65 s, past the 0.6 s end.
    harness.advance(0.35);
    EXPECT_EQ(shown(), 0);
    harness.advance(0.3);
    EXPECT_EQ(shown(), 2) << "without restoring, the last frame stays";

    sprite->runAction(RepeatForever::create(Animate::create(run(0.05f, 1, true))));
    std::vector<int> seen;
    // Eighteen frames make two rounds of nine. The indexes checked below sit in the middle of each
    // group of three, so rounding at a frame change cannot upset them; 10 and 16 are 1 and 7 one
    // round later.
    for (int i = 0; i < 18; ++i) {
        harness.frame();
        seen.push_back(shown());
    }
    // Each picture shows for three 1/60 s frames, round and round.
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[4], 1);
    EXPECT_EQ(seen[7], 2);
    EXPECT_EQ(seen[10], 0);
    EXPECT_EQ(seen[16], 2);
}

TEST_F(AnimateTest, CacheKeepsAnimationsByName) {
    AnimationCache* cache = AnimationCache::getInstance();
    cache->addAnimation(run(0.1f, 1, false), "run");
    harness.frame();   // the pool drains; the cache keeps it
    ASSERT_TRUE(cache->getAnimation("run"));
    EXPECT_EQ(cache->getAnimation("run")->getFrames().size(), 3u);
    EXPECT_EQ(cache->getAnimation("walk"), nullptr);
    cache->removeAnimation("run");
    EXPECT_EQ(cache->getAnimation("run"), nullptr);
    // A null animation yields a null action, which callers have to check before running it.
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

} // namespace
} // namespace eng::test
