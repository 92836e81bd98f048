// The Shuttle map registry and factory: pieces from the obstacle files,
// floor strips with their gaps and arrows, categories, the maps' motions,
// the tap melody and the clean-up at the end of a run.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/platform/Device.h"
#include "game/modes/shuttle/CircleByAction.h"
#include "tests/game/modes/shuttle/ShuttleTestEnv.h"

namespace {

// Calls the map registry and its factories directly, without a Shuttle scene, on obstacle and
// ground files that the tests write themselves. Creating a piece or a strip returns a node and
// also enters its obstacles, floors, arrows and bodies in lists of the shared map object. Those
// lists grow from call to call, so tests that count entries clear them first. The category has to
// be set before a piece is made, because its bodies take the current one. An empty scene runs from
// the start, and nodes whose motion is to be played are added to it.
class ShuttleMapTest : public ShuttleTestEnv {
protected:
    void SetUp() override {
        ShuttleTestEnv::SetUp();
        m_harness->runScene(eng::Scene::create());
    }
    // Picks the obstacles out of a piece's children and keeps their order, so index 0 is the first
    // obstacle kept from the file.
    static std::vector<ObstructSprite*> obstaclesOf(eng::Node* piece) {
        std::vector<ObstructSprite*> out;
        for (const auto& c : piece->getChildren())
            if (auto* o = dynamic_cast<ObstructSprite*>(c.get())) out.push_back(o);
        return out;
    }
};

// Four entries of which two survive: another shape and a plain text are skipped, while a text in
// "post_x" spoils just that number, not the entry.
constexpr const char* kTwoObstacles = R"([
  {"shap": 1, "post_x": 100, "post_y": 50, "width": 20, "height": 40, "rotate": 30,
   "isAction": 1, "actionType": 2, "isGeneralAction": true},
  {"shap": 2, "post_x": 300, "post_y": 60},
  "not an obstacle",
  {"shap": 1, "post_x": "wide", "post_y": 120, "width": 10, "height": 10, "isAction": true}
])";

} // namespace

TEST_F(ShuttleMapTest, CategoriesByLaneAndUnknownNumbersKeepTheCurrentOne) {
    // Index 0 is a filler so that lane n can be looked up directly.
    const int expected[6] = {0, 16, 256, 4096, 16, 256};
    for (int n = 1; n <= 5; ++n) {
        map()->setBitMask(n);
        EXPECT_EQ(map()->m_bitMask, expected[n]) << n;
    }
    map()->setBitMask(3);
    // 0 and 6 lie just outside the lanes 1 to 5, so the category of lane 3 has to stay.
    map()->setBitMask(0);
    EXPECT_EQ(map()->m_bitMask, 4096);
    map()->setBitMask(6);
    EXPECT_EQ(map()->m_bitMask, 4096);
    for (int i = 0; i < 200; ++i) {
        // Map numbers are drawn at random; both 1 and 15 are allowed.
        const int n = map()->getMapNumber();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 15);
    }
}

TEST_F(ShuttleMapTest, PiecesReadTheirFileInMapUnits) {
    writeAllMaps(kTwoObstacles);
    for (bool stretched : {false, true}) {
        SCOPED_TRACE(stretched);
        // Without clearing, the second round would find four obstacles in the lists instead of
        // two.
        map()->clearVectors();
        map()->setBitMask(2);
        eng::Ref<eng::Node> piece(map()->createMap(4, eng::Color3B(10, 20, 30), stretched, 2));
        ASSERT_NE(piece, nullptr);
        // The other shape and the broken entry are left out; the lists stay paired.
        auto obstacles = obstaclesOf(piece.get());
        ASSERT_EQ(obstacles.size(), 2u);
        ASSERT_EQ(map()->m_obstructs.size(), 2u);
        ASSERT_EQ(map()->m_obstructBodies.size(), 2u);
        ObstructSprite* o = obstacles[0];
        // Stretching spreads the places along x and nothing else: 100 becomes 59.1 or 236.4, while
        // y stays 29.55 and the size 11.82 by 23.64.
        const float sx = stretched ? 4.f : 1.f;
        EXPECT_NEAR(o->getPositionX(), 100.f * sx * 0.591f, 1e-3f);
        EXPECT_NEAR(o->getPositionY(), 50.f * 0.591f, 1e-3f);
        EXPECT_NEAR(o->getContentSize().width, 20.f * 0.591f, 1e-3f);
        EXPECT_NEAR(o->getContentSize().height, 40.f * 0.591f, 1e-3f);
        EXPECT_FLOAT_EQ(o->getRotation(), 30.f);
        EXPECT_EQ(o->getSpriteType(), ObstructSprite::kObstacle);
        EXPECT_TRUE(o->getIsHaveAction());
        EXPECT_EQ(o->getActionType(), 2);
        EXPECT_TRUE(o->getIsGeneralAction());
        EXPECT_FALSE(o->getIsActioned());
        EXPECT_EQ(o->getMapNumber(), 4);
        EXPECT_EQ(o->getPostMode(), 2);
        EXPECT_EQ(o->getTag(), 0);
        EXPECT_EQ(o->getColor(), eng::Color3B(10, 20, 30));
        eng::PhysicsBody* body = o->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        // Obstacle and body share an index in their two lists; code that removes one must remove
        // the other.
        EXPECT_EQ(body, map()->m_obstructBodies[0].get());
        // Category 256 comes from the setBitMask(2) above, not from the file or the map number.
        EXPECT_EQ(body->getCategoryBitmask(), 256);
        EXPECT_EQ(body->getContactTestBitmask(), 256);
        EXPECT_EQ(body->getCollisionBitmask(), 256);
        EXPECT_EQ(body->getGroup(), -2);
        EXPECT_TRUE(body->isDynamic());
        // A text where a number belongs reads as 0; a boolean "isAction" reads.
        EXPECT_FLOAT_EQ(obstacles[1]->getPositionX(), 0.f);
        EXPECT_TRUE(obstacles[1]->getIsHaveAction());
    }
}

TEST_F(ShuttleMapTest, AMissingOrBrokenFileGivesABarePiece) {
    m_harness->writeAsset("shuttleJson/ShuttleObstruct_5.json", "{ not json");
    // Map 5 has a file that does not parse and map 7 has none; both must give a usable node
    // without children rather than null.
    std::filesystem::remove(m_harness->assetRoot() + "shuttleJson/ShuttleObstruct_7.json");
    for (int n : {5, 7}) {
        eng::Ref<eng::Node> piece(map()->createMap(n, eng::Color3B::WHITE, false, 1));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->getChildrenCount(), 0u);
    }
    EXPECT_TRUE(map()->m_obstructs.empty());
}

TEST_F(ShuttleMapTest, FloorStripsAndTheirGaps) {
    // Entry n - 1 belongs to map n: map 2 has its candidates at 400 and 1000, map 3 at 300 and
    // 1100.
    writeGround(R"([{"x1": 500, "x2": 900}, {"x1": 400, "x2": 1000}, {"x1": 300, "x2": 1100},
                    {"x1": 500, "x2": 900}, {"x1": 500, "x2": 900}, {"x1": 500, "x2": 900}])");
    struct Case {
        int map, floor;
        bool pairGap;
        int gapAt;   // 0: plain strip, -1: gap at either candidate
    };
    const Case cases[] = {
        {3, 1, true, 0},      // floor 1 never has a gap
        {3, 2, false, 1100},  // a map divisible by 3 always has one, at x2
        {2, 2, true, 1000},   // floor 2 with the pair flag: always, at its own x2
        {6, 3, false, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map * 10 + c.floor);
        // Some strips get their gap by chance, so a case that is meant to be certain must hold in
        // all 20 runs.
        for (int run = 0; run < 20; ++run) {
            map()->clearVectors();
            map()->setBitMask(c.floor);
            eng::Ref<eng::Node> strip(map()->createGroundArrow(c.map, c.floor, eng::Color3B::WHITE, c.pairGap, 1));
            ASSERT_NE(strip, nullptr);
            if (c.gapAt == 0) {
                ASSERT_EQ(map()->m_grounds.size(), 1u);
                ObstructSprite* g = map()->m_grounds[0].get();
                // A whole strip runs from -50 to 1670 map units, which is 1720 wide with its
                // middle at 810.
                EXPECT_NEAR(g->getContentSize().width, 1720.f * 0.591f, 1e-3f);
                EXPECT_NEAR(g->getPositionX(), 810.f * 0.591f, 1e-3f);
                EXPECT_TRUE(map()->m_arrows.empty());
                continue;
            }
            ASSERT_EQ(map()->m_arrows.size(), 2u);
            ASSERT_EQ(map()->m_grounds.size(), 2u);
            const float g = static_cast<float>(c.gapAt);
            // Both arrows stand at the middle of the gap and have no body, so they cannot be hit.
            for (const auto& arrow : map()->m_arrows) {
                EXPECT_NEAR(arrow->getPositionX(), g * 0.591f, 1e-3f);
                EXPECT_EQ(arrow->getTag(), c.floor);
                EXPECT_FLOAT_EQ(arrow->getScale(), 0.8f);
                EXPECT_EQ(arrow->getPhysicsBody(), nullptr);
            }
            // The gap spans g - 60 to g + 60 map units; the strip -50 to 1670.
            const eng::Rect left = map()->m_grounds[0]->getBoundingBox();
            // For a gap at 1100 the left part ends at 1040 and the right one starts at 1160, or
            // 614.64 and 685.56 on the screen.
            const eng::Rect right = map()->m_grounds[1]->getBoundingBox();
            EXPECT_NEAR(left.getMinX(), -50.f * 0.591f, 1e-2f);
            EXPECT_NEAR(left.getMaxX(), (g - 60.f) * 0.591f, 1e-2f);
            EXPECT_NEAR(right.getMinX(), (g + 60.f) * 0.591f, 1e-2f);
            EXPECT_NEAR(right.getMaxX(), 1670.f * 0.591f, 1e-2f);
            EXPECT_NEAR(left.getMidY(), 10.5f * 0.591f, 1e-3f);
            for (const auto& ground : map()->m_grounds) {
                EXPECT_EQ(ground->getTag(), c.floor);
                EXPECT_EQ(ground->getSpriteType(), ObstructSprite::kGround);
                ASSERT_NE(ground->getPhysicsBody(), nullptr);
                EXPECT_EQ(ground->getPhysicsBody()->getFirstShape()->getType(), eng::PhysicsShape::Type::EdgeBox);
                EXPECT_EQ(ground->getPhysicsBody()->getGroup(), -2);
            }
        }
    }
    // Without the pair flag a floor-2 strip of map 2 has a gap in about 3 of 10.
    int gaps = 0;
    for (int run = 0; run < 400; ++run) {
        // Needed in each run, since the first arrow in the list is taken as the one of this strip.
        map()->clearVectors();
        eng::Ref<eng::Node> strip(map()->createGroundArrow(2, 2, eng::Color3B::WHITE, false, 1));
        if (!map()->m_arrows.empty()) {
            ++gaps;
            const float x = map()->m_arrows[0]->getPositionX();
            // A gap by chance may fall on either candidate of map 2: 400 gives 236.4 and 1000
            // gives 591.
            EXPECT_TRUE(std::fabs(x - 400.f * 0.591f) < 1e-3f || std::fabs(x - 1000.f * 0.591f) < 1e-3f);
        }
    }
    // 3 in 10 of 400 runs is 120, with a spread of about 9, so these bounds leave more than four
    // times the spread on each side.
    EXPECT_GT(gaps, 80);
    EXPECT_LT(gaps, 160);
}

TEST_F(ShuttleMapTest, AGapWithoutRoomOnBothSidesLeavesTheFloorWhole) {
    std::filesystem::remove(m_harness->assetRoot() + "shuttleJson/ShuttleGround.json");
    map()->clearVectors();
    // Map 3 would always get a gap on floor 2, so a whole strip here comes from the rejected
    // position.
    eng::Ref<eng::Node> strip(map()->createGroundArrow(3, 2, eng::Color3B::WHITE, true, 1));
    ASSERT_EQ(map()->m_grounds.size(), 1u);
    EXPECT_GT(map()->m_grounds[0]->getContentSize().width, 0.f);
    EXPECT_TRUE(map()->m_arrows.empty());
    // The limits follow from the gap's half width of 60: the left part needs g - 60 above -50, the
    // right part g + 60 below 1670.
    EXPECT_TRUE(m_harness->logContains("outside 10 to 1610"));
}

TEST_F(ShuttleMapTest, GroupMotionsFollowTheMapNumber) {
    // Maps 14 and 15 move every obstacle by its type, whatever "isAction" says.
    writeAllMaps(R"([{"shap":1,"post_x":100,"post_y":100,"width":10,"height":10,"actionType":1},
                     {"shap":1,"post_x":200,"post_y":100,"width":10,"height":10,"actionType":2},
                     {"shap":1,"post_x":300,"post_y":100,"width":10,"height":10,"actionType":5}])");
    eng::Ref<eng::Node> p14(map()->createMap(14, eng::Color3B::WHITE, false, 1));
    auto o14 = obstaclesOf(p14.get());
    // Stops the test before the indexed reads below if an entry was dropped.
    ASSERT_EQ(o14.size(), 3u);
    EXPECT_EQ(o14[0]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(o14[1]->getNumberOfRunningActions(), 1u);
    // Type 5 has no motion on map 14, so the obstacle is kept but stands still.
    EXPECT_EQ(o14[2]->getNumberOfRunningActions(), 0u);
    eng::Ref<eng::Node> p15(map()->createMap(15, eng::Color3B::WHITE, false, 1));
    auto o15 = obstaclesOf(p15.get());
    EXPECT_EQ(o15[0]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(o15[1]->getNumberOfRunningActions(), 2u);   // round the circle while turning
    // Stretched pieces (the lanes) never move, and maps 1 to 5, 9, 11, 12, 13 stand still.
    eng::Ref<eng::Node> lane14(map()->createMap(14, eng::Color3B::WHITE, true, 1));
    // The same map 14 and the same types as above, so the stretched flag alone makes the
    // difference.
    for (ObstructSprite* o : obstaclesOf(lane14.get())) EXPECT_EQ(o->getNumberOfRunningActions(), 0u);
    for (int n : {1, 9, 11, 13}) {
        eng::Ref<eng::Node> p(map()->createMap(n, eng::Color3B::WHITE, false, 1));
        for (ObstructSprite* o : obstaclesOf(p.get())) EXPECT_EQ(o->getNumberOfRunningActions(), 0u) << n;
    }

    // Maps 6 to 10 move only marked obstacles, and all of a piece or none.
    writeAllMaps(R"([{"shap":1,"post_x":100,"post_y":100,"width":10,"height":10,"isAction":1,"actionType":1},
                     {"shap":1,"post_x":200,"post_y":100,"width":10,"height":10,"isAction":0,"actionType":1},
                     {"shap":1,"post_x":300,"post_y":100,"width":10,"height":10,"isAction":1,"actionType":2}])");
    // Counts the runs in which the piece moved: the first obstacle adds 0 or 1 each time.
    int moving = 0;
    for (int run = 0; run < 60; ++run) {
        eng::Ref<eng::Node> p(map()->createMap(6, eng::Color3B::WHITE, false, 1));
        auto o = obstaclesOf(p.get());
        EXPECT_EQ(o[1]->getNumberOfRunningActions(), 0u);
        // Types 1 and 2 must agree in every run, which shows that the choice is made once for the
        // piece and not for each obstacle.
        EXPECT_EQ(o[0]->getNumberOfRunningActions(), o[2]->getNumberOfRunningActions());
        moving += static_cast<int>(o[0]->getNumberOfRunningActions());
    }
    // Even odds would give 30 of 60 runs, with a spread of about 4.
    EXPECT_GT(moving, 15);
    EXPECT_LT(moving, 45);
}

TEST_F(ShuttleMapTest, ApproachMotionsMarkTheObstacleActioned) {
    struct Case {
        int map, type;
        // The height gained or lost once the motion is over: 79.785 is 135 map units at 0.591, and
        // 47.28 is 80.
        float dy;
        size_t actions;
    };
    const Case cases[] = {{11, 1, 79.785f, 1}, {11, 7, -79.785f, 1}, {13, 1, 47.28f, 1},
                          {13, 2, -47.28f, 1}, {13, 3, 0.f, 1},       {13, 4, 0.f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map * 10 + c.type);
        // Actions advance on nodes of the running scene, so the obstacle hangs on a holder that is
        // added there.
        eng::Ref<eng::Node> holder(eng::Node::create());
        eng::Ref<ObstructSprite> o(map()->createSquare(0.0, eng::Size(10.f, 10.f), eng::Vec2(0.f, 0.f)));
        o->setActionType(c.type);
        holder->addChild(o.get());
        m_harness->runningScene()->addChild(holder.get());
        if (c.map == 11)
            map()->mapAction_11(o.get());
        else
            map()->mapAction_13(o.get());
        // Holds for type 4 on map 13 as well, which gets no action: the mark says that the
        // obstacle was handled, not that it moves.
        EXPECT_TRUE(o->getIsActioned());
        // Read before time passes, because a finished action no longer counts as running.
        EXPECT_EQ(o->getNumberOfRunningActions(), c.actions);
        m_harness->advance(5.0);
        EXPECT_NEAR(o->getPositionY(), c.dy, 1e-2f);
        holder->removeFromParent();
    }
}

TEST_F(ShuttleMapTest, CircleMotionStepsOncePerUpdateFromTheTop) {
    eng::Ref<eng::Node> n(eng::Node::create());
    // A turn of 16 s at 60 updates a second takes 960 updates, hence the step of a full circle
    // over 960.
    eng::Ref<CircleByAction> circle(CircleByAction::create(16.f, eng::Vec2(10.f, 20.f), 90.f, 5.f));
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->m_step, 6.2831852f / 960.f, 1e-7f);
    circle->startWithTarget(n.get());
    // A time of 0 still moves the node, since the motion counts its updates and ignores the time
    // it is given.
    circle->update(0.f);
    // 90 degrees from the +y axis, clockwise: the right of the centre, one step on.
    const float theta = 6.2831852f / 4.f + circle->m_step;
    // At 90 degrees sine gives x and cosine gives y, so the node is near (15, 20); the one step
    // takes it about 0.033 below the centre's height.
    EXPECT_NEAR(n->getPositionX(), 10.f + 5.f * std::sin(theta), 1e-4f);
    EXPECT_NEAR(n->getPositionY(), 20.f + 5.f * std::cos(theta), 1e-4f);
    // The count carries on across a restart.
    circle->startWithTarget(n.get());
    circle->update(0.f);
    // The count starts at 1 and rises with each update, so two updates make 3. A restart that set
    // it back would leave 2.
    EXPECT_FLOAT_EQ(circle->m_count, 3.f);
}

TEST_F(ShuttleMapTest, TapMelodyClimbsSixNotesAndRestartsAfterAPause) {
    // Pinning the clock keeps all seven taps in the same second, so the seventh returns to note 1
    // because the phrase is full and not because time ran out.
    eng::Device::pinClock(1700000000);
    for (int i = 0; i < 7; ++i) map()->doTouchMusic();
    const std::vector<std::string> notes = {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3", "6.mp3", "1.mp3"};
    EXPECT_EQ(audio()->effectsPlayed(), notes);
    audio()->clear();
    map()->doTouchMusic();   // note 2 of the phrase
    eng::Device::pinClock(1700000002);
    map()->doTouchMusic();   // more than a second since the phrase began: back to 1
    // The late tap began a new phrase at the new time, so this one goes on with note 2.
    map()->doTouchMusic();
    EXPECT_EQ(audio()->effectsPlayed(), (std::vector<std::string>{"2.mp3", "1.mp3", "2.mp3"}));
    // The sound switch silences the melody like every other effect.
    audio()->clear();
    state()->m_isSoundOn = false;
    map()->doTouchMusic();
    EXPECT_TRUE(audio()->effectsPlayed().empty());
    EXPECT_EQ(map()->m_touchCount, 3);
}

TEST_F(ShuttleMapTest, ClearingTakesEverythingOffTheCourse) {
    eng::Ref<eng::Node> piece(map()->createMap(14, eng::Color3B::WHITE, false, 1));
    // Map 3 on floor 2 always has a gap, which makes sure that there are arrows to clear.
    eng::Ref<eng::Node> strip(map()->createGroundArrow(3, 2, eng::Color3B::WHITE, true, 1));
    m_harness->runningScene()->addChild(piece.get());
    m_harness->runningScene()->addChild(strip.get());
    ASSERT_FALSE(map()->m_obstructs.empty());
    ASSERT_FALSE(map()->m_arrows.empty());
    map()->clearVectors();
    // Clearing also takes the sprites off their parents; the piece and the strip themselves live
    // on through the references held here.
    EXPECT_EQ(piece->getChildrenCount(), 0u);
    EXPECT_EQ(strip->getChildrenCount(), 0u);
    EXPECT_TRUE(map()->m_obstructs.empty());
    EXPECT_TRUE(map()->m_obstructBodies.empty());
    EXPECT_TRUE(map()->m_grounds.empty());
    EXPECT_TRUE(map()->m_groundBodies.empty());
    EXPECT_TRUE(map()->m_arrows.empty());
}
