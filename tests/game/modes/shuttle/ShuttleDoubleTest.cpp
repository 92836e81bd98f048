// The two-floor Shuttle course (difficulty 2): geometry and runways, hints,
// taps, landing on grounds through the physics world, categories that follow
// the hero, floor changes through gaps, clear gap columns, the crash.
#include <gtest/gtest.h>

#include <cmath>

#include "game/run/GameOverLayer.h"
#include "tests/game/modes/shuttle/ShuttleTestEnv.h"

namespace {

class ShuttleDoubleTest : public ShuttleTestEnv {
protected:
    static constexpr float kB = 397.6f;   // (1136 - 2 x 170.4) / 2

    ShuttleDoubleLayer* startCourse() {
        ShuttleModeScene* game = startShuttle(2);
        if (!game) return nullptr;
        m_game = game;
        m_harness->advance(0.15);   // the hero and the course come 0.1 s after
        return game->m_firstLayer;
    }
    static float half() { return kHeroH * 0.25f; }

    ShuttleModeScene* m_game = nullptr;
};

} // namespace

TEST_F(ShuttleDoubleTest, CourseGeometryAndTheLongRunwaysOfTheFirstCourses) {
    struct Case {
        int tips;
        int runway1, runway2;
        bool hints;
    };
    for (const Case& c : {Case{0, 1360, 1400, true}, Case{4, 1360, 1400, true}, Case{5, 340, 380, false}}) {
        SCOPED_TRACE(c.tips);
        store()->setIntegerForKey(ShuttleDoubleLayer::kTipsCountKey, c.tips);
        ShuttleDoubleLayer* course = startCourse();
        ASSERT_NE(course, nullptr);
        EXPECT_NEAR(course->m_bottom, kB, 1e-3f);
        EXPECT_NEAR(course->m_floorHeight, kFh, 1e-3f);
        EXPECT_EQ(store()->getIntegerForKey(ShuttleDoubleLayer::kTipsCountKey, 0), c.tips + 1);
        ASSERT_NE(course->m_hero, nullptr);
        EXPECT_FLOAT_EQ(course->m_hero->getPositionX(), 170.f);
        EXPECT_EQ(course->m_hero->getTag(), -100);
        ASSERT_NE(course->m_heroBody, nullptr);
        EXPECT_EQ(course->m_heroBody->getGroup(), 2);
        ASSERT_NE(course->m_clippers[0], nullptr);
        ASSERT_NE(course->m_clippers[1], nullptr);
        // The runway grounds start at x 0 on each floor line, floor 2's 40 longer.
        ASSERT_EQ(course->m_grounds.size(), 2u);
        const float moved = 136.f * 0.05f;   // they scroll with the course
        for (int i = 0; i < 2; ++i) {
            const eng::Rect r = course->m_grounds[static_cast<size_t>(i)]->getBoundingBox();
            EXPECT_NEAR(r.size.width, static_cast<float>(i == 0 ? c.runway1 : c.runway2), 0.05f);
            EXPECT_NEAR(r.getMinX(), -moved, 0.5f);
            EXPECT_NEAR(r.getMinY(), kB + kFh * static_cast<float>(i), 1e-2f);
        }
        // Two pieces a floor, their strips beneath them, the first right after the runway.
        ASSERT_EQ(course->m_mapNodes.size(), 4u);
        ASSERT_EQ(course->m_groundArrowNodes.size(), 4u);
        EXPECT_NEAR(course->m_mapNodes[0]->getPositionX() + moved, static_cast<float>(c.runway1), 0.5f);
        EXPECT_NEAR(course->m_mapNodes[1]->getPositionX() - course->m_mapNodes[0]->getPositionX(), 957.42f, 1e-2f);
        EXPECT_NEAR(course->m_mapNodes[2]->getPositionY(), kB + kFh, 1e-3f);
        EXPECT_EQ(course->m_mapNodes[2]->getTag(), 2);
        // Hints while the count is low.
        bool tap = false;
        for (const auto& child : static_cast<eng::Node*>(course)->getChildren())
            for (const auto& grand : child->getChildren())
                if (auto* s = dynamic_cast<eng::Sprite*>(grand.get()))
                    tap = tap || s->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("tap.png"));
        EXPECT_EQ(tap, c.hints);
    }
}

TEST_F(ShuttleDoubleTest, TheHeroLandsOnTheGroundsAndATapSetsItsSpeed) {
    ShuttleDoubleLayer* course = startCourse();
    ASSERT_NE(course, nullptr);
    m_game->m_isResurrecting = true;
    m_harness->advance(1.5);
    // Standing on the line of its floor, found through a ground contact.
    const int floor = course->m_heroFloor;
    ASSERT_TRUE(floor == 1 || floor == 2);
    const float line = kB + kFh * static_cast<float>(floor - 1);
    EXPECT_NEAR(course->m_hero->getPositionY(), line + 12.411f + half(), 1e-2f);
    EXPECT_FLOAT_EQ(course->m_speedY, 0.f);
    // A tap sets the rise to exactly 4.5, however the hero moved before.
    course->m_speedY = -7.f;
    m_harness->touchDown(1, 600.f, 50.f);
    EXPECT_FLOAT_EQ(course->m_speedY, 4.5f);
    m_harness->touchUp(1, 600.f, 50.f);
    m_harness->frame();
    EXPECT_FALSE(course->m_isStanding);
    // ... but not while a floor change runs.
    course->m_changeMode = 1;
    course->m_speedY = 2.f;
    m_harness->touchDown(1, 600.f, 50.f);
    EXPECT_FLOAT_EQ(course->m_speedY, 2.f);
    m_harness->touchUp(1, 600.f, 50.f);
    course->m_changeMode = 0;
    // Back on the ground after the jump.
    m_harness->advance(1.5);
    EXPECT_TRUE(course->m_isStanding);
    EXPECT_NEAR(course->m_hero->getPositionY(), line + 12.411f + half(), 1e-2f);
}

TEST_F(ShuttleDoubleTest, StandingHoldsTheHeightUntilAJumpOrAChange) {
    ShuttleDoubleLayer* course = startCourse();
    ASSERT_NE(course, nullptr);
    m_game->m_isResurrecting = true;
    m_harness->advance(1.0);
    ASSERT_TRUE(course->m_isStanding);
    // Even with every ground gone under it.
    for (const auto& g : std::vector<eng::Ref<ObstructSprite>>(map()->m_grounds)) g->setVisible(false);
    course->m_hero->setPositionY(course->m_hero->getPositionY() + 30.f);
    const float y = course->m_hero->getPositionY();
    m_harness->frames(20);
    EXPECT_FLOAT_EQ(course->m_hero->getPositionY(), y);
    course->m_isChanging = true;   // a change lets it go
    m_harness->frames(3);
    EXPECT_LT(course->m_hero->getPositionY(), y);
}

TEST_F(ShuttleDoubleTest, CategoriesFollowTheBandOfTheHero) {
    ShuttleDoubleLayer* course = startCourse();
    ASSERT_NE(course, nullptr);
    m_game->m_isResurrecting = true;
    m_harness->advance(0.5);
    struct Case {
        float y;
        int mask;
    };
    course->m_heroMask = 16;
    for (const Case& c : {Case{kB + 10.f, 16}, Case{kB + kFh + 10.f, 256}, Case{kB + kFh, 256},
                          Case{kB + 50.f, 16}, Case{kB, 16}}) {
        SCOPED_TRACE(c.y);
        course->m_hero->setPositionY(c.y);
        course->updateHeroMask();
        EXPECT_EQ(course->m_heroMask, c.mask);
        EXPECT_EQ(course->m_heroBody->getCategoryBitmask(), c.mask);
        // Every ground of the course takes the hero's category.
        for (const auto& g : map()->m_grounds) {
            if (g->getParent()) {
                EXPECT_EQ(g->getPhysicsBody()->getCategoryBitmask(), c.mask);
            }
        }
    }
    // Obstacles keep the category of their floor.
    for (const auto& o : map()->m_obstructs) {
        const int floor = o->getParent() ? o->getParent()->getTag() : 0;
        if (floor == 1 || floor == 2) {
            EXPECT_EQ(o->getPhysicsBody()->getCategoryBitmask(), floor == 1 ? 16 : 256);
        }
    }
}

TEST_F(ShuttleDoubleTest, NoObstacleStandsInAGapColumn) {
    store()->setIntegerForKey(ShuttleDoubleLayer::kTipsCountKey, 9);
    ShuttleDoubleLayer* course = startCourse();
    ASSERT_NE(course, nullptr);
    m_game->m_isResurrecting = true;
    // Over a minute of course, on every chaining, each gap's two-floor column is clear.
    int gapsSeen = 0;
    for (int second = 0; second < 60; ++second) {
        m_harness->advance(1.0);
        for (const auto& arrow : map()->m_arrows) {
            if (!arrow->getParent()) continue;
            ++gapsSeen;
            const float ax = world(arrow.get()).x;
            for (const auto& o : map()->m_obstructs) {
                if (!o->getParent()) continue;
                const eng::Rect box = o->getBoundingBox();
                const float ox0 = o->getParent()->convertToWorldSpace(box.origin).x;
                // Moving maps may swing in later; only standing obstacles are checked.
                if (o->getNumberOfRunningActions() > 0) continue;
                EXPECT_FALSE(ox0 < ax + 30.f && ox0 + box.size.width > ax - 30.f)
                    << "map " << o->getMapNumber() << " at " << ox0;
            }
        }
    }
    EXPECT_GT(gapsSeen, 0);
    EXPECT_EQ(map()->m_obstructs.size(), map()->m_obstructBodies.size());
    EXPECT_EQ(map()->m_grounds.size(), map()->m_groundBodies.size());
}

TEST_F(ShuttleDoubleTest, FloorChangesThroughAGapNearTheLine) {
    writeAllMaps("[]");
    store()->setIntegerForKey(ShuttleDoubleLayer::kTipsCountKey, 9);
    struct Case {
        const char* what;
        float above;   // hero height over the floor line between the floors
        bool cooling;
        int mode;      // the change that starts
        int floorAfter;
    };
    const float standing = 12.411f + kHeroH * 0.25f;
    const Case cases[] = {
        {"standing upstairs drops", standing, false, 2, 1},
        {"half a floor up stays", 0.5f * kFh + 1.f, false, 0, 2},
        {"cooling stays", standing, true, 0, 2},
        {"just below rises", -40.f, false, 1, 2},
        {"far below stays", -0.5f * kFh - 1.f, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShuttleDoubleLayer* course = startCourse();
        ASSERT_NE(course, nullptr);
        m_game->m_isResurrecting = true;
        m_harness->advance(0.6);
        // Only a new strip, with its gap just ahead of the hero, on the line between the floors.
        for (const auto& ground : course->m_grounds)
            if (ground->getTag() == 2) ground->removeFromParent();
        for (size_t i = 0; i < course->m_mapNodes.size(); ++i)
            if (course->m_mapNodes[i]->getTag() == 2) course->m_groundArrowNodes[i]->removeFromParent();
        map()->setBitMask(2);
        eng::Node* strip = map()->createGroundArrow(3, 2, eng::Color3B::WHITE, true, 1);
        ASSERT_NE(strip, nullptr);
        const float g = map()->m_arrows.back()->getPositionX();
        strip->setAnchorPoint(eng::Vec2(0.f, 0.f));
        strip->setPosition(eng::Vec2(170.f + 8.f - g, kB + kFh));
        course->addChild(strip, 1);
        course->m_groundArrowNodes.emplace_back(strip);
        course->m_mapNodes.emplace_back(eng::Node::create());
        course->m_hero->setPositionY(kB + kFh + c.above);
        course->m_isStanding = c.above > 0.f;
        course->m_speedY = 0.f;
        course->m_isCooling = c.cooling;
        course->m_changeFrame = course->m_frame;
        course->updateHeroMask();
        const int sounds = audio()->countEffect("SpeedUp.mp3");
        m_harness->frame();
        EXPECT_EQ(course->m_changeMode, c.mode);
        EXPECT_EQ(audio()->countEffect("SpeedUp.mp3"), sounds + (c.mode ? 1 : 0));
        if (c.mode == 1) {
            // A rising hero needs a hand from the taps to clear the line.
            for (int f = 0; f < 10; ++f) m_harness->tap(600.f, 50.f);
        }
        m_harness->advance(2.0);
        EXPECT_EQ(course->m_heroFloor, c.floorAfter);
        EXPECT_EQ(course->m_heroMask, c.floorAfter == 1 ? 16 : 256);
        if (c.mode != 0) {
            const float line = kB + kFh * static_cast<float>(c.floorAfter - 1);
            EXPECT_NEAR(course->m_hero->getPositionY(), line + standing, 1e-2f);
            EXPECT_FALSE(course->m_isChanging);
        }
        m_harness->runScene(eng::Scene::create());
    }
}

TEST_F(ShuttleDoubleTest, AnObstacleEndsTheRun) {
    ShuttleDoubleLayer* course = startCourse();
    ASSERT_NE(course, nullptr);
    m_harness->advance(0.5);
    m_game->m_time = 3.f;
    obstacleOnHero(course->m_hero, course->m_heroMask);
    m_harness->frames(2);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    const float y = course->m_hero->getPositionY();
    m_harness->advance(0.85);
    EXPECT_FLOAT_EQ(course->m_hero->getPositionY(), y);
    EXPECT_NE(dynamic_cast<GameOverLayer*>(m_game->getChildByTag(BaseGameLayer::kTagResultScreen)), nullptr);
}
