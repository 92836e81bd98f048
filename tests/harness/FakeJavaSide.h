#pragma once
// A Java side for tests: answers only what a test scripted, per (class,
// method, signature) or per (class, method) whatever the signature; every
// other call is "not found". Records every call in order. Can play the Java
// side calling the game's natives from a thread of its own.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace eng::test {

struct JavaCall {
    bool isStatic = true;
    JavaObject object;   // the instance (0 for static calls)
    std::string classPath;
    std::string method;
    std::string signature;
    std::vector<JavaValue> args;
};

class FakeJavaSide : public JavaSide {
public:
    using Handler = std::function<JavaValue(const JavaCall&)>;

    ~FakeJavaSide() override;

    // Scripted answers; a later answer for the same method replaces the first.
    void answer(const std::string& classPath, const std::string& method, const std::string& signature,
                JavaValue value);
    void answer(const std::string& classPath, const std::string& method, const std::string& signature,
                Handler handler);
    void answerAnySignature(const std::string& classPath, const std::string& method, JavaValue value);
    void answerAnySignature(const std::string& classPath, const std::string& method, Handler handler);
    void forget(const std::string& classPath, const std::string& method, const std::string& signature);
    void forgetAll();

    std::vector<JavaCall> calls() const;
    std::vector<JavaCall> callsTo(const std::string& method) const;
    size_t countCalls(const std::string& method) const;
    void clearCalls();

    // Runs `work` on a new thread, as the Java side calling a native would.
    void runOnJavaThread(std::function<void()> work);
    // Waits for every thread started by runOnJavaThread.
    void joinJavaThreads();

    JavaCallResult callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                              const std::vector<JavaValue>& args) override;
    JavaCallResult callInstance(JavaObject object, const std::string& classPath, const std::string& method,
                                const std::string& signature, const std::vector<JavaValue>& args) override;

private:
    JavaCallResult dispatch(JavaCall call);

    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex m_mutex;
    std::map<Key, Handler> m_exact;
    std::map<std::pair<std::string, std::string>, Handler> m_anySignature;
    std::vector<JavaCall> m_calls;
    std::vector<std::thread> m_threads;
};

} // namespace eng::test
