// The Survive mode as an online match: two named heroes on the middle lanes,
// the countdown start, player one's blocks, the opponent's blocks, jumps and
// lane changes from the match service, and the four endings of which only
// the first lays the match result.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "game/run/HeroMode.h"
#include "game/run/LaneRules.h"
#include "game/modes/survive/SurviveModeScene.h"
#include "tests/game/run/OnlineTestEnv.h"

namespace {

class OnlineSurviveTest : public OnlineTestEnv {
protected:
    void SetUp() override {
        OnlineTestEnv::SetUp();
        state()->m_curMode = MatchScenes::kSurviveMatch;
    }

    // A match at `lanes` lanes started as the lobby starts it.
    SurviveModeScene* startMatch(int lanes, bool playerOne) {
        return startLaneMatch<SurviveModeScene>(MatchScenes::kSurviveMatch, lanes, playerOne);
    }

    static eng::Sprite* heroOf(SurviveModeScene* game, bool local) {
        for (const auto& hero : game->m_heroes)
            if (HeroMode* mode = SurviveModeScene::heroMode(hero.get()); mode && mode->m_isLocal == local)
                return hero.get();
        return nullptr;
    }
    static int lineOf(eng::Sprite* hero) { return SurviveModeScene::heroMode(hero)->m_line; }
    static float feet(eng::Sprite* h) { return h->getPositionY() - h->getContentSize().height / 2.f; }
    void tapLane(SurviveModeScene* game, int lane) { tapLaneAt(game, lane, 400.f); }
    static void addBlockMessage(int lane, float x, float y, float w, float h) {
        post(kNotifyMatchAddBlock, {{"x", std::to_string(x)},
                                    {"y", std::to_string(y)},
                                    {"w", std::to_string(w)},
                                    {"h", std::to_string(h)},
                                    {"lineIndex", std::to_string(lane)}});
    }
};

} // namespace

TEST_F(OnlineSurviveTest, PlayerOneWaitsForTheCountdownThenMakesTheBlocks) {
    store()->setIntegerForKey(kKeyUserLikeHero, 2);
    state()->m_rivalHeroIndex = 6;
    SurviveModeScene* game = startMatch(4, true);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isOnline());
    const auto countdowns = childrenOf<LoadingLayer>(game);
    ASSERT_EQ(countdowns.size(), 1u);
    EXPECT_EQ(countdowns[0]->getLocalZOrder(), 999);
    countStarts();

    // Player one below player two: the local hero on lane 1, the opponent's
    // on lane 2 a hero's width further left, each with its player's name.
    ASSERT_EQ(game->m_heroes.size(), 2u);
    eng::Sprite* local = heroOf(game, true);
    eng::Sprite* rival = heroOf(game, false);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(rival, nullptr);
    EXPECT_EQ(lineOf(local), 1);
    EXPECT_EQ(lineOf(rival), 2);
    EXPECT_FLOAT_EQ(feet(local), game->m_laneY[1]);
    EXPECT_FLOAT_EQ(feet(rival), game->m_laneY[2]);
    EXPECT_FLOAT_EQ(local->getPositionX(), 85.f);
    EXPECT_FLOAT_EQ(rival->getPositionX(), 85.f - kHeroW);
    auto* cache = eng::SpriteFrameCache::getInstance();
    EXPECT_TRUE(local->isFrameDisplayed(cache->getSpriteFrameByName("role3_00.png")));
    EXPECT_TRUE(rival->isFrameDisplayed(cache->getSpriteFrameByName("role7_00.png")));
    EXPECT_TRUE(showsText(local, "Ann"));
    EXPECT_TRUE(showsText(rival, "Bob"));

    // Nothing runs during the countdown, and no tutorial shows.
    m_harness->advance(3.0);
    EXPECT_EQ(game->m_useTime, 0.0);
    EXPECT_EQ(blockCount(game), 0u);
    EXPECT_EQ(m_starts, 0);
    EXPECT_EQ(game->getChildByTag(SurviveModeScene::kTagHelp), nullptr);
    // GO: player one's countdown posts the start, and every lane gets blocks
    // from a whole width beyond the right edge.
    m_harness->advance(0.3);
    EXPECT_EQ(m_starts, 1);
    EXPECT_TRUE(childrenOf<LoadingLayer>(game).empty());
    ASSERT_TRUE(game->isRunning());
    game->m_isResurrecting = true;   // no crash stops the field
    m_harness->frame();
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(lane);
        ASSERT_FALSE(game->m_blockRows[static_cast<size_t>(lane)].empty());
        EXPECT_GT(game->m_blockRows[static_cast<size_t>(lane)][0]->getPositionX(), 2.f * 680.f - 8.3f - 0.01f);
    }
    m_harness->advance(1.0);
    EXPECT_GT(game->m_useTime, 0.9);
}

TEST_F(OnlineSurviveTest, PlayerTwoTakesItsBlocksFromTheService) {
    SurviveModeScene* game = startMatch(3, false);
    ASSERT_NE(game, nullptr);
    // Three lanes: player one's hero on lane 0, the local hero on lane 1.
    EXPECT_EQ(lineOf(heroOf(game, true)), 1);
    EXPECT_EQ(lineOf(heroOf(game, false)), 0);
    countStarts();
    passCountdown();
    EXPECT_EQ(m_starts, 0);
    EXPECT_FALSE(game->isRunning());
    post(kNotifyMatchStart);
    EXPECT_TRUE(game->isRunning());
    game->m_isResurrecting = true;
    m_harness->advance(2.0);
    EXPECT_GT(game->m_useTime, 1.9);
    EXPECT_EQ(blockCount(game), 0u);

    // The opponent's block stands exactly where and as large as it was sent,
    // and moves with the field.
    addBlockMessage(2, 900.f, 700.5f, 40.f, 60.f);
    ASSERT_EQ(game->m_blockRows[2].size(), 1u);
    EXPECT_EQ(game->m_blockRows[2][0]->getPosition(), eng::Vec2(900.f, 700.5f));
    EXPECT_EQ(game->m_blockRows[2][0]->getPreferredSize(), eng::Size(40.f, 60.f));
    m_harness->frame();
    EXPECT_FLOAT_EQ(game->m_blockRows[2][0]->getPositionX(), 900.f - 8.3f);
    EXPECT_EQ(game->m_coin, nullptr);
}

TEST_F(OnlineSurviveTest, ARemoteWallThatClosesTheLastFreeLaneIsDropped) {
    SurviveModeScene* game = startMatch(3, false);
    ASSERT_NE(game, nullptr);
    const float lane = game->m_laneY[1] - game->m_laneY[0];
    const float wall = lane - 5.f;
    auto centre = [&](int i, float h) { return game->m_laneY[static_cast<size_t>(i)] + h / 2.f; };
    addBlockMessage(0, 900.f, centre(0, wall), 40.f, wall);
    addBlockMessage(1, 910.f, centre(1, wall), 40.f, wall);
    ASSERT_EQ(blockCount(game), 2u);
    // Lane 2 is the last free one near x = 920: a wall there is dropped, a
    // block a little lower than 0.85 of a lane is not.
    addBlockMessage(2, 920.f, centre(2, 0.86f * lane), 40.f, 0.86f * lane);
    EXPECT_TRUE(game->m_blockRows[2].empty());
    addBlockMessage(2, 920.f, centre(2, 0.84f * lane), 40.f, 0.84f * lane);
    EXPECT_EQ(game->m_blockRows[2].size(), 1u);
    // Far enough along, the wall is kept.
    addBlockMessage(2, 920.f + 0.3f * 680.f + 30.f, centre(2, wall), 40.f, wall);
    EXPECT_EQ(game->m_blockRows[2].size(), 2u);
}

TEST_F(OnlineSurviveTest, TouchesMoveTheLocalHeroAndTheServiceMovesTheOpponent) {
    SurviveModeScene* game = startMatch(4, true);
    ASSERT_NE(game, nullptr);
    passCountdown();
    clearBlocks(game);
    game->m_isResurrecting = true;
    eng::Sprite* local = heroOf(game, true);
    eng::Sprite* rival = heroOf(game, false);

    // A tap on the opponent's lane moves the local hero there; the opponent stays.
    tapLane(game, 2);
    EXPECT_EQ(lineOf(local), 2);
    EXPECT_EQ(lineOf(rival), 2);
    EXPECT_EQ(rival->getTag(), LaneRules::kTagStanding);
    m_harness->advance(0.2);

    // The service's jump and lane change move only the opponent's hero.
    post(kNotifyMatchPlayJump, {{"heroIndex", "2"}});
    EXPECT_EQ(rival->getTag(), LaneRules::kTagJumping);
    EXPECT_EQ(local->getTag(), LaneRules::kTagStanding);
    m_harness->advance(0.7);
    EXPECT_EQ(rival->getTag(), LaneRules::kTagStanding);
    post(kNotifyMatchPlayJumpToLine, {{"heroIndex", "0"}, {"isGoToDownLine", "1"}});
    EXPECT_EQ(lineOf(rival), 0);
    EXPECT_EQ(lineOf(local), 2);
    m_harness->advance(0.3);
    EXPECT_NEAR(feet(rival), game->m_laneY[0], 0.01f);

    // Messages that overtake a move here: the hero still ends on its lane.
    post(kNotifyMatchPlayJump, {{"heroIndex", "0"}});
    m_harness->advance(0.2);   // high in the air
    post(kNotifyMatchPlayJumpToLine, {{"heroIndex", "3"}, {"isGoToDownLine", "0"}});
    m_harness->advance(1.0);
    EXPECT_EQ(lineOf(rival), 3);
    EXPECT_EQ(rival->getTag(), LaneRules::kTagStanding);
    EXPECT_NEAR(feet(rival), game->m_laneY[3], 0.01f);

    // Lanes outside the field change nothing.
    for (const char* bad : {"4", "-1", "2x", ""}) {
        post(kNotifyMatchPlayJump, {{"heroIndex", bad}});
        post(kNotifyMatchPlayJumpToLine, {{"heroIndex", bad}, {"isGoToDownLine", "0"}});
    }
    post(kNotifyMatchPlayJumpToLine, {{"heroIndex", "1"}});   // no direction
    EXPECT_EQ(lineOf(rival), 3);
    EXPECT_EQ(rival->getTag(), LaneRules::kTagStanding);
    EXPECT_TRUE(m_harness->logContains("outside the lanes"));
}

// Each ending first, then the others: one match result, one count, and the
// winner as the first ending decided.
TEST_F(OnlineSurviveTest, TheFirstEndingLaysTheOnlyMatchResult) {
    const EndingCase cases[] = {
        {kCrash, true, false, -1.0},
        {kGameOver, true, true, 42.5},       // "player1Won" true: player one wins
        {kDisconnect, false, true, -1.0},
        {kBackground, true, false, -1.0},
    };
    auto trigger = [this](Ending e, SurviveModeScene* game) {
        switch (e) {
        case kCrash: {
            eng::Sprite* hero = heroOf(game, true);
            const int line = lineOf(hero);
            game->addBlock(hero->getPositionX(), game->m_laneY[static_cast<size_t>(line)], line);
            m_harness->frame();
            break;
        }
        case kGameOver: post(kNotifyMatchGameOver, {{"player1Won", "1"}, {"useTime", "42.5"}}); break;
        case kDisconnect: message(MatchMessages::kDisconnected); break;
        case kBackground: post(kNotifyToBackground); break;
        }
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first));
        clearMatchRecord(kKeySurviveOnlineScore);
        SurviveModeScene* game = startMatch(4, c.playerOne);
        ASSERT_NE(game, nullptr);
        runOnEmptyField(game);
        const int bannersBefore = banners();
        trigger(c.first, game);
        const double localTime = game->m_useTime;
        m_harness->advance(1.0);
        // The crash hands off after 0.8 s; the disconnection shows its
        // banner first and turns into a win 1.6 s later.
        EXPECT_EQ(resultOn(game) == nullptr, c.first == kDisconnect);
        EXPECT_TRUE(game->m_isGameOver);
        m_harness->advance(1.0);
        MatchOverLayer* result = resultOn(game);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getLocalZOrder(), MatchEnding::kZResult);
        EXPECT_TRUE(game->m_isMatchOver);
        EXPECT_TRUE(showsText(result, "S-HELL"));
        EXPECT_DOUBLE_EQ(result->m_useTime, c.shownTime < 0 ? localTime : c.shownTime);
        EXPECT_EQ(state()->m_isPlayerOneWin == state()->m_isPlayerOne, c.localWins);
        EXPECT_EQ(banners() - bannersBefore, c.first == kDisconnect ? 1 : 0);
        EXPECT_TRUE(childrenOf<ResurrectionUI>(game).empty());

        for (Ending later : {kCrash, kGameOver, kDisconnect, kBackground})
            if (later != c.first) trigger(later, game);
        m_harness->advance(2.0);
        EXPECT_EQ(childrenOf<MatchOverLayer>(game).size(), 1u);
        expectOneMatchCounted(game, c.localWins, kKeySurviveOnlineScore, result->m_useTime);
    }
}

TEST_F(OnlineSurviveTest, MalformedMessagesAreIgnored) {
    SurviveModeScene* game = startMatch(4, false);
    ASSERT_NE(game, nullptr);
    post(kNotifyMatchStart);
    game->m_isResurrecting = true;
    using Fields = std::initializer_list<std::pair<const char*, std::string>>;
    const Fields blocks[] = {
        {{"x", "500"}, {"y", "700"}, {"w", "40"}, {"lineIndex", "2"}},                  // no "h"
        {{"x", "abc"}, {"y", "700"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "2"}},    // not a number
        {{"x", "500"}, {"y", "700"}, {"w", "0"}, {"h", "60"}, {"lineIndex", "2"}},     // no block
        {{"x", "500"}, {"y", "700"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "4"}},    // no such lane
        {{"x", "500"}, {"y", "700"}, {"w", "40"}, {"h", "60"}, {"lineIndex", "-1"}},
    };
    for (const Fields& fields : blocks) post(kNotifyMatchAddBlock, fields);
    post(kNotifyMatchAddBlock);   // no payload at all
    post(kNotifyMatchGameOver, {{"player1Won", "1"}});
    post(kNotifyMatchGameOver, {{"player1Won", "1"}, {"useTime", "12s"}});
    message(7);   // another type: not the scene's
    post(kNotifyMatchGameMessage, {{"MessageType", "ten"}});
    m_harness->advance(2.0);
    EXPECT_EQ(blockCount(game), 0u);
    EXPECT_EQ(resultOn(game), nullptr);
    EXPECT_FALSE(game->m_isGameOver);
    EXPECT_GT(game->m_useTime, 1.9);
}

TEST_F(OnlineSurviveTest, TheResultStartsTheNextSurviveMatch) {
    SurviveModeScene* game = startMatch(2, true);
    ASSERT_NE(game, nullptr);
    post(kNotifyMatchGameOver, {{"player1Won", "0"}, {"useTime", "7.25"}});
    ASSERT_NE(resultOn(game), nullptr);
    post(kNotifyMatchReady);
    m_harness->frame();
    SurviveModeScene* next = findLayer<SurviveModeScene>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, game);
    EXPECT_TRUE(next->isOnline());
    EXPECT_FALSE(next->m_isMatchOver);
    EXPECT_EQ(childrenOf<LoadingLayer>(next).size(), 1u);
}

TEST_F(OnlineSurviveTest, AnOfflineRunIgnoresTheMatchService) {
    state()->m_curMode = SurviveModeScene::kModeId;
    store()->setIntegerForKey(kKeySurviveModeHelp, 2);
    state()->m_curDifficulty = 4;
    m_harness->runScene(SurviveModeScene::createScene());
    SurviveModeScene* game = findLayer<SurviveModeScene>();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isOnline());
    EXPECT_EQ(game->m_heroes.size(), 1u);
    EXPECT_TRUE(childrenOf<LoadingLayer>(game).empty());
    eng::Sprite* hero = game->m_heroes.front().get();
    const int line = SurviveModeScene::heroMode(hero)->m_line;
    addBlockMessage(line, 500.f, 700.f, 40.f, 60.f);
    post(kNotifyMatchPlayJumpToLine, {{"heroIndex", std::to_string((line + 2) % 4)}, {"isGoToDownLine", "0"}});
    post(kNotifyMatchGameOver, {{"player1Won", "1"}, {"useTime", "3"}});
    post(kNotifyToBackground);
    m_harness->frame();
    EXPECT_EQ(resultOn(game), nullptr);
    EXPECT_FALSE(game->m_isGameOver);
    EXPECT_EQ(SurviveModeScene::heroMode(hero)->m_line, line);
    for (const auto& row : game->m_blockRows)
        for (const auto& block : row) EXPECT_NE(block->getPreferredSize(), eng::Size(40.f, 60.f));
}
