#pragma once
// The app's Java side as the desktop plays it. Answers every Java call the
// game makes with desktop behaviour: analytics, shares, store pages and URLs
// are logged (nothing is opened), rewarded videos are always ready and "play"
// for a few seconds with the game in the background, packages are never
// installed, remote parameters come from a local file or the script, and
// downloads really download into the data folder. The exit dialog and the
// video are shown through the host's hooks (headless there is nothing to
// show: the script answers the dialog, yes unless it says no). Calls back
// into the game through the native entry points the host hands it.
//
// Lives as long as the host's session; every call but the download workers
// runs on the engine thread. Timed work (video end, share success, exit) is
// done by tick(), which the host calls once per frame before the frame, so
// the game never sees a native call from inside one of its own Java calls.
#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "game/platform/JavaClasses.h"
#include "host/HostJavaSide.h"
#include "host/JavaLog.h"

namespace host {

struct DesktopJavaConfig {
    // The host activity's class path and the class of the exit dialog.
    std::string hostActivityClass = javaclass::kHostActivity;
    std::string exitClass = javaclass::kExit;
    std::string sharesDir;        // shared images are copied here
    std::string downloadsDir;     // downloaded packages land here
    // A promoted game's package is some tens of megabytes; anything far
    // beyond is no package, and a transfer may not run for ever.
    int64_t maxDownloadBytes = 256ll << 20;
    double downloadSeconds = 1800.0;   // the whole transfer, connection included
    std::string writablePath;     // the game's writable folder (relative share images)
    double videoSeconds = 3.0;    // how long a rewarded video "plays"
    std::vector<std::string> installedPackages;   // what counts as installed
    int32_t versionCode = 1;
    std::string versionName = "1.0.0";
    std::string packageName = "com.tovak.brisko";
    bool networkConnected = true;
};

// The game's native entry points (and host hooks) the Java side calls.
// Any may be empty. downloadProgress is called from a worker thread.
struct DesktopNatives {
    std::function<void(bool completed)> videoClosed;
    std::function<void()> shareSuccess;
    std::function<void(int progress, int state, const std::string& packageName)> downloadProgress;
    std::function<void()> exitGame;
    // Asks the player whether to leave (the exit dialog); the answer comes
    // back later, true for yes. Empty: nobody to ask, the answer is yes.
    std::function<void(std::function<void(bool yes)> answer)> askToLeave;
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    std::function<void(const std::string& text)> copyText;   // clipboard
};

class DesktopJavaSide : public HostJavaSide {
public:
    // Download states reported with the progress.
    static constexpr int kDownloadRunning = 0;
    static constexpr int kDownloadDone = 1;
    static constexpr int kDownloadFailed = -1;

    DesktopJavaSide(DesktopJavaConfig config, DesktopNatives natives);
    ~DesktopJavaSide() override;   // stops and joins running downloads

    eng::JavaCallResult callStatic(const std::string& classPath, const std::string& method,
                                   const std::string& signature, const std::vector<eng::JavaValue>& args) override;
    eng::JavaCallResult callInstance(eng::JavaObject object, const std::string& classPath,
                                     const std::string& method, const std::string& signature,
                                     const std::vector<eng::JavaValue>& args) override;

    // Every call (and every native called back) as one JSON line.
    bool openLog(const std::string& path) override;
    void setLogStream(std::ostream* out);   // tests; not owned

    // What a method answers from now on, whatever its signature: the text is
    // read by the method's return type ("true", "7", any text). The text
    // "not-found" makes the method missing.
    void setAnswer(const std::string& classPath, const std::string& method, const std::string& value) override;
    void setRemoteParameter(const std::string& name, const std::string& text) override;
    // A JSON object of parameter name -> text; false (with a log line) when
    // the file is unreadable or not such an object.
    bool loadRemoteParameters(const std::string& path) override;

    // Runs the timed work that is due after dt more seconds of host time.
    void tick(double dt) override;
    bool isVideoPlaying() override { return m_videoPlaying; }
    // Seconds until the playing video ends (0 when none plays).
    double videoSecondsLeft() override;
    // The player closes the playing video early: it ends as not completed.
    void closeVideo() override;
    bool hasPendingWork() const { return !m_pending.empty(); }
    // Blocks until every download has finished (tests).
    void waitForDownloads() override;
    // Shut-down: aborts every transfer (their partial files are removed,
    // nothing is reported to the game) and joins the workers.
    void stopDownloads() override;

    static constexpr int64_t kAppPlatformHandle = 1;

private:
    using Args = std::vector<eng::JavaValue>;
    using Handler = std::function<eng::JavaValue(const Args&)>;
    struct Download;
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> fn;
    };

    void buildTables();
    void on(const std::string& cls, const std::string& method, const std::string& sig, Handler h);
    void onInstance(const std::string& method, const std::string& sig, Handler h);
    void noop(const std::string& cls, const std::string& method, const std::string& sig);
    eng::JavaCallResult dispatch(const std::map<std::string, Handler>& table, const std::string& classPath,
                                 const std::string& method, const std::string& signature, const Args& args,
                                 const eng::JavaObject* object);
    void later(double delay, std::function<void()> fn);
    void callNative(const char* name, const std::string& argsJson, const std::function<void()>& call);

    void playVideo(const std::string& network);
    void endVideo(bool completed);
    void askToLeave();
    void leave();
    void share(const std::string& imageName);
    void startDownload(const std::string& url, const std::string& packageName);
    void runDownload(std::shared_ptr<Download> d);
    bool isInstalled(const std::string& packageName) const;

    void writeLog(const std::string& line);

    DesktopJavaConfig m_config;
    DesktopNatives m_natives;
    std::map<std::string, Handler> m_static;     // "class.method signature"
    std::map<std::string, Handler> m_instance;   // on the platform object
    std::map<std::string, std::string> m_answers;   // "class.method" -> text
    std::map<std::string, std::string> m_remote;

    double m_clock = 0.0;
    uint64_t m_pendingOrder = 0;
    std::vector<Pending> m_pending;
    bool m_videoPlaying = false;
    double m_videoEnd = 0.0;        // on m_clock
    uint64_t m_videoNumber = 0;     // which video a pending end belongs to
    int m_shareCount = 0;

    JavaLogFile m_javaLog;

    std::mutex m_downloadMutex;
    std::vector<std::shared_ptr<Download>> m_downloads;
    std::atomic<bool> m_stopping{false};
};

// Helpers shared with the tests.
// A file name a download or a package may use: letters, digits, '.', '_'
// and '-', not starting with '.'.
bool isSafeFileName(const std::string& name);

} // namespace host
