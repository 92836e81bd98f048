// The achievement rules over a small table: one unlock per check, nearest
// the table's end first; the piano-tiles and 2048 rules; narrowing; the
// percentage texts.
#include <gtest/gtest.h>

#include "tests/game/screens/ScreensTestEnv.h"

namespace {

// Checks the rules that decide when an achievement unlocks, using a small table in which each
// entry has an id, a mode key and a numeric condition. The check helper puts the mode and
// difficulty into the game state and passes the same pair to the manager with a run's value. A
// hook set in SetUp stands in for the detail page and records the id of each entry shown, so
// m_shown gives the unlocks in order. Unlocks also reach the store, which lets a fresh manager
// instance read them back.
class AchievementMgrTest : public ScreensTestEnv {
protected:
    void SetUp() override {
        ScreensTestEnv::SetUp();
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Achievements</key><array>";
        for (const auto& [id, mode, condition] : std::vector<std::tuple<std::string, std::string, int>>{
                 {"C_2_1", "C_2", 10}, {"C_2_2", "C_2", 20}, {"S_2_1", "S_2", 5},
                 {"M_100010_1_1", "M_100010_1", 30}, {"M_100010_1_2", "M_100010_1", 20},
                 {"M_100011_1_1", "M_100011_1", 0}, {"M_100011_1_2", "M_100011_1", 0}})
            xml += eng::formatString("<dict><key>id</key><string>%s</string><key>mode</key><string>%s</string>"
                                     "<key>condition</key><string>%d</string></dict>",
                                     id.c_str(), mode.c_str(), condition);
        xml += "</array></dict></plist>";
        m_harness->writeAsset("AchievementCfg.plist", xml);
        AchievementMgr::resetInstance();
        // Replaces the real detail page with an empty node; the unlock pop-up still opens around
        // it, as the tag lookup in a later test shows.
        ScreenHooks::get().createAchievementDetail = [this](const AchmtInfo& entry) {
            m_shown.push_back(entry.id);
            return eng::Node::create();
        };
        runPlainScene();
    }
    bool check(int mode, int difficulty, float value) {
        state()->m_curMode = mode;
        state()->m_curDifficulty = difficulty;
        return AchievementMgr::checkNewAchievement(mode, difficulty, value);
    }
    std::vector<std::string> m_shown;
};

TEST_F(AchievementMgrTest, KeysOfModesAndDifficulties) {
    // The number in the key is the difficulty less one: 2 gives C_1 and 6 gives BT_5. Unknown
    // modes give an empty key.
    EXPECT_EQ(AchievementMgr::getAchievementKey(100001, 2), "C_1");
    EXPECT_EQ(AchievementMgr::getAchievementKey(100006, 6), "BT_5");
    EXPECT_EQ(AchievementMgr::getAchievementKey(100008, 3), "SHUTTLE_2");
    EXPECT_EQ(AchievementMgr::getAchievementKey(100010, 3), "M_100010_2");
    EXPECT_EQ(AchievementMgr::getAchievementKey(0, 4), "");
    EXPECT_EQ(AchievementMgr::getAchievementKey(100, 4), "");
}

TEST_F(AchievementMgrTest, OneUnlockPerRunTheLaterEntryFirst) {
    EXPECT_FALSE(check(100001, 3, 9.f));
    // 20 meets both conditions, 10 and 20, but one check unlocks one entry and the later one in
    // the table wins. The next check then finds C_2_1.
    EXPECT_TRUE(check(100001, 3, 20.f));   // equal to the condition is enough
    EXPECT_TRUE(check(100001, 3, 25.f));
    EXPECT_FALSE(check(100001, 3, 25.f));   // both unlocked now
    EXPECT_EQ(m_shown, (std::vector<std::string>{"C_2_2", "C_2_1"}));
    // The default is true, so reading false proves that the unlock was written.
    EXPECT_FALSE(store()->getBoolForKey("C_2_2achievement", true));
    EXPECT_NE(m_harness->runningScene()->getChildByTag(AchievementMgr::kUnlockPopupTag), nullptr);

    // The flags outlive the process.
    AchievementMgr::resetInstance();
    // The texts fit 2 of 5 for one difficulty and 2 of 25 for a whole mode (-1), so the totals do
    // not come from this table, where C_2 has just two entries.
    EXPECT_EQ(AchievementMgr::getCompletedAchievementPercentText(100001, 3), "40%");
    EXPECT_EQ(AchievementMgr::getCompletedAchievementPercentText(100001, -1), "8%");
    // 2 of 350 is about 0.57 percent; the text cuts the fraction off, as rounding would give 1%.
    EXPECT_EQ(AchievementMgr::getCompletedAchievementPercentText(-1, -1), "0%");   // 2 of 350
    EXPECT_EQ(AchievementMgr::getCompletedAchievementPercentText(100002, 2), "0%");
}

TEST_F(AchievementMgrTest, PianoFiniteWantsALowerTimeOfItsVariant) {
    // Difficulty 2 (FINITE), variant 0: only M_100010_1_1, a time at or under 30.
    EXPECT_FALSE(check(100010, 2, 31.f));
    EXPECT_TRUE(check(100010, 2, 30.f));
    // One second would also meet the 20 of M_100010_1_2, but that entry is not for this variant,
    // so nothing is left to unlock.
    EXPECT_FALSE(check(100010, 2, 1.f));
    EXPECT_EQ(m_shown, std::vector<std::string>{"M_100010_1_1"});
}

TEST_F(AchievementMgrTest, The2048RuleTakesTheFirstLockedEntryWhileTheTargetWasReached) {
    // The condition is 0 and the value 100, yet nothing unlocks: the reached flag decides here,
    // not the value.
    EXPECT_FALSE(check(100011, 2, 100.f));
    state()->m_is2048Reached = true;
    EXPECT_TRUE(check(100011, 2, 0.f));
    // A successful unlock leaves the flag up, so the next check can take the second entry. The
    // check that finds no locked entry lowers it.
    EXPECT_TRUE(state()->m_is2048Reached);
    EXPECT_TRUE(check(100011, 2, 0.f));
    EXPECT_FALSE(check(100011, 2, 0.f));
    EXPECT_FALSE(state()->m_is2048Reached);
    EXPECT_EQ(m_shown, (std::vector<std::string>{"M_100011_1_1", "M_100011_1_2"}));
}

TEST_F(AchievementMgrTest, ANegativeValueNarrowsTheListUntilReloaded) {
    AchievementMgr* mgr = AchievementMgr::getInstance();
    ASSERT_EQ(mgr->getList().size(), 7u);
    // A negative value reports no unlock; its effect is to cut the list from seven entries to the
    // two of C_2.
    EXPECT_FALSE(check(100001, 3, -1.f));
    ASSERT_EQ(mgr->getList().size(), 2u);
    EXPECT_EQ(mgr->getList()[0].id, "C_2_1");
    mgr->initAchievementData();
    EXPECT_EQ(mgr->getList().size(), 7u);
}

TEST_F(AchievementMgrTest, AMissingTableMeansNoAchievements) {
    eng::FileUtils::getInstance()->removeFile(m_harness->assetRoot() + "AchievementCfg.plist");
    // Dropping the instance after the file is gone makes the next one load without a table, and it
    // must come up empty.
    AchievementMgr::resetInstance();
    EXPECT_TRUE(AchievementMgr::getInstance()->getList().empty());
    EXPECT_FALSE(check(100001, 3, 1000.f));
    EXPECT_EQ(AchievementMgr::getCompletedAchievementPercentText(-1, -1), "0%");
}

}   // namespace
