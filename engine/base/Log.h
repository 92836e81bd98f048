#pragma once
// The engine's log. Game code writes diagnostics here with printf-style
// formats; the host prints them, tests can capture them.
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logMessage(LogLevel level, const std::string& message);

// Replaces where log lines go (default: stderr). Pass an empty function to
// restore the default. Answers the previous sink.
using LogSink = std::function<void(LogLevel, const std::string&)>;
LogSink setLogSink(LogSink sink);

// printf into a std::string; never reads past its arguments.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace eng
