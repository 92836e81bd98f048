/*
 * Holds the achievement list: it reads the table, adds the stored unlock flags, and compares run
 * results with each entry's condition. A check picks its rule by the current mode and unlocks at
 * most one entry, which showUnlockAchievement stores, marks in memory and announces. Counts and
 * percentages are taken from the same list. A negative result narrows that list in place, so later
 * checks and counts see the rest only after initAchievementData has run again.
 */
#include "game/screens/AchievementMgr.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/screens/ScreenHooks.h"

namespace {

// Created on first use and freed by resetInstance; pointers to the manager or references into its
// list do not outlive that call.
AchievementMgr* g_instance = nullptr;

constexpr int kPianoMode = 100010;
constexpr int k2048Mode = 100011;

// Achievement key prefixes of the first eight modes, in mode order.
constexpr const char* kKeyPrefixes[] = {"C_%d", "S_%d", "E_%d", "B_%d", "Y_%d", "BT_%d", "AA_%d", "SHUTTLE_%d"};

// A null key counts across the whole list. An empty key is not the same: it matches only entries
// whose mode is empty.
int unlockedCount(const std::vector<AchmtInfo>& list, const std::string* key) {
    int n = 0;
    for (const AchmtInfo& a : list)
        if (!a.locked && (!key || a.mode == *key)) ++n;
    return n;
}

}   // namespace

AchievementMgr* AchievementMgr::getInstance() {
    if (!g_instance) g_instance = new AchievementMgr();
    return g_instance;
}

void AchievementMgr::resetInstance() {
    delete g_instance;
    g_instance = nullptr;
}

AchievementMgr::AchievementMgr() { initAchievementData(); }

void AchievementMgr::initAchievementData() {
    // Cleared first, so a reload never doubles entries and a broken table leaves an empty list.
    // References and indices into the old list end here.
    m_list.clear();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const eng::ValueMap table = files->getValueMapFromFile(kTableFile);
    m_boardTitle = CfgMgr::getInstance()->getValue("AchievementBoardTittle");
    m_detailTitle = CfgMgr::getInstance()->getValue("AchievementDetailTittle");

    const eng::Value& entries = eng::valueAt(table, "Achievements");
    if (entries.getType() != eng::Value::Type::Vector) {
        eng::logWarning("%s holds no \"Achievements\" list; there are no achievements", kTableFile);
        return;
    }
    eng::UserDefault* store = eng::UserDefault::getInstance();
    for (const eng::Value& v : entries.asValueVector()) {
        if (v.getType() != eng::Value::Type::Map) {
            eng::logWarning("%s: an entry of \"Achievements\" is not a dictionary; skipped", kTableFile);
            continue;
        }
        const eng::ValueMap& d = v.asValueMap();
        AchmtInfo a;
        a.id = eng::valueAt(d, "id").asString();
        a.mode = eng::valueAt(d, "mode").asString();
        a.name_en = eng::valueAt(d, "name_en").asString();
        a.name_cn = eng::valueAt(d, "name_cn").asString();
        a.description_en = eng::valueAt(d, "description_en").asString();
        a.description_cn = eng::valueAt(d, "description_cn").asString();
        a.res_name = eng::valueAt(d, "res_name").asString();
        a.condition = eng::valueAt(d, "condition").asInt();
        // The stored flag means "locked", so an entry without one reads true. An empty id has no
        // key of its own and stays locked.
        a.locked = a.id.empty() ? true : store->getBoolForKey(a.id + kFlagSuffix, true);
        m_list.push_back(std::move(a));
    }
}

template <class Pred>
bool AchievementMgr::unlockLast(Pred qualifies) {
    // Goes from the end and stops at the first hit. With conditions 10, 20 and 30 in table order,
    // a result of 25 unlocks the 20; a second call with 25 then unlocks the 10.
    for (int i = static_cast<int>(m_list.size()) - 1; i >= 0; --i) {
        const AchmtInfo& a = m_list[i];
        if (a.locked && qualifies(a)) {
            showUnlockAchievement(i);
            return true;
        }
    }
    return false;
}

bool AchievementMgr::checkAchievement(const char* keyText, float value) {
    const std::string key = keyText ? keyText : "";
    // A negative value is a request, not a result: entries of other keys are dropped from the list
    // and nothing is unlocked. It comes before the empty-key test, so an empty key narrows too.
    if (value < 0.f) {
        std::erase_if(m_list, [&key](const AchmtInfo& a) { return a.mode != key; });
        return false;
    }
    if (key.empty()) return false;   // the online matches own no achievements
    SingletonState* state = SingletonState::getInstance();
    if (state->m_curMode == kPianoMode) return checkPiano(key, value);
    // Here the reached flag decides and the value is not looked at; the search runs from the
    // front, unlike unlockLast.
    if (state->m_curMode == k2048Mode) {
        for (size_t i = 0; i < m_list.size(); ++i) {
            if (m_list[i].mode == key && state->m_is2048Reached && m_list[i].locked) {
                showUnlockAchievement(static_cast<int>(i));
                return true;
            }
        }
        // Cleared only when nothing was unlocked. A call that unlocks returns earlier with the
        // flag still set.
        state->m_is2048Reached = false;
        return false;
    }
    return unlockLast([&](const AchmtInfo& a) {
        return a.mode == key && value >= static_cast<float>(a.condition);
    });
}

bool AchievementMgr::checkPiano(const std::string& key, float value) {
    SingletonState* state = SingletonState::getInstance();
    const int d = state->m_curDifficulty;
    // The option chosen for this difficulty, counted from 0. Entry ids are built from it, counted
    // from 1: key "M_100010_1" with option 0 gives "M_100010_1_1".
    const int v = eng::UserDefault::getInstance()->getIntegerForKey(eng::formatString(kKeyPianoOptionFormat, kPianoMode, d), 0);
    const int type = GameModeConfig::getPianoMode(v).type;
    auto id = [&key](int n) { return eng::formatString("%s_%d", key.c_str(), n); };
    auto reaches = [value](const AchmtInfo& a) { return value >= static_cast<float>(a.condition); };

    switch (type) {
    case 0: {   // FINITE: a lower time is better
        const std::string want = id(v + 1);
        return unlockLast([&](const AchmtInfo& a) { return a.id == want && value <= static_cast<float>(a.condition); });
    }
    case 1: {
        // Options 0 and 1 map to ids 1 and 2, option 2 to ids 3 and 4, and option 3 to id 5. When
        // both of a pair qualify, the one later in the table goes first.
        const std::string want = id(v == 3 ? 5 : v + 1);
        const std::string also = v == 2 ? id(4) : std::string();
        return unlockLast([&](const AchmtInfo& a) { return (a.id == want || (!also.empty() && a.id == also)) && reaches(a); });
    }
    case 2:
    case 4: {
        const std::string want = id(v + 1);
        // Here the last option owns the pair: options 0 to 2 map to ids 1 to 3, and option 3 to
        // ids 4 and 5. The empty test keeps an unused second id from matching an entry without an
        // id.
        const std::string also = v == 3 ? id(5) : std::string();
        return unlockLast([&](const AchmtInfo& a) { return (a.id == want || (!also.empty() && a.id == also)) && reaches(a); });
    }
    case 3:
        // The option plays no part; each entry of the key is a candidate by its condition alone.
        return unlockLast([&](const AchmtInfo& a) { return a.mode == key && reaches(a); });
    default:
        return false;
    }
}

void AchievementMgr::showUnlockAchievement(int index) {
    if (index < 0 || index >= static_cast<int>(m_list.size())) return;
    AchmtInfo& entry = m_list[index];
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // False means unlocked. It is written and flushed before the pop-up is built, so the unlock is
    // stored even when no scene is running.
    store->setBoolForKey(entry.id + kFlagSuffix, false);
    store->flush();
    entry.locked = false;

    // The pop-up gets a copy, since a reload of the list would end a reference into it.
    const AchmtInfo copy = entry;
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        if (eng::Node* board = ScreenHooks::callCreateAchievementDetail(copy))
            scene->addChild(board, kUnlockPopupZ, kUnlockPopupTag);
    SingletonState::getInstance()->playEffect("message.mp3");
}

int AchievementMgr::getCompletedAchievementPercent(const char* key, bool onlyKey) {
    const std::string k = key ? key : "";
    // The result is a plain count; getCompletedAchievementPercentText turns it into a percentage.
    // The key is ignored unless onlyKey is set.
    return unlockedCount(m_list, onlyKey ? &k : nullptr);
}

std::string AchievementMgr::getCompletedAchievement() {
    return eng::formatString("(%d/%lu)", unlockedCount(m_list, nullptr), static_cast<unsigned long>(m_list.size()));
}

void AchievementMgr::showAchievementBoard() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (eng::Node* board = ScreenHooks::callCreateAchievementBoard()) scene->addChild(board, 99);
}

eng::Sprite* AchievementMgr::createTextureSprite(const eng::Size& size) {
    eng::Sprite* sprite = eng::Sprite::create("white_node.png");
    if (!sprite) return nullptr;
    // The rectangle sets the drawn size without scaling, which is how one small picture serves as
    // row background and as divider line.
    sprite->setTextureRect(eng::Rect(0.f, 0.f, size.width, size.height));
    return sprite;
}

std::string AchievementMgr::getAchievementKey(int modeId, int difficulty) {
    // Keys count difficulties one lower: mode 100003 at difficulty 2 gives "E_1", and mode 100010
    // at difficulty 3 gives "M_100010_2". The range test keeps the prefix index within 0 to 7;
    // lower ids give an empty key, which matches no achievement check.
    const int n = difficulty - 1;
    if (modeId >= 100001 && modeId <= 100008) return eng::formatString(kKeyPrefixes[modeId - 100001], n);
    if (modeId > 100008) return eng::formatString("M_%d_%d", modeId, n);
    return {};
}

bool AchievementMgr::checkNewAchievement(int modeId, int difficulty, float value) {
    return getInstance()->checkAchievement(getAchievementKey(modeId, difficulty).c_str(), value);
}

std::string AchievementMgr::getCompletedAchievementPercentText(int modeId, int difficulty) {
    AchievementMgr* mgr = getInstance();
    int count = 0;
    // The totals are fixed numbers, not the list's size, so a table with more or fewer entries
    // needs them changed as well.
    int total = 350;
    if (modeId == -1) {
        if (difficulty == -1) count = mgr->getCompletedAchievementPercent("", false);
    } else if (difficulty == -1) {
        // Sums difficulties 2 to 6, five keys counted against a total of 25, in step with the 5
        // used for a single difficulty.
        for (int d = 2; d <= 6; ++d) count += mgr->getCompletedAchievementPercent(getAchievementKey(modeId, d).c_str(), true);
        total = 25;
    } else {
        count = mgr->getCompletedAchievementPercent(getAchievementKey(modeId, difficulty).c_str(), true);
        total = 5;
    }
    // Whole-number division rounds down: 7 of 25 gives 28%, while 3 of 350 gives 0%.
    return eng::formatString("%d%s", count * 100 / total, "%");
}
