/*
 * Turns printf-style calls into strings and hands them to a replaceable sink, or to stderr when
 * none is set. The three level functions share one macro body and meet in logMessage; the mutex
 * guards g_sink, not the output.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {

namespace {
std::mutex g_logMutex;
LogSink g_sink;

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its va_list, so it works on a copy and leaves args for the second
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Negative means a formatting error, which gives an empty string just as empty output does.
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "";
}
} // namespace

void logMessage(LogLevel level, const std::string& message) {
    // The sink is copied under the lock but called outside it, so it can call setLogSink without
    // deadlocking on this mutex.
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        sink = g_sink;
    }
    if (sink) {
        sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", levelName(level), message.c_str());
}

#define ENG_LOG_BODY(level)                         \
    va_list args;                                   \
    va_start(args, format);                         \
    std::string msg = vformat(format, args);        \
    va_end(args);                                   \
    logMessage(level, msg);

void log(const char* format, ...) { ENG_LOG_BODY(LogLevel::Info) }
void logWarning(const char* format, ...) { ENG_LOG_BODY(LogLevel::Warning) }
void logError(const char* format, ...) { ENG_LOG_BODY(LogLevel::Error) }

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = vformat(format, args);
    va_end(args);
    return out;
}

} // namespace eng
