/*
 * Plays the Java side of the bridge from scripted answers. Static and instance calls both end in
 * dispatch(), which records the call, picks a handler (the exact signature first, then the one for
 * any signature) and runs it. One mutex guards the scripts, the recorded calls and the thread
 * list, so tests and simulated Java threads can use the object at the same time. The mutex is not
 * recursive, so it must be free whenever a handler runs or a thread is joined.
 */
#include "tests/harness/FakeJavaSide.h"

namespace eng::test {

// Destroying a std::thread that is still joinable ends the process. Joining in the destructor body
// also keeps the mutex and maps alive while the threads finish.
FakeJavaSide::~FakeJavaSide() { joinJavaThreads(); }

void FakeJavaSide::answer(const std::string& classPath, const std::string& method, const std::string& signature,
                          JavaValue value) {
    // The value is captured by copy and given again for every matching call. The overload called
    // here takes the lock, so this one must not.
    answer(classPath, method, signature, [value](const JavaCall&) { return value; });
}

void FakeJavaSide::answer(const std::string& classPath, const std::string& method, const std::string& signature,
                          Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exact[{classPath, method, signature}] = std::move(handler);
}

void FakeJavaSide::answerAnySignature(const std::string& classPath, const std::string& method, JavaValue value) {
    answerAnySignature(classPath, method, [value](const JavaCall&) { return value; });
}

void FakeJavaSide::answerAnySignature(const std::string& classPath, const std::string& method, Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_anySignature[{classPath, method}] = std::move(handler);
}

void FakeJavaSide::forget(const std::string& classPath, const std::string& method, const std::string& signature) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removes the exact script alone; an any-signature answer for the same method then takes over.
    m_exact.erase({classPath, method, signature});
}

void FakeJavaSide::forgetAll() {
    // Drops the scripts but keeps the recorded calls, which clearCalls() empties.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exact.clear();
    m_anySignature.clear();
}

std::vector<JavaCall> FakeJavaSide::calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A copy made under the lock, so the caller can walk it while other threads go on recording.
    return m_calls;
}

std::vector<JavaCall> FakeJavaSide::callsTo(const std::string& method) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<JavaCall> out;
    for (const JavaCall& c : m_calls)
        if (c.method == method) out.push_back(c);
    return out;
}

// Matches by method name alone, so calls to same-named methods of different classes are added
// together.
size_t FakeJavaSide::countCalls(const std::string& method) const { return callsTo(method).size(); }

void FakeJavaSide::clearCalls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void FakeJavaSide::runOnJavaThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The thread starts at once; if its work reaches the bridge it waits until this lock is
    // released.
    m_threads.emplace_back(std::move(work));
}

void FakeJavaSide::joinJavaThreads() {
    // A Java thread may start another; keep going until none is left.
    for (;;) {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The list is taken out under the lock but joined without it: a running thread may
            // need the mutex to record a call, and joining while holding it would deadlock.
            threads.swap(m_threads);
        }
        if (threads.empty()) return;
        for (std::thread& t : threads)
            if (t.joinable()) t.join();
    }
}

JavaCallResult FakeJavaSide::callStatic(const std::string& classPath, const std::string& method,
                                        const std::string& signature, const std::vector<JavaValue>& args) {
    return dispatch(JavaCall{true, JavaObject{}, classPath, method, signature, args});
}

JavaCallResult FakeJavaSide::callInstance(JavaObject object, const std::string& classPath, const std::string& method,
                                          const std::string& signature, const std::vector<JavaValue>& args) {
    return dispatch(JavaCall{false, object, classPath, method, signature, args});
}

JavaCallResult FakeJavaSide::dispatch(JavaCall call) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the lookup, so calls without an answer are counted too.
        m_calls.push_back(call);
        auto exact = m_exact.find({call.classPath, call.method, call.signature});
        if (exact != m_exact.end()) {
            // The handler is copied, so a script can be replaced or forgotten while the old one is
            // still running.
            handler = exact->second;
        } else {
            auto any = m_anySignature.find({call.classPath, call.method});
            if (any != m_anySignature.end()) handler = any->second;
        }
    }
    // Outside the lock: a handler may call back into the bridge.
    if (!handler) return {};
    return JavaCallResult{true, handler(call)};
}

} // namespace eng::test
