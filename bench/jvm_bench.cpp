// The Java side on the embedded JVM: starting the VM with the game's
// classes, one call of the game through the JNI call helper (lookup cached,
// the Java log off), the same call through the host's Java side with its
// scripted answers and log line, and a text of 1,000 mixed characters
// (ASCII, CJK, emoji) sent to Java and back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "engine/platform/jni/JavaVm.h"
#include "engine/platform/jni/JniJavaSide.h"
#include "host/jvm/JvmJavaSide.h"

namespace {

host::JvmJavaSide& side() {
    static std::shared_ptr<host::JvmJavaSide> s = [] {
        std::string error;
        auto made = host::JvmJavaSide::create({}, {}, {}, error);
        if (!made) std::abort();
        return made;
    }();
    return *s;
}

// Once per process: run the program a few times for min and median.
void BM_JvmStart(benchmark::State& state) {
    for (auto _ : state) {
        if (eng::jni::JavaVm::isRunning()) {
            state.SkipWithError("the JVM already runs in this process");
            break;
        }
        side();
    }
}
BENCHMARK(BM_JvmStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JniCallHelperBoolCall(benchmark::State& state) {
    side();
    eng::jni::JniJavaSide jni;
    const std::vector<eng::JavaValue> args = {std::string("UC")};
    for (auto _ : state)
        benchmark::DoNotOptimize(jni.callStatic("com/tovak/platform/AdsMgr", "isVideoReady", "(Ljava/lang/String;)Z", args));
}
BENCHMARK(BM_JniCallHelperBoolCall);

void BM_HostJavaSideLoggedCall(benchmark::State& state) {
    std::ostringstream log;
    side().setLogStream(&log);
    const std::vector<eng::JavaValue> args = {std::string("UC")};
    for (auto _ : state) {
        benchmark::DoNotOptimize(side().callStatic("com/tovak/platform/AdsMgr", "isVideoReady", "(Ljava/lang/String;)Z", args));
        if (log.tellp() > (1 << 20)) log.str("");
    }
    side().setLogStream(nullptr);
}
BENCHMARK(BM_HostJavaSideLoggedCall);

void BM_MixedTextThereAndBack(benchmark::State& state) {
    side();
    eng::jni::JniJavaSide jni;
    std::string text;
    while (text.size() < 2000) text += "abc中文字😀";
    side().setRemoteParameter("bench", text);
    const std::vector<eng::JavaValue> args = {std::string("bench")};
    for (auto _ : state)
        benchmark::DoNotOptimize(jni.callStatic("com/tovak/platform/AdsMgr", "getMTATencentConfig",
                                                "(Ljava/lang/String;)Ljava/lang/String;", args));
}
BENCHMARK(BM_MixedTextThereAndBack);

} // namespace
