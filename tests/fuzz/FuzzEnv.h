#pragma once
// What every fuzz target shares: a private folder that is both the asset
// root and the writable directory, and a silent log (a line per input
// would make the log the bottleneck).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fuzzenv {

inline const std::string& folder() {
    static const std::string dir = [] {
        const std::string d = (std::filesystem::temp_directory_path() /
                               ("brisko_fuzz_" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(d);
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setAssetRoot(d);
        files->setWritablePath(d);
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        return d;
    }();
    return dir;
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Writes the input as a file of the folder; answers its full path.
inline std::string file(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = folder() + name;
    eng::FileUtils::getInstance()->writeStringToFile(text(data, size), path);
    return path;
}

} // namespace fuzzenv
