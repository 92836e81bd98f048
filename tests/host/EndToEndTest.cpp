// Plays scripts through the real brisko program, headless, and checks what a
// run leaves behind: the Java log, the stored keys and the screenshots.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/scene/Image.h"

namespace fs = std::filesystem;

#ifndef BRISKO_EXE
#define BRISKO_EXE ""
#endif

namespace {

struct Result {
    int status = -1;
    std::string output;   // stdout and stderr together
};

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(BRISKO_EXE).empty() || !fs::exists(BRISKO_EXE)) GTEST_SKIP() << "brisko is not built";
        m_dir = fs::temp_directory_path() /
                ("brisko_e2e_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        if (!HasFailure() && !m_dir.empty()) fs::remove_all(m_dir);
    }

    fs::path scriptFile(const std::string& name) const {
        return fs::path(BRISKO_SOURCE_DIR) / "tests" / "host" / "scripts" / name;
    }

    // Runs brisko headless with a fresh data folder inside the test's folder.
    Result brisko(const std::vector<std::string>& args) {
        std::string cmd = "cd '" + m_dir.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                          std::string(BRISKO_EXE) + "'";
        for (const auto& a : args) cmd += " '" + a + "'";
        cmd += " 2>&1";
        Result r;
        std::FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
    Result play(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--script", scriptFile(script).string(), "--data-dir",
                                         (m_dir / "data").string(), "--java-log", (m_dir / "java.log").string(),
                                         "--seed", "7", "--date", "2026-03-02T10:00:00", "--lang", "en",
                                         "--out", m_dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return brisko(args);
    }

    std::vector<Json::Value> javaLog() const {
        std::vector<Json::Value> out;
        std::ifstream in(m_dir / "java.log");
        std::string line;
        while (std::getline(in, line)) {
            Json::Value v;
            Json::CharReaderBuilder b;
            std::string errs;
            std::istringstream l(line);
            EXPECT_TRUE(Json::parseFromStream(b, l, &v, &errs)) << "not one JSON object a line: " << line;
            out.push_back(v);
        }
        return out;
    }
    Json::Value storeDump(const std::string& name) const {
        Json::Value v;
        std::ifstream in(m_dir / name);
        Json::CharReaderBuilder b;
        std::string errs;
        EXPECT_TRUE(Json::parseFromStream(b, in, &v, &errs)) << errs;
        return v;
    }
    // Distinct colours in a screenshot (a blank one has one).
    std::set<uint32_t> colours(const std::string& name) const {
        std::set<uint32_t> out;
        eng::Ref<eng::Image> img = eng::Image::create();
        EXPECT_TRUE(img->initWithImageFile((m_dir / name).string())) << name;
        for (int y = 0; y < img->getHeight(); y += 4)
            for (int x = 0; x < img->getWidth(); x += 4) {
                eng::Color4B c = img->getPixel(x, y);
                out.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return out;
    }

    eng::Color4B pixel(const std::string& name, int x, int y) const {
        eng::Ref<eng::Image> img = eng::Image::create();
        EXPECT_TRUE(img->initWithImageFile((m_dir / name).string())) << name;
        return img->getPixel(x, y);
    }
    // The share of sampled pixels within `tolerance` of a colour.
    double share(const std::string& name, eng::Color3B c, int tolerance = 4) const {
        eng::Ref<eng::Image> img = eng::Image::create();
        EXPECT_TRUE(img->initWithImageFile((m_dir / name).string())) << name;
        int hits = 0, all = 0;
        for (int y = 0; y < img->getHeight(); y += 4)
            for (int x = 0; x < img->getWidth(); x += 4) {
                eng::Color4B p = img->getPixel(x, y);
                ++all;
                hits += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                        std::abs(p.b - c.b) <= tolerance;
            }
        return all ? double(hits) / all : 0.0;
    }
    static std::vector<Json::Value> callsTo(const std::vector<Json::Value>& log, const std::string& method) {
        std::vector<Json::Value> out;
        for (const auto& l : log)
            if (l["method"].asString() == method) out.push_back(l);
        return out;
    }
    static bool sameFile(const fs::path& a, const fs::path& b) {
        std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
        std::string sa((std::istreambuf_iterator<char>(fa)), {}), sb((std::istreambuf_iterator<char>(fb)), {});
        return !sa.empty() && sa == sb;
    }

    fs::path m_dir;
};

} // namespace

TEST_F(EndToEndTest, BootsAndTakesANonBlankScreenshot) {
    Result r = play("boot.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(fs::exists(m_dir / "boot.png")) << r.output;
    EXPECT_GT(colours("boot.png").size(), 1u) << "the screenshot is blank";
    // The store was set by the script and reaches the dump with its type.
    Json::Value store = storeDump("store.json");
    EXPECT_EQ(store["E2E_MARK"]["type"].asString(), "int");
    EXPECT_EQ(store["E2E_MARK"]["value"].asInt(), 41);
    // The game started as on a phone: a fresh install wrote its first-run keys.
    EXPECT_TRUE(store["IS_FIRST_IN_APP_NEED_SETT"]["value"].asBool());
    EXPECT_EQ(store["InGamecCounts"]["value"].asInt(), 1);
    EXPECT_TRUE(fs::exists(m_dir / "java.log"));
    for (const Json::Value& line : javaLog()) EXPECT_TRUE(line.isMember("class") || line.isMember("native"));
}

TEST_F(EndToEndTest, BadScriptStopsBeforePlayingWithItsLine) {
    std::ofstream(m_dir / "bad.brisko") << "wait 1\nshot a.png\njump 3\n";
    Result r = brisko({"--headless", "--script", (m_dir / "bad.brisko").string(), "--data-dir", (m_dir / "data").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("bad.brisko:3: unknown command 'jump'"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(m_dir / "a.png")) << "nothing of a bad script runs";
}

TEST_F(EndToEndTest, BadCommandLine) {
    Result r = brisko({"--lang", "fr"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--lang"), std::string::npos);
}

TEST_F(EndToEndTest, ProgressSurvivesARestart) {
    ASSERT_EQ(play("boot.brisko").status, 0);
    std::ofstream(m_dir / "second.brisko") << "wait 0.1\ndump-store second.json\nquit\n";
    Result r = brisko({"--headless", "--script", (m_dir / "second.brisko").string(), "--data-dir",
                    (m_dir / "data").string(), "--out", m_dir.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    Json::Value store = storeDump("second.json");
    EXPECT_EQ(store["E2E_MARK"]["value"].asInt(), 41);
    EXPECT_EQ(store["InGamecCounts"]["value"].asInt(), 2) << "the second start counts on the first";
}

TEST_F(EndToEndTest, NoDisplayPlaysTheDemo) {
    // No display and no script: the bundled demo plays headless.
    std::string cmd = "cd '" + m_dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" +
                      std::string(BRISKO_EXE) + "' --data-dir '" + (m_dir / "data").string() + "' 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << out;
    EXPECT_NE(out.find("playing the demo headless, screenshots in"), std::string::npos) << out;
    const fs::path shots = m_dir / "data" / "demo-run" / "shots";
    ASSERT_TRUE(fs::is_directory(shots)) << out;
    size_t pngs = 0;
    for (const auto& e : fs::directory_iterator(shots)) pngs += e.path().extension() == ".png";
    EXPECT_GE(pngs, 1u);
}

TEST_F(EndToEndTest, FreshInstallReachesTheMainMenu) {
    Result r = play("fresh-install.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    // The first-run theme paints black on white.
    EXPECT_GT(share("menu.png", {255, 255, 255}), 0.5) << "the theme's background fills the menu";
    EXPECT_GT(share("menu.png", {0, 0, 0}), 0.01) << "the theme's foreground draws the buttons";
    Json::Value store = storeDump("store.json");
    EXPECT_EQ(store["InGamecCounts"]["value"].asInt(), 1);
    EXPECT_EQ(store["COLOR_UNLOCKED_LIST"]["value"].asString(), "0");
    EXPECT_EQ(store["Version_Count_i_c_o_n"]["value"].asInt(), 9) << "the day's reward run pays nine coins";
    // The loading scene handed the ad networks' settings to the Java side once.
    auto log = javaLog();
    auto initAds = callsTo(log, "initAds");
    ASSERT_EQ(initAds.size(), 1u);
    EXPECT_EQ(initAds[0]["args"][0].size(), 14u);
    EXPECT_FALSE(callsTo(log, "getMTATencentConfig").empty());
}

TEST_F(EndToEndTest, ClassicRunEndsOnTheResultScreen) {
    Result r = play("classic-run.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_GT(colours("run.png").size(), 1u);
    // A first score is a new record: on theme 0 the result screen turns green.
    EXPECT_GT(share("result.png", {27, 199, 104}), 0.5);
    Json::Value store = storeDump("store.json");
    EXPECT_EQ(store["10115"]["type"].asString(), "float") << "the best score of classic at the first difficulty";
    EXPECT_GT(store["10115"]["value"].asDouble(), 0.0);
    // One analytics event per finished run.
    auto events = callsTo(javaLog(), "umengAnalysis");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0]["args"][0].asString().find("100001"), std::string::npos);
}

TEST_F(EndToEndTest, BackgroundStopsTheRunAndForegroundPausesIt) {
    Result r = play("background.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(sameFile(m_dir / "away-1.png", m_dir / "away-2.png")) << "nothing moves while the app is away";
    // Back in the app, the run waits behind its pause menu (dark buttons
    // across the screen where the lanes were white).
    eng::Color4B button = pixel("back.png", 40, 378);
    EXPECT_LT(button.r + button.g + button.b, 3 * 60);
    eng::Color4B away = pixel("away-1.png", 40, 378);
    EXPECT_GT(away.r + away.g + away.b, 3 * 200);
}

TEST_F(EndToEndTest, BackKeyOnTheMenuLeavesTheGame) {
    Result r = play("exit.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = javaLog();
    auto exits = callsTo(log, "exitGame");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]["class"].asString(), "com/tovak/platform/ExitBridge");
    bool nativeExit = false;
    for (const auto& l : log) nativeExit = nativeExit || l["native"].asString() == "nativeExitGame";
    EXPECT_TRUE(nativeExit);
    EXPECT_FALSE(fs::exists(m_dir / "after-exit.json")) << "the script stops with the game";
}

TEST_F(EndToEndTest, RewardedVideoPaysItsCoins) {
    Result r = play("video.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = javaLog();
    EXPECT_EQ(callsTo(log, "showVideo").size(), 1u);
    int closed = 0;
    for (const auto& l : log)
        if (l["native"].asString() == "nativeVideoClosed") {
            ++closed;
            EXPECT_TRUE(l["args"][0].asBool());
        }
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(storeDump("store.json")["Version_Count_i_c_o_n"]["value"].asInt(), 9 + 200)
        << "the day's nine coins and the video's two hundred";
}

TEST_F(EndToEndTest, ScriptedJavaAnswerTakesTheVideoAway) {
    Result r = play("no-video.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = javaLog();
    EXPECT_TRUE(callsTo(log, "showVideo").empty());
    auto ready = callsTo(log, "isVideoReady");
    ASSERT_FALSE(ready.empty());
    for (const auto& l : ready) EXPECT_FALSE(l["answer"].asBool());
    EXPECT_EQ(storeDump("store.json")["Version_Count_i_c_o_n"]["value"].asInt(), 9);
}

TEST_F(EndToEndTest, SettingsAndRemoteParametersReachTheJavaSide) {
    std::ofstream(m_dir / "settings.cfg") << "# desktop answers\ndesktop.version_code = 42\n";
    std::ofstream(m_dir / "remote.json") << R"({"zfb_redpack": "from the file"})";
    std::ofstream(m_dir / "remote.brisko") << "remote ad_config {}\nwait 9\nquit\n";
    Result r = brisko({"--headless", "--script", (m_dir / "remote.brisko").string(), "--data-dir",
                       (m_dir / "data").string(), "--java-log", (m_dir / "java.log").string(), "--settings",
                       (m_dir / "settings.cfg").string(), "--remote", (m_dir / "remote.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = javaLog();
    auto codes = callsTo(log, "versionCode");
    ASSERT_FALSE(codes.empty());
    for (const auto& l : codes) EXPECT_EQ(l["answer"].asInt(), 42);
    std::map<std::string, std::string> remote;
    for (const auto& l : callsTo(log, "getMTATencentConfig")) remote[l["args"][0].asString()] = l["answer"].asString();
    EXPECT_EQ(remote["zfb_redpack"], "from the file");
    EXPECT_EQ(remote["ad_config"], "{}") << "the script's line";
}

TEST_F(EndToEndTest, DeeplyNestedRemoteParametersLeaveTheGameOnItsDefaults) {
    const std::string deep = std::string(3000, '[') + std::string(3000, ']');
    std::ofstream(m_dir / "remote.json") << "{\"ad_config\": \"" << deep << "\", \"zfb_redpack\": \"" << deep
                                         << "\", \"tovak_ads_list\": \"" << deep << "\"}";
    std::ofstream(m_dir / "menu.brisko") << "wait 9\nstore int E2E_MARK 41\ndump-store store.json\nquit\n";
    Result r = brisko({"--headless", "--script", (m_dir / "menu.brisko").string(), "--data-dir",
                       (m_dir / "data").string(), "--java-log", (m_dir / "java.log").string(), "--out",
                       m_dir.string(), "--remote", (m_dir / "remote.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    std::set<std::string> asked;
    for (const auto& l : callsTo(javaLog(), "getMTATencentConfig")) asked.insert(l["args"][0].asString());
    for (const char* name : {"ad_config", "zfb_redpack", "tovak_ads_list"}) EXPECT_TRUE(asked.count(name)) << name;
    EXPECT_NE(r.output.find("cannot be read"), std::string::npos) << r.output;
    EXPECT_EQ(storeDump("store.json")["E2E_MARK"]["value"].asInt(), 41) << "the game ran on to the script's end";
}

TEST_F(EndToEndTest, StackRunFromTheMenuStoresItsBestScore) {
    Result r = play("stack-run.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_GT(colours("run.png").size(), 1u);
    // Three blocks is a first score, a new record: the result screen is green.
    EXPECT_GT(share("result.png", {27, 199, 104}), 0.5);
    Json::Value store = storeDump("store.json");
    EXPECT_EQ(store["MODE_100012_HARD_2_SCORE"]["type"].asString(), "float");
    EXPECT_EQ(store["MODE_100012_HARD_2_SCORE"]["value"].asDouble(), 3.0);
    auto events = callsTo(javaLog(), "umengAnalysis");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["args"][0].asString(), "玩模式_100012");
}
