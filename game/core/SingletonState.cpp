/*
 * Creates the shared state on first use and implements its services for sound, dates, the online
 * match, the mixed line-up and ads. The store keeps the sound mark, the last reward day and the
 * row counts, while the other state lives in the object. m_curMode steers both the random
 * difficulty and the choice of row-count key, so it has to be set before those calls.
 */
#include "game/core/SingletonState.h"

#include <cstdio>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"
#include "game/core/GameKeys.h"
#include "game/platform/AdsMgr.h"
#include "game/platform/JavaClasses.h"

namespace {

SingletonState* g_instance = nullptr;

// Local time of a "%Y-%m-%d %H:%M:%S" text, daylight saving by the calendar.
bool parseLocal(const std::string& text, std::time_t& out) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
    if (!end || *end != '\0') return false;
    // -1 lets mktime work out daylight saving itself; the 0 left by the initialiser would mean
    // winter time and shift summer dates by an hour.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // The second just before the epoch has the same value as a failure and is refused too.
    if (t == static_cast<std::time_t>(-1)) return false;
    out = t;
    return true;
}

} // namespace

SingletonState* SingletonState::getInstance() {
    if (!g_instance) g_instance = new SingletonState();
    return g_instance;
}

void SingletonState::resetInstance() {
    SingletonState* old = g_instance;
    // Cleared before the release, so a getInstance during the destructor would not return the
    // dying object.
    g_instance = nullptr;
    if (old) old->release();
}

SingletonState::SingletonState() {
    // The store holds the opposite, a mark for sound off, so a fresh install starts with sound.
    m_isSoundOn = !eng::UserDefault::getInstance()->getBoolForKey(kKeySoundMark, false);
}

// ---- Sound -------------------------------------------------------------------

void SingletonState::setSoundMark() {
    m_isSoundOn = !m_isSoundOn;
    eng::UserDefault::getInstance()->setBoolForKey(kKeySoundMark, !m_isSoundOn);
}

// ---- Dates -------------------------------------------------------------------

bool SingletonState::isDailyReward() {
    std::tm now = eng::Device::localTime();
    // Raw fields, with years from 1900 and months from 0: 5 March 2024 becomes "124-2-5". That is
    // enough for a test of equality.
    std::string today = eng::formatString("%d-%d-%d", now.tm_year, now.tm_mon, now.tm_mday);
    eng::UserDefault* store = eng::UserDefault::getInstance();
    std::string last = store->getStringForKey(kKeyDailyRewardTime, "");
    // The first call of a day uses up the answer and later ones get false, so a caller has to keep
    // the result. Any other day counts as new, even an earlier one.
    store->setStringForKey(kKeyDailyRewardTime, today);
    return last != today;
}

// 0 stands for a text that can't be read, so callers can't tell it from the epoch itself.
std::time_t SingletonState::convertDateToTime_t(const std::string& text) {
    std::time_t t = 0;
    if (!parseLocal(text, t)) {
        eng::logWarning("\"%s\" is not a date of the form YYYY-MM-DD hh:mm:ss", text.c_str());
        return 0;
    }
    return t;
}

// Compares today's midnight, not the present moment: an end of "02-23 12:59:59" holds for all of
// 23 February, and a start later than 00:00:00 leaves out its own day.
bool SingletonState::isBettwenTime(const std::string& from, const std::string& to) {
    std::tm now = eng::Device::localTime();
    std::string today = eng::formatString("%d-%d-%d 00:00:00", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    std::string fromText = eng::formatString("%d-%s", now.tm_year + 1900, from.c_str());
    std::string toText = eng::formatString("%d-%s", now.tm_year + 1900, to.c_str());
    eng::log("Now:%s,Form:%s,To:%s", today.c_str(), fromText.c_str(), toText.c_str());
    std::time_t t = 0, a = 0, b = 0;
    if (!parseLocal(today, t) || !parseLocal(fromText, a) || !parseLocal(toText, b)) {
        eng::logWarning("date window \"%s\" to \"%s\" does not read as MM-DD hh:mm:ss", from.c_str(), to.c_str());
        return false;
    }
    return a <= t && t <= b;
}

// ---- Online match ----------------------------------------------------------

int SingletonState::getRandomClassicModeRowHeroCount() {
    int stored = eng::UserDefault::getInstance()->getIntegerForKey(kKeyClassicRowHeroCount, 0);
    m_onlineRowHeroCount = stored < 1 ? 1 : 1 + static_cast<int>(eng::Random::shared().uniform(stored));
    return m_onlineRowHeroCount;
}

int SingletonState::getRandomGameLineIndex() {
    // Mode 100 draws 2 to 6, as the remainder is 0 to 4; mode 0 takes 4 or 6. Other modes keep the
    // difficulty already set.
    if (m_curMode == 100)
        m_curDifficulty = 2 + static_cast<int>(eng::arc4random() % 5);
    else if (m_curMode == 0)
        m_curDifficulty = eng::randomFraction() < 0.5f ? 4 : 6;
    return m_curDifficulty;
}

// ---- Java side and device ------------------------------------------------------

void SingletonState::openURL(const std::string& url) {
    if (url.empty()) return;
    eng::JavaBridge::callStaticVoid(javaclass::kHostActivity, "openURL", "(Ljava/lang/String;)V", {url});
}

bool SingletonState::isCN() { return eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese; }

// ---- Mixed line-up -----------------------------------------------------------

void SingletonState::setMixRowcount(int count) {
    // Mode 100003 has a count of its own; the other modes share one.
    const char* key = m_curMode == 100003 ? kKeyEscapeRowHeroCount : kKeyClassicRowHeroCount;
    eng::UserDefault::getInstance()->setIntegerForKey(key, count);
}

int SingletonState::getMixRowcount() {
    if (m_curMode == 100004) return 1;
    const char* key = m_curMode == 100003 ? kKeyEscapeRowHeroCount : kKeyClassicRowHeroCount;
    int count = eng::UserDefault::getInstance()->getIntegerForKey(key, 0);
    // Unset, zero and negative counts all read as one hero per row.
    return count < 2 ? 1 : count;
}

// ---- Ads -----------------------------------------------------------------------

void SingletonState::showAdByTag(int tag, bool flag) { AdsMgr::showAdByTag(tag, flag); }

void SingletonState::bufferInterstitialByAdTag(int tag) { AdsMgr::showAdByTag(2, false); }

void SingletonState::showInterstitialByAdTag(int tag, bool flag) { AdsMgr::showAdByTag(2, flag); }
