// The run state: initial values, the sound switch, dates, row counts, URLs.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/AudioRecorder.h"
#include "game/core/GameKeys.h"
#include "game/platform/JavaClasses.h"
#include "tests/game/core/CoreTestEnv.h"

namespace {

// Drives the run state through the fixture's state() and store() and checks both what a call
// returns and what it writes back. Most tests first set a store key, the pinned clock, or
// m_curMode and m_curDifficulty, because the answers depend on them. Java calls and sounds go to
// recorders, so a test can count them and read their arguments. localDate builds times with mktime
// in the local zone and lets it work out daylight saving, so the date checks do not depend on
// where the tests run.
std::time_t localDate(int year, int month, int day, int hour, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

class SingletonStateTest : public CoreTestEnv {};

} // namespace

TEST_F(SingletonStateTest, FreshProcessValues) {
    SingletonState* s = state();
    EXPECT_EQ(s->m_curMode, 100001);
    EXPECT_EQ(s->m_curDifficulty, 2);
    EXPECT_EQ(s->m_gameOverCount, 3);
    EXPECT_EQ(s->m_pendingHeroUnlock, -1);
    EXPECT_EQ(s->m_rivalHeroIndex, 1);
    EXPECT_EQ(s->m_onlineRowHeroCount, 1);
    EXPECT_EQ(s->m_gameCoins, 0);
    EXPECT_EQ(s->m_leaveTime, 0);
    EXPECT_EQ(s->m_backCount, 0);
    EXPECT_TRUE(s->m_isSoundOn);
    for (bool flag : {s->m_isPlayerOne, s->m_isPlayerOneWin, s->m_isRivalRematch, s->m_isSelfRematch,
                      s->m_isFollowRewardPending, s->m_isGameBoxInstallPending, s->m_is2048Reached})
        EXPECT_FALSE(flag);
    EXPECT_EQ(s->m_curColor.fgColor, eng::Color3B(0, 0, 0));
    EXPECT_EQ(s->m_curColor.bgColor, eng::Color3B(0, 0, 0));
    EXPECT_EQ(s->m_curColor.price, 0);
    EXPECT_TRUE(s->m_curColor.name.empty());
    EXPECT_TRUE(s->m_mixHeroList.empty());
    EXPECT_EQ(SingletonState::getInstance(), s);
}

TEST_F(SingletonStateTest, SoundSwitch) {
    // The stored mark is the inverse of m_isSoundOn: true means muted. It is read when the
    // instance is built, so the reset must follow the write.
    store()->setBoolForKey(kKeySoundMark, true);
    SingletonState::resetInstance();
    EXPECT_FALSE(state()->m_isSoundOn);
    // setSoundMark takes no value; it flips the switch and stores the inverse at once.
    state()->setSoundMark();
    EXPECT_TRUE(state()->m_isSoundOn);
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the check.
    EXPECT_FALSE(store()->getBoolForKey(kKeySoundMark, true));
    state()->setSoundMark();
    EXPECT_FALSE(state()->m_isSoundOn);
    EXPECT_TRUE(store()->getBoolForKey(kKeySoundMark, false));
}

TEST_F(SingletonStateTest, DailyRewardOncePerCalendarDay) {
    eng::Device::pinClock(localDate(2026, 1, 1, 9));
    EXPECT_TRUE(state()->isDailyReward());
    // The stamp holds raw tm fields without padding: 2026 - 1900 = 126, January = 0, day 1. The
    // first call of a day writes it, which is why the next call returns false.
    EXPECT_EQ(store()->getStringForKey(kKeyDailyRewardTime), "126-0-1");
    EXPECT_FALSE(state()->isDailyReward());
    eng::Device::pinClock(localDate(2026, 1, 1, 23, 59));
    EXPECT_FALSE(state()->isDailyReward());
    // Two minutes after the refused 23:59 call the reward is due again: the calendar date counts,
    // not 24 elapsed hours.
    eng::Device::pinClock(localDate(2026, 1, 2, 0, 1));
    EXPECT_TRUE(state()->isDailyReward());
    eng::Device::pinClock(localDate(2026, 12, 19, 12));
    EXPECT_TRUE(state()->isDailyReward());
    EXPECT_EQ(store()->getStringForKey(kKeyDailyRewardTime), "126-11-19");
}

TEST_F(SingletonStateTest, DatesParseLocalTime) {
    // localDate takes no seconds, so the 7 is added afterwards.
    EXPECT_EQ(state()->convertDateToTime_t("2026-03-04 05:06:07"), localDate(2026, 3, 4, 5, 6) + 7);
    EXPECT_EQ(state()->convertDateToTime_t("not a date"), 0);
}

TEST_F(SingletonStateTest, MixedRowCount) {
    store()->setIntegerForKey(kKeyClassicRowHeroCount, 5);
    // This mode gives 1 whatever the store holds, while 100001 reads the classic key and raises a
    // stored 0 to 1.
    state()->m_curMode = 100004;
    EXPECT_EQ(state()->getMixRowcount(), 1);
    state()->m_curMode = 100001;
    EXPECT_EQ(state()->getMixRowcount(), 5);
    store()->setIntegerForKey(kKeyClassicRowHeroCount, 1);
    EXPECT_EQ(state()->getMixRowcount(), 1);
    store()->setIntegerForKey(kKeyClassicRowHeroCount, 0);
    EXPECT_EQ(state()->getMixRowcount(), 1);

    // Mode 100003 has its own key. It is still unset here, so the count is 1 although the classic
    // key holds 4, and the setter leaves that 4 alone.
    state()->m_curMode = 100003;
    store()->setIntegerForKey(kKeyClassicRowHeroCount, 4);
    EXPECT_EQ(state()->getMixRowcount(), 1);
    state()->setMixRowcount(3);
    EXPECT_EQ(store()->getIntegerForKey(kKeyEscapeRowHeroCount), 3);
    EXPECT_EQ(store()->getIntegerForKey(kKeyClassicRowHeroCount), 4);
    EXPECT_EQ(state()->getMixRowcount(), 3);
}

TEST_F(SingletonStateTest, OnlineDraws) {
    store()->setIntegerForKey(kKeyClassicRowHeroCount, 0);
    EXPECT_EQ(state()->getRandomClassicModeRowHeroCount(), 1);
    store()->setIntegerForKey(kKeyClassicRowHeroCount, 3);
    // The stored 3 is the upper bound of a random draw, so the range is checked over repeated
    // draws, along with the copy kept in m_onlineRowHeroCount.
    for (int i = 0; i < 20; ++i) {
        int n = state()->getRandomClassicModeRowHeroCount();
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 3);
        EXPECT_EQ(state()->m_onlineRowHeroCount, n);
    }
    state()->m_curMode = 0;
    for (int i = 0; i < 20; ++i) {
        int d = state()->getRandomGameLineIndex();
        EXPECT_TRUE(d == 4 || d == 6) << d;
    }
    // In this mode the line index is the chosen difficulty; 3 is a value the draw above cannot
    // give.
    state()->m_curMode = 100001;
    state()->m_curDifficulty = 3;
    EXPECT_EQ(state()->getRandomGameLineIndex(), 3);
}

TEST_F(SingletonStateTest, OpenUrlCallsTheHostActivity) {
    state()->openURL("");
    EXPECT_EQ(m_java->countCalls("openURL"), 0u);
    state()->openURL("http://example.org/");   // missing method: nothing happens
    m_java->answer(javaclass::kHostActivity, "openURL", "(Ljava/lang/String;)V", eng::JavaValue{});
    state()->openURL("http://example.org/");
    auto calls = m_java->callsTo("openURL");
    // The call made before the answer was registered is recorded too, so the answered one is at
    // index 1.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].classPath, javaclass::kHostActivity);
    EXPECT_EQ(calls[1].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(std::get<std::string>(calls[1].args.at(0)), "http://example.org/");
}

TEST_F(SingletonStateTest, EffectsOnlyWithTheSoundOn) {
    auto owned = std::make_unique<eng::AudioRecorder>();
    // Ownership moves to the engine on the next line; this raw pointer is for reading the calls
    // and must not be used once the backend is replaced.
    eng::AudioRecorder* audio = owned.get();
    eng::AudioEngine::getInstance()->setBackend(std::move(owned));
    state()->playEffect("click.mp3");
    ASSERT_EQ(audio->calls().size(), 1u);
    EXPECT_EQ(audio->calls()[0].op, "playEffect");
    EXPECT_EQ(audio->calls()[0].file, "click.mp3");
    EXPECT_FALSE(audio->calls()[0].loop);
    EXPECT_FLOAT_EQ(audio->calls()[0].pitch, 1.f);
    EXPECT_FLOAT_EQ(audio->calls()[0].pan, 0.f);
    EXPECT_FLOAT_EQ(audio->calls()[0].gain, 1.f);

    // The sound starts on, so one flip mutes it, and neither the effect nor the music adds to the
    // single recorded call.
    state()->setSoundMark();
    state()->playEffect("click.mp3");
    state()->playBackgroundMusic("music.mp3", true);
    EXPECT_EQ(audio->calls().size(), 1u);
    // The engine is shared by the whole process, so the recorder is removed before other tests
    // run.
    eng::AudioEngine::getInstance()->setBackend(nullptr);
}
