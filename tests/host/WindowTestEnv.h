#pragma once
// What the window tests share: a fresh folder for the test, and the options
// of the game they open on it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/Options.h"

// `prefix` with the process and the test's name, in the temp folder, empty.
inline std::filesystem::path freshTestFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         (prefix + std::to_string(::getpid()) + "_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    return dir;
}

// A game with its data below `dir` on the real assets, in English, with a
// fixed seed and date.
inline bool parseGameOptions(host::Options& options, const std::filesystem::path& dir, std::string& error) {
    return options.parse({"--data-dir", (dir / "data").string(), "--assets", BRISKO_ASSET_DIR, "--lang", "en",
                          "--seed", "7", "--date", "2026-03-02T10:00:00"},
                         error);
}
