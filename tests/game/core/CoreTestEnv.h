#pragma once
// A fresh writable directory, empty settings and a fresh key-value store for
// each test of the game core.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"

class CoreTestEnv : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brisko-core-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl + "/";
        eng::Settings::getInstance()->clear();
        eng::FileUtils::getInstance()->setWritablePath(m_dir);
        eng::UserDefault::getInstance()->setStorePath(m_dir + "UserDefault.sqlite");
    }
    void TearDown() override {
        eng::UserDefault::getInstance()->close();
        eng::Settings::getInstance()->clear();
        eng::Device::setLanguage(std::nullopt);
        eng::Device::pinClock(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string path(const std::string& name) const { return m_dir + name; }

    std::string m_dir;
};
