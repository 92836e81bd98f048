#pragma once
// The command line of brisko. Parsing never touches the machine; defaults
// that depend on it (data and asset folders) are filled in by resolve().
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Device.h"

namespace host {

struct Options {
    bool headless = false;
    bool help = false;
    std::string scriptPath;        // --script
    std::string dataDir;           // --data-dir: writable directory and key-value store
    std::string assetDir;          // --assets
    std::string settingsPath;      // --settings
    std::string javaLogPath;       // --java-log
    std::string remotePath;        // --remote: JSON object, parameter name -> text
    std::string outDir;            // --out: where relative shot and dump-store files land
    std::string java = "desktop";  // --java desktop|jvm: the C++ stand-in or the Java classes on a JVM
    std::vector<std::string> jvmOptions;   // --jvm-option, repeatable (e.g. -Xcheck:jni)
    std::string javaJar;           // the Java classes' jar (found next to the program)
    std::optional<eng::LanguageType> language;   // --lang zh|en
    std::optional<uint32_t> seed;                // --seed
    std::optional<std::time_t> date;             // --date, local time
    // Desktop stand-ins for the outside services.
    bool matchService = true;                    // --match-service bot|none
    bool leaderboardService = true;              // --leaderboard-service local|none
    std::string online;                          // --online classic|survive: straight into the lobby

    // Parses argv; false with a one-line message on a bad command line.
    bool parse(const std::vector<std::string>& args, std::string& error);
    bool parse(int argc, char** argv, std::string& error);

    // Fills the data and asset folders when not given. `getenv` answers an
    // environment variable or null; `exePath` is the running program.
    using EnvFn = std::function<const char*(const char*)>;
    void resolve(const EnvFn& getenv, const std::string& exePath);

    static std::string usage();
    // The per-user data folder: $XDG_DATA_HOME/brisko or ~/.local/share/brisko.
    static std::string defaultDataDir(const EnvFn& getenv);
    // The bundled assets: next to the program (or its build folder's parent),
    // else the source tree this program was built from. "" when none.
    static std::string findAssetDir(const std::string& exePath);
    // The bundled demo script (scripts/demo.brisko), found like the assets.
    static std::string findDemoScript(const std::string& exePath);
    // "YYYY-MM-DDTHH:MM:SS" as local time; nullopt for a malformed or
    // impossible date.
    static std::optional<std::time_t> parseDate(const std::string& text);
};

} // namespace host
