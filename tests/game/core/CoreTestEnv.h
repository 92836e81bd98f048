#pragma once
// The test fixture of the game core: a headless engine (harness), a fresh
// key-value store in the temp writable directory, empty settings, a scripted
// Java side, and fresh core singletons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "game/core/CfgMgr.h"
#include "game/core/CoreHooks.h"
#include "game/core/SingletonState.h"
#include "tests/harness/FakeJavaSide.h"
#include "tests/harness/Harness.h"

class CoreTestEnv : public ::testing::Test {
protected:
    void SetUp() override {
        m_harness = std::make_unique<eng::test::Harness>();
        // Screens install their hooks at start-up; tests may replace them but
        // must hand them back for the tests that follow.
        m_savedHooks = CoreHooks::get();
        m_dir = m_harness->writablePath();
        eng::Settings::getInstance()->clear();
        eng::UserDefault::getInstance()->setStorePath(m_dir + "UserDefault.sqlite");
        m_java = std::make_shared<eng::test::FakeJavaSide>();
        eng::JavaBridge::setJavaSide(m_java);
        eng::Device::setLanguage(eng::LanguageType::English);
        resetSingletons();
    }
    void TearDown() override {
        resetSingletons();
        CoreHooks::get() = m_savedHooks;
        eng::JavaBridge::setJavaSide(nullptr);
        eng::UserDefault::getInstance()->close();
        eng::Settings::getInstance()->clear();
        eng::Device::setLanguage(std::nullopt);
        eng::Device::pinClock(std::nullopt);
        m_harness.reset();
    }
    static void resetSingletons() {
        SingletonState::resetInstance();
        CfgMgr::resetInstance();
    }
    CoreHooks m_savedHooks;
    std::string path(const std::string& name) const { return m_dir + name; }
    eng::UserDefault* store() const { return eng::UserDefault::getInstance(); }
    SingletonState* state() const { return SingletonState::getInstance(); }

    std::unique_ptr<eng::test::Harness> m_harness;
    std::shared_ptr<eng::test::FakeJavaSide> m_java;
    std::string m_dir;
};
