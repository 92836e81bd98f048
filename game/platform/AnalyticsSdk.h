#pragma once
// The analytics SDK's native start-up. The SDK itself lies outside the game;
// a back end (the host's, a test's) receives the application key and channel.
// The key is a secret of the build: it is passed on, never logged.
#include <functional>
#include <string>

class AnalyticsSdk {
public:
    using Backend = std::function<void(const std::string& appKey, const std::string& channel)>;

    static void start(const std::string& appKey, const std::string& channel);
    // Replaces the back end (empty: starts are only noted in the log).
    static void setBackend(Backend backend);
    // The channel of the latest start; empty before the first.
    static std::string lastChannel();
};
