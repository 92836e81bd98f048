/*
 * Runs the game's Java classes in a JVM inside this process and carries calls both ways. create()
 * starts the JVM, binds the natives, makes the new object the current session and then sends it
 * the settings, in that order. Calls from the game go through dispatch, which applies scripted
 * answers and logs; the host's own calls go through hostCall, which does neither. Calls from Java
 * arrive in static functions that find the session through g_current, and the game's callbacks are
 * copied out under its lock and run after it is released.
 */
#include "host/jvm/JvmJavaSide.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/jni/JavaVm.h"
#include "engine/platform/jni/JniText.h"
#include "game/platform/jni/JniEntryPoints.h"
#include "host/JavaLog.h"

namespace host {
namespace {

const char* const kHostClass = "brisko/desktop/Host";
const char* const kAdsMgr = "com/tovak/platform/AdsMgr";
const char* const kDownloads = "com/tovak/download/DownloadManger";

// The session the Java classes' host natives reach; one at a time.
std::mutex g_currentMutex;
// Not owned. Set by create() and cleared by the destructor, both under g_currentMutex; null when
// no session runs.
JvmJavaSide* g_current = nullptr;

// Does nothing without a session. The lock is held while fn runs, and the destructor needs the
// same lock, so the session can't go away under fn. The mutex is not recursive: coming back in
// here on the same thread would hang.
template <typename Fn>
void withCurrent(Fn fn) {
    std::lock_guard<std::mutex> lock(g_currentMutex);
    if (g_current) fn(*g_current);
}

// Carries a double through a Java long (J) bit for bit, not as a rounded number: 1.0 travels as
// 4607182418800017408. videoSecondsLeft does the reverse.
int64_t doubleBits(double v) {
    int64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Needs no session, so Java can log at any time once the natives are bound. The text goes in as an
// argument to "%s", so a percent sign in it is not taken as a format.
void JNICALL hostLog(JNIEnv* env, jclass, jint level, jstring text) {
    const std::string s = eng::jni::javaStringToUtf8(env, text);
    if (level >= 2) eng::logError("%s", s.c_str());
    else if (level == 1) eng::logWarning("%s", s.c_str());
    else eng::log("%s", s.c_str());
}

// The line is built before the lock is taken, so only the write happens under it.
void JNICALL hostNativeCalled(JNIEnv* env, jclass, jstring name, jstring args) {
    const std::string line =
        javaNativeLogLine(eng::jni::javaStringToUtf8(env, name), eng::jni::javaStringToUtf8(env, args));
    withCurrent([&](JvmJavaSide& side) { side.writeLog(line); });
}

void JNICALL hostEnterBackground(JNIEnv*, jclass) {
    std::function<void()> fn;
    withCurrent([&](JvmJavaSide& side) { fn = side.natives().enterBackground; });
    // Outside the lock: the game may call its Java side from here.
    if (fn) fn();
}

void JNICALL hostEnterForeground(JNIEnv*, jclass) {
    std::function<void()> fn;
    withCurrent([&](JvmJavaSide& side) { fn = side.natives().enterForeground; });
    if (fn) fn();
}

void JNICALL hostCopyText(JNIEnv* env, jclass, jstring text) {
    const std::string s = eng::jni::javaStringToUtf8(env, text);
    std::function<void(const std::string&)> fn;
    withCurrent([&](JvmJavaSide& side) { fn = side.natives().copyText; });
    if (fn) fn(s);
}

// Null means that no script has set an answer, which keeps that case apart from an answer that is
// set but empty.
jstring JNICALL hostAnswer(JNIEnv* env, jclass, jstring classPath, jstring method) {
    const std::string cls = eng::jni::javaStringToUtf8(env, classPath);
    const std::string m = eng::jni::javaStringToUtf8(env, method);
    std::string answer;
    bool found = false;
    withCurrent([&](JvmJavaSide& side) { found = side.scriptedAnswer(cls, m, answer); });
    return found ? eng::jni::newJavaString(env, answer) : nullptr;
}

// True says only that the question was put; the player's choice follows through answerExitDialog.
// The callback captures no session and looks up the current one when it runs.
jboolean JNICALL hostAskToLeave(JNIEnv*, jclass) {
    std::function<void(std::function<void(bool)>)> ask;
    withCurrent([&](JvmJavaSide& side) { ask = side.natives().askToLeave; });
    // Headless there is nobody to ask.
    if (!ask) return JNI_FALSE;
    ask([](bool yes) {
        // The answer comes from the host's input, later; the session may be gone.
        withCurrent([yes](JvmJavaSide& side) { side.answerExitDialog(yes); });
    });
    return JNI_TRUE;
}

// Each name and signature has to match a native method declared in the Java class, or
// RegisterNatives raises an exception and the start fails with its text.
bool bindHostNatives(JNIEnv* env, std::string& error) {
    const JNINativeMethod methods[] = {
        {const_cast<char*>("log"), const_cast<char*>("(ILjava/lang/String;)V"), reinterpret_cast<void*>(&hostLog)},
        {const_cast<char*>("nativeCalled"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&hostNativeCalled)},
        {const_cast<char*>("enterBackground"), const_cast<char*>("()V"), reinterpret_cast<void*>(&hostEnterBackground)},
        {const_cast<char*>("enterForeground"), const_cast<char*>("()V"), reinterpret_cast<void*>(&hostEnterForeground)},
        {const_cast<char*>("copyText"), const_cast<char*>("(Ljava/lang/String;)V"), reinterpret_cast<void*>(&hostCopyText)},
        {const_cast<char*>("answer"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"),
         reinterpret_cast<void*>(&hostAnswer)},
        {const_cast<char*>("askToLeave"), const_cast<char*>("()Z"), reinterpret_cast<void*>(&hostAskToLeave)},
    };
    jclass cls = env->FindClass(kHostClass);
    // A failed FindClass leaves an exception pending, and most JNI calls are not allowed until it
    // is cleared, so it is taken before anything else.
    std::string thrown = eng::jni::JniJavaSide::takeException(env);
    if (!cls) {
        error = std::string("the Java classes have no ") + kHostClass + " (" + thrown + ")";
        return false;
    }
    env->RegisterNatives(cls, methods, jint(sizeof methods / sizeof methods[0]));
    thrown = eng::jni::JniJavaSide::takeException(env);
    env->DeleteLocalRef(cls);
    if (!thrown.empty()) {
        error = "cannot bind the host natives: " + thrown;
        return false;
    }
    return true;
}

} // namespace

// The jar's path is fixed at build time. Without one this is empty, and create() fails unless the
// settings name a jar.
std::string JvmJavaSide::builtJar() {
#ifdef BRISKO_JAVA_JAR
    return BRISKO_JAVA_JAR;
#else
    return "";
#endif
}

JvmJavaSide::JvmJavaSide(DesktopNatives natives) : m_natives(std::move(natives)) {}

std::shared_ptr<JvmJavaSide> JvmJavaSide::create(const DesktopJavaConfig& config, DesktopNatives natives,
                                                 const JvmSettings& settings, std::string& error) {
    eng::jni::JavaVmOptions vm;
    vm.classPath.push_back(settings.jar.empty() ? builtJar() : settings.jar);
    vm.options = settings.vmOptions;
    // A download's redirects are few.
    vm.options.push_back("-Dhttp.maxRedirects=5");
    if (vm.classPath[0].empty()) {
        error = "no jar of the Java classes";
        return nullptr;
    }
    if (!eng::jni::JavaVm::start(vm, error)) return nullptr;
    JNIEnv* env = eng::jni::JavaVm::env();
    if (!env) {
        error = "cannot attach to the JVM";
        return nullptr;
    }
    // Both sets of natives are bound before the first Java call below, since a Java method that
    // reaches an unbound native throws.
    if (!bindHostNatives(env, error)) return nullptr;
    if (!registerGameNatives(env)) {
        error = "the game's natives could not all be bound to the Java classes";
        return nullptr;
    }

    // Declared outside the lock's block: if a session is already running, the return releases the
    // lock first and then destroys side, whose destructor takes the same mutex.
    std::shared_ptr<JvmJavaSide> side(new JvmJavaSide(std::move(natives)));
    {
        std::lock_guard<std::mutex> lock(g_currentMutex);
        if (g_current) {
            error = "another Java session is running";
            return nullptr;
        }
        // Published before configure is called, so natives that Java calls while taking its
        // settings already find this session.
        g_current = side.get();
    }
    // The package names travel as one string, each ended by a newline; no packages gives an empty
    // string.
    std::string installed;
    for (const std::string& p : config.installedPackages) installed += p + "\n";
    eng::JavaCallResult r = side->hostCall(
        kHostClass, "configure",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;JLjava/lang/String;ILjava/lang/String;"
        "Ljava/lang/String;Z)V",
        {config.sharesDir, config.downloadsDir, config.writablePath, doubleBits(config.videoSeconds), installed,
         config.versionCode, config.versionName, config.packageName, config.networkConnected});
    // Runs only if configure was found, so the one check below covers both calls. On failure side
    // is destroyed on return, which takes it out of g_current again.
    if (r.found)
        r = side->hostCall(kHostClass, "limitDownloads", "(JJ)V",
                           {config.maxDownloadBytes, doubleBits(config.downloadSeconds)});
    if (!r.found) {
        error = "the Java classes did not take the settings";
        return nullptr;
    }
    return side;
}

// Downloads are stopped before the lock is taken, as Java code that calls a host native meanwhile
// may need that lock. The comparison keeps an object that never became current, such as a refused
// second session, from clearing the running one.
JvmJavaSide::~JvmJavaSide() {
    stopDownloads();
    std::lock_guard<std::mutex> lock(g_currentMutex);
    if (g_current == this) g_current = nullptr;
}

eng::JavaCallResult JvmJavaSide::hostCall(const std::string& classPath, const std::string& method,
                                          const std::string& signature, const std::vector<eng::JavaValue>& args) {
    return m_jni.call(nullptr, classPath, method, signature, args).result;
}

eng::JavaCallResult JvmJavaSide::callStatic(const std::string& classPath, const std::string& method,
                                            const std::string& signature, const std::vector<eng::JavaValue>& args) {
    return dispatch(nullptr, classPath, method, signature, args);
}

eng::JavaCallResult JvmJavaSide::callInstance(eng::JavaObject object, const std::string& classPath,
                                              const std::string& method, const std::string& signature,
                                              const std::vector<eng::JavaValue>& args) {
    return dispatch(&object, classPath, method, signature, args);
}

// The answer "not-found" skips Java and returns an untouched result, as if nothing had been
// called. With another scripted answer the Java method still runs for its effects, and the answer
// is then applied to its result.
eng::JavaCallResult JvmJavaSide::dispatch(const eng::JavaObject* object, const std::string& classPath,
                                          const std::string& method, const std::string& signature,
                                          const std::vector<eng::JavaValue>& args) {
    std::string answer;
    const bool scripted = scriptedAnswer(classPath, method, answer);
    eng::JavaCallResult result;
    if (!(scripted && answer == "not-found")) {
        result = m_jni.call(object, classPath, method, signature, args).result;
        if (scripted) applyScriptedAnswer(classPath, method, signature, answer, result);
    }
    // Written after the call returns, so natives that Java called on the way appear in the log
    // before the call that caused them.
    writeLog(javaCallLogLine(classPath, method, signature, object, args, result));
    return result;
}

// The key is the class path, a dot and the method, such as a/B.run, without the signature, so
// overloads share one answer. The text is copied out under the lock because Java threads can ask
// through hostAnswer while a script sets answers.
bool JvmJavaSide::scriptedAnswer(const std::string& classPath, const std::string& method, std::string& out) {
    std::lock_guard<std::mutex> lock(m_answerMutex);
    auto it = m_answers.find(classPath + "." + method);
    if (it == m_answers.end()) return false;
    out = it->second;
    return true;
}

void JvmJavaSide::setAnswer(const std::string& classPath, const std::string& method, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_answerMutex);
    m_answers[classPath + "." + method] = value;
}

void JvmJavaSide::setRemoteParameter(const std::string& name, const std::string& text) {
    hostCall(kHostClass, "setRemoteParameter", "(Ljava/lang/String;Ljava/lang/String;)V", {name, text});
}

// If the file can't be read, no parameter is sent to Java.
bool JvmJavaSide::loadRemoteParameters(const std::string& path) {
    std::map<std::string, std::string> parameters;
    if (!readRemoteParameters(path, parameters)) return false;
    for (const auto& [name, text] : parameters) setRemoteParameter(name, text);
    return true;
}

void JvmJavaSide::tick(double dt) { hostCall(kHostClass, "tick", "(J)V", {doubleBits(dt)}); }

void JvmJavaSide::waitForDownloads() { hostCall(kDownloads, "waitForDownloads", "()V"); }

void JvmJavaSide::stopDownloads() { hostCall(kDownloads, "stopDownloads", "()V"); }

// get_if gives null when the value is not a bool, so a missing method or an unexpected type reads
// as no video; hasPendingWork works the same way.
bool JvmJavaSide::isVideoPlaying() {
    eng::JavaCallResult r = hostCall(kAdsMgr, "isVideoPlaying", "()Z");
    const bool* v = std::get_if<bool>(&r.value);
    return r.found && v && *v;
}

// Turns the long's bits back into a double, and gives 0 when the call fails or returns another
// type.
double JvmJavaSide::videoSecondsLeft() {
    eng::JavaCallResult r = hostCall(kAdsMgr, "videoSecondsLeftBits", "()J");
    const int64_t* bits = std::get_if<int64_t>(&r.value);
    if (!r.found || !bits) return 0.0;
    double seconds;
    std::memcpy(&seconds, bits, sizeof seconds);
    return seconds;
}

void JvmJavaSide::closeVideo() { hostCall(kAdsMgr, "closeVideo", "()V"); }

void JvmJavaSide::answerExitDialog(bool yes) { hostCall(javaclass::kExit, "answered", "(Z)V", {yes}); }

bool JvmJavaSide::hasPendingWork() {
    eng::JavaCallResult r = hostCall(kHostClass, "hasPendingWork", "()Z");
    const bool* v = std::get_if<bool>(&r.value);
    return r.found && v && *v;
}

bool JvmJavaSide::openLog(const std::string& path) { return m_javaLog.open(path); }

void JvmJavaSide::setLogStream(std::ostream* out) { m_javaLog.setStream(out); }

// Takes lines from both directions, the game's calls from dispatch and Java's calls from
// hostNativeCalled, so one log shows how they interleave.
void JvmJavaSide::writeLog(const std::string& line) { m_javaLog.write(line); }

} // namespace host
