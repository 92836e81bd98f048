#pragma once
// The app's Java side as Java classes on an embedded JVM (the jar the build
// makes from java/). The game's calls go through the JNI call helper and are
// logged like the desktop stand-in's; the Java classes call the game's
// natives (bound with RegisterNatives) and a few host natives of
// brisko/desktop/Host. Script answers are applied here, before and after
// the Java call, as the stand-in does.
//
// One at a time, for as long as the host's session; the JVM itself outlives
// it (a process starts one JVM). Calls run on the engine thread; downloads
// run on Java threads.
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/jni/JniJavaSide.h"
#include "host/DesktopJavaSide.h"
#include "host/HostJavaSide.h"
#include "host/JavaLog.h"

namespace host {

struct JvmSettings {
    std::string jar;                        // empty: the jar the build made
    std::vector<std::string> vmOptions;     // e.g. "-Xcheck:jni"
};

class JvmJavaSide : public HostJavaSide {
public:
    // Starts the JVM (once per process), binds the natives and starts a fresh
    // Java session with the config. Null with a one-line reason. Of the
    // natives only enterBackground, enterForeground, copyText and askToLeave
    // are used: the Java classes call the game's natives themselves.
    static std::shared_ptr<JvmJavaSide> create(const DesktopJavaConfig& config, DesktopNatives natives,
                                               const JvmSettings& settings, std::string& error);
    ~JvmJavaSide() override;   // stops running downloads

    eng::JavaCallResult callStatic(const std::string& classPath, const std::string& method,
                                   const std::string& signature, const std::vector<eng::JavaValue>& args) override;
    eng::JavaCallResult callInstance(eng::JavaObject object, const std::string& classPath,
                                     const std::string& method, const std::string& signature,
                                     const std::vector<eng::JavaValue>& args) override;

    bool openLog(const std::string& path) override;
    void setLogStream(std::ostream* out);   // tests; not owned
    void setAnswer(const std::string& classPath, const std::string& method, const std::string& value) override;
    void setRemoteParameter(const std::string& name, const std::string& text) override;
    bool loadRemoteParameters(const std::string& path) override;
    void tick(double dt) override;
    void waitForDownloads() override;
    // Aborts the Java transfers (nothing more is reported) and joins them.
    void stopDownloads() override;
    bool isVideoPlaying() override;
    // Seconds until the playing video ends (0 when none plays).
    double videoSecondsLeft() override;
    // The player closes the playing video early: it ends as not completed.
    void closeVideo() override;
    bool hasPendingWork();

    // The player's answer to the host's exit dialog.
    void answerExitDialog(bool yes);
    // The script's answer for a method; false when none.
    bool scriptedAnswer(const std::string& classPath, const std::string& method, std::string& out);
    const DesktopNatives& natives() const { return m_natives; }
    void writeLog(const std::string& line);

    // The jar the build made ("" when built without the JVM).
    static std::string builtJar();

private:
    JvmJavaSide(DesktopNatives natives);
    eng::JavaCallResult dispatch(const eng::JavaObject* object, const std::string& classPath,
                                 const std::string& method, const std::string& signature,
                                 const std::vector<eng::JavaValue>& args);
    // A call of the host's own into the Java classes, not logged.
    eng::JavaCallResult hostCall(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const std::vector<eng::JavaValue>& args = {});

    DesktopNatives m_natives;
    eng::jni::JniJavaSide m_jni;
    std::mutex m_answerMutex;
    std::map<std::string, std::string> m_answers;   // "class.method" -> text
    JavaLogFile m_javaLog;
};

} // namespace host
