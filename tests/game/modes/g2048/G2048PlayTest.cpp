// The 2048 mode played headless: the screen's layout, swipes and their
// angles, merges and slides, tile colours and sounds, the win and the loss
// with the result screen, the pause menu and the coins.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "game/core/GameModeConfig.h"
#include "game/modes/g2048/G2048Play.h"
#include "game/run/GameOverLayer.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

// Each test starts a real scene through start(), then works on the play layer's own board arrays,
// either with swipes or with direct calls such as comLeft(). setBoard() swaps the two opening
// tiles for a known position, so results do not depend on where those appeared. Values and tiles
// are stored column first, as m_values[i][j], while the boards written in the tests are lists of
// rows. The arrays change at once but the sprites follow in time, so growth, slides and the end of
// a run need an advance() before they are checked. Sounds are read back as counts over the whole
// test.
class G2048PlayTest : public RunTestEnv {
protected:
    static constexpr float W = 680.f, H = 1136.f;
    static constexpr float S = 0.92f * W;

    void SetUp() override {
        RunTestEnv::SetUp();
        // Ten heroes with twelve frames, 00 to 11, for winning and as many for losing make 240
        // frames, so whichever hero a test picks has both animations.
        for (int hero = 1; hero <= 10; ++hero)
            for (int f = 0; f < 12; ++f) {
                addFrame(eng::formatString("role%d_win_%02d.png", hero, f), 48, 60);
                addFrame(eng::formatString("role%d_lose_%02d.png", hero, f), 48, 60);
            }
        state()->m_curMode = G2048Play::kModeId;
        // Another suite in this binary may have unhooked the mode's builder.
        if (!GameModeConfig::hasModeScene(G2048Play::kModeId))
            GameModeConfig::registerModeScene(G2048Play::kModeId,
                                              [](const ModeSceneArgs& a) { return G2048Play::createScene(a.target); });
    }

    // The builder is looked up by the mode and difficulty in the state, so both must be set before
    // getCurModeScene(). A missing scene is recorded by EXPECT_NE and then returned as nullptr,
    // because gtest's ASSERT macros cannot be used in a function that returns a value. The callers
    // therefore check the pointer first.
    G2048Play* start(int difficulty) {
        state()->m_curDifficulty = difficulty;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<G2048Play>();
    }

    // Lays out a board: rows[j][i] is the value at column i, row j (0 = empty).
    static void setBoard(G2048Play* game, const std::vector<std::vector<int>>& rows) {
        // Old tiles leave the scene before their slots are overwritten, as m_tiles is the way to
        // reach them here. The whole board is emptied before anything is added, so addNew() finds
        // free cells.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                if (game->m_values[i][j] && game->m_tiles[i][j]) game->m_tiles[i][j]->removeFromParentAndCleanup(true);
                game->m_values[i][j] = 0;
                game->m_tiles[i][j] = nullptr;
            }
        // Rows may be short or missing: {{}, {2, 0, 0, 0}} leaves row 0 empty and puts a 2 at
        // m_values[0][1]. Tiles go in through addNew(), so they grow and set off the same check
        // for a lost board as in a normal game.
        for (size_t j = 0; j < rows.size(); ++j)
            for (size_t i = 0; i < rows[j].size(); ++i)
                if (rows[j][i]) game->addNew(static_cast<int>(i), static_cast<int>(j), rows[j][i]);
    }

    static std::vector<int> row(G2048Play* game, int j) {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) out.push_back(game->m_values[i][j]);
        return out;
    }

    // Counts values and not sprites, so the number is right even while tiles are still sliding.
    static int tileCount(G2048Play* game) {
        int n = 0;
        for (auto& column : game->m_values)
            for (int v : column) n += v != 0;
        return n;
    }

    // A swipe over the board's centre by (dx, dy).
    void swipe(float dx, float dy) {
        // The swipe starts at the board's centre, (340, 511.2), since one begun outside the board
        // is ignored. y grows upwards, so a positive dy is a swipe towards row 0.
        const float cx = 0.5f * W, cy = 0.45f * H;
        m_harness->drag(cx, cy, cx + dx, cy + dy, 0.1);
    }
};

} // namespace

TEST_F(G2048PlayTest, ScreenLayoutForTwoTargets) {
    // The best score is stored under its difficulty, so the run at 2 still shows 0. The box drops
    // the fraction: 1234.9 becomes 1234.
    store()->setFloatForKey("MODE_100011_HARD_6_SCORE", 1234.9f);
    // Set beforehand so that the check after start() shows a new run clearing the flag.
    state()->m_is2048Reached = true;
    struct Case {
        int difficulty;
        int target;
        const char* best;
    };
    for (const Case& c : {Case{2, 1024, "0"}, Case{6, 16384, "1234"}}) {
        SCOPED_TRACE(c.difficulty);
        G2048Play* game = start(c.difficulty);
        ASSERT_NE(game, nullptr);
        EXPECT_FALSE(state()->m_is2048Reached);
        EXPECT_EQ(game->m_target, c.target);
        ASSERT_NE(game->m_board, nullptr);
        EXPECT_EQ(game->m_board->getContentSize(), eng::Size(S, S));
        EXPECT_EQ(game->m_board->getPosition(), eng::Vec2(0.5f * W, 0.45f * H));
        EXPECT_EQ(game->m_board->getOpacity(), 125);
        EXPECT_EQ(tileCount(game), 2);

        // The band above the board: T = 312, button 249.6, boxes 161.4 wide.
        const float T = H - (0.45f * H + S / 2.f), e = 0.8f * T, L = 0.75f * (W - e) / 2.f;
        // From left to right there is a gap, the button, two gaps, a box, a gap, a box and a gap:
        // (680 - 249.6 - 2 * 161.4) / 5 = 21.52. This puts the button's centre at x = 146.32 and
        // the boxes' centres at 394.86 and 577.78.
        const float g = (W - e - 2.f * L) / 5.f;
        ASSERT_NE(game->m_targetLabel, nullptr);
        EXPECT_EQ(game->m_targetLabel->getString(), std::to_string(c.target));
        // Five digits get the smaller type, four digits the larger.
        EXPECT_FLOAT_EQ(game->m_targetLabel->getSystemFontSize(), c.difficulty == 6 ? 88.f : 106.f);
        EXPECT_NEAR(game->m_targetLabel->getPositionX(), g + e / 2.f, 1e-3f);
        EXPECT_NEAR(game->m_targetLabel->getPositionY(), H - T / 2.f, 1e-3f);
        // The scaled text has to fit in 92 % of the button, 0.92 * 249.6 = 229.6 points; the extra
        // 0.01 allows for float rounding.
        EXPECT_LE(game->m_targetLabel->getContentSize().width * game->m_targetLabel->getScale(), 0.92f * e + 0.01f);
        ASSERT_EQ(game->m_boxes.size(), 2u);
        EXPECT_NEAR(game->m_boxes[0].box->getPositionX(), g + e + 2.f * g + L / 2.f, 1e-3f);
        EXPECT_NEAR(game->m_boxes[1].box->getPositionX(), g + e + 3.f * g + 1.5f * L, 1e-3f);
        EXPECT_EQ(game->m_boxes[0].box->getContentSize(), eng::Size(L, e));
        EXPECT_EQ(game->m_boxes[0].title->getString(), "SCORE");
        EXPECT_EQ(game->m_boxes[0].value->getString(), "0");
        EXPECT_EQ(game->m_boxes[1].title->getString(), "BEST");
        EXPECT_EQ(game->m_boxes[1].value->getString(), c.best);
        // The hero stands on the button's lower edge.
        eng::Node* hero = game->getChildByTag(1);
        ASSERT_NE(hero, nullptr);
        EXPECT_NEAR(hero->getPositionY(), H - T / 2.f - e / 2.f, 1e-3f);
    }
    // Cells: 1.5 % margins, row 0 at the top.
    G2048Play* game = findLayer<G2048Play>();
    // A cell is 0.97 * 625.6 / 4 = 151.7 points wide and the margin is 9.4. Cell (0, 0) is centred
    // at about (85.2, 540.4) and cell (3, 3) at (540.4, 85.2), because rows count downwards while
    // y counts upwards.
    const float p = 0.97f * S / 4.f;
    EXPECT_NEAR(game->getGirdPos(0, 0).x, 0.015f * S + p / 2.f, 1e-3f);
    EXPECT_NEAR(game->getGirdPos(0, 0).y, S - 0.015f * S - p / 2.f, 1e-3f);
    EXPECT_NEAR(game->getGirdPos(3, 3).x, 0.015f * S + 3.5f * p, 1e-3f);
    EXPECT_NEAR(game->getGirdPos(3, 3).y, S - 0.015f * S - 3.5f * p, 1e-3f);
}

TEST_F(G2048PlayTest, MergesHappenOncePerSwipeAndAddTheirValue) {
    G2048Play* game = start(3);
    ASSERT_NE(game, nullptr);
    struct Case {
        std::vector<int> before, after;
        int score;
    };
    // In the second case the 8 made from 4 + 4 must not merge again with the 8 beside it, so the
    // row ends as 8, 8. In the third, empty cells between equal tiles do not keep them apart.
    for (const Case& c : {Case{{2, 2, 2, 2}, {4, 4, 0, 0}, 8}, Case{{4, 4, 8, 0}, {8, 8, 0, 0}, 8},
                          Case{{0, 2, 0, 2}, {4, 0, 0, 0}, 4}, Case{{2, 4, 2, 4}, {2, 4, 2, 4}, 0}}) {
        // The tested line is row 1. setBoard() leaves m_score alone, so the score grows from case
        // to case and each case checks the difference.
        setBoard(game, {{}, c.before});
        const int score = game->m_score;
        const bool changed = game->comLeft(false, game->m_values, game->m_tiles);
        EXPECT_EQ(row(game, 1), c.after);
        EXPECT_EQ(game->m_score - score, c.score);
        EXPECT_EQ(changed, c.after != c.before);
        // Lets the slides finish before the next setBoard() takes the tiles away.
        m_harness->advance(0.5);
    }
    EXPECT_EQ(game->m_boxes[0].value->getString(), std::to_string(game->m_score));
    // The tiles themselves end in their new cells, with their new numbers.
    setBoard(game, {{4, 0, 4, 0}});
    ASSERT_TRUE(game->comRight(false, game->m_values, game->m_tiles));
    // The values are already merged here while the sprites are still on their way; m_movingTiles
    // is above zero until they arrive.
    EXPECT_GT(game->m_movingTiles, 0);
    m_harness->advance(0.5);
    EXPECT_EQ(game->m_movingTiles, 0);
    eng::Scale9Sprite* tile = game->m_tiles[3][0];
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getPosition(), game->getGirdPos(3, 0));
    auto* number = dynamic_cast<eng::Label*>(tile->getChildByTag(G2048Play::kTagNumber));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "8");
    EXPECT_EQ(tile->getColor(), eng::Color3B(254, 200, 91));
    EXPECT_EQ(number->getColor(), eng::Color3B(255, 124, 34));
    // The sound is named after the merged value. A 4 was made twice in the first case and once in
    // the third; an 8 once in the second case and once by comRight().
    EXPECT_EQ(audio()->countEffect("1_merge_4.mp3"), 3);
    EXPECT_EQ(audio()->countEffect("1_merge_8.mp3"), 2);
}

TEST_F(G2048PlayTest, SwipeAnglesPickTheDirection) {
    G2048Play* game = start(2);
    ASSERT_NE(game, nullptr);
    struct Case {
        float dx, dy;
        int column, row;
    };
    // Equal dx and dy count as a sideways swipe, while 10 by 100 counts as up or down. The tile
    // starts at column 1, row 1, so each direction takes it to a different cell.
    for (const Case& c : {Case{100.f, 100.f, 3, 1}, Case{100.f, -100.f, 3, 1}, Case{-100.f, 100.f, 0, 1},
                          Case{-100.f, -100.f, 0, 1}, Case{10.f, 100.f, 1, 0}, Case{-10.f, -100.f, 1, 3}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        setBoard(game, {{}, {0, 2, 0, 0}});
        m_harness->advance(0.5);
        // Kept to show that the same sprite is moved to the new cell and not replaced by another.
        eng::Scale9Sprite* tile = game->m_tiles[1][1];
        const int moves = audio()->countEffect("move.mp3");
        swipe(c.dx, c.dy);
        EXPECT_EQ(game->m_tiles[c.column][c.row], tile);
        // A new tile came in, and the sound.
        EXPECT_EQ(tileCount(game), 2);
        EXPECT_EQ(audio()->countEffect("move.mp3"), moves + 1);
        m_harness->advance(0.5);
    }
}

TEST_F(G2048PlayTest, SwipesThatCountForNothing) {
    G2048Play* game = start(2);
    ASSERT_NE(game, nullptr);
    setBoard(game, {{}, {2, 0, 0, 0}});
    m_harness->advance(0.5);
    // Too short, begun outside the board, or changing nothing: no tile, no sound.
    swipe(19.f, 0.f);
    // The board's upper edge is at 511.2 + 312.8 = 824, and this drag starts above it, at 0.95 *
    // 1136 = 1079.2.
    m_harness->drag(0.5f * W, 0.95f * H, 0.9f * W, 0.95f * H, 0.1);
    // The tile already stands in column 0, so a swipe to the left changes nothing.
    swipe(-200.f, 0.f);
    EXPECT_EQ(tileCount(game), 1);
    EXPECT_EQ(game->m_values[0][1], 2);
    EXPECT_EQ(audio()->countEffect("move.mp3"), 0);
    // While a tile slides.
    swipe(200.f, 0.f);
    ASSERT_EQ(tileCount(game), 2);
    ASSERT_GT(game->m_movingTiles, 0);
    const float cx = 0.5f * W, cy = 0.45f * H;
    // The finger goes down and up with no advance() between, so the slide is still running. The
    // 200 points upwards would be long enough at rest, yet the tile and sound counts stay as they
    // are.
    m_harness->touchDown(2, cx, cy);
    m_harness->touchUp(2, cx, cy + 200.f);
    EXPECT_EQ(tileCount(game), 2);
    EXPECT_EQ(audio()->countEffect("move.mp3"), 1);
}

TEST_F(G2048PlayTest, ReachingTheTargetWinsAtOnceAndTheResultFollows) {
    G2048Play* game = start(2);
    ASSERT_NE(game, nullptr);
    // 512 + 512 makes 1024, the target at difficulty 2.
    setBoard(game, {{512, 512, 0, 0}});
    m_harness->advance(0.5);
    swipe(-200.f, 0.f);
    EXPECT_TRUE(game->m_ended);
    EXPECT_TRUE(game->m_won);
    EXPECT_TRUE(state()->m_is2048Reached);
    EXPECT_EQ(audio()->countEffect("combine_success.mp3"), 1);
    EXPECT_FALSE(game->isTouchOn());
    // A later no-move check cannot turn it into a loss.
    game->gameEnd(false);
    EXPECT_TRUE(game->m_won);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    // The result screen is not there after 1.8 seconds but is after 2.1.
    m_harness->advance(1.8);
    EXPECT_EQ(game->getChildByTag(G2048Play::kTagResultScreen), nullptr);
    m_harness->advance(0.3);
    eng::Node* result = game->getChildByTag(G2048Play::kTagResultScreen);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(dynamic_cast<GameOverLayer*>(result), nullptr);
    EXPECT_EQ(result->getLocalZOrder(), 2);
    // One screen, although gameEnd() was called a second time after the win.
    EXPECT_EQ(childrenOf<GameOverLayer>(game).size(), 1u);
}

TEST_F(G2048PlayTest, AFullBoardWithoutMovesLosesAfterTheNewTileHasGrown) {
    G2048Play* game = start(4);
    ASSERT_NE(game, nullptr);
    // The board is full and no two neighbours are equal, so no move is left. No swipe is made: the
    // loss is found through the tiles that addNew() put in.
    setBoard(game, {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}});
    // The loss must fall between 0.35 and 0.45 seconds after the tiles were added.
    m_harness->advance(0.35);
    EXPECT_FALSE(game->m_ended);
    m_harness->advance(0.1);
    EXPECT_TRUE(game->m_ended);
    EXPECT_FALSE(game->m_won);
    EXPECT_EQ(game->m_targetLabel->getString(), "FAILD!");
    EXPECT_FLOAT_EQ(game->m_targetLabel->getSystemFontSize(), 66.f);
    // Sixteen tiles went in, yet the loss is sounded once.
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    EXPECT_FALSE(state()->m_is2048Reached);
    m_harness->advance(2.05);
    EXPECT_NE(game->getChildByTag(G2048Play::kTagResultScreen), nullptr);
}

TEST_F(G2048PlayTest, BigMergesShareTheLastSoundAndColours) {
    G2048Play* game = start(6);
    ASSERT_NE(game, nullptr);
    setBoard(game, {{4096, 4096, 8192, 8192}});
    m_harness->advance(0.5);
    ASSERT_TRUE(game->comLeft(false, game->m_values, game->m_tiles));
    // The 8192 made from the first pair does not take the 8192 next to it, as a tile merges once
    // per swipe. Otherwise the row would read 16384, 8192.
    EXPECT_EQ(row(game, 0), (std::vector<int>{8192, 16384, 0, 0}));
    // Both merges, to 8192 and to 16384, play the 4096 sound.
    EXPECT_EQ(audio()->countEffect("1_merge_4096.mp3"), 2);
    // 16384 is the target here: the run is won.
    EXPECT_TRUE(game->m_won);
    eng::Scale9Sprite* tile = game->m_tiles[1][0];
    ASSERT_NE(tile, nullptr);
    auto* number = dynamic_cast<eng::Label*>(tile->getChildByTag(G2048Play::kTagNumber));
    EXPECT_EQ(tile->getColor(), eng::Color3B(27, 141, 79));
    EXPECT_EQ(number->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_FLOAT_EQ(number->getSystemFontSize(), 50.f);
    const auto big = G2048Play::getNumColorCfg(32768);
    EXPECT_EQ(big.first, eng::Color3B(27, 141, 79));
}

TEST_F(G2048PlayTest, AMergeCheersOnceUntilTheAnimationEnds) {
    store()->setIntegerForKey(kKeyUserLikeHero, 2);
    G2048Play* game = start(2);
    ASSERT_NE(game, nullptr);
    // With 2 stored, the hero's node carries tag 3. It has to be fetched before the merge, because
    // its tag is -1 while it cheers.
    eng::Node* hero = game->getChildByTag(3);
    ASSERT_NE(hero, nullptr);
    game->mergeSound(8);
    EXPECT_EQ(hero->getTag(), -1);
    const size_t running = hero->getNumberOfRunningActions();
    game->mergeSound(16);
    // A second cheer started on top of the first would raise the number of running actions.
    EXPECT_EQ(hero->getNumberOfRunningActions(), running);
    m_harness->advance(0.75);
    EXPECT_EQ(hero->getTag(), 3);
}

TEST_F(G2048PlayTest, PauseButtonOpensTheMenuOverTheBoard) {
    G2048Play* game = start(2);
    ASSERT_NE(game, nullptr);
    // The target label sits at the centre of the pause button, so its position is a point on the
    // button.
    m_harness->tap(game->m_targetLabel->getPosition());
    EXPECT_EQ(audio()->countEffect("click.mp3"), 1);
    auto menus = childrenOf<GamePause>(game);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->getLocalZOrder(), 10);
    EXPECT_EQ(menus[0]->m_initValue, 1024);
}

TEST_F(G2048PlayTest, OneMergeInTwelveThrowsTwoCoinsWhenCoinsAreOn) {
    G2048Play* game = start(2);
    ASSERT_NE(game, nullptr);
    setBoard(game, {{2}});
    eng::Scale9Sprite* tile = game->m_tiles[0][0];
    // With the setting off nothing may be thrown. At one in twelve, fifty calls would all miss by
    // chance in about 1.3 % of runs.
    for (int i = 0; i < 50; ++i) game->addCoins(tile, tile->getPosition());
    EXPECT_EQ(state()->m_gameCoins, 0);
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    int pairs = 0;
    for (int i = 0; i < 240; ++i) {
        const int before = state()->m_gameCoins;
        game->addCoins(tile, tile->getPosition());
        // pairs adds up the growth of the coin counter. The checks below tie the rest to it: two
        // sprites and one sound for each point counted.
        pairs += state()->m_gameCoins - before;
    }
    // 240 / 12 gives 20 on average with a standard deviation of about 4.3, so the limits leave
    // wide room for chance.
    EXPECT_GT(pairs, 5);
    EXPECT_LT(pairs, 40);
    EXPECT_EQ(childrenOf<eng::Sprite>(tile).size(), static_cast<size_t>(2 * pairs));
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), pairs);
    m_harness->advance(0.6);
    EXPECT_TRUE(childrenOf<eng::Sprite>(tile).empty());
}
