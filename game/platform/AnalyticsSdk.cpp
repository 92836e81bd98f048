/*
 * Hands the analytics start to an exchangeable back end and remembers the channel. Both are shared
 * state under one mutex, so starts, replacements and reads may come from different threads.
 */
#include "game/platform/AnalyticsSdk.h"

#include <mutex>

#include "engine/base/Log.h"

namespace {
std::mutex g_mutex;
AnalyticsSdk::Backend g_backend;
std::string g_lastChannel;
} // namespace

void AnalyticsSdk::start(const std::string& appKey, const std::string& channel) {
    Backend backend;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_lastChannel = channel;
        backend = g_backend;
    }
    eng::log("analytics started on channel %s", channel.c_str());
    // Called on a copy with the mutex released, so a back end may itself use lastChannel or
    // setBackend without deadlock.
    if (backend) backend(appKey, channel);
}

void AnalyticsSdk::setBackend(Backend backend) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_backend = std::move(backend);
}

std::string AnalyticsSdk::lastChannel() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lastChannel;
}
