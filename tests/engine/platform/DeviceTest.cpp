/*
 * Tests the engine clock, the calendar time derived from it and the language lookup. Clock and
 * language can be pinned to a value and handed back to the system with std::nullopt. The pins are
 * static state shared by the whole process, so each test lifts its own before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/platform/Device.h"

namespace {

using eng::Device;
using eng::LanguageType;

TEST(DeviceTest, PinnedClockMovesOnWithGameTimeOnly) {
    Device::pinClock(1700000000);
    EXPECT_EQ(Device::now(), 1700000000);
    for (int frame = 0; frame < 59; ++frame) Device::advanceClock(1.0 / 60.0);
    EXPECT_EQ(Device::now(), 1700000000);   // 59 frames: not a whole second yet
    // 1/60 has no exact binary form, so the sum of sixty steps may land a hair beside 1.0; it
    // still has to count as a full second.
    Device::advanceClock(1.0 / 60.0);
    EXPECT_EQ(Device::now(), 1700000001);
    Device::advanceClock(3600.0 * 24);
    EXPECT_EQ(Device::now(), 1700000001 + 86400);

    Device::pinClock(std::nullopt);
    Device::advanceClock(1e6);   // the real clock ignores game time
    std::time_t real = std::time(nullptr);
    EXPECT_LE(std::labs(static_cast<long>(Device::now() - real)), 2);
}

TEST(DeviceTest, LocalTimeFollowsThePinnedClock) {
    setenv("TZ", "UTC", 1);
    tzset();
    // Second 0 in UTC is 1 January 1970, and tm_year counts from 1900, hence 70. In a zone west of
    // UTC it would still be 31 December 1969.
    Device::pinClock(0);
    std::tm tm = Device::localTime();
    EXPECT_EQ(tm.tm_year, 70);
    EXPECT_EQ(tm.tm_mon, 0);
    EXPECT_EQ(tm.tm_mday, 1);
    Device::pinClock(std::nullopt);
}

TEST(DeviceTest, LanguageComesFromTheEnvironmentUnlessPinned) {
    struct Case { const char* lcAll; const char* lang; LanguageType expected; };
    const Case cases[] = {
        {nullptr, "zh_CN.UTF-8", LanguageType::Chinese},
        {nullptr, "en_GB.UTF-8", LanguageType::English},
        {nullptr, "de_DE.UTF-8", LanguageType::Other},
        {"zh_TW.UTF-8", "en_US.UTF-8", LanguageType::Chinese},   // LC_ALL wins
        {nullptr, "C.UTF-8", LanguageType::English},
    };
    // POSIX ranks LC_MESSAGES between LC_ALL and LANG, so a value from the machine could outrank
    // the LANG column.
    unsetenv("LC_MESSAGES");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        if (c.lcAll) setenv("LC_ALL", c.lcAll, 1); else unsetenv("LC_ALL");
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(Device::getCurrentLanguage(), c.expected);
    }
    Device::setLanguage(LanguageType::English);
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::English);
    Device::setLanguage(std::nullopt);
    unsetenv("LC_ALL");
}

} // namespace
