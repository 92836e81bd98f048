// The piano tiles played headless on the real assets: the factory's five
// variants, the FINITE course to its finish band, the note walk, wrong taps
// and misses, the ARCADE scroll and its speed limit, the TIME and RELAY
// clocks with their sounds, the MOVE sliders and the coin event.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/modes/piano/PianoTiles.h"
#include "game/modes/rings/ModeKit.h"
#include "tests/game/modes/loop/MiniModeTestEnv.h"

namespace {

// Drives the mode through real input: helpers look up a tile by row and kind, turn its node into a
// screen point and send a touch there, then step fixed frames. The checks read the scene's own
// fields, so a change to TileInfo, to the kinds or to the order of m_tiles reaches nearly every
// test below.
class PianoTilesTest : public MiniModeTestEnv {
protected:
    static constexpr float kTileW = 170.f, kTileH = 284.f;

    void SetUp() override {
        MiniModeTestEnv::SetUp();
        // Another suite in this binary may have unhooked the mode's builder.
        if (!GameModeConfig::hasModeScene(PianoTiles::kModeId))
            GameModeConfig::registerModeScene(PianoTiles::kModeId,
                                              [](const ModeSceneArgs& a) { return PianoTiles::createScene(a.piano); });
    }

    PianoTiles* startPiano(int difficulty, int option = 0) {
        // The option is stored under a key made of mode id and difficulty, and it has to be there
        // before the scene starts because the factory picks the variant from it. Option 0 gives
        // the first variant, such as 25 targets for difficulty 2.
        store()->setIntegerForKey(eng::formatString("%d_%d", PianoTiles::kModeId, difficulty), option);
        return start<PianoTiles>(PianoTiles::kModeId, difficulty);
    }
    static eng::EventDispatcher* input() { return eng::Director::getInstance()->getEventDispatcher(); }
    static void touch(const eng::Vec2& p) {
        input()->dispatchTouchBegan(1, p);
        input()->dispatchTouchEnded(1, p);
    }
    // Returns the first tile still marked as a target. A hit tile loses that kind, so with rows
    // stored from the bottom up this is the next one to tap. The pointer goes into m_tiles, so the
    // tests look it up again after a hit instead of keeping it.
    static const TileInfo* target(PianoTiles* game) {
        for (const TileInfo& t : game->m_tiles)
            if (t.kind == PianoTiles::kTarget) return &t;
        return nullptr;
    }
    // The tile layer moves during play, so a tile's own position is not where a finger would land;
    // touches need the world position.
    static eng::Vec2 world(const TileInfo& t) { return modekit::worldPosition(t.node); }
    // Taps the current target and lets the grid step.
    static void hit(PianoTiles* game) {
        // A failed ASSERT here leaves this helper but not the test that called it, so callers that
        // depend on the hit check the state themselves.
        const TileInfo* t = target(game);
        ASSERT_NE(t, nullptr);
        touch(world(*t));
        step(kFrame, 5);
    }
    static const TileInfo* blankOf(PianoTiles* game, int row) {
        for (const TileInfo& t : game->m_tiles)
            if (t.row == row && t.kind == PianoTiles::kBlank) return &t;
        return nullptr;
    }
    // Picks the piano notes out of all played effects, in playing order. The names kept are
    // "2.mp3" to "6.mp3"; a name such as "crash.mp3" already fails the length test.
    std::vector<std::string> notesPlayed() const {
        std::vector<std::string> notes;
        for (const std::string& e : audio()->effectsPlayed())
            if (e.size() == 5 && e[0] >= '2' && e[0] <= '6' && e.substr(1) == ".mp3") notes.push_back(e);
        return notes;
    }
};

} // namespace

TEST_F(PianoTilesTest, FactoryBuildsEachVariant) {
    // One expected variant. The option is a zero-based index into the variants of a difficulty,
    // and fromTop marks the inverse course whose rows start at the upper edge.
    struct Case {
        int difficulty, option, type, count;
        float speed, seconds;
        bool fromTop;
    };
    const Case cases[] = {
        {2, 1, kPianoFinite, 50, 18.f, 0.f, false}, {3, 2, kPianoArcade, 0, 22.f, 0.f, false},
        {3, 3, kPianoArcade, 0, 18.f, 0.f, true},   {4, 2, kPianoTime, 0, 18.f, 45.f, false},
        {5, 0, kPianoMove, 0, 18.f, 0.f, false},    {6, 3, kPianoRelay, 86, 18.f, 14.f, false},
    };
    for (const Case& k : cases) {
        // Labels a failure with both numbers in one, so difficulty 3 with option 2 shows as 32.
        SCOPED_TRACE(k.difficulty * 10 + k.option);
        PianoTiles* game = startPiano(k.difficulty, k.option);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->m_hasPauseButton);
        EXPECT_EQ(game->m_def.type, k.type);
        // The target count matters for the two variants that are measured in hits; the 0 in the
        // other rows of the table is not compared.
        if (k.type == kPianoFinite || k.type == kPianoRelay) {
            EXPECT_EQ(game->m_def.count, k.count);
        }
        EXPECT_FLOAT_EQ(game->m_def.startSpeed, k.speed);
        EXPECT_FLOAT_EQ(game->m_def.seconds, k.seconds);
        EXPECT_EQ(game->m_def.isInverse, k.fromTop);
        // The start row is red and played; the start marker sits on the first target.
        const TileInfo& first = game->m_tiles.front();
        EXPECT_EQ(first.row, 0);
        EXPECT_EQ(first.kind, PianoTiles::kDone);
        EXPECT_EQ(first.node->getColor(), eng::Color3B(255, 78, 80));
        // A node's position is its centre, so the start row lies half a tile, 142, from the bottom
        // edge, or the same distance from the top edge when inverse.
        EXPECT_FLOAT_EQ(first.node->getPositionY(), k.fromTop ? kH - kTileH / 2.f : kTileH / 2.f);
        ASSERT_NE(game->m_startMarker, nullptr);
        ASSERT_NE(target(game), nullptr);
        EXPECT_EQ(target(game)->row, 1);
        EXPECT_EQ(game->m_startMarker->getPosition(), target(game)->node->getPosition());
        // Every played row has one target; tiles keep a full-tile box.
        std::map<int, int> targets;
        for (const TileInfo& t : game->m_tiles) {
            if (t.kind == PianoTiles::kTarget) ++targets[t.row];
            // Slider strips are left out because they span the whole screen width instead of one
            // column, and the start row is not checked for size.
            if (t.row > 0 && t.kind != PianoTiles::kSliderBase) {
                EXPECT_EQ(t.node->getContentSize(), eng::Size(kTileW, kTileH));
            }
        }
        for (const auto& [row, n] : targets) EXPECT_EQ(n, 1) << row;
    }
}

TEST_F(PianoTilesTest, FiniteCourseToTheFinishBand) {
    PianoTiles* game = startPiano(2);   // 25 targets
    ASSERT_NE(game, nullptr);
    std::set<int> rows;
    for (const TileInfo& t : game->m_tiles) rows.insert(t.row);
    // The FINITE course is built whole at the start: 25 target rows plus the start row make 26,
    // and four tiles in each make 104.
    EXPECT_EQ(rows.size(), 26u);
    EXPECT_EQ(game->m_tiles.size(), 104u);
    ASSERT_NE(game->m_doneLabel, nullptr);
    EXPECT_FALSE(game->m_doneLabel->isVisible());
    EXPECT_EQ(game->m_doneLabel->getString(), "DONE");
    // Rows 0 to 25 fill the height up to 26 x 284 = 7384, so the band begins right where the last
    // row ends.
    EXPECT_FLOAT_EQ(game->m_doneLabel->getParent()->getPositionY(), 26.f * kTileH);

    // The clock stands still before the first hit; blanks ignore taps.
    step(kFrame, 120);
    EXPECT_EQ(game->m_scoreLabel->getString(), "0.000''");
    EXPECT_FLOAT_EQ(game->m_timeBar->getPercentage(), 0.f);
    touch(world(*blankOf(game, 1)));
    EXPECT_FALSE(game->m_ended);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);

    // Stops one hit short of the 25 targets, so the run must still be open and the state just
    // before the finish can be checked.
    for (int i = 0; i < 24; ++i) {
        hit(game);
        ASSERT_FALSE(game->m_ended) << i;
    }
    EXPECT_EQ(game->m_startMarker, nullptr);
    // The bar shows progress in hits, not time: 24 of 25 is 96 percent.
    EXPECT_NEAR(game->m_timeBar->getPercentage(), 96.f, 0.01f);
    // Each hit steps the grid so the hit row is the bottom row.
    EXPECT_FLOAT_EQ(game->m_tileLayer->getPositionY(), kTileH / 2.f - (24.f * kTileH + kTileH / 2.f));
    // The notes climb from 2 to 6 and come back, sounding each end twice. Twelve entries cover
    // both turns and the start of the next climb.
    const std::vector<std::string> walk = {"2.mp3", "3.mp3", "4.mp3", "5.mp3", "6.mp3", "6.mp3",
                                           "5.mp3", "4.mp3", "3.mp3", "2.mp3", "2.mp3", "3.mp3"};
    const std::vector<std::string> notes = notesPlayed();
    // Has to be fatal, since the next check reads twelve elements from the front of the vector.
    ASSERT_GE(notes.size(), walk.size());
    EXPECT_EQ(std::vector<std::string>(notes.begin(), notes.begin() + 12), walk);

    hit(game);
    EXPECT_TRUE(game->m_ended);
    EXPECT_TRUE(game->m_doneLabel->isVisible());
    EXPECT_FLOAT_EQ(game->m_timeBar->getPercentage(), 100.f);
    // The band now covers the whole screen.
    EXPECT_FLOAT_EQ(game->m_doneLabel->getParent()->convertToWorldSpace(eng::Vec2()).y, 0.f);
    const double used = game->m_clock;
    // The clock runs from the first hit to the 25th, which is 24 gaps of five frames, or 2 s. The
    // five frames stepped after the last hit must not count, and the tolerance of three frames is
    // tight enough to notice them.
    EXPECT_NEAR(used, 24 * 5 * kFrame, 3 * kFrame);
    step(kFrame, 50);
    GameOverLayer* result = resultScreen(game);
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(result->m_score, used, 1e-4);
}

TEST_F(PianoTilesTest, FiniteWrongTapScoresMinusOne) {
    PianoTiles* game = startPiano(2);
    ASSERT_NE(game, nullptr);
    // Opens the run first, because blanks are ignored until the first hit and the wrong tap below
    // would do nothing.
    hit(game);
    const int row = target(game)->row;
    // Taps outside the current row do nothing; h/6 below the target still hits.
    touch(world(*blankOf(game, row + 1)));
    EXPECT_FALSE(game->m_ended);
    // The touch goes 142 + 47.3 - 2 = 187.3 below the tile's centre, which is 2 inside the lower
    // edge of the extended hit area.
    eng::Vec2 below = world(*target(game));
    below.y -= kTileH / 2.f + kTileH / 6.f - 2.f;
    touch(below);
    step(kFrame, 5);
    EXPECT_EQ(game->m_hits, 2);
    // A blank of the current row ends the run, and keeps flashing.
    const TileInfo* blank = blankOf(game, target(game)->row);
    touch(world(*blank));
    EXPECT_TRUE(game->m_ended);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    EXPECT_GT(blank->node->getNumberOfRunningActions(), 0u);
    // Once the run has ended, even a correct tap must leave the hit count alone.
    touch(world(*target(game)));
    EXPECT_EQ(game->m_hits, 2);
    step(kFrame, 50);
    ASSERT_NE(resultScreen(game), nullptr);
    // The score of this variant is a time, so a failed run is told apart by a negative value.
    EXPECT_DOUBLE_EQ(resultScreen(game)->m_score, -1.0);
}

TEST_F(PianoTilesTest, ArcadeScrollsFasterUpToItsLimitAndAMissEnds) {
    PianoTiles* game = startPiano(3);   // 18 up to 20
    ASSERT_NE(game, nullptr);
    step(kFrame, 60);
    EXPECT_FLOAT_EQ(game->m_tileLayer->getPositionY(), 0.f);   // waits for the first hit
    EXPECT_EQ(game->m_scoreLabel->getString(), "00");
    hit(game);
    const float y = game->m_tileLayer->getPositionY();
    // startSpeed is the live scroll speed and grows during play, so it is read before the step
    // whose movement it predicts.
    const float speed = game->m_def.startSpeed;
    step(kFrame);
    EXPECT_FLOAT_EQ(game->m_tileLayer->getPositionY(), y - speed);
    // Keep hitting for 200 frames of play.
    size_t mostRows = 0;
    // Five frames went by in hit() and one in the single step, so 194 more make the 200.
    for (int f = 0; f < 194; ++f) {
        const TileInfo* t = target(game);
        // Waits until the whole tile is below the top edge before tapping it; there may also be no
        // target at that moment.
        if (t && world(*t).y < kH - kTileH / 2.f) touch(world(*t));
        step(kFrame);
        std::set<int> rows;
        for (const TileInfo& i : game->m_tiles) rows.insert(i.row);
        mostRows = std::max(mostRows, rows.size());
        ASSERT_FALSE(game->m_ended) << f;
    }
    // The speed climbs by 2 within these 200 frames. The two bounds let it end a fraction above 20
    // but not noticeably short of it.
    EXPECT_NEAR(game->m_def.startSpeed, 20.f, 0.011f);
    EXPECT_GE(game->m_def.startSpeed, 19.999f);
    const float top = game->m_def.startSpeed;
    EXPECT_LE(mostRows, 9u);   // rows are recycled as they leave
    EXPECT_GT(game->m_hits, 10);
    EXPECT_EQ(game->m_scoreLabel->getString(), eng::formatString("%02d", game->m_hits));
    // Stop tapping: the next target scrolls off and the run ends.
    int frames = 0;
    // At about 20 per frame, 120 frames scroll some 2400, more than eight rows, so a miss must
    // happen well before the cap. The cap keeps the loop from running forever if it does not.
    while (!game->m_ended && frames < 120) {
        step(kFrame);
        ++frames;
    }
    ASSERT_TRUE(game->m_ended);
    EXPECT_NEAR(game->m_def.startSpeed, 20.f, 0.011f);
    EXPECT_LE(game->m_def.startSpeed, top + 0.011f);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    const int hits = game->m_hits;
    step(kFrame, 50);
    ASSERT_NE(resultScreen(game), nullptr);
    // Unlike the FINITE course, a miss here keeps the score: the hits made so far are the result.
    EXPECT_DOUBLE_EQ(resultScreen(game)->m_score, hits);
}

TEST_F(PianoTilesTest, TimeCountdownBeepsAndEndsWithTheHits) {
    state()->m_isSoundOn = false;   // the clock's sounds play anyway
    PianoTiles* game = startPiano(4);   // 15 s
    ASSERT_NE(game, nullptr);
    step(kFrame, 60);
    EXPECT_EQ(game->m_scoreLabel->getString(), "00");
    EXPECT_FLOAT_EQ(game->m_timeBar->getPercentage(), 100.f);
    hit(game);
    hit(game);
    EXPECT_EQ(game->m_scoreLabel->getString(), "02");
    EXPECT_EQ(audio()->countEffect("2.mp3"), 0);   // notes follow the switch
    // Beeps only in the last 3 s, one each half second.
    while (game->m_clock >= 3.0) step(kFrame);
    // The loop above leaves with the clock just under 3 s, and by that frame no beep has sounded
    // yet.
    EXPECT_EQ(audio()->countEffect("Bomb_Timer.mp3"), 0);
    std::vector<int> beeps;
    // Some 180 frames remain, so 400 is just a stop for a clock that never runs out. Each entry is
    // the frame in which the beep count rose.
    for (int f = 1; !game->m_ended && f < 400; ++f) {
        const int before = audio()->countEffect("Bomb_Timer.mp3");
        step(kFrame);
        if (audio()->countEffect("Bomb_Timer.mp3") > before) beeps.push_back(f);
    }
    ASSERT_TRUE(game->m_ended);
    EXPECT_EQ(beeps.size(), 6u);
    // Thirty frames are half a second, so six beeps fill the last 3 s.
    for (size_t i = 1; i < beeps.size(); ++i) EXPECT_GE(beeps[i] - beeps[i - 1], 30);
    EXPECT_EQ(audio()->countEffect("TimerAlarm.mp3"), 1);
    EXPECT_FALSE(game->m_scoreLabel->isVisible());
    step(kFrame, 50);
    ASSERT_NE(resultScreen(game), nullptr);
    EXPECT_DOUBLE_EQ(resultScreen(game)->m_score, 2.0);
}

TEST_F(PianoTilesTest, RelayRefillsEveryCountAndScoresAllHits) {
    PianoTiles* game = startPiano(6);   // 50 hits in 8 s
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_scoreLabel->getString(), "8.000''");
    // 49 hits of five frames take about 4.1 s, which leaves time on the 8 s clock and puts the run
    // one hit before the refill.
    for (int i = 0; i < 49; ++i) hit(game);
    EXPECT_LT(game->m_clock, 8.0);
    // The bar counts hits towards the next refill, 49 of 50, while the label shows the time.
    EXPECT_NEAR(game->m_timeBar->getPercentage(), 98.f, 0.01f);
    EXPECT_EQ(audio()->countEffect("addTime.mp3"), 0);
    hit(game);
    EXPECT_EQ(game->m_relayHits, 0);
    EXPECT_EQ(audio()->countEffect("addTime.mp3"), 1);
    bool shown = false;
    for (const auto& child : static_cast<eng::Node*>(game)->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child.get())) shown = shown || label->getString() == "+8.000''";
    EXPECT_TRUE(shown);
    // The refill sets the clock back to 8 s and does not add to the rest. Nearly 4 s were left, so
    // adding would give almost 12; what is expected is 8 s less the five frames that hit() steps.
    EXPECT_NEAR(game->m_clock, 8.0 - 5 * kFrame, 1e-3);
    hit(game);
    while (!game->m_ended) step(kFrame);
    EXPECT_EQ(game->m_scoreLabel->getString(), "0.000''");
    step(kFrame, 50);
    ASSERT_NE(resultScreen(game), nullptr);
    // The counter towards the refill went back to 0, but the score keeps the total: 50 hits plus
    // the one after the refill.
    EXPECT_DOUBLE_EQ(resultScreen(game)->m_score, 51.0);
}

TEST_F(PianoTilesTest, MoveSlidersComeFromRowSixOn) {
    PianoTiles* game = startPiano(5);
    ASSERT_NE(game, nullptr);
    // Rows are added directly, without play, to get enough of them for sliders to turn up.
    // Pointers into m_tiles are taken after this, when the list no longer grows.
    for (int i = 0; i < 300; ++i) game->createOneRowTiles();
    int sliders = 0;
    const TileInfo* slider = nullptr;
    for (const TileInfo& t : game->m_tiles) {
        if (t.kind != PianoTiles::kSliderBase) continue;
        ++sliders;
        EXPECT_GE(t.row, 6);
        EXPECT_FLOAT_EQ(t.node->getContentSize().width, kW);
        if (!slider) slider = &t;
    }
    // The number of sliders is not fixed, so the check is a wide range: 11 to 59 in the 300 added
    // rows.
    EXPECT_GT(sliders, 10);
    EXPECT_LT(sliders, 60);
    ASSERT_NE(slider, nullptr);
    // Its target starts in the first column and reaches the last in 1 s.
    const TileInfo* moving = nullptr;
    for (const TileInfo& t : game->m_tiles)
        if (t.row == slider->row && t.kind == PianoTiles::kTarget) moving = &t;
    ASSERT_NE(moving, nullptr);
    EXPECT_FLOAT_EQ(moving->node->getPositionX(), kTileW / 2.f);
    // The target must be drawn above its strip, or the strip would cover it.
    EXPECT_GT(moving->node->getLocalZOrder(), slider->node->getLocalZOrder());
    step(kFrame, 60);
    EXPECT_NEAR(moving->node->getPositionX(), kW - kTileW / 2.f, 0.01f);
}

TEST_F(PianoTilesTest, ACoinEventAddsOneCoinWhileTwoFly) {
    PianoTiles* game = startPiano(2);
    ASSERT_NE(game, nullptr);
    eng::Node* tile = target(game)->node;
    game->addCoins(tile, eng::Vec2());
    EXPECT_EQ(tile->getChildrenCount(), 0u);   // coins switched off

    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    // A call does not have to bring a coin, so it is repeated until the count moves, with 500
    // tries as the limit.
    int tries = 0;
    while (state()->m_gameCoins == 0 && tries < 500) {
        game->addCoins(tile, eng::Vec2());
        ++tries;
    }
    // Two coin nodes fly, yet the event is worth a single coin; the count and the children are
    // checked apart for that reason.
    ASSERT_EQ(state()->m_gameCoins, 1);
    EXPECT_EQ(tile->getChildrenCount(), 2u);
    EXPECT_EQ(tile->getLocalZOrder(), 1);
    // Half a second is 30 frames; one more lets the removal take place.
    step(kFrame, 31);
    EXPECT_EQ(tile->getChildrenCount(), 0u);   // faded and gone after 0.5 s
}

TEST_F(PianoTilesTest, PauseButtonAnswersOverTheGrid) {
    PianoTiles* game = startPiano(4);
    ASSERT_NE(game, nullptr);
    // The countdown stands still until the first hit, so without this one an unchanged clock would
    // not show that the pause works.
    hit(game);
    const double clock = game->m_clock;
    // Aims 20 inside the button from its 15 margin at the upper left corner. Tiles lie beneath
    // this point, and the tap must not reach them as a wrong tap, which is why m_ended is checked
    // at the end.
    m_harness->tap(15.f + 20.f, kH - 15.f - 20.f);
    EXPECT_TRUE(game->m_isPaused);
    step(kFrame, 30);
    EXPECT_DOUBLE_EQ(game->m_clock, clock);   // the countdown waits
    EXPECT_FALSE(game->m_ended);
}
