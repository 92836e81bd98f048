/*
 * Forwards calls to whichever JavaSide is installed and turns its loosely typed answers into plain
 * C++ values. One shared pointer behind a mutex holds the side; each call takes its own copy and
 * runs with the mutex released, so a slow call doesn't hold up others and the side may call back
 * into the bridge. The typed shorthands all go through callStatic() and give their fallback when
 * no usable answer comes.
 */
#include "engine/platform/JavaBridge.h"

#include <mutex>

namespace eng {

namespace {

std::mutex g_sideMutex;
std::shared_ptr<JavaSide> g_side;

// The call runs on a copy of the pointer, so a side swapped meanwhile (a
// test tearing down) stays alive until the call returns.
std::shared_ptr<JavaSide> currentSide() {
    std::lock_guard<std::mutex> lock(g_sideMutex);
    return g_side;
}

} // namespace

void JavaBridge::setJavaSide(std::shared_ptr<JavaSide> side) {
    std::lock_guard<std::mutex> lock(g_sideMutex);
    g_side = std::move(side);
}

std::shared_ptr<JavaSide> JavaBridge::getJavaSide() { return currentSide(); }

JavaCallResult JavaBridge::callStatic(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const std::vector<JavaValue>& args) {
    auto side = currentSide();
    // An empty result has found == false and holds monostate, so having no side looks just like a
    // missing method.
    if (!side) return {};
    return side->callStatic(classPath, method, signature, args);
}

JavaCallResult JavaBridge::callInstance(JavaObject object, const std::string& classPath, const std::string& method,
                                        const std::string& signature, const std::vector<JavaValue>& args) {
    auto side = currentSide();
    // A null object has no methods.
    if (!side || object.handle == 0) return {};
    return side->callInstance(object, classPath, method, signature, args);
}

// Drops the whole result, found included, so a missing method passes silently. Use callStatic()
// where that matters.
void JavaBridge::callStaticVoid(const std::string& classPath, const std::string& method,
                                const std::string& signature, const std::vector<JavaValue>& args) {
    callStatic(classPath, method, signature, args);
}

bool JavaBridge::callStaticBool(const std::string& classPath, const std::string& method,
                                const std::string& signature, const std::vector<JavaValue>& args, bool fallback) {
    JavaCallResult r = callStatic(classPath, method, signature, args);
    // The type must match exactly: an int 1 is not taken as true but gives the fallback.
    if (const bool* v = std::get_if<bool>(&r.value); r.found && v) return *v;
    return fallback;
}

int32_t JavaBridge::callStaticInt(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::vector<JavaValue>& args, int32_t fallback) {
    JavaCallResult r = callStatic(classPath, method, signature, args);
    // A Java long is not narrowed: an int64_t 5 with fallback -1 gives -1. A genuine -1 can't be
    // told from a missing method here; callStatic() keeps them apart.
    if (const int32_t* v = std::get_if<int32_t>(&r.value); r.found && v) return *v;
    return fallback;
}

std::string JavaBridge::callStaticString(const std::string& classPath, const std::string& method,
                                         const std::string& signature, const std::vector<JavaValue>& args,
                                         const std::string& fallback) {
    JavaCallResult r = callStatic(classPath, method, signature, args);
    // The pointer looks into the local result, so the string is returned as a copy.
    if (const std::string* v = std::get_if<std::string>(&r.value); r.found && v) return *v;
    return fallback;
}

} // namespace eng
