// Plays scripts through the real brisko program, headless, and checks what a
// run leaves behind: the Java log, the stored keys and the screenshots.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/base/ReleasePool.h"
#include "engine/scene/Image.h"
#include "game/core/EncryptUtil.h"
#include "host/MatchService.h"
#include "tests/host/BriskoRuns.h"

namespace fs = std::filesystem;

#ifndef BRISKO_EXE
// Stands in when the build gives no path to the program; SetUp then skips the tests.
#define BRISKO_EXE ""
#endif

namespace {

using Result = BriskoRun;

// Each test starts the real program as a separate process and looks at it only from outside.
// brisko() and play() return its exit status and output; the other helpers read the files it left
// in m_dir, so they are called after a run has ended. A helper that cannot read its file fails the
// calling test but still returns something.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once and the test body is not run, but TearDown still is, with
        // m_dir empty.
        if (std::string(BRISKO_EXE).empty() || !fs::exists(BRISKO_EXE)) GTEST_SKIP() << "brisko is not built";
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A slash would make two folder levels of the name, and TearDown would remove only the
        // inner one.
        for (char& c : name)
            if (c == '/') c = '_';   // a parameterised test's name
        // The process id keeps test programs that run side by side apart, and the test's name does
        // the same for tests within one program.
        m_dir = fs::temp_directory_path() / ("brisko_e2e_" + std::to_string(::getpid()) + "_" + name);
        // A failed test leaves its folder behind and process ids come round again. Old stored keys
        // would make a fresh install look like a later start.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // The pictures the checks read were handed to the release pool.
        eng::ReleasePool::getInstance()->drain();
        // After a failure the folder stays, with the log, the dumps and the pictures that the
        // failed checks read.
        if (!HasFailure() && !m_dir.empty()) fs::remove_all(m_dir);
    }

    // The scripts are read from the source tree, so a changed script takes effect without a build.
    // BRISKO_SOURCE_DIR has no fallback here and must come from the build.
    fs::path scriptFile(const std::string& name) const {
        return fs::path(BRISKO_SOURCE_DIR) / "tests" / "host" / "scripts" / name;
    }

    // Runs brisko headless with a fresh data folder inside the test's folder.
    Result brisko(const std::vector<std::string>& args) { return runBrisko(BRISKO_EXE, m_dir, args); }
    // The fixed seed, date and language make a script play the same way each time. The extra
    // arguments go last so that an option given again replaces the one above, as the tour does
    // with --lang, --date and --out. The data folder is not emptied between calls: a second play
    // in the same test goes on from the keys the first one stored.
    Result play(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--script", scriptFile(script).string(), "--data-dir",
                                         (m_dir / "data").string(), "--java-log", (m_dir / "java.log").string(),
                                         "--seed", "7", "--date", "2026-03-02T10:00:00", "--lang", "en",
                                         "--out", m_dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return brisko(args);
    }

    // Reads the file anew on each call, so a list taken before another run does not show that
    // run's lines.
    std::vector<Json::Value> javaLog() const {
        std::ifstream in(m_dir / "java.log");
        return jsonLines(in);
    }
    // The dump maps each key to an object with "type" and "value". Asking the result for an absent
    // key with [] gives a null, which reads as 0, false or an empty text. Where absent and zero
    // must be told apart, use isMember.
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
                // Packs the channels as 0xRRGGBB and leaves alpha out: {27, 199, 104} becomes
                // 0x1BC768. Only every fourth pixel in each direction is looked at, so a detail
                // narrower than four pixels can be missed.
                out.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return out;
    }

    // Decodes the whole picture for one point; a check over many points should load the image
    // once, as share() does.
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
                // The tolerance holds for each channel by itself. For {18, 18, 26} and the default
                // 4, red and green may be 14 to 22 and blue 22 to 30. The comparison adds 1 or 0
                // to the hits.
                hits += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                        std::abs(p.b - c.b) <= tolerance;
            }
        // A picture without pixels gives 0.0 instead of a division by zero.
        return all ? double(hits) / all : 0.0;
    }
    // Keeps the order of the log. Lines without a "method" read as an empty text here and drop
    // out, so calls in the other direction are picked with nativeCalls instead.
    static std::vector<Json::Value> callsTo(const std::vector<Json::Value>& log, const std::string& method) {
        std::vector<Json::Value> out;
        for (const auto& l : log)
            if (l["method"].asString() == method) out.push_back(l);
        return out;
    }
    static bool sameFile(const fs::path& a, const fs::path& b) {
        std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
        std::string sa((std::istreambuf_iterator<char>(fa)), {}), sb((std::istreambuf_iterator<char>(fb)), {});
        // Missing or empty files count as different, so an expected match cannot pass because
        // neither shot was taken. An expected difference proves nothing about the files being
        // there, which is why the tour checks that first.
        return !sa.empty() && sa == sb;
    }

    // Stays empty until SetUp has passed its skip check, and TearDown relies on that.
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
    // A line is either a call from the game to a Java class or a call that comes back into native
    // code; there is no third kind.
    for (const Json::Value& line : javaLog()) EXPECT_TRUE(line.isMember("class") || line.isMember("native"));
}

TEST_F(EndToEndTest, BadScriptStopsBeforePlayingWithItsLine) {
    // The unknown command is on the third line, behind a valid shot. If lines were checked only as
    // they are played, a.png would already have been taken.
    std::ofstream(m_dir / "bad.brisko") << "wait 1\nshot a.png\njump 3\n";
    Result r = brisko({"--headless", "--script", (m_dir / "bad.brisko").string(), "--data-dir", (m_dir / "data").string()});
    // Status 2 means that the script or the command line was rejected before playing. A command
    // that fails during play ends with 1, as in the online command's test.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("bad.brisko:3: unknown command 'jump'"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(m_dir / "a.png")) << "nothing of a bad script runs";
}

TEST_F(EndToEndTest, BadCommandLine) {
    Result r = brisko({"--lang", "fr"});
    EXPECT_EQ(r.status, 2);
    // The message has to name the option whose value was refused.
    EXPECT_NE(r.output.find("--lang"), std::string::npos);
}

TEST_F(EndToEndTest, ProgressSurvivesARestart) {
    ASSERT_EQ(play("boot.brisko").status, 0);
    // The second script stores nothing itself, so the mark 41 in its dump can only come from the
    // first run's data folder.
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
    const BriskoRun r = runCommand("cd '" + m_dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" +
                                   std::string(BRISKO_EXE) + "' --data-dir '" + (m_dir / "data").string() + "'");
    ASSERT_NE(r.status, -1) << r.output;
    const std::string& out = r.output;
    EXPECT_EQ(r.status, 0) << out;
    EXPECT_NE(out.find("playing the demo headless, screenshots in"), std::string::npos) << out;
    const fs::path shots = m_dir / "data" / "demo-run" / "shots";
    ASSERT_TRUE(fs::is_directory(shots)) << out;
    size_t pngs = 0;
    // The comparison counts as 1 or 0, so other files in the folder do not add to the sum.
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
    // These nine coins are the starting balance that the video tests below count from.
    EXPECT_EQ(store["Version_Count_i_c_o_n"]["value"].asInt(), 9) << "the day's reward run pays nine coins";
    // The loading scene handed the ad networks' settings to the Java side once.
    auto log = javaLog();
    auto initAds = callsTo(log, "initAds");
    ASSERT_EQ(initAds.size(), 1u);
    // The settings travel as one argument that itself holds 14 entries, so the size is taken of
    // the first argument and not of the argument list.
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
    // The type is checked besides the value, because a score stored as another type would still
    // read as a number here.
    EXPECT_EQ(store["10115"]["type"].asString(), "float") << "the best score of classic at the first difficulty";
    EXPECT_GT(store["10115"]["value"].asDouble(), 0.0);
    // One analytics event per finished run.
    auto events = callsTo(javaLog(), "umengAnalysis");
    ASSERT_EQ(events.size(), 1u);
    // The event's text carries the mode number, here that of classic.
    EXPECT_NE(events[0]["args"][0].asString().find("100001"), std::string::npos);
}

TEST_F(EndToEndTest, BackgroundStopsTheRunAndForegroundPausesIt) {
    Result r = play("background.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    // Compared byte by byte: a single lane that moved between the two shots would make the files
    // differ.
    EXPECT_TRUE(sameFile(m_dir / "away-1.png", m_dir / "away-2.png")) << "nothing moves while the app is away";
    // Back in the app, the run waits behind its pause menu (dark buttons
    // across the screen where the lanes were white).
    eng::Color4B button = pixel("back.png", 40, 378);
    // The three channels together stay below 180, an average of 60, which is dark whatever the
    // exact shade.
    EXPECT_LT(button.r + button.g + button.b, 3 * 60);
    // The same point in the earlier picture must be nearly white, above 600 in sum. Without this
    // the dark pixel in back.png might have been dark all along and would say nothing about the
    // pause menu.
    eng::Color4B away = pixel("away-1.png", 40, 378);
    EXPECT_GT(away.r + away.g + away.b, 3 * 200);
}

TEST_F(EndToEndTest, BackKeyOnTheMenuLeavesTheGame) {
    Result r = play("exit.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = javaLog();
    auto exits = callsTo(log, "exitGame");
    // exitGame is the game's request to the Java side and nativeExitGame is what comes back; the
    // game leaves only after both.
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]["class"].asString(), "com/tovak/platform/ExitBridge");
    EXPECT_FALSE(nativeCalls(log, "nativeExitGame").empty());
    EXPECT_FALSE(fs::exists(m_dir / "after-exit.json")) << "the script stops with the game";
}

TEST_F(EndToEndTest, OnlyThePhonesKeysReachTheGameAndANoKeepsItRunning) {
    Result r = play("keys.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = javaLog();
    // Shift, A, Space and F2 asked nothing; back and menu asked (answered
    // no), then Escape asked again and the scripted yes left.
    EXPECT_EQ(callsTo(log, "exitGame").size(), 3u);
    // Three questions but one call back: a no is not passed on to the native side, only the yes
    // is.
    EXPECT_EQ(nativeCalls(log, "nativeExitGame").size(), 1u);
    EXPECT_TRUE(fs::exists(m_dir / "still-here.json")) << "the game ran on after the noes";
    EXPECT_GT(colours("still-here.png").size(), 1u) << "the main menu still shows";
    EXPECT_FALSE(fs::exists(m_dir / "after-exit.json")) << "the yes ended it";
}

TEST_F(EndToEndTest, ARewardedVideoShowsItsCountdownAndClosesEarlyForNothing) {
    Result r = play("video-close.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    // The overlay covers the screen (its dark ground), with the countdown in
    // yellow and the round close button.
    EXPECT_GT(share("video.png", eng::Color3B(18, 18, 26)), 0.8);
    // Red may be 225 and up here, green 184 to 244 and blue 34 to 94. The wide tolerance takes in
    // shades near the yellow, and the small share fits a few digits on a full screen.
    EXPECT_GT(share("video.png", eng::Color3B(255, 214, 64), 30), 0.005) << "the countdown";
    EXPECT_LT(share("after-close.png", eng::Color3B(18, 18, 26)), 0.01) << "gone once closed";
    auto log = javaLog();
    auto closed = nativeCalls(log, "nativeVideoClosed");
    ASSERT_EQ(closed.size(), 1u);
    // The first argument tells whether the video was watched to its end. It decides about the
    // coins: false here leaves the nine, true in the next test adds 200.
    EXPECT_FALSE(closed[0]["args"][0].asBool()) << "closed early: not completed";
    EXPECT_EQ(storeDump("store.json")["Version_Count_i_c_o_n"]["value"].asInt(), 9) << "no coins for a closed video";
}

TEST_F(EndToEndTest, RewardedVideoPaysItsCoins) {
    Result r = play("video.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = javaLog();
    EXPECT_EQ(callsTo(log, "showVideo").size(), 1u);
    auto closed = nativeCalls(log, "nativeVideoClosed");
    ASSERT_EQ(closed.size(), 1u);
    // This flag is what differs from the video closed early, and it brings the balance to 209.
    EXPECT_TRUE(closed[0]["args"][0].asBool());
    EXPECT_EQ(storeDump("store.json")["Version_Count_i_c_o_n"]["value"].asInt(), 9 + 200)
        << "the day's nine coins and the video's two hundred";
}

TEST_F(EndToEndTest, ScriptedJavaAnswerTakesTheVideoAway) {
    Result r = play("no-video.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = javaLog();
    EXPECT_TRUE(callsTo(log, "showVideo").empty());
    auto ready = callsTo(log, "isVideoReady");
    // The loop below would pass on an empty list, so first make sure that the game asked at all.
    ASSERT_FALSE(ready.empty());
    for (const auto& l : ready) EXPECT_FALSE(l["answer"].asBool());
    EXPECT_EQ(storeDump("store.json")["Version_Count_i_c_o_n"]["value"].asInt(), 9);
}

TEST_F(EndToEndTest, SettingsAndRemoteParametersReachTheJavaSide) {
    // The setting must come back as the answer to the Java call versionCode, which is checked for
    // each call in the log.
    std::ofstream(m_dir / "settings.cfg") << "# desktop answers\ndesktop.version_code = 42\n";
    std::ofstream(m_dir / "remote.json") << R"({"zfb_redpack": "from the file"})";
    // ad_config comes from the script and zfb_redpack from the file, so both sources have to work
    // in the same run. The nine seconds give the loading scene time to ask for them.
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
    // If a name was asked more than once, the last answer stays in the map.
    for (const auto& l : callsTo(log, "getMTATencentConfig")) remote[l["args"][0].asString()] = l["answer"].asString();
    EXPECT_EQ(remote["zfb_redpack"], "from the file");
    EXPECT_EQ(remote["ad_config"], "{}") << "the script's line";
}

TEST_F(EndToEndTest, DeeplyNestedRemoteParametersLeaveTheGameOnItsDefaults) {
    // 3000 arrays inside each other. The brackets stand inside JSON strings, so the file as a
    // whole is flat and well formed; the nesting only matters once the text of a single parameter
    // is parsed.
    const std::string deep = std::string(3000, '[') + std::string(3000, ']');
    std::ofstream(m_dir / "remote.json") << "{\"ad_config\": \"" << deep << "\", \"zfb_redpack\": \"" << deep
                                         << "\", \"tovak_ads_list\": \"" << deep << "\"}";
    // The mark is stored after nine seconds of play, so finding it in the dump shows that the game
    // was still running by then.
    std::ofstream(m_dir / "menu.brisko") << "wait 9\nstore int E2E_MARK 41\ndump-store store.json\nquit\n";
    Result r = brisko({"--headless", "--script", (m_dir / "menu.brisko").string(), "--data-dir",
                       (m_dir / "data").string(), "--java-log", (m_dir / "java.log").string(), "--out",
                       m_dir.string(), "--remote", (m_dir / "remote.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    std::set<std::string> asked;
    for (const auto& l : callsTo(javaLog(), "getMTATencentConfig")) asked.insert(l["args"][0].asString());
    // If one of the three had not been asked for, its nested text would never have reached the
    // game and the run would prove nothing about it.
    for (const char* name : {"ad_config", "zfb_redpack", "tovak_ads_list"}) EXPECT_TRUE(asked.count(name)) << name;
    EXPECT_NE(r.output.find("cannot be read"), std::string::npos) << r.output;
    EXPECT_EQ(storeDump("store.json")["E2E_MARK"]["value"].asInt(), 41) << "the game ran on to the script's end";
}

TEST_F(EndToEndTest, ARelativeDataFolderKeepsTheSaveFileAcrossStarts) {
    // brisko runs in the test's folder, so "data" is relative to it.
    const std::vector<std::string> args = {"--headless", "--script", scriptFile("stack-run.brisko").string(),
                                           "--data-dir", "data", "--seed", "7", "--lang", "en", "--out",
                                           m_dir.string()};
    // The same command twice on one folder: the count must be 1 after the first start and 2 after
    // the second. A save file that was lost or put elsewhere would give 1 again.
    for (int start = 1; start <= 2; ++start) {
        Result r = brisko(args);
        ASSERT_EQ(r.status, 0) << r.output;
        // Read with the game's own loader, from the absolute path that "data" should have led to.
        Json::Value saved = EncryptUtil::loadJsonFile((m_dir / "data" / "writable" / "dynamic_data").string(), true);
        EXPECT_EQ(saved["IN_GAME_NUMS_MODEL_100012"].asInt(), start) << "Stack runs counted in the save file";
    }
}

TEST_F(EndToEndTest, OneGamePerDataFolder) {
    // Another game holds the folder's lock, as a running brisko does.
    fs::create_directories(m_dir / "data");
    // flock works between separate opens of a file, so a lock held by this process stops the child
    // just as another game's would. The lock lasts until the descriptor is closed further down.
    const int held = ::open((m_dir / "data" / "brisko.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    Result busy = play("boot.brisko");
    EXPECT_NE(busy.status, 0);
    EXPECT_NE(busy.output.find("in use by another running game"), std::string::npos) << busy.output;
    // The refused game must take the lock before it opens its store; otherwise this file would
    // have been created.
    EXPECT_FALSE(fs::exists(m_dir / "data" / "UserDefault.sqlite")) << "the store is left alone";

    // A game on another folder still starts; once the lock is gone, this one does too.
    Result other = brisko({"--headless", "--script", scriptFile("boot.brisko").string(), "--data-dir",
                           (m_dir / "other").string(), "--out", m_dir.string()});
    // The first folder is still locked at this point, so this shows that the lock belongs to a
    // folder and not to the whole machine.
    EXPECT_EQ(other.status, 0) << other.output;
    ::close(held);
    Result again = play("boot.brisko");
    EXPECT_EQ(again.status, 0) << again.output;
}

TEST_F(EndToEndTest, DamagedStoredTextsStillDumpAsValidJson) {
    // The literal is split before "cd" because c and d are hex digits and would be read as part of
    // the \x80 escape. The bytes are a lone FF, a C3 without its second byte, a surrogate coded as
    // ED A0 80, and at the end one intact three-byte character.
    std::ofstream(m_dir / "damaged.brisko") << "store string DAMAGED ab\xff\xc3(\xed\xa0\x80" "cd\xe4\xb8\xad\n"
                                            << "store string K\xfe\xc0\xaf ok\n"
                                            << "dump-store store.json\nquit\n";
    Result r = brisko({"--headless", "--script", (m_dir / "damaged.brisko").string(), "--data-dir",
                       (m_dir / "data").string(), "--out", m_dir.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    // Opened as binary and read whole, so the check below sees the bytes just as the program wrote
    // them.
    std::ifstream in(m_dir / "store.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Well-formed UTF-8 throughout: no stray, overlong or surrogate bytes.
    auto wellFormed = [](const std::string& t) {
        const auto* p = reinterpret_cast<const unsigned char*>(t.data());
        for (size_t i = 0; i < t.size();) {
            const unsigned c = p[i];
            // The first byte gives the length of the sequence: E4 gives 3. Bytes 80 to BF cannot
            // start one, C0 and C1 could only start overlong forms, and F5 and above lie beyond
            // Unicode; all of them give 0.
            size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
            // A sequence cut off by the end of the text is refused here, before the loop reads its
            // missing bytes.
            if (!len || i + len > t.size()) return false;
            for (size_t k = 1; k < len; ++k)
                if ((p[i + k] & 0xC0) != 0x80) return false;
            // E0 followed by less than A0 would be an overlong form, and ED followed by A0 or more
            // a surrogate: ED A0 80 would be U+D800.
            if ((c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] >= 0xA0)) return false;
            // F0 followed by less than 90 is overlong again, and F4 followed by 90 or more lies
            // above U+10FFFF.
            if ((c == 0xF0 && p[i + 1] < 0x90) || (c == 0xF4 && p[i + 1] >= 0x90)) return false;
            i += len;
        }
        return true;
    };
    EXPECT_TRUE(wellFormed(text)) << text;
    Json::Value store = storeDump("store.json");
    // One replacement character for each bad byte: FF and C3 give two, the bracket after them
    // survives, the surrogate's three bytes give three, and the intact character stays as it was.
    EXPECT_EQ(store["DAMAGED"]["value"].asString(), "ab\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFDcd\u4E2D");
    // Keys are repaired like values. FE, C0 and AF give three replacement characters, so the key
    // has to be looked up under its repaired name.
    EXPECT_EQ(store["K\uFFFD\uFFFD\uFFFD"]["value"].asString(), "ok");
}

TEST_F(EndToEndTest, StackRunFromTheMenuStoresItsBestScore) {
    Result r = play("stack-run.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_GT(colours("run.png").size(), 1u);
    // Three blocks is a first score, a new record: the result screen is green.
    EXPECT_GT(share("result.png", {27, 199, 104}), 0.5);
    Json::Value store = storeDump("store.json");
    EXPECT_EQ(store["MODE_100012_HARD_2_SCORE"]["type"].asString(), "float");
    // The score of this mode is the number of blocks, so it can be compared exactly; the lane
    // modes store times and are only checked for a minimum.
    EXPECT_EQ(store["MODE_100012_HARD_2_SCORE"]["value"].asDouble(), 3.0);
    auto events = callsTo(javaLog(), "umengAnalysis");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["args"][0].asString(), "玩模式_100012");
}

// ---- Every mode, the offer, the online matches, the novice gift, the leaderboards ----

namespace {

// One mode from the main menu to its result screen: where it sits on the
// mode pages, which difficulty is tapped, and the least play that gives it
// a score (the lane modes are protected a few seconds so that they score;
// an offer that comes is declined with "No, thanks").
struct ModeRun {
    int mode;
    // Counted from 0, and so also the number of swipes needed to get there from the main menu.
    int page;
    float x, y;
    const char* difficulty;   // tap on the difficulty page
    // The store key under which a finished run at the tapped difficulty leaves its best score.
    const char* bestKey;
    // Script lines played after START, in order. They must also bring the run to its end, because
    // the result screen is shot right after them.
    std::vector<std::string> play;
};

// Repeats the whole group of lines, not each line by itself; zero times gives an empty list.
std::vector<std::string> repeat(std::vector<std::string> lines, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

// Six protected seconds let the run collect a score, and the long wait leaves time for the crash
// and for the offer. The tap at 340 346 declines that offer; the jump and chop runs below end with
// the same tap.
std::vector<std::string> protectedRun() { return {"wait 1", "protect 6", "wait 60", "tap 340 346", "wait 2"}; }

// 2048 at its first difficulty: swipes in a fixed pseudo-random order until the board is full.
std::vector<std::string> swipes() {
    std::vector<std::string> out = {"wait 1"};
    // A generator written out here gives the same swipes on every platform. The unsigned
    // arithmetic wraps at 32 bits, which is well defined.
    uint32_t r = 5;
    const char* dirs[] = {"540 500", "140 500", "340 700", "340 300"};
    for (int i = 0; i < 700; ++i) {
        r = r * 1664525u + 1013904223u;
        // The direction is taken from the upper bits, since the lowest two bits of such a
        // generator repeat every four steps. From 5 the first value is 1022226848; shifted by 16
        // it is 15597, and 15597 % 4 is 1, so the first drag goes left to 140 500.
        out.push_back(std::string("drag 340 500 ") + dirs[(r >> 16) % 4] + " 0.1");
        out.push_back("wait 0.2");
    }
    out.push_back("wait 2");
    return out;
}

std::vector<ModeRun> modeRuns() {
    const char* normal = "tap 196 814";
    // One tap in the middle of each of four lanes: the 680 wide screen gives lanes of 170, with
    // their middles at 85, 255, 425 and 595. The wait of 8 seconds then lets the run fail.
    std::vector<std::string> pianoTaps = {"wait 1", "tap 85 426", "wait 0.2", "tap 255 426", "wait 0.2",
                                          "tap 425 426", "wait 0.2", "tap 595 426", "wait 8"};
    // Three taps on the same beat of 0.9 seconds, then one after only 0.1 that breaks it.
    std::vector<std::string> stack = {"wait 0.9", "tap 340 500", "wait 0.9", "tap 340 500", "wait 0.9",
                                      "tap 340 500", "wait 0.1", "tap 340 500", "wait 3"};
    std::vector<std::string> jump = {"wait 1"};
    // Thirty taps 0.15 seconds apart are four and a half seconds of play; after that nothing is
    // tapped for twenty seconds and the run ends by itself.
    for (const std::string& line : repeat({"tap 340 500", "wait 0.15"}, 30)) jump.push_back(line);
    jump.insert(jump.end(), {"wait 20", "tap 340 346", "wait 2"});
    std::vector<std::string> chops = {"wait 1"};
    for (const std::string& line : repeat({"tap 100 300", "wait 0.3"}, 4)) chops.push_back(line);
    chops.insert(chops.end(), {"wait 20", "tap 340 346", "wait 2"});
    // Modes 100001 to 100006 have store keys of their own. From 100007 on the key is MODE_, the
    // mode, _HARD_, a number and _SCORE, where the first difficulty has the number 2 and the
    // second has 3. A row that taps another difficulty therefore needs another key too.
    return {
        {100001, 0, 237, 790, normal, "10115", protectedRun()},
        {100002, 0, 442, 790, normal, "10120", protectedRun()},
        {100003, 0, 237, 590, normal, "10125", protectedRun()},
        {100004, 0, 442, 590, normal, "10130", protectedRun()},
        {100005, 0, 237, 390, normal, "YueYu_EasyScore", protectedRun()},
        {100006, 0, 442, 390, normal, "BAO_TIAO_EasyScore", protectedRun()},
        {100007, 1, 237, 790, normal, "MODE_100007_HARD_2_SCORE", protectedRun()},
        {100008, 1, 442, 790, normal, "MODE_100008_HARD_2_SCORE", protectedRun()},
        {100009, 1, 237, 590, normal, "MODE_100009_HARD_2_SCORE", protectedRun()},
        // The piano's first difficulty keeps no best for a run that fails: its second one.
        {100010, 1, 442, 590, "tap 482 814", "MODE_100010_HARD_3_SCORE", pianoTaps},
        {100011, 1, 237, 390, normal, "MODE_100011_HARD_2_SCORE", swipes()},
        {100012, 1, 442, 390, normal, "MODE_100012_HARD_2_SCORE", stack},
        {100013, 2, 237, 790, normal, "MODE_100013_HARD_2_SCORE", jump},
        {100014, 2, 442, 790, normal, "MODE_100014_HARD_2_SCORE", chops},
    };
}

// GoogleTest finds this through the argument's namespace, so it has to stay in the same one as
// ModeRun. Without it a failure would print the struct as raw bytes.
void PrintTo(const ModeRun& run, std::ostream* os) { *os << "mode " << run.mode; }

// The suffix must be unique and made of letters, digits or underscores. The test is then called
// FromTheMainMenuToItsResultScreen/100001, and SetUp turns the slash into an underscore for the
// folder.
std::string modeRunName(const testing::TestParamInfo<ModeRun>& info) { return std::to_string(info.param.mode); }

class EveryModeEndToEndTest : public EndToEndTest, public testing::WithParamInterface<ModeRun> {};

} // namespace

TEST_P(EveryModeEndToEndTest, FromTheMainMenuToItsResultScreen) {
    const ModeRun& run = GetParam();
    std::ofstream script(m_dir / "mode.brisko");
    // A fresh install: splash, loading and the day's reward run, then the menu.
    script << "wait 9\n";
    script << "store int SURVIVE_MODE_HELP 2\n";   // Survive's tutorial was seen
    // One swipe to the left per page, each followed by a pause before the next input: a mode on
    // page 2 gets two, one on page 0 none.
    for (int i = 0; i < run.page; ++i) script << "drag 560 600 120 600 0.3\nwait 1.5\n";
    script << "tap " << run.x << " " << run.y << "\nwait 1\n" << run.difficulty << "\nwait 1.5\n";
    script << "# START in the hero chooser\ntap 488 116\n";
    for (const std::string& line : run.play) script << line << "\n";
    script << "shot result.png\ndump-store store.json\nquit\n";
    // Closed by hand because the child process reads the file while this stream is still in scope,
    // and buffered lines would be missing. The other tests write through a temporary stream that
    // closes at the end of its statement.
    script.close();

    std::vector<std::string> args = {"--headless", "--script", (m_dir / "mode.brisko").string(), "--data-dir",
                                     (m_dir / "data").string(), "--java-log", (m_dir / "java.log").string(),
                                     "--seed", "7", "--date", "2026-03-02T10:00:00", "--lang", "en",
                                     "--out", m_dir.string()};
    Result r = brisko(args);
    ASSERT_EQ(r.status, 0) << r.output;
    Json::Value store = storeDump("store.json");
    EXPECT_EQ(store[run.bestKey]["type"].asString(), "float") << "no best score under " << run.bestKey;
    EXPECT_GT(store[run.bestKey]["value"].asDouble(), 0.0);
    auto events = callsTo(javaLog(), "umengAnalysis");
    ASSERT_EQ(events.size(), 1u) << "one analytics event per finished run";
    // The whole text is compared, so a tap that opened a neighbouring mode fails here even if that
    // run scored.
    EXPECT_EQ(events[0]["args"][0].asString(), "玩模式_" + std::to_string(run.mode));
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryModeEndToEndTest, testing::ValuesIn(modeRuns()), modeRunName);

TEST_F(EndToEndTest, FirstOfferPaidWithCoinsThenTheNextDeclined) {
    Result r = play("offer-coins.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(storeDump("revived.json")["Version_Count_i_c_o_n"]["value"].asInt(), 800)
        << "the first revive costs 200 coins";
    Json::Value store = storeDump("store.json");
    EXPECT_GE(store["10115"]["value"].asDouble(), 12.0) << "a protected run dies past 12 s";
    auto events = callsTo(javaLog(), "umengAnalysis");
    EXPECT_EQ(events.size(), 1u) << "the revived run ends once";
    // The revive was paid with coins, so no video may have been asked for.
    EXPECT_TRUE(callsTo(javaLog(), "showVideo").empty());
}

TEST_F(EndToEndTest, OfferRevivedByAVideoThenPaidTwiceAndTheFourthDeathEndsTheRun) {
    Result r = play("offer-video.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = javaLog();
    EXPECT_EQ(callsTo(log, "showVideo").size(), 1u);
    // The second offer came, so the video revived the run.
    EXPECT_EQ(storeDump("paid-2.json")["Version_Count_i_c_o_n"]["value"].asInt(), 5000 - 600);
    // Of 5000 coins the second offer takes 600 and leaves 4400, the third takes 800 and leaves
    // 3600. The first revive came from the video and cost nothing.
    EXPECT_EQ(storeDump("paid-3.json")["Version_Count_i_c_o_n"]["value"].asInt(), 5000 - 600 - 800);
    // Nothing was tapped after the fourth death, yet the run ended.
    Json::Value store = storeDump("store.json");
    EXPECT_GT(store["10115"]["value"].asDouble(), 40.0);
    // Three revives and four deaths still make one run, so only one event is sent.
    EXPECT_EQ(callsTo(log, "umengAnalysis").size(), 1u);
}

namespace {

// One way to play online; each test of the suite runs once for every case.
struct OnlineCase {
    const char* variant;   // --online
    const char* bestKey;
};

class OnlineEndToEndTest : public EndToEndTest, public testing::WithParamInterface<OnlineCase> {
protected:
    // No Java log is written here: the online tests judge a match by the service's lines in the
    // output and by the store. As in play(), the extra arguments go last.
    Result playOnline(const std::string& script, const std::string& seed = "7",
                      std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--online", GetParam().variant, "--script",
                                         scriptFile(script).string(), "--data-dir", (m_dir / "data").string(),
                                         "--seed", seed, "--date", "2026-03-02T10:00:00", "--lang", "en",
                                         "--out", m_dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return brisko(args);
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        // Moves on by one character after a hit, so overlapping matches count as well: "aa" is
        // found twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // Tells a key that was never stored from one stored as 0, and does not add it to the dump as
    // [] on a changeable value would.
    static bool has(const Json::Value& store, const char* key) { return store.isMember(key); }
};

void PrintTo(const OnlineCase& c, std::ostream* os) { *os << c.variant; }

std::string onlineName(const testing::TestParamInfo<OnlineCase>& info) { return info.param.variant; }

} // namespace

TEST_P(OnlineEndToEndTest, AMatchWonThenARematchLost) {
    // Seed 1 makes this device player one (its result starts the rematch
    // itself), seed 7 player two (the service starts it).
    for (const char* seed : {"1", "7"}) {
        SCOPED_TRACE(seed);
        // The second seed must start without stored matches, or its first win would be counted as
        // the third match of the folder.
        fs::remove_all(m_dir / "data");
        Result r = playOnline("online-won-rematch.brisko", seed);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(count(r.output, std::string("the local player is player ") + (seed[0] == '1' ? "one" : "two")), 1)
            << r.output;
        Json::Value won = storeDump("won.json");
        EXPECT_EQ(won["MATCH_WIN_COUNT"]["value"].asInt(), 1);
        // won.json is written between the two matches, so the loss of the rematch must not be in
        // it yet.
        EXPECT_FALSE(has(won, "MATCH_LOSE_COUNT"));
        const double best = won[GetParam().bestKey]["value"].asDouble();
        EXPECT_GE(best, host::MatchService::kSurviveMin) << "the bot lasts at least this long";
        EXPECT_EQ(count(r.output, "the opponent crashed"), 1);
        EXPECT_EQ(count(r.output, "the match starts"), 2) << "the rematch was played";
        Json::Value store = storeDump("store.json");
        EXPECT_EQ(store["MATCH_WIN_COUNT"]["value"].asInt(), 1);
        EXPECT_EQ(store["MATCH_LOSE_COUNT"]["value"].asInt(), 1);
        EXPECT_DOUBLE_EQ(store[GetParam().bestKey]["value"].asDouble(), best) << "the short rematch is no best";
    }
}

TEST_P(OnlineEndToEndTest, AMatchLostAtTheFirstBlock) {
    Result r = playOnline("online-lost.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    Json::Value store = storeDump("store.json");
    EXPECT_EQ(store["MATCH_LOSE_COUNT"]["value"].asInt(), 1);
    EXPECT_FALSE(has(store, "MATCH_WIN_COUNT"));
    // A lost match stores its time too; the best time does not depend on winning.
    EXPECT_GT(store[GetParam().bestKey]["value"].asDouble(), 0.0) << "the online best time is stored";
    EXPECT_EQ(count(r.output, "the opponent crashed"), 0);
}

TEST_P(OnlineEndToEndTest, ACancelledSearchStartsNoMatchAndTheNextSearchDoes) {
    Result r = playOnline("online-cancel.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(count(r.output, "the search was cancelled"), 1) << r.output;
    // Dumped between the two searches. The keys must be absent, not just 0, because a cancelled
    // search may not write anything.
    Json::Value cancelled = storeDump("cancelled.json");
    EXPECT_FALSE(has(cancelled, "MATCH_WIN_COUNT"));
    EXPECT_FALSE(has(cancelled, "MATCH_LOSE_COUNT"));
    EXPECT_FALSE(has(cancelled, GetParam().bestKey));
    EXPECT_FALSE(has(cancelled, "OurPlayNameStr")) << "nobody was found";
    // The second search is played out.
    EXPECT_EQ(count(r.output, " found, "), 1);
    // One loss in total: the cancelled search did not count as a match.
    EXPECT_EQ(storeDump("store.json")["MATCH_LOSE_COUNT"]["value"].asInt(), 1);
}

TEST_P(OnlineEndToEndTest, ADisconnectionWinsAndNobodyAnswersTheRematch) {
    Result r = playOnline("online-disconnect.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    Json::Value won = storeDump("won.json");
    // The opponent leaving counts as a win, and the time played until then is stored as a best.
    EXPECT_EQ(won["MATCH_WIN_COUNT"]["value"].asInt(), 1);
    EXPECT_GT(won[GetParam().bestKey]["value"].asDouble(), 0.0);
    EXPECT_EQ(count(r.output, "the match starts"), 1) << "no rematch with an opponent who left";
    Json::Value store = storeDump("store.json");
    EXPECT_EQ(store["MATCH_WIN_COUNT"]["value"].asInt(), 1);
    EXPECT_FALSE(has(store, "MATCH_LOSE_COUNT"));
}

TEST_P(OnlineEndToEndTest, WithoutAMatchServiceTheSearchNeverEnds) {
    // The script is the one of the lost match above, with only the service taken away. It still
    // ends with status 0, but no key of a match is written.
    Result r = playOnline("online-lost.brisko", "7", {"--match-service", "none"});
    ASSERT_EQ(r.status, 0) << r.output;
    Json::Value store = storeDump("store.json");
    EXPECT_FALSE(has(store, "MATCH_LOSE_COUNT"));
    EXPECT_FALSE(has(store, GetParam().bestKey));
    EXPECT_FALSE(has(store, "OurPlayNameStr"));
}

INSTANTIATE_TEST_SUITE_P(Variants, OnlineEndToEndTest,
                         testing::Values(OnlineCase{"classic", "Classic_OnlineScore"},
                                         OnlineCase{"survive", "Survive_OnlineScore"}),
                         onlineName);

TEST_F(EndToEndTest, TheOnlineCommandOpensTheLobbyFromTheMainMenu) {
    std::ofstream(m_dir / "online.brisko") << "wait 9\nonline survive\nwait 1\ntap 557 103\nwait 18\n"
                                              "dump-store store.json\nquit\n";
    Result r = brisko({"--headless", "--script", (m_dir / "online.brisko").string(), "--data-dir",
                       (m_dir / "data").string(), "--seed", "7", "--out", m_dir.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    Json::Value store = storeDump("store.json");
    EXPECT_EQ(store["MATCH_LOSE_COUNT"]["value"].asInt(), 1);
    EXPECT_GT(store["Survive_OnlineScore"]["value"].asDouble(), 0.0);
    // Away from the main menu the command fails with its line.
    std::ofstream(m_dir / "early.brisko") << "wait 1\nonline classic\n";
    r = brisko({"--headless", "--script", (m_dir / "early.brisko").string(), "--data-dir",
                (m_dir / "data2").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("early.brisko:2: online failed: the main menu is not showing"), std::string::npos)
        << r.output;
}

TEST_F(EndToEndTest, TheNoviceGiftIsOfferedOnTheFourthStartAndPaysOnce) {
    // All starts share one data folder and differ in script and date. The day is put behind a
    // fixed 0, so it must have one digit.
    auto start = [&](const std::string& script, int day) {
        return brisko({"--headless", "--script", scriptFile(script).string(), "--data-dir", (m_dir / "data").string(),
                       "--java-log", (m_dir / "java.log").string(), "--seed", "7", "--date",
                       "2026-03-0" + std::to_string(day) + "T10:00:00", "--lang", "en", "--out", m_dir.string()});
    };
    // The menu's white corner, unless a dialog dims it.
    auto dimmed = [&](const std::string& shot) {
        const eng::Color4B c = pixel(shot, 20, 1100);
        // The sum stays below 660, an average of 220, once a dialog darkens the white corner.
        return c.r + c.g + c.b < 3 * 220;
    };
    // Days 2, 3 and 4 are the starts 1, 2 and 3, so the stored number of starts is always the day
    // less one.
    for (int day = 2; day <= 4; ++day) {
        ASSERT_EQ(start("fresh-install.brisko", day).status, 0);
        EXPECT_FALSE(dimmed("menu.png")) << "no gift on start " << day - 1;
        EXPECT_EQ(storeDump("store.json")["enterGameNumber"]["value"].asInt(), day - 1);
    }
    ASSERT_EQ(start("novice-gift.brisko", 5).status, 0);
    EXPECT_TRUE(dimmed("gift.png")) << "the gift is offered on the fourth start";
    // Compared with the balance just before collecting, since the coins paid on the earlier days
    // are in it as well.
    const int before = storeDump("before.json")["Version_Count_i_c_o_n"]["value"].asInt();
    Json::Value store = storeDump("store.json");
    EXPECT_EQ(store["Version_Count_i_c_o_n"]["value"].asInt(), before + 800);
    EXPECT_TRUE(store["IsGetNoviceGift"]["value"].asBool());
    EXPECT_FALSE(dimmed("menu.png")) << "collected, the gift closes";
    // The fifth start: the gift stays away because it was collected, not because the count of
    // starts is too low.
    ASSERT_EQ(start("fresh-install.brisko", 6).status, 0);
    EXPECT_FALSE(dimmed("menu.png")) << "a collected gift is never offered again";
}

TEST_F(EndToEndTest, LeaderboardsShowThePlaceOfAClassicRun) {
    ASSERT_EQ(play("classic-run.brisko").status, 0);
    Result r = play("leaderboard.brisko");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("all players board \"10115\", the player is #"), std::string::npos) << r.output;
    // The second run writes shots with the same names, so the first pair is moved out of its way.
    fs::rename(m_dir / "modes.png", m_dir / "modes-local.png");
    fs::rename(m_dir / "ranking.png", m_dir / "ranking-local.png");
    // The same data folder again: the score is still stored, and only the missing service can
    // change the pages.
    r = play("leaderboard.brisko", {"--leaderboard-service", "none"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("leaderboards:"), std::string::npos);
    // Places in the rows, and the board's entries on the ranking page, where
    // without a service the rows keep "#? overall ?" and the page stays empty.
    EXPECT_FALSE(sameFile(m_dir / "modes-local.png", m_dir / "modes.png"));
    // Dark pixels in the page's table, below its tabs and rank line.
    auto ink = [&](const std::string& shot) {
        eng::Ref<eng::Image> img = eng::Image::create();
        EXPECT_TRUE(img->initWithImageFile((m_dir / shot).string())) << shot;
        int dark = 0, all = 0;
        for (int y = 340; y < 960; y += 2)
            for (int x = 75; x < 605; x += 2) {
                const eng::Color4B p = img->getPixel(x, y);
                ++all;
                // Dark means a sum below 480, an average under 160 per channel. Only the table's
                // area is sampled, so the tabs and the rank line do not count.
                dark += p.r + p.g + p.b < 3 * 160;
            }
        return all ? double(dark) / all : 0.0;
    };
    EXPECT_GT(ink("ranking-local.png"), 0.03) << "the entries are listed";
    EXPECT_LT(ink("ranking.png"), 0.01) << "no service, no entries";
}

TEST_F(EndToEndTest, TheBotAnswersAChatLineAndBadMessagesAreIgnored) {
    Result r = play("online-chat.brisko", {"--online", "classic"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("a block of -20 x 40 is no block; ignored"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"heroIndex\" is not an integer; ignored"), std::string::npos);
    EXPECT_NE(r.output.find("match service: chat line \"good game\" sent"), std::string::npos);
    EXPECT_NE(r.output.find("match service: the opponent answers"), std::string::npos);
    // The match went on to its normal end after the bad messages.
    EXPECT_EQ(storeDump("store.json")["MATCH_LOSE_COUNT"]["value"].asInt(), 1);
}

// The tour script, once per language and once on a holiday date: every stop
// draws its own screen (no two shots alike, none blank), so every tap of the
// tour reached what it opens.
TEST_F(EndToEndTest, TourScriptDrawsEveryStop) {
    // These names must be those of the shots that the script takes; a new stop is checked only
    // once it is listed here.
    const std::vector<std::string> stops = {
        "menu-pages", "menu-more", "settings", "themes", "coins", "leaderboards", "achievements", "menu-wheel",
        "menu-wheel-difficulty", "menu-pages-difficulty", "chooser", "run", "pause", "result", "lobby"};
    struct Look {
        const char* lang;
        const char* date;
    };
    for (Look look : {Look{"en", "2026-06-15T10:00:00"}, Look{"zh", "2026-06-15T10:00:00"}, Look{"en", "2026-12-24T10:00:00"}}) {
        const std::string folder = std::string(look.lang) + "-" + look.date;
        SCOPED_TRACE(folder);
        // Each look starts as a fresh install, so what the previous tour stored cannot change the
        // screens of the next.
        fs::remove_all(m_dir / "data");
        Result r = play("tour.brisko", {"--lang", look.lang, "--date", look.date, "--out", (m_dir / folder).string()});
        ASSERT_EQ(r.status, 0) << r.output;
        for (size_t i = 0; i < stops.size(); ++i) {
            const std::string shot = folder + "/" + stops[i] + ".png";
            ASSERT_TRUE(fs::exists(m_dir / shot)) << shot;
            EXPECT_GT(colours(shot).size(), 2u) << shot << " is blank";
            // Compares with the earlier stops only, so each pair is checked once: 15 stops give
            // 105 comparisons. Two equal shots mean that a tap between them did not open its
            // screen.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(sameFile(m_dir / shot, m_dir / folder / (stops[j] + ".png"))) << stops[i] << " shows " << stops[j];
        }
    }
}
