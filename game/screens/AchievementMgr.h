#pragma once
// The achievements: five per mode and difficulty, read from the table
// "AchievementCfg.plist", each with an unlock flag in the key-value store
// (id + "achievement"; absent means locked). Checks a finished run's result,
// unlocks at most one entry per check and shows its unlock pop-up, and counts
// unlocked entries for the percentage texts. Created on first use, lives
// until the process ends; engine thread only.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/screens/AchievementInfo.h"

namespace eng {
class Sprite;
}

class AchievementMgr {
public:
    using AchmtInfo = ::AchmtInfo;

    static constexpr const char* kTableFile = "AchievementCfg.plist";
    static constexpr const char* kFlagSuffix = "achievement";
    static constexpr int kUnlockPopupZ = 99;
    static constexpr int kUnlockPopupTag = 99;

    static AchievementMgr* getInstance();
    // Tests: the next getInstance loads the table again.
    static void resetInstance();

    void initAchievementData();
    // Unlocks at most one entry of `key` that `value` reaches and answers
    // whether one was; a negative value instead keeps only the entries of
    // `key` in the list (until the next load) and answers false.
    bool checkAchievement(const char* key, float value);
    void showUnlockAchievement(int index);
    // The number of unlocked entries, of the whole list or of `key` alone.
    int getCompletedAchievementPercent(const char* key, bool onlyKey);
    std::string getCompletedAchievement();
    void showAchievementBoard();
    eng::Sprite* createTextureSprite(const eng::Size& size);

    // The rules the game reaches through its mode tables.
    static std::string getAchievementKey(int modeId, int difficulty);
    static bool checkNewAchievement(int modeId, int difficulty, float value);
    // "40%": unlocked over all entries (-1, -1), over a mode's 25 (mode, -1)
    // or over one difficulty's 5.
    static std::string getCompletedAchievementPercentText(int modeId, int difficulty);

    const std::vector<AchmtInfo>& getList() const { return m_list; }
    const std::string& getBoardTitle() const { return m_boardTitle; }
    const std::string& getDetailTitle() const { return m_detailTitle; }

private:
    AchievementMgr();
    bool checkPiano(const std::string& key, float value);
    // From the last entry to the first: unlocks the first locked one that
    // `qualifies` accepts.
    template <class Pred>
    bool unlockLast(Pred qualifies);

    std::vector<AchmtInfo> m_list;
    std::string m_boardTitle;
    std::string m_detailTitle;
};
