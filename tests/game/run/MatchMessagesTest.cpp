// The match service's messages: the strict value forms, the readers on
// good and broken payloads, the heroes the service wrote, and the one
// message the game posts itself.
#include <gtest/gtest.h>

#include "engine/base/Boxed.h"
#include "engine/events/NotificationCenter.h"
#include "game/core/GameKeys.h"
#include "game/run/MatchMessages.h"
#include "tests/game/core/CoreTestEnv.h"

namespace {

// Feeds text payloads to the message parsers and readers and checks which ones they accept. The
// value parsers come first, since the readers' fields are given as text; a reader returns an empty
// optional when a needed field is missing or unusable, so callers get a whole message or none. The
// remaining tests cover the hero indices taken from the store and the shared state, and the
// rematch message as an observer receives it.
class MatchMessagesTest : public CoreTestEnv {
protected:
    // In the calls below the returned Ref is a temporary that lives until the full expression
    // ends, which keeps the pointer from get() valid while the reader runs.
    static eng::Ref<eng::DictionaryObject> payload(std::initializer_list<std::pair<const char*, std::string>> f) {
        return eng::Ref<eng::DictionaryObject>(MatchMessages::makePayload(f));
    }
};

} // namespace

TEST_F(MatchMessagesTest, ValueFormsAreStrict) {
    struct IntCase {
        const char* text;
        std::optional<int> value;
    };
    // 2147483647 is the largest 32-bit int; one more gives no value instead of wrapping or being
    // clamped. A leading sign is accepted, but blanks, a fraction or a hex prefix refuse the whole
    // text.
    for (const IntCase& c : {IntCase{"4", 4}, IntCase{"-3", -3}, IntCase{"+7", 7}, IntCase{"0", 0},
                             IntCase{"2147483647", 2147483647}, IntCase{"2147483648", std::nullopt},
                             IntCase{"", std::nullopt}, IntCase{" 4", std::nullopt}, IntCase{"4 ", std::nullopt},
                             IntCase{"4.0", std::nullopt}, IntCase{"0x10", std::nullopt}, IntCase{"four", std::nullopt}})
        EXPECT_EQ(MatchMessages::parseInt(c.text), c.value) << '"' << c.text << '"';

    struct DoubleCase {
        const char* text;
        std::optional<double> value;
    };
    // Text that C's strtod would take is refused here too: nan, inf and the hex form 0x1p3. 1e999
    // is too large for a double and gives no value, not infinity.
    for (const DoubleCase& c : {DoubleCase{"12.345", 12.345}, DoubleCase{"-0.5", -0.5}, DoubleCase{"3", 3.0},
                                DoubleCase{"1e2", 100.0}, DoubleCase{"", std::nullopt}, DoubleCase{"nan", std::nullopt},
                                DoubleCase{"inf", std::nullopt}, DoubleCase{"1e999", std::nullopt},
                                DoubleCase{"0x1p3", std::nullopt}, DoubleCase{"12s", std::nullopt},
                                DoubleCase{"1,5", std::nullopt}})
        EXPECT_EQ(MatchMessages::parseDouble(c.text), c.value) << '"' << c.text << '"';

    for (const char* no : {"", "0", "false"}) EXPECT_FALSE(MatchMessages::parseBool(no)) << no;
    // The match is exact, so "False" with a capital and "00" count as true.
    for (const char* yes : {"1", "true", "yes", "False", "00"}) EXPECT_TRUE(MatchMessages::parseBool(yes)) << yes;
}

TEST_F(MatchMessagesTest, ReadersTakeWholeMessagesOnly) {
    const auto block = MatchMessages::readAddBlock(
        payload({{"x", "10.5"}, {"y", "20"}, {"w", "30"}, {"h", "40"}, {"lineIndex", "3"}}).get());
    ASSERT_TRUE(block);
    EXPECT_FLOAT_EQ(block->x, 10.5f);
    EXPECT_FLOAT_EQ(block->h, 40.f);
    EXPECT_EQ(block->lineIndex, 3);
    // Lacks lineIndex; the four good fields do not make up for it.
    EXPECT_FALSE(MatchMessages::readAddBlock(payload({{"x", "10"}, {"y", "20"}, {"w", "30"}, {"h", "40"}}).get()));
    // A width of zero parses well but is refused as a block size.
    EXPECT_FALSE(MatchMessages::readAddBlock(
        payload({{"x", "10"}, {"y", "20"}, {"w", "0"}, {"h", "40"}, {"lineIndex", "3"}}).get()));
    // 1e38 still fits in a float, so this refusal comes from a limit on the value and not from
    // parsing.
    EXPECT_FALSE(MatchMessages::readAddBlock(
        payload({{"x", "1e38"}, {"y", "20"}, {"w", "3"}, {"h", "40"}, {"lineIndex", "3"}}).get()));

    const auto over = MatchMessages::readGameOver(payload({{"player1Won", "0"}, {"useTime", "33.25"}}).get());
    ASSERT_TRUE(over);
    EXPECT_FALSE(over->player1Won);
    EXPECT_DOUBLE_EQ(over->useTime, 33.25);
    EXPECT_FALSE(MatchMessages::readGameOver(payload({{"useTime", "33.25"}}).get()));

    const auto line = MatchMessages::readJumpToLine(payload({{"heroIndex", "2"}, {"isGoToDownLine", "1"}}).get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->heroIndex, 2);
    EXPECT_TRUE(line->isGoToDownLine);
    // Stricter than parseBool, which takes "yes" as true: here it refuses the whole message.
    EXPECT_FALSE(MatchMessages::readJumpToLine(payload({{"heroIndex", "2"}, {"isGoToDownLine", "yes"}}).get()));

    EXPECT_EQ(MatchMessages::readJump(payload({{"heroIndex", "5"}}).get()), 5);
    EXPECT_EQ(MatchMessages::readMessageType(payload({{"MessageType", "10"}}).get()), 10);

    // No dictionary at all.
    eng::Ref<eng::StringObject> text(eng::StringObject::create("MessageType=5"));
    // The object is a string, not a dictionary, so its fitting text is not searched for a type.
    EXPECT_FALSE(MatchMessages::readMessageType(text.get()));
    EXPECT_FALSE(MatchMessages::readMessageType(nullptr));
    EXPECT_FALSE(MatchMessages::readJump(nullptr));
    // This reader reports failure as an empty string, not as an empty optional.
    EXPECT_EQ(MatchMessages::readPlayerMessage(nullptr), "");
    EXPECT_TRUE(m_harness->logContains("carries no dictionary"));
    EXPECT_TRUE(m_harness->logContains("has no \"heroIndex\"") || m_harness->logContains("is not an integer"));
}

TEST_F(MatchMessagesTest, HeroesOutsideTheTenStandInAsHeroZero) {
    store()->setIntegerForKey(kKeyUserLikeHero, 9);
    state()->m_rivalHeroIndex = 4;
    EXPECT_EQ(MatchMessages::localHero(), 9);
    EXPECT_EQ(MatchMessages::rivalHero(), 4);
    // 9 is the last valid index. 10 and -1 lie just outside either end of the range, and both fall
    // back to 0.
    store()->setIntegerForKey(kKeyUserLikeHero, 10);
    state()->m_rivalHeroIndex = -1;
    EXPECT_EQ(MatchMessages::localHero(), 0);
    EXPECT_EQ(MatchMessages::rivalHero(), 0);
}

TEST_F(MatchMessagesTest, TheRematchRequestIsTypeFiveAsText) {
    std::vector<eng::ValueMap> seen;
    // The map is copied into seen, so it can be examined after the post. The lambda refers to a
    // local, hence the observer is removed before the test returns.
    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyMatchGameMessage, [&seen](eng::Object* o) {
        if (auto* d = dynamic_cast<eng::DictionaryObject*>(o)) seen.push_back(d->getValueMap());
    });
    MatchMessages::postRematchRequest();
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].size(), 1u);
    // The type goes out as text, the same form the readers parse from incoming payloads.
    EXPECT_EQ(seen[0]["MessageType"].getType(), eng::Value::Type::String);
    EXPECT_EQ(seen[0]["MessageType"].asString(), "5");
}
