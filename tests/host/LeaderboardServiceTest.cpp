// The leaderboard stand-in's boards: the player ranked among rivals that
// depend on the board id alone, and delivered a moment after the request.
#include "host/LeaderboardService.h"

#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "tests/harness/Harness.h"

namespace {

Platform::KTLeaderboardInfo board(const std::string& id, bool friends, float best) {
    Platform::KTLeaderboardInfo out;
    EXPECT_TRUE(host::LeaderboardService::makeBoard(id, friends, best, "Ann", out)) << id;
    return out;
}

} // namespace

TEST(LeaderboardServiceTest, ThePlayerIsRankedAmongTheSameRivalsEveryTime) {
    const Platform::KTLeaderboardInfo low = board("10115", false, 0.f);
    const Platform::KTLeaderboardInfo high = board("10115", false, 1000.f);
    ASSERT_EQ(low.players, static_cast<int32_t>(low.users.size()));
    EXPECT_EQ(low.players, high.players) << "the same rivals for the same board";
    EXPECT_EQ(high.rank, 1);
    EXPECT_EQ(high.best, "1000.000");
    EXPECT_EQ(high.users.front().name, "Ann");
    EXPECT_EQ(low.rank, low.players) << "no score is the last place";
    // Entries in rank order, scores falling.
    for (size_t i = 0; i < low.users.size(); ++i) EXPECT_EQ(low.users[i].rank, static_cast<int64_t>(i + 1));
    for (size_t i = 1; i < low.users.size(); ++i)
        EXPECT_GE(std::stod(low.users[i - 1].score), std::stod(low.users[i].score));
    // A middling score is somewhere in between; the friends are a few of the rivals.
    const Platform::KTLeaderboardInfo mid = board("10115", false, 30.f);
    EXPECT_GT(mid.rank, 1);
    EXPECT_LT(mid.rank, mid.players);
    const Platform::KTLeaderboardInfo friends = board("10115", true, 30.f);
    EXPECT_LT(friends.players, mid.players);
    EXPECT_GE(friends.players, 4);
    // Points modes count whole points; another board draws other rivals.
    const Platform::KTLeaderboardInfo stack = board("MODE_100012_HARD_2_SCORE", false, 7.f);
    EXPECT_EQ(stack.best, "7");
    EXPECT_NE(stack.users.front().name + stack.users.front().score, low.users.front().name + low.users.front().score);
    Platform::KTLeaderboardInfo none;
    EXPECT_FALSE(host::LeaderboardService::makeBoard("", false, 1.f, "Ann", none));
    EXPECT_FALSE(host::LeaderboardService::makeBoard("MODE_7_HARD_2_SCORE", false, 1.f, "Ann", none));
}

TEST(LeaderboardServiceTest, RequestsAreAnsweredAMomentLaterIntoTheBridge) {
    eng::test::Harness harness;
    Platform::resetInstance();
    eng::UserDefault::getInstance()->setFloatForKey("10116", 12.5f);
    {
        host::LeaderboardService service;
        Platform* platform = Platform::getInstance();
        platform->getKTPlayLeaboardInfo("10116");
        platform->getKTPlayFriendLeaboardInfo("10116");
        platform->getKTPlayLeaboardInfo("no such board");
        service.tick(host::LeaderboardService::kAnswerDelay / 2);
        EXPECT_TRUE(platform->getAllBoards().empty()) << "a service takes its time";
        service.tick(host::LeaderboardService::kAnswerDelay);
        ASSERT_EQ(platform->getAllBoards().count("10116"), 1u);
        EXPECT_EQ(platform->getAllBoards().at("10116").best, "12.500");
        EXPECT_EQ(platform->getFriendBoards().count("10116"), 1u);
        EXPECT_EQ(platform->getAllBoards().size(), 1u) << "an unknown board is not delivered";
    }
    // Gone with the service: requests do nothing again.
    Platform::resetInstance();
    Platform::getInstance()->getKTPlayLeaboardInfo("10116");
    EXPECT_TRUE(Platform::getInstance()->getAllBoards().empty());
}
