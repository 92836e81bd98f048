#include "engine/platform/jni/JavaVm.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"

namespace eng::jni {

namespace {

std::mutex g_startMutex;
std::mutex g_printMutex;
JavaVM* g_vm = nullptr;
std::vector<std::string> g_messages;
std::string g_partial;
int g_problems = 0;

// Everything the JVM prints comes through here, so tests can see what its
// checks found.
jint JNICALL jvmPrint(FILE* stream, const char* format, va_list args) {
    char buffer[2048];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0) return n;
    std::fputs(buffer, stderr);
    std::lock_guard<std::mutex> lock(g_printMutex);
    g_partial += buffer;
    size_t end;
    while ((end = g_partial.find('\n')) != std::string::npos) {
        std::string line = g_partial.substr(0, end);
        g_partial.erase(0, end + 1);
        if (line.find("WARNING") != std::string::npos || line.find("ERROR") != std::string::npos ||
            line.find("FATAL") != std::string::npos)
            ++g_problems;
        g_messages.push_back(std::move(line));
    }
    return n;
}

// Detaches a thread the VM attached, when the thread ends.
struct Attachment {
    bool attached = false;
    ~Attachment() {
        if (attached && g_vm) g_vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

void destroyAtExit() {
    JavaVM* vm;
    {
        std::lock_guard<std::mutex> lock(g_startMutex);
        vm = g_vm;
        g_vm = nullptr;
    }
    JNIEnv* env = nullptr;
    // Only a thread of the VM may take it down.
    if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) == JNI_OK) vm->DestroyJavaVM();
}

} // namespace

bool JavaVm::start(const JavaVmOptions& options, std::string& error) {
    std::lock_guard<std::mutex> lock(g_startMutex);
    if (g_vm) return true;
#ifdef BRISKO_LIBJVM
    const std::string lib = options.libjvmPath.empty() ? BRISKO_LIBJVM : options.libjvmPath;
#else
    const std::string lib = options.libjvmPath.empty() ? "libjvm.so" : options.libjvmPath;
#endif
    void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* why = dlerror();
        error = "cannot open " + lib + ": " + (why ? why : "unknown error");
        return false;
    }
    using CreateFn = jint(JNICALL*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<CreateFn>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) {
        error = lib + " has no JNI_CreateJavaVM";
        return false;
    }

    std::vector<std::string> texts;
    std::string classPath = "-Djava.class.path=";
    for (size_t i = 0; i < options.classPath.size(); ++i) classPath += (i ? ":" : "") + options.classPath[i];
    texts.push_back(classPath);
    // The game owns the process's signals (Ctrl-C ends the game, not the VM).
    texts.push_back("-Xrs");
    texts.push_back("-Djava.awt.headless=true");
    for (const std::string& o : options.options) texts.push_back(o);
    std::vector<JavaVMOption> vmOptions;
    for (std::string& t : texts) vmOptions.push_back({t.data(), nullptr});
    vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&jvmPrint)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = jint(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    JavaVM* vm = nullptr;
    const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK || !vm) {
        error = "the JVM did not start (JNI error " + std::to_string(rc) + ")";
        return false;
    }
    g_vm = vm;
    // The VM goes down before the libraries' static destructors run: its own
    // threads would otherwise still be at work on what they free.
    std::atexit(destroyAtExit);
    log("java: JVM started from %s", lib.c_str());
    return true;
}

bool JavaVm::isRunning() {
    std::lock_guard<std::mutex> lock(g_startMutex);
    return g_vm != nullptr;
}

JNIEnv* JavaVm::env() {
    JavaVM* vm;
    {
        std::lock_guard<std::mutex> lock(g_startMutex);
        vm = g_vm;
    }
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) == JNI_OK) return env;
    // Attached as a daemon: a thread of the game never keeps the VM alive.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        logError("java: cannot attach a thread to the JVM");
        return nullptr;
    }
    t_attachment.attached = true;
    return env;
}

std::vector<std::string> JavaVm::messages() {
    std::lock_guard<std::mutex> lock(g_printMutex);
    return g_messages;
}

int JavaVm::problemCount() {
    std::lock_guard<std::mutex> lock(g_printMutex);
    return g_problems;
}

} // namespace eng::jni
