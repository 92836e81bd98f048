#pragma once
// A headless engine with the recording Java side installed, a fresh store in
// the temp writable directory and fresh platform singletons for each test.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/JavaBridge.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "game/platform/AVOSConfigMgr.h"
#include "game/platform/AdsMgr.h"
#include "game/platform/JavaClasses.h"
#include "game/platform/KTMgr.h"
#include "game/platform/NativeEntryPoints.h"
#include "game/platform/Platform.h"
#include "game/platform/UmengConfigMgr.h"
#include "tests/harness/FakeJavaSide.h"
#include "tests/harness/Harness.h"

class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_harness = std::make_unique<eng::test::Harness>();
        eng::UserDefault::getInstance()->setStorePath(m_harness->writablePath() + "store.sqlite");
        eng::Settings::getInstance()->clear();
        java = std::make_shared<eng::test::FakeJavaSide>();
        eng::JavaBridge::setJavaSide(java);
        resetSingletons();
    }

    void TearDown() override {
        java->joinJavaThreads();
        resetSingletons();
        eng::JavaBridge::setJavaSide(nullptr);
        eng::Settings::getInstance()->clear();
        eng::UserDefault::getInstance()->close();
        m_harness.reset();
    }

    static void resetSingletons() {
        Platform::setOnlineConfigSource({});
        NativeHooks::install({});
        AdsMgr::resetInstance();
        AVOSConfigMgr::resetInstance();
        KTMgr::resetInstance();
        UmengConfigMgr::resetInstance();
        Platform::resetInstance();
    }

    // The app's own version code as the Java package class tells it.
    void ownVersionCode(int32_t code) {
        java->answer(javaclass::kPackageUtil, "versionCode", "()I", eng::JavaValue(code));
    }
    // The remote switches' parameter of this build's channel.
    static void remoteSwitches(const std::string& text) {
        Platform::setOnlineConfigSource([text](const std::string& key) {
            return key == "CFG_XIAOMI" ? text : std::string();
        });
    }

    eng::test::Harness& harness() { return *m_harness; }

    std::shared_ptr<eng::test::FakeJavaSide> java;

private:
    std::unique_ptr<eng::test::Harness> m_harness;
};
