// The host's end-to-end scripts played through the real program on both
// Java sides: the Java classes on the JVM (under -Xcheck:jni) must play them
// exactly as the desktop stand-in does: Java log, screenshots and stored keys.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/BriskoRuns.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

class JvmEndToEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(JvmEndToEnd, PlaysAsTheDesktopSideDoes) {
    const std::string script = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("brisko_jvm_e2e_" + std::to_string(::getpid()) + "_" + script);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (fs::path(BRISKO_SOURCE_DIR) / "tests" / "host" / "scripts" / (script + ".brisko")).string();
    BriskoRun runs[2];
    const char* sides[2] = {"desktop", "jvm"};
    for (int i = 0; i < 2; ++i) {
        const fs::path out = dir / sides[i];
        std::vector<std::string> args = {"--headless", "--script", path, "--data-dir", (out / "data").string(),
                                         "--out", out.string(), "--java-log", (out / "java.log").string(),
                                         "--seed", "7", "--date", "2026-03-14T10:00:00", "--java", sides[i]};
        if (i == 1) args.insert(args.end(), {"--jvm-option", "-Xcheck:jni"});
        runs[i] = runBrisko(BRISKO_EXE, dir, args);
        ASSERT_EQ(runs[i].status, 0) << sides[i] << ":\n" << runs[i].output;
    }
    EXPECT_NE(runs[1].output.find("java: JVM started"), std::string::npos) << runs[1].output;
    // The JVM's checks print warnings; a clean run prints none.
    EXPECT_EQ(runs[1].output.find("WARNING"), std::string::npos) << runs[1].output;
    EXPECT_EQ(runs[1].output.find("java: "), runs[1].output.find("java: JVM started"))
        << "no Java call failed:\n" << runs[1].output;
    const std::string desktopLog = readText(dir / "desktop" / "java.log");
    EXPECT_FALSE(desktopLog.empty());
    EXPECT_EQ(readText(dir / "jvm" / "java.log"), desktopLog);
    // Screenshots (the host's video overlay among them) and store dumps too.
    for (const auto& e : fs::directory_iterator(dir / "desktop")) {
        const std::string ext = e.path().extension().string();
        if (ext != ".png" && ext != ".json") continue;
        EXPECT_TRUE(readText(dir / "jvm" / e.path().filename()) == readText(e.path())) << e.path().filename();
    }
    if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Scripts, JvmEndToEnd, ::testing::Values("fresh-install", "classic-run", "video", "video-close",
                                                                        "exit", "keys"));
