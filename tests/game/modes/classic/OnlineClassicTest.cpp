// The classic lane runner as an online match: the split lanes, the countdown
// start, player one's mirrored blocks, the opponent's blocks and jumps from
// the match service, hits in the own half only, and the four endings of
// which only the first lays the match result.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "game/modes/classic/GameScene.h"
#include "game/run/LaneRules.h"
#include "tests/game/run/OnlineTestEnv.h"

namespace {

class OnlineClassicTest : public OnlineTestEnv {
protected:
    // A match at `lanes` lanes started as the lobby starts it.
    GameScene* startMatch(int lanes, bool playerOne) {
        return startLaneMatch<GameScene>(MatchScenes::kClassicMatch, lanes, playerOne);
    }
    void tapLane(GameScene* game, int lane) { tapLaneAt(game, lane, -1.f); }
    static bool jumping(GameScene* game, int lane) {
        return game->m_heroRows[static_cast<size_t>(lane)].back()->getTag() == LaneRules::kTagJumping;
    }
};

} // namespace

TEST_F(OnlineClassicTest, PlayerOneWaitsForTheCountdownThenMirrorsItsBlocks) {
    store()->setBoolForKey(kKeyReverseRun, true);   // never in a match
    store()->setIntegerForKey(kKeyUserLikeHero, 2);
    state()->m_rivalHeroIndex = 6;
    state()->m_onlineRowHeroCount = 3;
    GameScene* game = startMatch(4, true);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->m_isReverseRun);
    EXPECT_EQ(childrenOf<LoadingLayer>(game).size(), 1u);
    countStarts();

    // Own lanes 0 and 1 show the chosen hero, lanes 2 and 3 the opponent's,
    // three a row; each front hero carries its player's name.
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(lane);
        const auto& row = game->m_heroRows[static_cast<size_t>(lane)];
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(game->isLocalLane(lane), lane < 2);
        const char* frame = lane < 2 ? "role3_00.png" : "role7_00.png";
        EXPECT_TRUE(row[0]->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)));
        EXPECT_FALSE(row[0]->isFlippedX());
        EXPECT_TRUE(showsText(row.back().get(), lane < 2 ? "Ann" : "Bob"));
        EXPECT_FALSE(showsText(row[0].get(), lane < 2 ? "Ann" : "Bob"));
    }

    // Nothing runs during the countdown.
    m_harness->advance(3.0);
    EXPECT_EQ(game->m_useTime, 0.0);
    EXPECT_EQ(game->m_scoreLabel->getString(), "0.0");
    EXPECT_EQ(blockCount(game), 0u);
    EXPECT_EQ(m_starts, 0);
    // GO: player one's countdown posts the start, and the clock runs.
    m_harness->advance(0.3);
    EXPECT_EQ(m_starts, 1);
    EXPECT_TRUE(childrenOf<LoadingLayer>(game).empty());
    game->m_isResurrecting = true;   // no crash stops the field
    m_harness->advance(3.0);
    EXPECT_GT(game->m_useTime, 2.9);

    // Blocks are invented in lanes 0 and 1 only, each one twinned in the
    // lane two above at the same x with the same size.
    ASSERT_FALSE(game->m_blockRows[0].empty() && game->m_blockRows[1].empty());
    for (int lane = 0; lane < 2; ++lane) {
        const auto& own = game->m_blockRows[static_cast<size_t>(lane)];
        const auto& twins = game->m_blockRows[static_cast<size_t>(lane + 2)];
        ASSERT_EQ(own.size(), twins.size());
        for (size_t k = 0; k < own.size(); ++k) {
            EXPECT_FLOAT_EQ(own[k]->getPositionX(), twins[k]->getPositionX());
            EXPECT_EQ(own[k]->getPreferredSize(), twins[k]->getPreferredSize());
            const float h = twins[k]->getPreferredSize().height;
            EXPECT_FLOAT_EQ(twins[k]->getPositionY(), game->m_laneY[static_cast<size_t>(lane + 2)] + h / 2.f);
        }
    }
    // The spawn point lies 50 n beyond the right edge.
    EXPECT_FLOAT_EQ(game->spawner().spawnX(game->m_visibleRect), 680.f + 200.f);
}

TEST_F(OnlineClassicTest, PlayerTwoTakesItsBlocksFromTheService) {
    GameScene* game = startMatch(6, false);
    ASSERT_NE(game, nullptr);
    countStarts();
    passCountdown();
    EXPECT_EQ(m_starts, 0);
    EXPECT_EQ(game->m_useTime, 0.0);
    post(kNotifyMatchStart);
    m_harness->advance(4.0);
    EXPECT_GT(game->m_useTime, 3.9);
    EXPECT_EQ(blockCount(game), 0u);

    // Own lanes 3 to 5: a block for lane 4 stands at the sent centre and
    // its twin on the line of lane 1.
    post(kNotifyMatchAddBlock, {{"x", "500"}, {"y", "700.5"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "4"}});
    ASSERT_EQ(game->m_blockRows[4].size(), 1u);
    ASSERT_EQ(game->m_blockRows[1].size(), 1u);
    EXPECT_EQ(game->m_blockRows[4][0]->getPosition(), eng::Vec2(500.f, 700.5f));
    EXPECT_EQ(game->m_blockRows[4][0]->getPreferredSize(), eng::Size(40.f, 60.f));
    EXPECT_EQ(game->m_blockRows[1][0]->getPosition(), eng::Vec2(500.f, game->m_laneY[1] + 30.f));
    EXPECT_EQ(game->m_blockRows[1][0]->getPreferredSize(), eng::Size(40.f, 60.f));
    m_harness->frame();
    EXPECT_FLOAT_EQ(game->m_blockRows[4][0]->getPositionX(), 500.f - 8.3f);
}

TEST_F(OnlineClassicTest, MalformedBlocksAreIgnored) {
    GameScene* game = startMatch(6, false);
    ASSERT_NE(game, nullptr);
    using Fields = std::initializer_list<std::pair<const char*, std::string>>;
    const Fields cases[] = {
        {{"x", "500"}, {"y", "700"}, {"w", "40"}, {"lineIndex", "4"}},                  // no "h"
        {{"x", "abc"}, {"y", "700"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "4"}},    // not a number
        {{"x", "500"}, {"y", "700"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "4.5"}},  // not an integer
        {{"x", "nan"}, {"y", "700"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "4"}},
        {{"x", "500"}, {"y", "700"}, {"w", "-40"}, {"h", "60"}, {"lineIndex", "4"}},   // no block
        {{"x", "500"}, {"y", "700"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "1"}},    // the lower half
        {{"x", "500"}, {"y", "700"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "6"}},    // no such lane
        {{"x", "500"}, {"y", "700"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "-3"}},
    };
    for (const Fields& fields : cases) post(kNotifyMatchAddBlock, fields);
    post(kNotifyMatchAddBlock);   // no payload at all
    eng::Ref<eng::StringObject> text(eng::StringObject::create("x=1"));
    eng::NotificationCenter::getInstance()->postNotification(kNotifyMatchAddBlock, text.get());
    EXPECT_EQ(blockCount(game), 0u);
    EXPECT_TRUE(m_harness->logContains("is not a number"));
    EXPECT_TRUE(m_harness->logContains("outside the upper lanes"));
}

TEST_F(OnlineClassicTest, TouchesJumpOnlyTheOwnHalfAndTheServiceJumpsAnyLane) {
    GameScene* game = startMatch(4, true);
    ASSERT_NE(game, nullptr);
    passCountdown();
    clearBlocks(game);
    game->m_isResurrecting = true;   // no crash gets in the way
    tapLane(game, 3);
    EXPECT_FALSE(jumping(game, 3));
    tapLane(game, 1);
    EXPECT_TRUE(jumping(game, 1));

    post(kNotifyMatchPlayJump, {{"heroIndex", "3"}});
    EXPECT_TRUE(jumping(game, 3));
    // The service's jump meets the same in-the-air refusal as a touch.
    m_harness->advance(0.1);
    const int sounds = audio()->countEffect("4.mp3");
    post(kNotifyMatchPlayJump, {{"heroIndex", "3"}});
    EXPECT_EQ(audio()->countEffect("4.mp3"), sounds);
    // Bad lanes change nothing.
    for (const char* bad : {"2x", "", "9", "-1"}) post(kNotifyMatchPlayJump, {{"heroIndex", bad}});
    post(kNotifyMatchPlayJump, {{"lane", "2"}});
    EXPECT_FALSE(jumping(game, 2));
    EXPECT_FALSE(jumping(game, 0));
}

TEST_F(OnlineClassicTest, OnlyTheOwnHalfCrashesAndAnyHeroTakesACoin) {
    GameScene* game = startMatch(4, false);   // own lanes 2 and 3
    ASSERT_NE(game, nullptr);
    post(kNotifyMatchStart);
    blockOnFrontHero(game, 0);
    m_harness->frame();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    // A coin met by an opponent's hero counts for the local run.
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    for (int i = 0; i < 30 && !game->m_coin; ++i) game->addCoins(eng::Vec2(300.f, game->m_laneY[0]));
    ASSERT_NE(game->m_coin, nullptr);
    game->m_coin->setPosition(game->m_heroRows[1].back()->getPosition());
    game->checkConis();
    EXPECT_EQ(state()->m_gameCoins, 1);

    blockOnFrontHero(game, 2);
    m_harness->frame();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
}

// Each ending first, then the others: one match result, one count, and the
// winner as the first ending decided.
TEST_F(OnlineClassicTest, TheFirstEndingLaysTheOnlyMatchResult) {
    const EndingCase cases[] = {
        {kCrash, true, false, -1.0},
        {kGameOver, false, true, 42.5},      // "player1Won" false: player two wins
        {kDisconnect, true, true, -1.0},
        {kBackground, false, false, -1.0},
    };
    auto trigger = [this](Ending e, GameScene* game) {
        switch (e) {
        case kCrash: blockOnFrontHero(game, game->isLocalLane(0) ? 0 : 3); m_harness->frame(); break;
        case kGameOver: post(kNotifyMatchGameOver, {{"player1Won", "false"}, {"useTime", "42.5"}}); break;
        case kDisconnect: message(MatchMessages::kDisconnected); break;
        case kBackground: post(kNotifyToBackground); break;
        }
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first));
        clearMatchRecord(kKeyClassicOnlineScore);
        GameScene* game = startMatch(4, c.playerOne);
        ASSERT_NE(game, nullptr);
        runOnEmptyField(game);
        const int bannersBefore = banners();
        const size_t sceneBanners = bannersOn(game);
        trigger(c.first, game);
        const double localTime = game->m_useTime;
        m_harness->advance(1.0);
        // The disconnection shows its banner first and turns into a win 1.6 s later.
        EXPECT_EQ(resultOn(game) == nullptr, c.first == kDisconnect);
        EXPECT_TRUE(game->m_isGameOver);
        m_harness->advance(1.0);
        MatchOverLayer* result = resultOn(game);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getLocalZOrder(), MatchEnding::kZResult);
        EXPECT_TRUE(game->m_isGameOver);
        EXPECT_TRUE(game->m_isMatchOver);
        EXPECT_DOUBLE_EQ(result->m_useTime, c.shownTime < 0 ? localTime : c.shownTime);
        EXPECT_EQ(state()->m_isPlayerOneWin == state()->m_isPlayerOne, c.localWins);
        EXPECT_EQ(banners() - bannersBefore, c.first == kDisconnect ? 1 : 0);
        EXPECT_EQ(bannersOn(game) - sceneBanners, c.first == kDisconnect ? 1u : 0u);
        EXPECT_TRUE(childrenOf<ResurrectionUI>(game).empty());

        for (Ending later : {kCrash, kGameOver, kDisconnect, kBackground})
            if (later != c.first) trigger(later, game);
        m_harness->advance(2.0);
        EXPECT_EQ(childrenOf<MatchOverLayer>(game).size(), 1u);
        // A later disconnection is the match result's to show, not the scene's.
        EXPECT_EQ(bannersOn(game) - sceneBanners, c.first == kDisconnect ? 1u : 0u);
        EXPECT_EQ(bannersOn(resultOn(game)), c.first == kDisconnect ? 0u : 1u);
        expectOneMatchCounted(game, c.localWins, kKeyClassicOnlineScore, result->m_useTime);
    }
}

TEST_F(OnlineClassicTest, AMalformedGameOverIsIgnored) {
    GameScene* game = startMatch(4, true);
    ASSERT_NE(game, nullptr);
    post(kNotifyMatchStart);
    post(kNotifyMatchGameOver, {{"player1Won", "1"}});
    post(kNotifyMatchGameOver, {{"player1Won", "1"}, {"useTime", "12s"}});
    post(kNotifyMatchGameOver, {{"useTime", "12"}});
    message(7);   // another type: not the scene's
    post(kNotifyMatchGameMessage, {{"MessageType", "ten"}});
    m_harness->advance(2.0);
    EXPECT_EQ(resultOn(game), nullptr);
    EXPECT_FALSE(game->m_isGameOver);
    EXPECT_GT(game->m_useTime, 1.9);
}

TEST_F(OnlineClassicTest, AnOfflineRunIgnoresTheMatchService) {
    state()->m_curMode = GameScene::kModeId;
    GameScene* game = startClassic(4);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isOnline());
    post(kNotifyMatchAddBlock, {{"x", "500"}, {"y", "700"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "3"}});
    post(kNotifyMatchGameOver, {{"player1Won", "1"}, {"useTime", "3"}});
    post(kNotifyToBackground);
    m_harness->frame();
    EXPECT_EQ(resultOn(game), nullptr);
    EXPECT_FALSE(game->m_isGameOver);
    for (const auto& row : game->m_blockRows)
        for (const auto& block : row) EXPECT_NE(block->getPreferredSize(), eng::Size(40.f, 60.f));
}
