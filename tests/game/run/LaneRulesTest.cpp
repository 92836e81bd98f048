// The lane runner's shared rules: where the lanes lie, where and how far
// apart blocks come in, and where a hero is hit.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/base/Random.h"
#include "game/run/LaneGeometry.h"
#include "game/run/LaneRules.h"
#include "game/run/LaneSpawner.h"

namespace {

const eng::Rect kVisible(0.f, 0.f, 680.f, 1136.f);

struct LaneCase {
    int lanes;
    std::vector<float> lines;
};

} // namespace

TEST(LaneGeometryTest, LaneLinesAt680By1136) {
    const LaneCase cases[] = {
        {2, {170.4f, 624.8f}},
        {3, {170.4f, 473.333f, 776.267f}},
        {5, {170.4f, 352.16f, 533.92f, 715.68f, 897.44f}},
        {6, {136.32f, 297.253f, 458.187f, 619.12f, 780.053f, 940.987f}},
    };
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(c.lanes);
        LaneGeometry g = LaneGeometry::classic(c.lanes, kVisible);
        ASSERT_EQ(g.laneCount(), c.lanes);
        for (int i = 0; i < c.lanes; ++i) EXPECT_NEAR(g.laneY(i), c.lines[static_cast<size_t>(i)], 0.01f) << i;
        EXPECT_FLOAT_EQ(g.laneY(c.lanes), 1136.f);
        // Bands run from one line to the next, the top one to the visible top.
        const eng::Rect top = g.laneBand(c.lanes - 1);
        EXPECT_FLOAT_EQ(top.getMaxY(), 1136.f);
        EXPECT_FLOAT_EQ(top.size.width, 680.f);
        EXPECT_NEAR(g.laneBand(0).size.height, g.laneHeight(), 0.01f);
    }
    EXPECT_NEAR(LaneGeometry::classic(2, kVisible).laneHeight(), 0.8f * 1136.f / 2.f, 0.01f);
    EXPECT_NEAR(LaneGeometry::classic(6, kVisible).laneHeight(), 0.85f * 1136.f / 6.f, 0.01f);
}

// Drives the spawner over `frames` frames with blocks moving 8.3 a frame,
// recording every spawn as (lane, x, distance to the lane's previous block).
struct SpawnRun {
    struct Spawn {
        int lane;
        float x;
        float distance;   // < 0 for a lane's first block
        int index;        // 0 for a lane's first block
    };
    std::vector<Spawn> spawns;

    void run(int lanes, int frames) {
        LaneSpawner spawner(LaneSpawner::classicRules(lanes));
        std::map<int, float> newest;
        std::map<int, int> count;
        for (int f = 0; f < frames; ++f) {
            spawner.step(
                kVisible, 0, lanes,
                [&](int lane, float& x) {
                    auto it = newest.find(lane);
                    if (it == newest.end()) return false;
                    x = it->second;
                    return true;
                },
                [&](int lane, float x) {
                    auto it = newest.find(lane);
                    spawns.push_back({lane, x, it == newest.end() ? -1.f : x - it->second, count[lane]++});
                    newest[lane] = x;
                });
            for (auto& [lane, x] : newest) x -= LaneRules::kStep;
        }
    }
};

TEST(LaneSpawnerTest, SpawnPointAndGapsForTwoAndThreeLanes) {
    struct Case {
        int lanes;
        float spawnX;
        float gapMin, gapMax;
    };
    for (const Case& c : {Case{2, 730.f, 426.667f, 586.667f}, Case{3, 980.f, 640.f, 853.333f}}) {
        SCOPED_TRACE(c.lanes);
        eng::Random::shared().seed(7);
        SpawnRun run;
        run.run(c.lanes, 3000);
        int later = 0;
        for (const auto& s : run.spawns) {
            if (s.distance < 0.f) {
                // First blocks are staggered beyond the edge.
                EXPECT_GE(s.x, 680.f);
                continue;
            }
            EXPECT_FLOAT_EQ(s.x, c.spawnX);
            // The block comes in the frame the gap is passed, within one step
            // of it; the gap after a lane's first block is 640 to 1600.
            const bool second = s.index == 1;
            EXPECT_GT(s.distance, second ? 640.f : c.gapMin);
            EXPECT_LE(s.distance, (second ? 1600.f : c.gapMax) + LaneRules::kStep + 0.01f);
            if (!second) ++later;
        }
        EXPECT_GT(later, 20);
    }
}

TEST(LaneSpawnerTest, ReverseRunComesFromTheLeft) {
    eng::Random::shared().seed(11);
    LaneSpawner spawner(LaneSpawner::classicRules(3));
    std::map<int, float> newest;
    std::vector<float> laterXs;
    for (int f = 0; f < 2000; ++f) {
        spawner.stepReverse(
            kVisible, 0, 3,
            [&](int lane, float& x) {
                auto it = newest.find(lane);
                if (it == newest.end()) return false;
                x = it->second;
                return true;
            },
            [&](int lane, float x) {
                if (newest.count(lane)) laterXs.push_back(x);
                EXPECT_LE(x, 0.f);
                newest[lane] = x;
            });
        for (auto& [lane, x] : newest) x += LaneRules::kStep;
    }
    ASSERT_FALSE(laterXs.empty());
    for (float x : laterXs) EXPECT_FLOAT_EQ(x, -300.f);
}

TEST(LaneRulesTest, ProbesSitAtTheFeetAndLowCentre) {
    const eng::Vec2 c(100.f, 200.f);
    const eng::Size s(32.f, 50.f);
    auto p = LaneRules::probes(c, s, 0, false);
    EXPECT_FLOAT_EQ(p[0].x, 100.f - 12.8f);
    EXPECT_FLOAT_EQ(p[0].y, 175.f);
    EXPECT_FLOAT_EQ(p[1].x, 116.f);
    EXPECT_FLOAT_EQ(p[1].y, 175.f);
    EXPECT_FLOAT_EQ(p[2].x, 100.f);
    EXPECT_NEAR(p[2].y, 200.f - 50.f / 3.f, 1e-4f);
    // Heroes 1, 3 and 7 stand on a shorter back foot, except in the reverse run.
    for (int hero : {1, 3, 7}) EXPECT_FLOAT_EQ(LaneRules::probes(c, s, hero, false)[0].x, 100.f - 6.4f);
    EXPECT_FLOAT_EQ(LaneRules::probes(c, s, 1, true)[0].x, 100.f - 12.8f);
    EXPECT_FLOAT_EQ(LaneRules::probes(c, s, 2, false)[0].x, 100.f - 12.8f);

    // A box overlapping only the strip behind the back foot, or lying just
    // under the feet, is no hit; touching a probe is.
    EXPECT_FALSE(LaneRules::hits(p, eng::Rect(50.f, 150.f, 37.f, 100.f)));
    EXPECT_FALSE(LaneRules::hits(p, eng::Rect(90.f, 100.f, 40.f, 74.f)));
    EXPECT_TRUE(LaneRules::hits(p, eng::Rect(90.f, 100.f, 40.f, 75.f)));
}

TEST(LaneRulesTest, BlockSizesAndJumpHeights) {
    const eng::Size ref(32.f, 50.f);
    struct Case {
        int lanes;
        float w, h;
    };
    for (const Case& c : {Case{2, 80.f, 110.f}, Case{4, 80.f, 110.f}, Case{5, 70.4f, 75.f}, Case{6, 64.f, 65.f}}) {
        const eng::Size max = LaneRules::maxBlockSize(c.lanes, ref);
        EXPECT_FLOAT_EQ(max.width, c.w) << c.lanes;
        EXPECT_FLOAT_EQ(max.height, c.h) << c.lanes;
    }
    const eng::Size min = LaneRules::minBlockSize(ref);
    EXPECT_FLOAT_EQ(min.width, 16.f);
    EXPECT_FLOAT_EQ(min.height, 25.f);
    eng::Random::shared().seed(3);
    for (int i = 0; i < 200; ++i) {
        const eng::Size s = LaneRules::randomBlockSize(min, LaneRules::maxBlockSize(3, ref));
        EXPECT_GE(s.width, 16.f);
        EXPECT_LT(s.width, 80.f);
        EXPECT_GE(s.height, 25.f);
        EXPECT_LT(s.height, 110.f);
    }
    EXPECT_FLOAT_EQ(LaneRules::jumpHeight(50.f, 3, 0), 150.f);
    EXPECT_FLOAT_EQ(LaneRules::jumpHeight(50.f, 5, 0), 112.5f);
    EXPECT_FLOAT_EQ(LaneRules::jumpHeight(50.f, 6, 0), 97.5f);
    EXPECT_FLOAT_EQ(LaneRules::jumpHeight(50.f, 6, 7), 97.5f * 0.9f);
}
