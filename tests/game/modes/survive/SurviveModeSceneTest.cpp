// The Survive mode played headless: one hero on a drawn lane, the tutorial of
// the first two runs, jumps and lane changes, the spawner and its walls, the
// five probes, coins, the score clock and the hand-off.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "engine/scene/Label.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameModeConfig.h"
#include "game/run/HeroMode.h"
#include "game/run/LaneRules.h"
#include "game/modes/survive/SurviveModeScene.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

// Tests call start() first, then drive the scene with touches and clock steps from the harness,
// and read the scene's own members to see what came of it.
class SurviveModeSceneTest : public RunTestEnv {
protected:
    void SetUp() override {
        RunTestEnv::SetUp();
        addFrame("ringWav.png", 80, 80);
        addFrame("finger.png", 40, 50);
        std::ofstream out(m_harness->assetRoot() + "string_en.plist");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
        for (const auto& [k, v] : kTexts) out << "<key>" << k << "</key><string>" << v << "</string>\n";
        out << "</dict></plist>\n";
        // Closing flushes the table to disk before CfgMgr is reset, so whatever is loaded after
        // the reset finds the whole file.
        out.close();
        CfgMgr::resetInstance();
        // start() asks GameModeConfig for the current mode's scene, so the mode has to be set
        // before any test body runs.
        state()->m_curMode = SurviveModeScene::kModeId;
    }

    // Each value differs from its key, so a label that showed the bare key instead of looked-up
    // text would fail the comparison.
    static constexpr std::pair<const char*, const char*> kTexts[] = {
        {"Tap To Jump", "Tap to jump"},          {"Well Done", "Well done!"},
        {"Tap To Move Here", "Tap here to move"}, {"Nicely done", "Nicely done!"},
        {"Jump To Here", "Now jump to this lane!"}, {"Your Speed Amazing", "Amazing speed!"},
        {"Challenge Begin", "Here we go!"}};

    // Runs a fresh scene with `lanes` lanes. Without the tutorial the stored help count is set to
    // 2, the value at which a run opens straight into play; with it the count is left alone, so
    // repeated calls in one test walk through it. A missing scene is reported with EXPECT, since
    // ASSERT cannot be used in a function that returns a value, and the caller then gets null.
    SurviveModeScene* start(int lanes, bool tutorial = false) {
        if (!tutorial) store()->setIntegerForKey(kKeySurviveModeHelp, 2);
        state()->m_curDifficulty = lanes;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<SurviveModeScene>();
    }

    static eng::Sprite* hero(SurviveModeScene* game) { return game->m_heroes.front().get(); }
    static HeroMode* mode(SurviveModeScene* game) { return SurviveModeScene::heroMode(hero(game)); }
    // The hero's position is its centre, so half its height comes off to give the height at which
    // it stands.
    static float feet(eng::Sprite* h) { return h->getPositionY() - h->getContentSize().height / 2.f; }

    // Stands the hero on `lane` at once.
    static void putOnLane(SurviveModeScene* game, int lane) {
        // Position and m_line have to change together: feet() measures the first, while a tap is
        // judged against the second to tell a jump from a move.
        hero(game)->setPositionY(game->m_laneY[static_cast<size_t>(lane)] + kHeroH / 2.f);
        mode(game)->m_line = lane;
    }
    // Blocks leave the scene before their row is cleared. The rows themselves stay, so m_blockRows
    // can still be indexed by lane.
    static void clearBlocks(SurviveModeScene* game) {
        for (auto& row : game->m_blockRows) {
            for (auto& block : row) block->removeFromParent();
            row.clear();
        }
    }
    // Presses and releases at one point, halfway up the lane's band, so the touch is a plain tap
    // well away from the neighbouring lanes.
    void tapLane(SurviveModeScene* game, int lane, float x = 400.f) {
        const eng::Rect band = game->lanes().laneBand(lane);
        m_harness->touchDown(1, x, band.getMidY());
        m_harness->touchUp(1, x, band.getMidY());
    }
    // The two placeholder texts keep "no help on screen" apart from "help on screen without its
    // label".
    std::string helpText(SurviveModeScene* game) const {
        eng::Node* holder = game->getChildByTag(SurviveModeScene::kTagHelp);
        if (!holder) return "<none>";
        auto* label = dynamic_cast<eng::Label*>(holder->getChildByTag(SurviveModeScene::kTagHelpText));
        return label ? label->getString() : "<no text>";
    }
};

} // namespace

TEST_F(SurviveModeSceneTest, LanesAndOneLocalHeroOnADrawnLane) {
    struct Case {
        int lanes;
        float bottom, laneHeight;
    };
    const float H = 1136.f;
    // Worked out for a height of 1136: two lanes start at 147.68 and are 414.64 high, six start at
    // 124.96 and are 147.68 high.
    for (const Case& c : {Case{2, 0.13f * H, 0.73f * H / 2.f}, Case{6, 0.11f * H, 0.78f * H / 6.f}}) {
        SCOPED_TRACE(c.lanes);
        std::set<int> lanesSeen;
        for (int run = 0; run < 8; ++run) {
            SurviveModeScene* game = start(c.lanes);
            ASSERT_NE(game, nullptr);
            EXPECT_TRUE(game->m_hasPauseButton);
            EXPECT_TRUE(game->isRunning());
            for (int i = 0; i < c.lanes; ++i)
                EXPECT_NEAR(game->m_laneY[static_cast<size_t>(i)], c.bottom + c.laneHeight * i, 0.01f);
            // The entry after the last lane is the top of the screen and not one more lane step:
            // with two lanes a step would end at 147.68 + 829.28 = 976.96.
            EXPECT_FLOAT_EQ(game->m_laneY[static_cast<size_t>(c.lanes)], H);
            ASSERT_EQ(game->m_heroes.size(), 1u);
            ASSERT_NE(mode(game), nullptr);
            EXPECT_TRUE(mode(game)->m_isLocal);
            const int lane = mode(game)->m_line;
            lanesSeen.insert(lane);
            EXPECT_FLOAT_EQ(hero(game)->getPositionX(), 85.f);
            EXPECT_FLOAT_EQ(feet(hero(game)), game->m_laneY[static_cast<size_t>(lane)]);
            EXPECT_EQ(hero(game)->getTag(), LaneRules::kTagStanding);
        }
        // The start lane is drawn anew for each run, so eight runs must show at least two
        // different lanes.
        EXPECT_GT(lanesSeen.size(), 1u);
    }
}

// The stored count is not preset here. It rises to 1 and 2 with the first two runs and stays at 2
// in the third, which opens without help.
TEST_F(SurviveModeSceneTest, TheFirstTwoRunsOpenWithTheTutorial) {
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        SurviveModeScene* game = start(3, true);
        ASSERT_NE(game, nullptr);
        const bool tutorial = run <= 2;
        EXPECT_EQ(store()->getIntegerForKey(kKeySurviveModeHelp, 0), tutorial ? run : 2);
        // Steps count down from 3; -1 stands for a run without a tutorial.
        EXPECT_EQ(game->m_helpStep, tutorial ? 3 : -1);
        EXPECT_EQ(helpText(game), tutorial ? "Tap to jump" : "<none>");
        EXPECT_EQ(game->isRunning(), !tutorial);
        m_harness->advance(1.0);
        // Nothing moves while the tutorial lasts.
        size_t blocks = 0;
        for (const auto& row : game->m_blockRows) blocks += row.size();
        // Comparing with `tutorial` checks both ways: no blocks and no time in runs 1 and 2, but
        // blocks and time in run 3.
        EXPECT_EQ(blocks == 0, tutorial);
        EXPECT_EQ(game->m_useTime == 0.0, tutorial);
    }
}

TEST_F(SurviveModeSceneTest, TutorialStepsLeadIntoTheRun) {
    SurviveModeScene* game = start(4, true);
    ASSERT_NE(game, nullptr);
    // The start lane is drawn, so it is fixed here. Lane 1 of four makes lane 3 the target of the
    // next step.
    putOnLane(game, 1);
    eng::Node* holder = game->getChildByTag(SurviveModeScene::kTagHelp);
    ASSERT_NE(holder, nullptr);

    // Step 3: only the jump counts; a tap on another lane is ignored.
    tapLane(game, 3);
    EXPECT_EQ(mode(game)->m_line, 1);
    EXPECT_EQ(hero(game)->getTag(), LaneRules::kTagStanding);
    tapLane(game, 1);
    EXPECT_EQ(hero(game)->getTag(), LaneRules::kTagJumping);
    EXPECT_EQ(helpText(game), "Well done!");
    // Landed and jumping again before the step is over changes nothing.
    m_harness->advance(0.7);
    tapLane(game, 1);
    // This is 1.05 s after the first jump but only 0.35 s after the second, so the step ends by
    // the first jump's clock and the second tap does not restart it.
    m_harness->advance(0.35);
    EXPECT_EQ(game->m_helpStep, 2);
    EXPECT_EQ(helpText(game), "Tap here to move");
    EXPECT_EQ(game->m_helpLane, 3);   // the hero is in the lower half
    EXPECT_FLOAT_EQ(holder->getPositionY(), game->m_laneY[3] + 1.5f * kHeroH);

    // Step 2: to the far lane. Away and back before the step is over counts once.
    m_harness->advance(0.5);
    tapLane(game, 3);
    EXPECT_EQ(helpText(game), "Nicely done!");
    m_harness->advance(0.3);
    tapLane(game, 2);
    m_harness->advance(0.2);
    tapLane(game, 3);
    // By now 1.6 s have passed since the first arrival on lane 3 and 1.1 s since the second. The
    // step has gone down by exactly one, from 2 to 1.
    m_harness->advance(1.1);
    EXPECT_EQ(game->m_helpStep, 1);
    // The target is now the bottom lane, opposite the lane the hero has just reached.
    EXPECT_EQ(game->m_helpLane, 0);
    EXPECT_EQ(helpText(game), "Now jump to this lane!");
    EXPECT_FLOAT_EQ(holder->getPositionY(), game->m_laneY[0] + holder->getContentSize().height);
    // Waiting alone does not finish this step: half a second later the target is the same and the
    // run is still held back.
    m_harness->advance(0.5);
    EXPECT_EQ(game->m_helpLane, 0);
    EXPECT_FALSE(game->isRunning());

    // Step 1: back down, then the run begins 3.4 s later.
    tapLane(game, 0);
    EXPECT_EQ(helpText(game), "Amazing speed!");
    // The closing part comes in two waits, 1.55 s and 1.9 s. Their sum of 3.45 s lies just past
    // the 3.4 s, and the check between them shows that step 0 still holds the run back.
    m_harness->advance(1.55);
    EXPECT_EQ(game->m_helpStep, 0);
    EXPECT_EQ(helpText(game), "Here we go!");
    EXPECT_FALSE(game->isRunning());
    m_harness->advance(1.9);
    EXPECT_EQ(game->getChildByTag(SurviveModeScene::kTagHelp), nullptr);
    EXPECT_TRUE(game->isRunning());
    m_harness->advance(0.5);
    // The run began shortly before the last half second, so the clock must be past 0.4 s; the
    // slack allows for whole frames.
    EXPECT_GT(game->m_useTime, 0.4);
}

TEST_F(SurviveModeSceneTest, TapsJumpOnTheOwnLaneAndMoveToAnother) {
    SurviveModeScene* game = start(4);
    ASSERT_NE(game, nullptr);
    // The spawner is at work during this test. The flag lets the hero pass through blocks, so a
    // crash cannot cut the timed moves short.
    game->m_isResurrecting = true;
    putOnLane(game, 0);
    eng::Sprite* h = hero(game);

    // Three lanes up take 3 x 0.5 / 4 s, straight there.
    tapLane(game, 3);
    // m_line takes the new lane at the tap, while the sprite is still on its way.
    EXPECT_EQ(mode(game)->m_line, 3);
    EXPECT_EQ(h->getTag(), LaneRules::kTagJumping);
    // The sound serves as a count of accepted taps: it stays at 1 when a tap during the move is
    // ignored.
    EXPECT_EQ(audio()->countEffect("4.mp3"), 1);
    // The move lasts 0.375 s. At 0.34 s the hero must still be below the lane, and at 0.39 s it
    // must stand on it.
    m_harness->advance(0.34);
    EXPECT_EQ(h->getTag(), LaneRules::kTagJumping);
    EXPECT_LT(feet(h), game->m_laneY[3]);
    // Moving: a tap on its lane does nothing.
    tapLane(game, 3);
    EXPECT_EQ(audio()->countEffect("4.mp3"), 1);
    m_harness->advance(0.05);
    EXPECT_EQ(h->getTag(), LaneRules::kTagStanding);
    EXPECT_NEAR(feet(h), game->m_laneY[3], 0.01f);

    // Its own lane: a jump of three times 0.75 of its height at four lanes.
    tapLane(game, 3);
    EXPECT_EQ(audio()->countEffect("4.mp3"), 2);
    float peak = 0.f;
    // The highest point is sampled frame by frame over a third of a second, since no member tells
    // it. It should come to 3 x 0.75 = 2.25 hero heights above the lane.
    for (int f = 0; f < 20; ++f) {
        m_harness->frame();
        peak = std::max(peak, feet(h) - game->m_laneY[3]);
    }
    EXPECT_NEAR(peak, 3.f * 0.75f * kHeroH, 0.01f);
    EXPECT_FALSE(game->touchInHeroIndex(h, 3));
    m_harness->advance(0.3);
    EXPECT_EQ(h->getTag(), LaneRules::kTagStanding);
    EXPECT_NEAR(feet(h), game->m_laneY[3], 0.01f);
    // One lane down takes 0.125 s.
    tapLane(game, 2);
    m_harness->advance(0.14);
    EXPECT_EQ(h->getTag(), LaneRules::kTagStanding);
    EXPECT_NEAR(feet(h), game->m_laneY[2], 0.01f);
}

TEST_F(SurviveModeSceneTest, EveryLaneGetsBlocksAtItsGap) {
    struct Case {
        int lanes;
        float minGap, maxGap;
    };
    // The width is the unit of the gaps: two lanes give 377.8 up to 547.8, five lanes 340 up to
    // 680. The spawn point is 680 + 100 = 780.
    const float W = 680.f;
    for (const Case& c : {Case{2, W / 1.8f, W / 1.8f + 0.25f * W}, Case{5, 0.5f * W, W}}) {
        SCOPED_TRACE(c.lanes);
        SurviveModeScene* game = start(c.lanes);
        ASSERT_NE(game, nullptr);
        game->m_isResurrecting = true;
        m_harness->frame();   // the run's first step
        for (int i = 0; i < c.lanes; ++i) {
            ASSERT_EQ(game->m_blockRows[static_cast<size_t>(i)].size(), 1u) << i;
            // A block starts at 780 and may already have made one step of 8.3, so it must lie
            // beyond 771.7, less a small tolerance.
            EXPECT_GT(game->m_blockRows[static_cast<size_t>(i)][0]->getPositionX(), 780.f - 8.3f - 0.01f);
            EXPECT_GE(game->blockGap(i), c.minGap);
            EXPECT_LT(game->blockGap(i), c.maxGap);
        }
        // Each next block comes at right + 100 once the newest is its gap away.
        int checked = 0;
        for (int f = 0; f < 600; ++f) {
            // The row is copied because the frame may add or drop blocks, and the gap is read
            // before the frame so that it is the one in force when the spawner decides.
            const auto before = game->m_blockRows[0];
            const float gap = game->blockGap(0);
            const float newestX = before.empty() ? 0.f : before.back()->getPositionX();
            m_harness->frame();
            const auto& row = game->m_blockRows[0];
            // Only frames that brought a new block go on: the row must have a last block, and it
            // must not be the one that was last before.
            if (row.empty() || (!before.empty() && row.back().get() == before.back().get())) continue;
            // A new block already makes its first step in the frame that spawns it, so it is seen
            // at 771.7 and not at 780.
            EXPECT_FLOAT_EQ(row.back()->getPositionX(), 780.f - 8.3f);
            // With an empty row before the frame there is no earlier block to measure the distance
            // from.
            if (before.empty()) continue;
            // The newest had moved 8.3 beyond the gap at most.
            const float distance = 780.f - newestX;
            // For a gap of 400 the spawn comes once the newest block is left of 380. One frame
            // earlier it was not, so the distance lies above 400 and at most at 408.3.
            EXPECT_GT(distance, gap);
            EXPECT_LE(distance, gap + 8.3f + 0.01f);
            ++checked;
        }
        // Makes sure the loop really compared something. In 600 frames blocks travel 4980, and no
        // gap is wider than 680, so more than three spawns fit.
        EXPECT_GT(checked, 3);
    }
}

TEST_F(SurviveModeSceneTest, WallsNeverCloseTheLastFreeLane) {
    SurviveModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    clearBlocks(game);
    const float lane = game->m_laneY[1] - game->m_laneY[0];
    // A wall fills its lane but for 5 units, and this exact height is how wallsOf() tells a wall
    // from a lower block.
    const float wall = lane - 5.f;
    auto addWall = [&](int i) {
        eng::Scale9Sprite* b = game->addBlock(700.f, game->m_laneY[static_cast<size_t>(i)], i);
        b->setPreferredSize(eng::Size(40.f, wall));
        // The position is the block's centre, so after the resize it is set half a wall above the
        // lane's line to stand on it.
        b->setPositionY(game->m_laneY[static_cast<size_t>(i)] + wall / 2.f);
        return b;
    };
    auto wallsOf = [&](int tries) {
        int walls = 0;
        for (int k = 0; k < tries; ++k) {
            // Each candidate is held by a Ref for one round of the loop. It is asked for on lane
            // 0, the lane the test keeps without a wall.
            eng::Ref<eng::Scale9Sprite> body(game->addNewBlockBody(eng::Vec2(720.f, game->m_laneY[0])));
            if (std::fabs(body->getContentSize().height - wall) < 0.01f) ++walls;
        }
        return walls;
    };
    addWall(1);
    eng::Scale9Sprite* second = addWall(2);
    // With three lanes, two walls nearby leave lane 0 as the only way through, so none of 40 new
    // blocks there may be a wall.
    EXPECT_EQ(game->countTallBlocksNear(720.f, game->m_laneY[0]), 2);
    EXPECT_EQ(wallsOf(40), 0);
    // One free lane besides the new block's: about seven in ten become walls.
    second->setPositionX(720.f + 0.3f * 680.f + 1.f);
    const int walls = wallsOf(100);
    // Of 100 draws at seven in ten about 70 are walls, with a spread of about 4.6, so the limits
    // lie some three spreads to either side.
    EXPECT_GT(walls, 55);
    EXPECT_LT(walls, 85);
}

TEST_F(SurviveModeSceneTest, FiveProbesAndTheHeroesThatDiffer) {
    const eng::Vec2 c(200.f, 300.f);
    const eng::Size s(kHeroW, kHeroH);
    struct Case {
        int hero;
        eng::Vec2 at;   // offset of a point block from the hero's centre, in w and h
        bool hit;
    };
    // The pairs for one hero bracket a probe: hero 7 is missed at 0.4 of the height but hit at
    // 0.3, and hero 1 is missed at 0.35 of the width but hit at 0.2. The last row shows that the
    // hero's centre is no probe, so a tiny block there does not hit.
    const Case cases[] = {
        {0, {-0.4f, 0.4f}, true},     // the shoulders count, unlike the classic probes
        {0, {0.4f, 0.4f}, true},      {7, {0.4f, 0.4f}, false},   // hero 7's shoulders are lower
        {7, {0.4f, 0.3f}, true},      {0, {-0.35f, -0.4f}, true}, {1, {-0.35f, -0.4f}, false},
        {1, {-0.2f, -0.4f}, true},    {3, {-0.4f, 0.4f}, false},  {5, {-0.2f, 0.4f}, true},
        {0, {0.f, -1.f / 3.f}, true}, {0, {0.f, 0.f}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.hero << " " << k.at.x << "," << k.at.y);
        const eng::Vec2 p(c.x + k.at.x * s.width, c.y + k.at.y * s.height);
        // The block is a square of side 0.02 around the point, so it is hit only where a probe
        // lies almost exactly on it.
        const eng::Rect point(p.x - 0.01f, p.y - 0.01f, 0.02f, 0.02f);
        EXPECT_EQ(LaneRules::hits(LaneRules::changerProbes(c, s, k.hero), point), k.hit);
    }
}

TEST_F(SurviveModeSceneTest, ABlockAtTheHeadCrashesAndHandsTheTimeOff) {
    struct Case {
        double time;
        bool offer;
    };
    // The time survived decides what follows the crash: 3 s lead straight to the result screen,
    // 11.5 s to the offer to go on.
    for (const Case& c : {Case{3.0, false}, Case{11.5, true}}) {
        SCOPED_TRACE(c.time);
        SurviveModeScene* game = start(3);
        ASSERT_NE(game, nullptr);
        clearBlocks(game);
        game->m_useTime = c.time;
        eng::Sprite* h = hero(game);
        // Protected: the hero passes through.
        game->m_isResurrecting = true;
        // The recorded sounds run on from one case to the next, so the crash is counted from here
        // and not from zero.
        const int before = audio()->countEffect("crash.mp3");
        eng::Scale9Sprite* block = game->addBlock(0.f, 0.f, 0);
        // A 4 x 4 block at the hero's right shoulder. All others were cleared, so only this one
        // can cause the crash.
        block->setPreferredSize(eng::Size(4.f, 4.f));
        block->setPosition(h->getPositionX() + 0.4f * kHeroW, h->getPositionY() + 0.4f * kHeroH);
        game->checkHit();
        EXPECT_EQ(audio()->countEffect("crash.mp3"), before);
        game->m_isResurrecting = false;
        game->checkHit();
        EXPECT_EQ(audio()->countEffect("crash.mp3"), before + 1);
        const double atCrash = game->m_useTime;
        m_harness->advance(0.7);
        // The score clock stops at the crash, so the time handed on is the one at which the hero
        // was hit.
        EXPECT_DOUBLE_EQ(game->m_useTime, atCrash);
        EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
        // The hand-off comes between 0.7 s and 0.85 s after the crash and shows one of the two,
        // never both.
        m_harness->advance(0.15);
        EXPECT_EQ(childrenOf<ResurrectionUI>(game).size(), c.offer ? 1u : 0u);
        EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen) != nullptr, !c.offer);
    }
}

TEST_F(SurviveModeSceneTest, ScoreClockAndCoins) {
    SurviveModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    // start() may already have run some frames. Turning the time back into frames leaves exactly
    // as many as are needed to reach 60, one second.
    const int ran = static_cast<int>(std::lround(game->m_useTime * 60.0));
    m_harness->frames(60 - ran);
    EXPECT_EQ(game->m_scoreLabel->getString(), "1.000''");

    // A coin comes ahead of its block, on the line, and travels with the blocks.
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    // A call to addCoins() need not place a coin, so it is repeated until one appears, 40 times at
    // most.
    for (int i = 0; i < 40 && !game->m_coin; ++i) game->addCoins(eng::Vec2(500.f, game->m_laneY[1]));
    ASSERT_NE(game->m_coin, nullptr);
    const eng::Vec2 at = game->m_coin->getPosition();
    // The coin lies 1.5 to 6.5 steps of 40 from the block: from 560 up to, but not including, 760.
    EXPECT_GE(at.x, 500.f + 1.5f * 40.f);
    EXPECT_LT(at.x, 500.f + 6.5f * 40.f);
    EXPECT_FLOAT_EQ(at.y, game->m_laneY[1] + 20.f);
    // While a coin is out, a further call adds none.
    game->addCoins(eng::Vec2(100.f, game->m_laneY[0]));
    EXPECT_EQ(childrenOf<eng::Sprite>(game).size(), 2u);   // the hero and one coin
    game->movingObjects();
    EXPECT_FLOAT_EQ(game->m_coin->getPositionX(), at.x - 8.3f);
    // Past the left edge it is gone.
    game->m_coin->setPositionX(-49.f);
    game->movingObjects();
    EXPECT_EQ(game->m_coin, nullptr);
    // Collected by the hero it counts.
    for (int i = 0; i < 40 && !game->m_coin; ++i) game->addCoins(eng::Vec2(0.f, 0.f));
    ASSERT_NE(game->m_coin, nullptr);
    // Placed on the hero's centre, the coin is taken by the next check: it leaves the scene, adds
    // one to m_gameCoins and plays its sound.
    game->m_coin->setPosition(hero(game)->getPosition());
    game->checkConis();
    EXPECT_EQ(game->m_coin, nullptr);
    EXPECT_EQ(state()->m_gameCoins, 1);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
}
