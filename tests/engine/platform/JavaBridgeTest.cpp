/*
 * Tests the static bridge that carries calls from C++ to Java, with a scripted fake in place of a
 * Java runtime. The fake records the calls that reach it and replies from answers registered
 * beforehand. The bridge reports an unmatched call as not found, and its typed shorthands then
 * return a fallback. The Java side is one setting for the whole process, so the fixture installs
 * it per test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "engine/platform/JavaBridge.h"
#include "tests/harness/FakeJavaSide.h"

namespace {

using eng::JavaBridge;
using eng::JavaObject;
using eng::JavaStringMap;
using eng::JavaValue;
using eng::test::FakeJavaSide;

const char* const kPackageUtil = "com/tovak/platform/PackageUtil";

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { JavaBridge::setJavaSide(side); }
    void TearDown() override { JavaBridge::setJavaSide(nullptr); }
    std::shared_ptr<FakeJavaSide> side = std::make_shared<FakeJavaSide>();
};

// Uses plain TEST so that no fake is installed. The fallbacks when the caller names none are
// false, -1 and the empty string.
TEST(JavaBridgeNoSide, EveryCallIsNotFoundAndShorthandsFallBack) {
    JavaBridge::setJavaSide(nullptr);
    EXPECT_FALSE(JavaBridge::callStatic(kPackageUtil, "installed", "(Ljava/lang/String;)Z", {std::string("a")}).found);
    EXPECT_FALSE(JavaBridge::callInstance(JavaObject{7}, "C", "m", "()V").found);
    EXPECT_FALSE(JavaBridge::callStaticBool(kPackageUtil, "installed", "(Ljava/lang/String;)Z"));
    EXPECT_EQ(JavaBridge::callStaticInt(kPackageUtil, "versionCode", "()I"), -1);
    EXPECT_EQ(JavaBridge::callStaticString(kPackageUtil, "versionName", "()Ljava/lang/String;"), "");
    JavaBridge::callStaticVoid(kPackageUtil, "copyMgr", "(Ljava/lang/String;)V", {std::string("x")});
}

TEST_F(JavaBridgeTest, UnscriptedMethodIsNotFoundButStillRecorded) {
    // An answer is found by class, method and signature together: "()I" gives 12, while "()J"
    // under the same name is not found.
    side->answer(kPackageUtil, "versionCode", "()I", JavaValue(int32_t{12}));
    EXPECT_EQ(JavaBridge::callStaticInt(kPackageUtil, "versionCode", "()I"), 12);
    // Same name, other signature: not the scripted method.
    EXPECT_FALSE(JavaBridge::callStatic(kPackageUtil, "versionCode", "()J").found);
    EXPECT_FALSE(JavaBridge::callStatic(kPackageUtil, "nope", "()V").found);
    ASSERT_EQ(side->calls().size(), 3u);
    EXPECT_EQ(side->calls()[2].method, "nope");
    // Counting goes by name alone, so the unmatched "()J" call is included.
    EXPECT_EQ(side->countCalls("versionCode"), 2u);
}

TEST_F(JavaBridgeTest, ShorthandsFallBackOnAnswersOfAnotherType) {
    side->answerAnySignature(kPackageUtil, "installed", JavaValue(std::string("yes")));
    side->answerAnySignature(kPackageUtil, "versionCode", JavaValue(int64_t{5}));
    side->answerAnySignature(kPackageUtil, "versionName", JavaValue(true));
    // The same answer gives true and then false as the fallback changes, so the string "yes" is
    // not converted to a bool. Likewise an int64_t 5 is not narrowed to int and yields -1.
    EXPECT_TRUE(JavaBridge::callStaticBool(kPackageUtil, "installed", "(Ljava/lang/String;)Z", {}, true));
    EXPECT_FALSE(JavaBridge::callStaticBool(kPackageUtil, "installed", "(Ljava/lang/String;)Z"));
    EXPECT_EQ(JavaBridge::callStaticInt(kPackageUtil, "versionCode", "()I"), -1);
    EXPECT_EQ(JavaBridge::callStaticString(kPackageUtil, "versionName", "()Ljava/lang/String;", {}, "none"), "none");
}

TEST_F(JavaBridgeTest, CallsAreRecordedInOrderWithTheirArguments) {
    JavaStringMap params{{"zeta", "1"}, {"alpha", "Dictionary"}, {"mid", "文字"}};
    side->answer("com/tovak/platform/AppPlatform", "getAppPlatform", "()Lcom/tovak/platform/AppPlatform;",
                 JavaValue(JavaObject{42}));
    // std::get throws if the answer is not a JavaObject, so a wrong type ends the test here.
    JavaObject platform = std::get<JavaObject>(
        JavaBridge::callStatic("com/tovak/platform/AppPlatform", "getAppPlatform", "()Lcom/tovak/platform/AppPlatform;")
            .value);
    JavaBridge::callInstance(platform, "com/tovak/platform/AppPlatform", "initAds", "(Ljava/util/HashMap;Z)V",
                             {params, true});
    EXPECT_FALSE(JavaBridge::callInstance(JavaObject{}, "com/tovak/platform/AppPlatform", "initAds", "()V").found);

    auto calls = side->calls();
    ASSERT_EQ(calls.size(), 2u);   // the call on the null object never reaches Java
    EXPECT_TRUE(calls[0].isStatic);
    EXPECT_FALSE(calls[1].isStatic);
    EXPECT_EQ(calls[1].object, JavaObject{42});
    EXPECT_EQ(calls[1].signature, "(Ljava/util/HashMap;Z)V");
    ASSERT_EQ(calls[1].args.size(), 2u);
    EXPECT_EQ(std::get<JavaStringMap>(calls[1].args[0]), params);   // insertion order kept
    EXPECT_EQ(std::get<bool>(calls[1].args[1]), true);
}

TEST_F(JavaBridgeTest, Utf8TextSurvivesTheRoundTrip) {
    side->answer(kPackageUtil, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                 [](const eng::test::JavaCall& c) { return c.args.at(0); });
    // Emoji need surrogate pairs in Java strings, and JNI's modified UTF-8 encodes those
    // differently from the standard UTF-8 used here. The text must come back byte for byte.
    const std::string text = "分享 🎉👍🏽 \xF0\x9F\x87\xA8\xF0\x9F\x87\xB3 é";
    EXPECT_EQ(JavaBridge::callStaticString(kPackageUtil, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {text}), text);
}

TEST_F(JavaBridgeTest, JavaThreadCanCallBackIntoTheBridge) {
    std::atomic<int> answered{0};
    side->answer(kPackageUtil, "installed", "(Ljava/lang/String;)Z", JavaValue(true));
    for (int i = 0; i < 4; ++i)
        side->runOnJavaThread([&] {
            if (JavaBridge::callStaticBool(kPackageUtil, "installed", "(Ljava/lang/String;)Z")) ++answered;
        });
    // The threads hold references to a local of this test, so they must end before the count is
    // read and the local goes away.
    side->joinJavaThreads();
    EXPECT_EQ(answered.load(), 4);
    EXPECT_EQ(side->countCalls("installed"), 4u);
}

} // namespace
