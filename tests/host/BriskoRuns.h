#pragma once
// What the host tests share: a fresh folder for a test, the brisko program
// run headless in a folder, the desktop Java side's settings below a
// folder, and a Java log read back as one JSON object a line.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <filesystem>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "host/DesktopJavaSide.h"

// `prefix` with the process and the test's name, in the temp folder, empty.
inline std::filesystem::path freshTestFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         (prefix + std::to_string(::getpid()) + "_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    return dir;
}

// The Java side's folders below `root` (its writable one made), a 3 s
// video, version code 12 and one promoted game installed.
inline host::DesktopJavaConfig javaConfigIn(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "writable");
    host::DesktopJavaConfig config;
    config.sharesDir = (root / "shares").string();
    config.downloadsDir = (root / "downloads").string();
    config.writablePath = (root / "writable").string();
    config.videoSeconds = 3.0;
    config.versionCode = 12;
    config.installedPackages = {"com.tovak.hubbo"};
    return config;
}

struct BriskoRun {
    int status = -1;
    std::string output;   // stdout and stderr together
};

// Runs the shell command `cmd`, its stdout and stderr read together;
// status -1 when it could not start or did not exit.
inline BriskoRun runCommand(const std::string& cmd) {
    BriskoRun r;
    std::FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Runs the program `exe` in `dir` with `args`, no display or audio device.
inline BriskoRun runBrisko(const std::string& exe, const std::filesystem::path& dir,
                           const std::vector<std::string>& args) {
    std::string cmd = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + exe + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    return runCommand(cmd);
}

// Every line of a Java log, each of which must be one JSON object.
inline std::vector<Json::Value> jsonLines(std::istream& in) {
    std::vector<Json::Value> out;
    std::string line;
    while (std::getline(in, line)) {
        Json::Value v;
        Json::CharReaderBuilder b;
        std::string errs;
        std::istringstream l(line);
        EXPECT_TRUE(Json::parseFromStream(b, l, &v, &errs)) << "not one JSON object a line: " << line;
        out.push_back(v);
    }
    return out;
}
inline std::vector<Json::Value> jsonLines(const std::string& text) {
    std::istringstream in(text);
    return jsonLines(in);
}

// The lines of a Java log that record a call of the native `name`.
inline std::vector<Json::Value> nativeCalls(const std::vector<Json::Value>& log, const std::string& name) {
    std::vector<Json::Value> out;
    for (const auto& l : log)
        if (l["native"].asString() == name) out.push_back(l);
    return out;
}
