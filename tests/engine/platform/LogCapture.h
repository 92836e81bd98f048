/*
 * Installs a log sink that stores lines in memory and puts the previous sink back on destruction,
 * so nested captures must end in reverse order. The mutex lets other threads log meanwhile, and
 * readers work on a copy.
 */
#pragma once
// Collects log lines while alive instead of printing them.
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace eng::test {

class LogCapture {
public:
    LogCapture() {
        // The sink keeps a pointer to this object, so the object must stay in place while
        // installed; the mutex member rules out copies.
        m_previous = setLogSink([this](LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~LogCapture() { setLogSink(m_previous); }

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    size_t countContaining(const std::string& part) const {
        size_t n = 0;
        for (const std::string& l : lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    std::string all() const {
        std::string out;
        for (const std::string& l : lines()) out += l + "\n";
        return out;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    LogSink m_previous;
};

} // namespace eng::test
