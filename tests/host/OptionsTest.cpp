/*
 * Checks how a command line is turned into host settings, where the data folder ends up and where
 * the assets are looked up. The first test parses several command lines into one object, so its
 * later checks also cover what a repeated parse keeps or resets. Refused command lines sit in a
 * table and get a new object per row. The data folder test passes in its own variable lookup, so
 * the caller's real environment plays no part.
 */
#include "host/Options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

using host::Options;
namespace fs = std::filesystem;

TEST(OptionsTest, ParsesEveryOption) {
    Options o;
    std::string err;
    ASSERT_TRUE(o.parse({"--headless", "--script", "a.brisko", "--data-dir", "/tmp/d", "--lang", "zh", "--seed",
                         "42", "--date", "2024-02-29T23:59:58", "--java-log", "j.log", "--assets", "/a",
                         "--settings", "s.cfg", "--remote", "r.json", "--out", "out"},
                        err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptPath, "a.brisko");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.language, eng::LanguageType::Chinese);
    EXPECT_EQ(o.seed, 42u);
    ASSERT_TRUE(o.date.has_value());
    // The date was given as local time, so it is broken down in the same zone to get the typed
    // fields back. tm_year counts from 1900 and tm_mon from 0, hence 124 and 1 for February 2024.
    std::tm tm{};
    localtime_r(&*o.date, &tm);
    EXPECT_EQ(tm.tm_year, 124);
    EXPECT_EQ(tm.tm_mon, 1);
    EXPECT_EQ(tm.tm_mday, 29);
    EXPECT_EQ(tm.tm_hour, 23);
    EXPECT_EQ(tm.tm_min, 59);
    EXPECT_EQ(tm.tm_sec, 58);
    EXPECT_EQ(o.javaLogPath, "j.log");
    EXPECT_EQ(o.assetDir, "/a");
    EXPECT_EQ(o.settingsPath, "s.cfg");
    EXPECT_EQ(o.remotePath, "r.json");
    EXPECT_EQ(o.outDir, "out");
    EXPECT_TRUE(o.matchService) << "the bot plays unless told otherwise";
    EXPECT_TRUE(o.leaderboardService);
    EXPECT_EQ(o.online, "");

    ASSERT_TRUE(o.parse({"--match-service", "none", "--leaderboard-service", "none", "--online", "survive"}, err))
        << err;
    EXPECT_FALSE(o.matchService);
    EXPECT_FALSE(o.leaderboardService);
    EXPECT_EQ(o.online, "survive");

    EXPECT_EQ(o.java, "desktop") << "the desktop stand-in unless told otherwise";
    ASSERT_TRUE(o.parse({"--java", "jvm", "--jvm-option", "-Xcheck:jni", "--jvm-option", "-Xmx64m"}, err)) << err;
    EXPECT_EQ(o.java, "jvm");
    // Each --jvm-option adds one entry, in order. Its value may itself begin with a dash without
    // being taken for the next option.
    EXPECT_EQ(o.jvmOptions, (std::vector<std::string>{"-Xcheck:jni", "-Xmx64m"}));

    ASSERT_TRUE(o.parse({"--lang", "en"}, err));
    EXPECT_EQ(o.language, eng::LanguageType::English);
    EXPECT_FALSE(o.headless) << "a second parse starts from the defaults";
    EXPECT_TRUE(o.matchService);
    EXPECT_EQ(o.java, "desktop");
    EXPECT_TRUE(o.jvmOptions.empty());
}

TEST(OptionsTest, BadCommandLines) {
    // Every row must be refused as a whole. 4294967296 is 2^32, one more than 32 bits can hold.
    // The C library's mktime would quietly turn 30 February 2024 into 1 March, so impossible dates
    // need a check of their own.
    const std::vector<std::vector<std::string>> bad = {
        {"--fullscreen"},
        {"--script"},
        {"--data-dir", ""},
        {"--lang", "fr"},
        {"--seed", "-1"},
        {"--seed", "12abc"},
        {"--seed", "4294967296"},
        {"--date", "2024-02-30T10:00:00"},   // no such day
        {"--date", "2023-02-29T10:00:00"},
        {"--date", "2024-13-01T10:00:00"},
        {"--date", "2024-01-01T24:00:00"},
        {"--date", "2024-01-01T10:60:00"},
        {"--date", "2024-01-01"},
        {"--date", "2024/01/01T10:00:00"},
        {"--match-service", "human"},
        {"--leaderboard-service", "remote"},
        {"--online", "stack"},
        {"--java", "android"},
        {"--jvm-option"},
        {"headless"},
    };
    for (const auto& args : bad) {
        Options o;
        std::string err;
        // args[0] is read for the message, so a row needs at least one word.
        EXPECT_FALSE(o.parse(args, err)) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(err.empty());
    }
}

TEST(OptionsTest, DataDirFollowsXdgThenHome) {
    std::map<std::string, std::string> env;
    // Holds env by reference, so later changes to the map are seen by the next call. An unset name
    // gives null, as the real getenv does.
    auto getenv = [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    env["HOME"] = "/home/p";
    EXPECT_EQ(Options::defaultDataDir(getenv), "/home/p/.local/share/brisko");
    env["XDG_DATA_HOME"] = "relative/ignored";   // relative XDG paths are invalid by the standard
    EXPECT_EQ(Options::defaultDataDir(getenv), "/home/p/.local/share/brisko");
    env["XDG_DATA_HOME"] = "/xdg";
    EXPECT_EQ(Options::defaultDataDir(getenv), "/xdg/brisko");

    Options o;
    o.dataDir = "/given";
    o.resolve(getenv, "");
    EXPECT_EQ(o.dataDir, "/given") << "an explicit folder wins";
    o.dataDir = "saves/./one";
    o.resolve(getenv, "");
    // The comparison is between strings, so the "." in the middle must be gone as well.
    EXPECT_EQ(o.dataDir, (fs::current_path() / "saves" / "one").string()) << "a relative folder is made absolute";
}

TEST(OptionsTest, FindsTheBundledAssets) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("brisko_opts_" + std::to_string(::getpid()));
    fs::create_directories(root / "build" );
    fs::create_directories(root / "assets");
    // A program in a build folder of the tree finds the tree's assets.
    EXPECT_EQ(Options::findAssetDir((root / "build" / "brisko").string()), fs::canonical(root / "assets").string());
    // Must come after the check above, since canonical fails on a path that no longer exists.
    fs::remove_all(root);
    // Otherwise the source tree it was built from.
    if (fs::is_directory(fs::path(BRISKO_SOURCE_DIR) / "assets")) {
        EXPECT_EQ(Options::findAssetDir("/nonexistent/bin/brisko"),
                  fs::weakly_canonical(fs::path(BRISKO_SOURCE_DIR) / "assets").string());
    }
}
