#include "host/DesktopJavaSide.h"
#include "tests/harness/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "tests/harness/JavaCallScanner.h"
#include "tests/host/BriskoRuns.h"

using eng::JavaValue;
using host::DesktopJavaSide;
namespace fs = std::filesystem;

namespace {

const std::string kHost = javaclass::kHostActivity;
const std::string kAds = "com/tovak/platform/AdsMgr";
const std::string kPkg = "com/tovak/platform/PackageUtil";
const std::string kDl = "com/tovak/download/DownloadManger";
// JNI signatures: kS takes a String and returns void, kSZ takes a String and returns a boolean.
const std::string kS = "(Ljava/lang/String;)V";
const std::string kSZ = "(Ljava/lang/String;)Z";

// A one-thread HTTP server on the loopback: "/ok" answers kBodySize bytes,
// "/unsized" the same without saying how many, anything else 404.
class TinyHttpServer {
public:
    // Large enough to need at least 19 writes of 16384 bytes, and three times the limit that the
    // size test sets.
    static constexpr size_t kBodySize = 300000;

    TinyHttpServer() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 8);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        // The kernel chose the port at bind, and getsockname has put it into addr in network byte
        // order.
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TinyHttpServer() {
        // The serving thread sees the flag after its 50 ms poll at the latest when idle. The
        // socket is closed after the join because that thread still polls it until then.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void serve() {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0) continue;
            std::string req;
            char buf[1024];
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, size_t(n));
            }
            std::string head;
            std::string body;
            // The space after the path makes the match exact, so "/unsized2" would get the 404.
            const bool unsized = req.rfind("GET /unsized ", 0) == 0;
            if (req.rfind("GET /ok ", 0) == 0 || unsized) {
                body.assign(kBodySize, 'x');
                head = "HTTP/1.1 200 OK\r\n";
            } else {
                body = "missing";
                head = "HTTP/1.1 404 Not Found\r\n";
            }
            // Without a length the client learns the end of the body from the connection closing,
            // so a size limit can be applied only by counting the bytes as they arrive.
            if (!unsized) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
            head += "Connection: close\r\n\r\n";
            std::string all = head + body;
            size_t off = 0;
            while (off < all.size()) {
                // Small writes so the client sees progress in steps.
                ssize_t n = ::send(c, all.data() + off, std::min<size_t>(16384, all.size() - off), MSG_NOSIGNAL);
                // A client that gives up partway, as one with a size limit does, makes send fail
                // here. MSG_NOSIGNAL turns what would be a SIGPIPE, fatal to the test program,
                // into that error.
                if (n <= 0) break;
                off += size_t(n);
            }
            ::close(c);
        }
    }
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Gives each test its own folder, settings and recorded callbacks. A test that needs other
// settings or natives changes m_config or m_natives before its first call of side().
class DesktopJavaSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        // freshTestFolder only clears the path; javaConfigIn then creates the root along with its
        // "writable" folder, so tests can write files straight into m_root.
        m_root = freshTestFolder("brisko_java_");
        m_config = javaConfigIn(m_root);

        // The callbacks are noted as text in one list, so a test can check their order as well as
        // their number.
        m_natives.videoClosed = [this](bool c) { event(c ? "videoClosed(true)" : "videoClosed(false)"); };
        m_natives.shareSuccess = [this] { event("shareSuccess"); };
        m_natives.exitGame = [this] { event("exit"); };
        m_natives.enterBackground = [this] { event("background"); };
        m_natives.enterForeground = [this] { event("foreground"); };
        m_natives.downloadProgress = [this](int p, int s, const std::string& pkg) {
            // The lock lets progress come from a thread other than the test's; tests take the same
            // mutex before they read the list.
            std::lock_guard<std::mutex> lock(m_progressMutex);
            m_progress.push_back({p, s, pkg});
        };
    }
    void TearDown() override {
        // The object goes first, while all that it can still reach exists. m_log and the recording
        // members are declared after m_side, so without this reset they would be destroyed before
        // it. The folder is removed once nothing can write there.
        m_side.reset();
        fs::remove_all(m_root);
    }

    // Builds the object on first use and again after a test resets m_side. The log is attached
    // before any call is made, so it holds the calls from the first one on. A rebuilt object goes
    // on writing to the same m_log.
    DesktopJavaSide& side() {
        if (!m_side) {
            m_side = std::make_unique<DesktopJavaSide>(m_config, m_natives);
            m_side->setLogStream(&m_log);
        }
        return *m_side;
    }
    void event(const std::string& e) { m_events.push_back(e); }

    // Parses the whole log so far, which holds the callbacks to natives as well as the calls, so
    // line counts are exact only where no native has run.
    std::vector<Json::Value> logLines() const { return jsonLines(m_log.str()); }

    struct Progress {
        int progress, state;
        std::string pkg;
    };

    fs::path m_root;
    host::DesktopJavaConfig m_config;
    host::DesktopNatives m_natives;
    std::unique_ptr<DesktopJavaSide> m_side;
    std::ostringstream m_log;
    std::vector<std::string> m_events;
    // Guards m_progress.
    std::mutex m_progressMutex;
    std::vector<Progress> m_progress;
};

} // namespace

TEST_F(DesktopJavaSideTest, AnswersAndLogsKnownCalls) {
    auto r = side().callStatic(kAds, "isVideoReady", kSZ, {std::string("")});
    EXPECT_TRUE(r.found);
    // JavaValue is a variant, so equality needs the same type as well as the same value: a boolean
    // true would not equal the integer 1.
    EXPECT_EQ(r.value, JavaValue(true));

    r = side().callStatic(kPkg, "versionCode", "()I", {});
    EXPECT_EQ(r.value, JavaValue(int32_t(12)));
    r = side().callStatic(kHost, "isInstallApp", kSZ, {std::string("com.tovak.hubbo")});
    EXPECT_EQ(r.value, JavaValue(true));
    r = side().callStatic(kPkg, "installed", kSZ, {std::string("com.other.game")});
    EXPECT_EQ(r.value, JavaValue(false)) << "nothing is installed unless the settings list it";
    r = side().callStatic(kHost, "openURL", kS, {std::string("https://example.org/")});
    EXPECT_TRUE(r.found);
    // A void method that was found answers with the empty value, which the log shows as null.
    EXPECT_EQ(r.value, JavaValue());

    auto lines = logLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["class"].asString(), kAds);
    EXPECT_EQ(lines[0]["method"].asString(), "isVideoReady");
    EXPECT_EQ(lines[0]["signature"].asString(), kSZ);
    EXPECT_EQ(lines[0]["args"][0].asString(), "");
    EXPECT_TRUE(lines[0]["found"].asBool());
    EXPECT_TRUE(lines[0]["answer"].asBool());
    EXPECT_EQ(lines[1]["answer"].asInt(), 12);
    EXPECT_EQ(lines[4]["args"][0].asString(), "https://example.org/");
    EXPECT_TRUE(lines[4]["answer"].isNull());
}

// A call is found only when class, method and signature all match, so each case spoils one of the
// three. The refused calls must still be logged.
TEST_F(DesktopJavaSideTest, UnknownClassMethodOrSignatureIsNotFound) {
    struct Case {
        std::string cls, method, sig;
    };
    const Case cases[] = {
        {"com/tovak/platform/Nothing", "isVideoReady", kSZ},
        {kAds, "launchRocket", "()V"},
        {kAds, "isVideoReady", "()Z"},   // the right name with the wrong signature
    };
    for (const Case& c : cases) {
        auto r = side().callStatic(c.cls, c.method, c.sig, {});
        EXPECT_FALSE(r.found) << c.cls << "." << c.method << c.sig;
    }
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& l : lines) {
        EXPECT_FALSE(l["found"].asBool());
        // The text sets a refused call apart from a void one, whose answer is null.
        EXPECT_EQ(l["answer"].asString(), "not found");
    }
    // Instance calls reach only the platform object.
    EXPECT_FALSE(side().callInstance({7}, "com/tovak/platform/AppPlatform", "showAdMobInterstitial", "()V", {}).found);
}

TEST_F(DesktopJavaSideTest, PlatformObjectAndItsSettingsMap) {
    auto obj = side().callStatic("com/tovak/platform/AppPlatform", "getAppPlatform",
                                 "()Lcom/tovak/platform/AppPlatform;", {});
    ASSERT_TRUE(obj.found);
    // std::get throws when the answer is not an object, so the test would end here and not go on
    // with a made-up handle.
    auto handle = std::get<eng::JavaObject>(obj.value);
    EXPECT_NE(handle.handle, 0);
    eng::JavaStringMap ids = {{"ADGDT_APP_ID", "1234567890"}, {"CHARTBOOST_SIGNATURE", "abcdef"}};
    auto r = side().callInstance(handle, "com/tovak/platform/AppPlatform", "initAds", "(Ljava/util/HashMap;)V", {ids});
    EXPECT_TRUE(r.found);
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["object"].asInt64(), handle.handle);
    // The keys are logged, the ids and signatures never.
    EXPECT_TRUE(lines[1]["args"][0].isMember("CHARTBOOST_SIGNATURE"));
    // Searches the raw text and not the parsed fields, so a value that leaked anywhere in the log
    // would be found.
    EXPECT_EQ(m_log.str().find("abcdef"), std::string::npos);
    EXPECT_EQ(m_log.str().find("1234567890"), std::string::npos);
}

TEST_F(DesktopJavaSideTest, ScriptedAnswers) {
    // Scripted answers are given as text and read by the return type in the signature: "false"
    // becomes a boolean for Z, and "hello" stays text for a String. The word "not-found" hides a
    // method that is otherwise known.
    side().setAnswer(kAds, "isVideoReady", "false");
    EXPECT_EQ(side().callStatic(kAds, "isVideoReady", kSZ, {std::string("")}).value, JavaValue(false));
    side().setAnswer(kPkg, "versionCode", "not-found");
    EXPECT_FALSE(side().callStatic(kPkg, "versionCode", "()I", {}).found);
    // An answer for a method the desktop does not know makes it exist.
    side().setAnswer(kPkg, "brandNew", "hello");
    auto r = side().callStatic(kPkg, "brandNew", "()Ljava/lang/String;", {});
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.value, JavaValue(std::string("hello")));
    // An answer that does not fit the return type leaves the built-in one.
    side().setAnswer(kHost, "isConnectedToNetwork", "maybe");
    EXPECT_EQ(side().callStatic(kHost, "isConnectedToNetwork", "()Z", {}).value, JavaValue(true));
}

TEST_F(DesktopJavaSideTest, RemoteParametersFromFileAndScript) {
    EXPECT_EQ(side().callStatic(kAds, "getMTATencentConfig", "(Ljava/lang/String;)Ljava/lang/String;",
                                {std::string("ad_config")}).value,
              JavaValue(std::string()))
        << "empty unless given";
    fs::path file = m_root / "remote.json";
    std::ofstream(file) << R"({ "zfb_redpack": "on", "ad_config": {"ads": [{"name": "x"}]} })";
    ASSERT_TRUE(side().loadRemoteParameters(file.string()));
    auto get = [&](const std::string& k) {
        return std::get<std::string>(side().callStatic(kAds, "getMTATencentConfig",
                                                       "(Ljava/lang/String;)Ljava/lang/String;", {k}).value);
    };
    EXPECT_EQ(get("zfb_redpack"), "on");
    // A parameter that is a string in the file comes back without quotes, while an object comes
    // back as compact JSON text for the game to parse itself.
    EXPECT_EQ(get("ad_config"), R"({"ads":[{"name":"x"}]})");
    side().setRemoteParameter("zfb_redpack", "off");
    EXPECT_EQ(get("zfb_redpack"), "off");

    // Valid JSON, but a list has no parameter names, so the top level must be an object.
    std::ofstream(m_root / "bad.json") << "[1, 2]";
    EXPECT_FALSE(side().loadRemoteParameters((m_root / "bad.json").string()));
    EXPECT_FALSE(side().loadRemoteParameters((m_root / "none.json").string()));
    // The 5000 opening and closing brackets balance, so the depth is the only thing wrong with
    // this file.
    std::ofstream(m_root / "deep.json") << "{\"zfb_redpack\": " << std::string(5000, '[') << std::string(5000, ']') << "}";
    EXPECT_FALSE(side().loadRemoteParameters((m_root / "deep.json").string())) << "nested too deep: refused, not thrown";
    // The deep file names this same key, so a load that stored values before it failed would show
    // here.
    EXPECT_EQ(get("zfb_redpack"), "off") << "a bad file changes nothing";
}

// Follows a 3 s video by hand. The first tick brings the time to about 0.02 s and sends the game
// to the background, the next to about 2.92 s, which is still too early, and the last to about
// 3.12 s, which ends it. The game must be in the foreground again before it hears that the video
// closed.
TEST_F(DesktopJavaSideTest, VideoSendsTheGameAwayAndComesBackClosed) {
    side().callStatic(kAds, "showVideo", "(Ljava/lang/String;Z)V", {std::string(""), true});
    EXPECT_TRUE(m_events.empty()) << "nothing happens inside the game's own call";
    EXPECT_TRUE(side().isVideoPlaying());
    side().tick(1.0 / 60);
    EXPECT_EQ(m_events, std::vector<std::string>{"background"});
    // The size check below proves this call adds no second "background", and the long tick at the
    // end proves it was not queued for later either.
    side().callStatic(kAds, "showVideo", "(Ljava/lang/String;Z)V", {std::string(""), true});   // ignored
    side().tick(2.9);
    EXPECT_EQ(m_events.size(), 1u);
    side().tick(0.2);
    EXPECT_EQ(m_events, (std::vector<std::string>{"background", "foreground", "videoClosed(true)"}));
    EXPECT_FALSE(side().isVideoPlaying());
    // The log line is compared as text: JsonCpp writes the keys of an object in sorted order, so
    // "args" comes before "native".
    EXPECT_NE(m_log.str().find(R"({"args":[true],"native":"nativeVideoClosed"})"), std::string::npos) << m_log.str();
    side().tick(10);
    EXPECT_EQ(m_events.size(), 3u) << "one video, one close";
}

TEST_F(DesktopJavaSideTest, ShareCopiesTheImageAndReportsSuccess) {
    std::ofstream(m_root / "writable" / "share.jpg") << "jpeg bytes";
    // Both methods share this signature but not the order of their arguments: the image is the
    // fourth one for shareToWXWithWebpage and the third for showShareView. The signature can't
    // tell them apart, so both are tried.
    const std::string sig = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    side().callStatic(kHost, "shareToWXWithWebpage", sig,
                      {std::string("t"), std::string("d"), std::string("http://x"), std::string("share.jpg")});
    side().callStatic(kHost, "showShareView", sig,
                      {std::string("t"), std::string("d"), std::string("share.jpg"), std::string("http://x")});
    // Success waits for a tick but needs no time to pass.
    side().tick(0);
    EXPECT_EQ(m_events, (std::vector<std::string>{"shareSuccess", "shareSuccess"}));
    // Both shares use the same image name, so two files appear only if each copy gets a name of
    // its own.
    int copies = 0;
    for (const auto& e : fs::directory_iterator(m_root / "shares")) {
        ++copies;
        std::ifstream in(e.path());
        std::string s((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(s, "jpeg bytes");
    }
    EXPECT_EQ(copies, 2) << "each share keeps its own copy";

    // A share whose image is missing failed: no success reported.
    m_events.clear();
    side().callStatic(kHost, "shareToWXWithWebpage", sig,
                      {std::string("t"), std::string("d"), std::string("http://x"), std::string("gone.jpg")});
    // A whole second passes here, so a late report of success would show too.
    side().tick(1);
    EXPECT_TRUE(m_events.empty());
}

TEST_F(DesktopJavaSideTest, ExitAndEndEndTheGame) {
    side().callStatic(javaclass::kExit, "exitGame", "()V", {});
    EXPECT_TRUE(m_events.empty());
    side().tick(0);
    EXPECT_EQ(m_events, std::vector<std::string>{"exit"});
    // Ending the activity reaches the game through the same exit native, again on the next tick.
    side().callStatic(kHost, "end", "()V", {});
    side().tick(0);
    EXPECT_EQ(m_events.size(), 2u);
}

TEST_F(DesktopJavaSideTest, OnlyAYesToTheExitDialogLeaves) {
    // Nobody to ask (headless): yes; the script's answer wins over asking.
    std::function<void(bool)> pending;
    int asked = 0;
    // Keeps the answer function and does not call it, as a dialog would while the player thinks.
    // The natives are changed before the first side(), so each object built below gets this one.
    m_natives.askToLeave = [&](std::function<void(bool)> answer) {
        ++asked;
        pending = std::move(answer);
    };
    // In the third row the script says no, so nobody is asked and the game stays, although the
    // player would have said yes. The fourth row is the reverse. Only the first two rows reach the
    // dialog.
    const struct {
        const char* scripted;   // "" = none
        bool playerSaysYes;
        bool leaves;
    } cases[] = {
        {"", true, true}, {"", false, false}, {"no", true, false}, {"yes", false, true}, {"false", true, false},
    };
    for (const auto& c : cases) {
        // A new object for each row, so that a scripted answer doesn't carry over into the next.
        m_side.reset();
        m_events.clear();
        pending = nullptr;
        asked = 0;
        if (*c.scripted) side().setAnswer(javaclass::kExit, "exitGame", c.scripted);
        side().callStatic(javaclass::kExit, "exitGame", "()V", {});
        // This tick handles the exit request: it asks the player or takes the script's answer.
        // After a player's answer the exit itself needs one more tick.
        side().tick(0);
        EXPECT_EQ(asked, *c.scripted ? 0 : 1) << c.scripted;
        if (pending) {
            pending(c.playerSaysYes);
            EXPECT_TRUE(m_events.empty()) << "the exit native waits for the next tick";
        }
        side().tick(0);
        // Compares the whole list, so an exit reported twice fails a row that should leave.
        EXPECT_EQ(m_events == std::vector<std::string>{"exit"}, c.leaves) << c.scripted << " " << c.playerSaysYes;
    }
}

TEST_F(DesktopJavaSideTest, AVideoClosedEarlyIsNotCompleted) {
    side().callStatic(kAds, "showVideo", "(Ljava/lang/String;Z)V", {std::string(""), true});
    side().tick(1.0);
    // One second of the 3 s video has gone, and the first tick counts in full.
    EXPECT_NEAR(side().videoSecondsLeft(), 2.0, 1e-9);
    side().closeVideo();
    // Closing by hand reports at once, without a tick, and the false tells the game that the video
    // was not watched to its end.
    EXPECT_EQ(m_events, (std::vector<std::string>{"background", "foreground", "videoClosed(false)"}));
    EXPECT_FALSE(side().isVideoPlaying());
    EXPECT_EQ(side().videoSecondsLeft(), 0.0);
    // Five seconds go well past the moment the first video would have ended, and the second close
    // finds no video to act on.
    side().tick(5);
    side().closeVideo();
    EXPECT_EQ(m_events.size(), 3u) << "the closed video never completes later";

    // A second video plays its whole length even though the first one's end was due.
    m_events.clear();
    side().callStatic(kAds, "showVideo", "(Ljava/lang/String;Z)V", {std::string(""), true});
    // One tick longer than the video must still give all three events, in order.
    side().tick(3.1);
    EXPECT_EQ(m_events, (std::vector<std::string>{"background", "foreground", "videoClosed(true)"}));
}

TEST_F(DesktopJavaSideTest, DownloadsReallyDownloadButNeverInstall) {
    TinyHttpServer server;
    // The scheme in any case, as web addresses go.
    std::string address = server.url("/ok");
    address.replace(0, 4, "HTTP");
    side().callStatic(kDl, "downloadTovakGameApk", "(Ljava/lang/String;Ljava/lang/String;Z)V",
                      {address, std::string("com.tovak.other"), true});
    // The file and its last progress report are complete only after this wait, which also keeps
    // the download from outliving the server.
    side().waitForDownloads();
    fs::path apk = m_root / "downloads" / "com.tovak.other.apk";
    ASSERT_TRUE(fs::is_regular_file(apk));
    EXPECT_EQ(fs::file_size(apk), TinyHttpServer::kBodySize);
    // The ".part" name belongs to an unfinished download, so it must be gone once the file has its
    // final name.
    EXPECT_FALSE(fs::exists(apk.string() + ".part"));
    {
        // The block ends the lock before the next calls of side(). A progress report made on this
        // thread while it was held would lock the same mutex twice.
        std::lock_guard<std::mutex> lock(m_progressMutex);
        ASSERT_FALSE(m_progress.empty());
        // Starts below zero so that a first report of 0 passes. Equal neighbours pass too, since
        // progress may be reported without having moved.
        int last = -1;
        for (const auto& p : m_progress) {
            EXPECT_EQ(p.pkg, "com.tovak.other");
            EXPECT_GE(p.progress, last) << "progress only grows";
            last = p.progress;
        }
        EXPECT_EQ(m_progress.back().progress, 100);
        EXPECT_EQ(m_progress.back().state, DesktopJavaSide::kDownloadDone);
    }
    // This method takes the file name with its ".apk", while "installed" and
    // "clearupDownloadCache" take the bare package name.
    EXPECT_EQ(side().callStatic(kPkg, "isExistApk", kSZ, {std::string("com.tovak.other.apk")}).value, JavaValue(true));

    // Installing is refused: the file stays as it is and counts as not installed.
    side().callStatic(kDl, "installApk", kS, {std::string("com.tovak.other.apk")});
    side().tick(1);
    EXPECT_EQ(side().callStatic(kPkg, "installed", kSZ, {std::string("com.tovak.other")}).value, JavaValue(false));
    EXPECT_EQ(fs::file_size(apk), TinyHttpServer::kBodySize);

    side().callStatic(kPkg, "clearupDownloadCache", kS, {std::string("com.tovak.other")});
    EXPECT_FALSE(fs::exists(apk));
}

TEST_F(DesktopJavaSideTest, FailedAndRefusedDownloads) {
    TinyHttpServer server;
    const std::string sig = "(Ljava/lang/String;Ljava/lang/String;Z)V";
    // The server sends a short body with its 404, and that text must not end up on disk as a
    // package.
    side().callStatic(kDl, "downloadTovakGameApk", sig, {server.url("/missing"), std::string("com.a.b"), false});
    side().waitForDownloads();
    EXPECT_FALSE(fs::exists(m_root / "downloads" / "com.a.b.apk"));
    EXPECT_FALSE(fs::exists(m_root / "downloads" / "com.a.b.apk.part"));
    {
        std::lock_guard<std::mutex> lock(m_progressMutex);
        // A failed download makes exactly one report, the failure itself, with no progress before
        // it.
        ASSERT_EQ(m_progress.size(), 1u);
        EXPECT_EQ(m_progress[0].state, DesktopJavaSide::kDownloadFailed);
        // Emptied so that the check at the end sees only what the refused calls below report,
        // which must be nothing.
        m_progress.clear();
    }
    // Addresses other than the web and names that would leave the folder are refused outright.
    side().callStatic(kDl, "downloadTovakGameApk", sig, {std::string("file:///etc/passwd"), std::string("p"), false});
    // The address is one that works, so the name alone can be the reason for refusing.
    side().callStatic(kDl, "downloadTovakGameApk", sig, {server.url("/ok"), std::string("../escape"), false});
    side().callStatic(kDl, "downloadTovakGameApk", sig, {server.url("/ok"), std::string("a/b"), false});
    side().callStatic(kPkg, "isExistApk", kSZ, {std::string("../../etc/passwd")});
    side().waitForDownloads();
    std::lock_guard<std::mutex> lock(m_progressMutex);
    EXPECT_TRUE(m_progress.empty());
    // "../escape" taken from the downloads folder would land here.
    EXPECT_FALSE(fs::exists(m_root / "escape.apk"));
}

TEST_F(DesktopJavaSideTest, DownloadsPastTheSizeOrTimeLimitFailAndLeaveNothing) {
    // 300000 / 3 gives a limit of 100000 bytes. Both limits are set before the first side(), which
    // builds the object from these settings.
    m_config.maxDownloadBytes = TinyHttpServer::kBodySize / 3;
    m_config.downloadSeconds = 0.5;
    TinyHttpServer server;
    eng::test::LocalHttpServer stalling;
    stalling.route("/stall", eng::test::LocalHttpServer::Route("200 OK", "", "", true));
    // Three ways to go over a limit: "/ok" declares 300000 bytes in its header, "/unsized" shows
    // its size only as the bytes come in, and "/stall" sends nothing, so the half second has to
    // end it.
    const struct {
        const char* pkg;
        std::string url;
    } cases[] = {
        {"com.declared.big", server.url("/ok")},
        {"com.unsized.big", server.url("/unsized")},
        {"com.stalled", stalling.url("/stall")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pkg);
        side().callStatic(kDl, "downloadTovakGameApk", "(Ljava/lang/String;Ljava/lang/String;Z)V",
                          {c.url, std::string(c.pkg), false});
        side().waitForDownloads();
        EXPECT_FALSE(fs::exists(m_root / "downloads" / (std::string(c.pkg) + ".apk")));
        EXPECT_FALSE(fs::exists(m_root / "downloads" / (std::string(c.pkg) + ".apk.part")));
        // Taken after the wait and released at the end of each round, so the next download can
        // report. The list is not cleared between rounds, which is why the last entry is checked,
        // along with its package.
        std::lock_guard<std::mutex> lock(m_progressMutex);
        ASSERT_FALSE(m_progress.empty());
        EXPECT_EQ(m_progress.back().pkg, c.pkg);
        EXPECT_EQ(m_progress.back().state, DesktopJavaSide::kDownloadFailed);
    }
}

TEST_F(DesktopJavaSideTest, StoppingAbortsStalledDownloadsAndRemovesTheirFiles) {
    eng::test::LocalHttpServer stalling;
    stalling.route("/stall", eng::test::LocalHttpServer::Route("200 OK", "", "", true));
    // The server keeps both connections open without answering, so the second request can arrive
    // only if the downloads run side by side.
    for (const char* pkg : {"com.one", "com.two"})
        side().callStatic(kDl, "downloadTovakGameApk", "(Ljava/lang/String;Ljava/lang/String;Z)V",
                          {stalling.url("/stall"), std::string(pkg), false});
    while (stalling.requestsSeen() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Timed from the point where both requests have reached the server, so the stop meets
    // transfers that are really waiting for an answer.
    const auto begin = std::chrono::steady_clock::now();
    side().stopDownloads();
    // libcurl would wait a minute for a stalled server; the stop is seen within a second or so.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    // is_empty throws when the folder doesn't exist, so this also requires that the downloads had
    // created it.
    EXPECT_TRUE(fs::is_empty(m_root / "downloads"));
    std::lock_guard<std::mutex> lock(m_progressMutex);
    EXPECT_TRUE(m_progress.empty()) << "nothing is reported to a game that is going away";
}

// ---- Every Java call the game makes is known here --------------------------------

using eng::test::JavaCallScanner;
using eng::test::JavaCallSite;

// Keeps the desktop side in step with the game: a Java call added to the game's sources fails here
// until the desktop side knows it with that exact signature.
TEST_F(DesktopJavaSideTest, KnowsEveryCallTheGameMakes) {
    JavaCallScanner scan(fs::path(BRISKO_SOURCE_DIR) / "game");
    // front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(scan.unresolved().empty()) << "call sites the scan cannot read: " << scan.unresolved().front();
    // The scan itself works: it sees direct calls, file helpers and the
    // platform object's wrapper.
    std::set<std::string> seen;
    // The set merges call sites that use the same method, so the count below is of distinct calls.
    for (const JavaCallSite& s : scan.sites()) seen.insert(s.cls + "." + s.method + s.signature);
    for (const char* known : {"com/tovak/brisko/AppActivity.umengAnalysis(Ljava/lang/String;)V",
                              "com/tovak/platform/AppPlatform.initAds(Ljava/util/HashMap;)V",
                              "com/tovak/brisko/AppActivity.initAiPai()V",
                              "com/tovak/platform/AdsMgr.showMiDieVideo(Z)V",
                              "com/tovak/platform/AppPlatform.getAppPlatform()Lcom/tovak/platform/AppPlatform;"})
        EXPECT_TRUE(seen.count(known)) << "the scan missed " << known;
    EXPECT_GT(seen.size(), 60u);

    // Goes through the sites and not the merged set, so a failure can name the file that makes the
    // call.
    for (const JavaCallSite& s : scan.sites()) {
        // No arguments are passed, whatever the signature says: a known method must be found and
        // answer with the right type even then.
        const std::vector<JavaValue> none;
        const eng::JavaCallResult r =
            s.onPlatformObject
                ? side().callInstance({DesktopJavaSide::kAppPlatformHandle}, s.cls, s.method, s.signature, none)
                : side().callStatic(s.cls, s.method, s.signature, none);
        EXPECT_TRUE(r.found) << s.file << ": " << (s.onPlatformObject ? "platform object " : "") << s.cls << "."
                             << s.method << s.signature;
        // The answer has the type the signature returns.
        const std::string type = host::javaReturnType(s.signature);
        // For "(Ljava/lang/String;)Z" the type is "Z" and the answer must hold a bool. A return
        // type that isn't listed counts as an object.
        const bool typed = type == "V"   ? std::holds_alternative<std::monostate>(r.value)
                           : type == "Z" ? std::holds_alternative<bool>(r.value)
                           : type == "I" ? std::holds_alternative<int32_t>(r.value)
                           : type == "J" ? std::holds_alternative<int64_t>(r.value)
                           : type == "Ljava/lang/String;" ? std::holds_alternative<std::string>(r.value)
                                                          : std::holds_alternative<eng::JavaObject>(r.value);
        // A call that was not found has already failed above, so its type is not reported as a
        // second failure.
        EXPECT_TRUE(!r.found || typed) << s.cls << "." << s.method << s.signature << " answers another type";
    }
}
