// The Intersect mode played headless on the real assets: columns, lines and
// heroes at two difficulties, the score label, spawn timing in frames, block
// sizes, the side switch under held and sliding fingers, crashes and passes,
// coins and the revive's grace.
#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/modes/intersect/IntersectModeScene.h"
#include "tests/game/modes/loop/MiniModeTestEnv.h"

namespace {

// The tests lean on two habits of the game layer. A column node's tag is its countdown in frames
// to the next block, so holdSpawns() can silence the columns by raising it. m_falling holds blocks
// and coins together in the order they were added, so a fresh block is at the front of an emptied
// list and its coin, if there is one, follows it. Most tests stop the spawns, place a block by
// hand and step frame by frame; touches go straight to the event dispatcher, between frames.
class IntersectModeSceneTest : public MiniModeTestEnv {
protected:
    IntersectModeScene* startIntersect(int n) { return start<IntersectModeScene>(IntersectModeScene::kModeId, n); }
    static eng::EventDispatcher* input() { return eng::Director::getInstance()->getEventDispatcher(); }
    // The list holds references of its own besides the parent's, so both have to let go. Pointers
    // taken from the list earlier should not be used after this call.
    static void clearFalling(IntersectModeScene* game) {
        for (auto& node : game->m_falling) node->removeFromParent();
        game->m_falling.clear();
    }
    // Stops new blocks for a while.
    static void holdSpawns(IntersectModeScene* game) {
        // The tag counts frames, and no test here steps anywhere near 100000 of them.
        for (auto& column : game->m_columns) column->setTag(100000);
    }
};

} // namespace

TEST_F(IntersectModeSceneTest, ColumnsHeroesAndLabelAtTwoDifficulties) {
    struct Case {
        int n;
        float scale;
        bool tinted;
        int firstBlock;
    };
    for (const Case& k : {Case{2, 0.8f, true, 15}, Case{5, 1.f, false, 19}}) {
        SCOPED_TRACE(k.n);
        // The scene is built but not yet run, so the layout and the first countdown are seen
        // before a frame can change them.
        state()->m_curMode = IntersectModeScene::kModeId;
        state()->m_curDifficulty = k.n;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        ASSERT_NE(scene, nullptr);
        IntersectModeScene* game = nullptr;
        // The scene is not running yet, so the layer is looked up among the scene's direct
        // children.
        for (const auto& child : scene->getChildren())
            if (auto* g = dynamic_cast<IntersectModeScene*>(child.get())) game = g;
        ASSERT_NE(game, nullptr);
        const int columns = k.n - 1;
        ASSERT_EQ(game->m_columns.size(), static_cast<size_t>(columns));
        ASSERT_EQ(game->m_heroes.size(), static_cast<size_t>(columns));
        EXPECT_EQ(game->m_columns[0]->getTag(), k.firstBlock);
        const float d = kW / static_cast<float>(columns);
        for (int i = 0; i < columns; ++i) {
            eng::Node* column = game->m_columns[static_cast<size_t>(i)].get();
            eng::Node* hero = game->m_heroes[static_cast<size_t>(i)].get();
            // Each line stands in the middle of its column: with four columns at 1/8, 3/8, 5/8 and
            // 7/8 of the width.
            EXPECT_FLOAT_EQ(column->getPositionX(), d * (i + 0.5f));
            EXPECT_FLOAT_EQ(column->getContentSize().width, d);
            EXPECT_EQ(column->getOpacity(), 0);
            // The hero lies on its side, left of its line, not flipped.
            EXPECT_EQ(hero->getContentSize(), eng::Size(50.f, 34.f));
            // 6 points of space and half of the hero's 50 points lie between the line and the
            // hero's centre.
            EXPECT_FLOAT_EQ(hero->getPositionX(), column->getPositionX() - 6.f - 25.f);
            EXPECT_FLOAT_EQ(hero->getPositionY(), 0.32f * kH);
            EXPECT_FALSE(game->isHeroOnRight(i));
            auto* sprite = dynamic_cast<eng::Sprite*>(hero->getChildByTag(IntersectModeScene::kTagHeroSprite));
            ASSERT_NE(sprite, nullptr);
            EXPECT_FLOAT_EQ(sprite->getRotation(), -90.f);
            EXPECT_FALSE(sprite->isFlippedY());
        }
        EXPECT_FLOAT_EQ(game->m_scoreLabel->getScale(), k.scale);
        // Checks both ways: with one column the label must have the foreground colour, with four
        // it must not.
        EXPECT_EQ(game->m_scoreLabel->getColor() == state()->m_curColor.fgColor, k.tinted);
        EXPECT_EQ(game->m_scoreLabel->getString(), "0.0");

        // The first block of a column falls in on the frame its count runs out.
        m_harness->runScene(scene);
        // Read again after runScene(), in case starting the scene has already used up a frame.
        // With 15 left, 14 steps bring nothing and the fifteenth brings the block.
        const int left = game->m_columns[0]->getTag();
        step(kFrame, left - 1);
        EXPECT_TRUE(game->m_falling.empty());
        step(kFrame);
        // The columns start with the same count, so they drop together, one block each. A coin
        // would go into the same list, but coins are not switched on in this test.
        EXPECT_EQ(game->m_falling.size(), static_cast<size_t>(columns));
        const int next = game->m_columns[0]->getTag();
        // The next count is drawn anew: from 15 to 26 frames at difficulty 2, from 19 to 86 at
        // difficulty 5.
        EXPECT_GE(next, k.firstBlock);
        EXPECT_LE(next, k.n == 2 ? 26 : 86);
        // Blocks fall 8 points a frame.
        const float y = game->m_falling[0]->getPositionY();
        step(kFrame);
        EXPECT_FLOAT_EQ(game->m_falling[0]->getPositionY(), y - 8.f);
        EXPECT_EQ(game->m_scoreLabel->getString(), eng::formatString("%.3f'", game->m_elapsed));
    }
}

TEST_F(IntersectModeSceneTest, BlockSidesAndSizes) {
    for (int n : {5, 6}) {
        SCOPED_TRACE(n);
        IntersectModeScene* game = startIntersect(n);
        ASSERT_NE(game, nullptr);
        holdSpawns(game);
        const float x = game->m_columns[0]->getPositionX();
        float smallest = 1000.f, largest = 0.f;
        int lefts = 0;
        for (int i = 0; i < 400; ++i) {
            // addBlock() appends to the list, so it is emptied first to make front() the block
            // just added.
            clearFalling(game);
            game->addBlock(x, 0.f);
            ASSERT_FALSE(game->m_falling.empty());
            eng::Node* block = game->m_falling.front().get();
            const float side = block->getContentSize().width;
            EXPECT_FLOAT_EQ(block->getContentSize().height, side);
            smallest = std::min(smallest, side);
            largest = std::max(largest, side);
            const bool left = block->getPositionX() < x;
            lefts += left ? 1 : 0;
            // The block's inner edge keeps 10 points from the line whatever its size. A block of
            // side 20 on the left has its centre at x - 20 and covers x - 30 to x - 10.
            EXPECT_FLOAT_EQ(block->getPositionX(), left ? x - 10.f - side / 2.f : x + 10.f + side / 2.f);
            // The lower edge starts a tenth of the side above the screen: for side 20 the centre
            // is 12 points above the top and the edge 2.
            EXPECT_FLOAT_EQ(block->getPositionY(), kH + 0.6f * side);
        }
        // 400 draws are enough to expect both ends of the range to turn up. The upper end is 59 at
        // difficulty 5 and 49 at 6.
        EXPECT_FLOAT_EQ(smallest, 20.f);
        EXPECT_FLOAT_EQ(largest, n < 6 ? 59.f : 49.f);
        // An even split gives 200 on average with a standard deviation of 10, so 120 and 280 are
        // far outside normal chance.
        EXPECT_GT(lefts, 120);
        EXPECT_LT(lefts, 280);
    }
}

TEST_F(IntersectModeSceneTest, FingersSwitchHeroesOncePerPress) {
    IntersectModeScene* game = startIntersect(3);   // two columns
    ASSERT_NE(game, nullptr);
    holdSpawns(game);
    const float x0 = game->m_columns[0]->getPositionX(), x1 = game->m_columns[1]->getPositionX();
    const float y = 500.f;
    input()->dispatchTouchBegan(1, eng::Vec2(x0, y));
    EXPECT_TRUE(game->isHeroOnRight(0));
    EXPECT_FLOAT_EQ(game->m_heroes[0]->getPositionX(), x0 + 6.f + 25.f);
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(game->m_heroes[0]->getChildByTag(1))->isFlippedY());
    EXPECT_TRUE(game->isColumnHeld(0));
    // A held column shows faintly, at opacity 10; at rest it is 0, as the layout test checks.
    EXPECT_EQ(game->m_columns[0]->getOpacity(), 10);
    // Holding and moving inside the column switches nothing more.
    input()->dispatchTouchMoved(1, eng::Vec2(x0 + 20.f, y + 40.f));
    EXPECT_TRUE(game->isHeroOnRight(0));
    // Sliding into the other column switches that one and frees the first.
    input()->dispatchTouchMoved(1, eng::Vec2(x1, y));
    EXPECT_TRUE(game->isHeroOnRight(1));
    EXPECT_FALSE(game->isColumnHeld(0));
    EXPECT_TRUE(game->isColumnHeld(1));
    // Lifting the finger frees the column but leaves the hero on the side it was switched to.
    input()->dispatchTouchEnded(1, eng::Vec2(x1, y));
    EXPECT_FALSE(game->isColumnHeld(1));
    // A second press switches back, to the left and unflipped.
    input()->dispatchTouchBegan(2, eng::Vec2(x1, y));
    EXPECT_FALSE(game->isHeroOnRight(1));
    EXPECT_FALSE(dynamic_cast<eng::Sprite*>(game->m_heroes[1]->getChildByTag(1))->isFlippedY());
    // A cancelled touch leaves its column held until a later event frees it.
    input()->dispatchTouchCancelled(2, eng::Vec2(x1, y));
    EXPECT_TRUE(game->isColumnHeld(1));
    // This press lands in column 0 and switches that hero, the fourth switch of the test. The
    // small move after it stays inside the column and switches nothing, but after it column 1 is
    // no longer held.
    input()->dispatchTouchBegan(3, eng::Vec2(x0, y));
    input()->dispatchTouchMoved(3, eng::Vec2(x0, y + 5.f));
    EXPECT_FALSE(game->isColumnHeld(1));
    // Every switch played one of the six notes.
    int notes = 0;
    for (int i = 1; i <= 6; ++i) notes += audio()->countEffect(eng::formatString("%d.mp3", i));
    // The four are the first press on column 0, the slide into column 1, the second press there
    // and the third finger on column 0. The note varies, so the counts of all six are added up.
    EXPECT_EQ(notes, 4);
}

TEST_F(IntersectModeSceneTest, BlockOnTheHerosSideCrashesTheOtherSidePasses) {
    IntersectModeScene* game = startIntersect(2);
    ASSERT_NE(game, nullptr);
    holdSpawns(game);
    clearFalling(game);
    eng::Node* hero = game->m_heroes[0].get();
    const float x = game->m_columns[0]->getPositionX();
    // A block on the right of the line falls past the hero on the left.
    game->addBlock(x, 0.f);
    eng::Node* block = game->m_falling.back().get();
    // The block starts 40 points above the hero. Twelve frames of 8 points take it 96 down, to 56
    // below the hero, so it has passed the hero's full height.
    block->setPosition(eng::Vec2(x + 10.f + block->getContentSize().width / 2.f, hero->getPositionY() + 40.f));
    step(kFrame, 12);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    EXPECT_LT(block->getPositionY(), hero->getPositionY() - 40.f);

    // One on its own side hits it.
    game->addBlock(x, 0.f);
    eng::Node* hit = game->m_falling.back().get();
    // The same start height on the hero's own side, so the side is what decides between passing
    // and crashing.
    hit->setPosition(eng::Vec2(x - 10.f - hit->getContentSize().width / 2.f, hero->getPositionY() + 40.f));
    int frames = 0;
    // The frame of contact depends on the block's random size. Twenty frames, or 160 points of
    // fall, are more than enough, and the limit keeps the loop from running forever if nothing is
    // hit.
    while (audio()->countEffect("crash.mp3") == 0 && frames < 20) {
        step(kFrame);
        ++frames;
    }
    ASSERT_EQ(audio()->countEffect("crash.mp3"), 1);
    const float at = hit->getPositionY();
    // Taken at the moment of the crash: the time survived is the score, and the result screen must
    // show this value and not a later one.
    const float score = game->m_elapsed;
    // The result is still missing 46 frames after the crash and must be there after 48.
    step(kFrame, 46);
    EXPECT_FLOAT_EQ(hit->getPositionY(), at);   // paused
    EXPECT_EQ(resultScreen(game), nullptr);
    // Touches are held off while paused.
    input()->dispatchTouchBegan(1, eng::Vec2(x, 500.f));
    // The hero was on the left, so a press that got through would have moved it to the right.
    EXPECT_FALSE(game->isHeroOnRight(0));
    step(kFrame, 2);
    GameOverLayer* result = resultScreen(game);
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(result->m_score, score, 1e-4);
}

TEST_F(IntersectModeSceneTest, CoinsFallAboveTheirBlockAndCount) {
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    IntersectModeScene* game = startIntersect(2);
    ASSERT_NE(game, nullptr);
    holdSpawns(game);
    const float x = game->m_columns[0]->getPositionX();
    int coins = 0;
    for (int i = 0; i < 400; ++i) {
        clearFalling(game);
        game->addBlock(x, 0.f);
        // A block without a coin leaves one entry in the list, a block with one leaves two.
        if (game->m_falling.size() == 2) ++coins;
    }
    // About 15 in 100.
    EXPECT_GT(coins, 30);
    // 15 in 100 gives 60 on average with a standard deviation of about 7, so both limits are more
    // than four deviations away.
    EXPECT_LT(coins, 95);
    // The loop ends at once if the last round above left a pair; otherwise it tries until a coin
    // comes.
    for (int i = 0; i < 400 && game->m_falling.size() != 2; ++i) {
        clearFalling(game);
        game->addBlock(x, 0.f);
    }
    ASSERT_EQ(game->m_falling.size(), 2u);
    eng::Node* block = game->m_falling[0].get();
    eng::Node* coin = game->m_falling[1].get();
    EXPECT_EQ(coin->getTag(), IntersectModeScene::kTagCoin);
    const bool left = block->getPositionX() < x;
    EXPECT_EQ(coin->getPositionX() < x, left);
    // The coin's centre lies 22 points beyond the 10-point gap, on its block's side of the line
    // and whatever that block's size.
    EXPECT_FLOAT_EQ(coin->getPositionX(), left ? x - 10.f - 22.f : x + 10.f + 22.f);
    const float blockTop = block->getPositionY() + block->getContentSize().height / 2.f;
    // Measured from the block's top edge, 44 points up, so a bigger block pushes its coin higher.
    EXPECT_FLOAT_EQ(coin->getPositionY(), blockTop + 1.1f * 40.f);

    // A coin on the hero is collected; the run goes on.
    block->removeFromParent();
    // Taking the node out of the scene is not enough: the block must leave the list too, or
    // m_falling could not end up empty below.
    game->m_falling.erase(game->m_falling.begin());
    coin->setPosition(game->m_heroes[0]->getPosition());
    step(kFrame);
    EXPECT_TRUE(game->m_falling.empty());
    EXPECT_EQ(state()->m_gameCoins, 1);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
}

TEST_F(IntersectModeSceneTest, RevivedHeroesBlinkAndLetBlocksThrough) {
    IntersectModeScene* game = startIntersect(2);
    ASSERT_NE(game, nullptr);
    holdSpawns(game);
    // Set by hand in place of a crash and an accepted offer; the next frame has to start the
    // blinking.
    game->m_isResurrecting = true;
    step(kFrame);
    EXPECT_TRUE(game->m_isBlinkStarted);
    eng::Node* hero = game->m_heroes[0].get();
    const float x = game->m_columns[0]->getPositionX();
    game->addBlock(x, 0.f);
    eng::Node* block = game->m_falling.back().get();
    // Level with the hero and on its side of the line, where a block would otherwise crash. Ten
    // frames carry it 80 points down through the hero.
    block->setPosition(eng::Vec2(x - 10.f - block->getContentSize().width / 2.f, hero->getPositionY()));
    step(kFrame, 10);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    EXPECT_FALSE(game->m_isDeathPending);
}
