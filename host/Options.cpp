/*
 * Turns the words of the command line into an Options value and finds the folders and bundled
 * files the program needs. Parsing clears the object, walks the words from left to right and stops
 * at the first bad one with a message for the user. Resolving comes second, because it fills
 * fields that parsing left empty and a later parse would wipe them. The searches for the assets,
 * the demo script and the Java jar share one ordered list of places, and the first match wins.
 */
#include "host/Options.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "host/DeviceKeys.h"

namespace fs = std::filesystem;

namespace host {
namespace {

// The length test comes first, so a range past the end answers false instead of reading beyond the
// text. The plain character comparison accepts ASCII digits only, whatever the locale.
bool isDigits(const std::string& s, size_t from, size_t count) {
    if (from + count > s.size()) return false;
    for (size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Checks neither bounds nor characters, so isDigits must have accepted the same range first.
// "2024" builds up as 2, 20, 202, 2024; with at most four digits asked for here, int cannot
// overflow.
int digitsAt(const std::string& s, size_t from, size_t count) {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

} // namespace

std::string Options::usage() {
    return "usage: brisko [options]\n"
           "  --headless            play without a window on virtual time (needs --script, else the demo)\n"
           "  --script FILE         play a script (see host/Script.h for its commands)\n"
           "  --data-dir DIR        writable folder and key-value store (a fresh folder is a fresh install)\n"
           "  --assets DIR          the game's assets (default: the bundled assets folder)\n"
           "  --settings FILE       build and install settings (key = value lines)\n"
           "  --lang zh|en          the device language\n"
           "  --seed N              seed of the random source\n"
           "  --date YYYY-MM-DDTHH:MM:SS  the clock the game sees (local time)\n"
           "  --java-log FILE       every Java call as one JSON line\n"
           "  --remote FILE         remote parameters: a JSON object of name -> text\n"
           "  --out DIR             folder for the script's shots and store dumps with relative names\n"
           "  --match-service bot|none         the online match's opponent: a desktop bot (default) or nobody\n"
           "  --leaderboard-service local|none the leaderboards: ranked among local rivals (default) or empty\n"
           "  --online classic|survive         open the lobby of an online match once the main menu shows\n"
           "  --java desktop|jvm    the Java side: the desktop stand-in (default) or the Java classes on a JVM\n"
           "  --jvm-option OPT      a JVM option for --java jvm (repeatable), e.g. -Xcheck:jni\n"
           "  --help                this text\n"
           "\n" +
           std::string(kDeviceKeysHelp);
}

bool Options::parse(int argc, char** argv, std::string& error) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's own name, not an option.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args, error);
}

// Failure does not undo anything: options read before the bad word stay set, so the object should
// not be used after false. When an option is repeated the last value wins, except for
// --jvm-option, which collects its values in order.
bool Options::parse(const std::vector<std::string>& args, std::string& error) {
    *this = Options{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value, so the loop's own ++i then skips it instead of reading it as
        // an option. An empty word counts as missing. The word is not checked for leading dashes:
        // "--script --headless" takes "--headless" as the script's path.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--script") {
            if (!value(scriptPath)) return false;
        } else if (a == "--data-dir") {
            if (!value(dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(assetDir)) return false;
        } else if (a == "--settings") {
            if (!value(settingsPath)) return false;
        } else if (a == "--java-log") {
            if (!value(javaLogPath)) return false;
        } else if (a == "--remote") {
            if (!value(remotePath)) return false;
        } else if (a == "--out") {
            if (!value(outDir)) return false;
        } else if (a == "--java") {
            // Written straight into the field and checked afterwards, so a refused word stays in
            // `java` when parse answers false.
            if (!value(java)) return false;
            if (java != "desktop" && java != "jvm") {
                error = "--java takes desktop or jvm, not '" + java + "'";
                return false;
            }
        } else if (a == "--jvm-option") {
            if (!value(v)) return false;
            jvmOptions.push_back(v);
        } else if (a == "--lang") {
            if (!value(v)) return false;
            if (v == "zh") language = eng::LanguageType::Chinese;
            else if (v == "en") language = eng::LanguageType::English;
            else {
                error = "--lang takes zh or en, not '" + v + "'";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            uint32_t s = 0;
            // Reading into an unsigned type refuses a minus sign, and 4294967296 fails as out of
            // range. The comparison with the end refuses leftovers: "12x" stops at the x.
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            if (ec != std::errc() || ptr != v.data() + v.size()) {
                error = "--seed takes a number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            seed = s;
        } else if (a == "--match-service") {
            if (!value(v)) return false;
            if (v != "bot" && v != "none") {
                error = "--match-service takes bot or none, not '" + v + "'";
                return false;
            }
            // Any word but the two allowed ones has been refused above, so false here can only
            // mean "none".
            matchService = v == "bot";
        } else if (a == "--leaderboard-service") {
            if (!value(v)) return false;
            if (v != "local" && v != "none") {
                error = "--leaderboard-service takes local or none, not '" + v + "'";
                return false;
            }
            leaderboardService = v == "local";
        } else if (a == "--online") {
            if (!value(v)) return false;
            if (v != "classic" && v != "survive") {
                error = "--online takes classic or survive, not '" + v + "'";
                return false;
            }
            online = v;
        } else if (a == "--date") {
            if (!value(v)) return false;
            date = parseDate(v);
            if (!date) {
                error = "--date takes YYYY-MM-DDTHH:MM:SS, not '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

// First checks the fixed 19-character shape, then lets mktime judge whether the date exists. The
// size test must stay in front, as the fixed indexes after it rely on it. A blank is accepted in
// place of the T.
std::optional<std::time_t> Options::parseDate(const std::string& s) {
    // YYYY-MM-DDTHH:MM:SS
    if (s.size() != 19 || !isDigits(s, 0, 4) || s[4] != '-' || !isDigits(s, 5, 2) || s[7] != '-' ||
        !isDigits(s, 8, 2) || (s[10] != 'T' && s[10] != ' ') || !isDigits(s, 11, 2) || s[13] != ':' ||
        !isDigits(s, 14, 2) || s[16] != ':' || !isDigits(s, 17, 2))
        return std::nullopt;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 2024-03-05 is stored as year 124, month
    // 2, day 5.
    tm.tm_year = digitsAt(s, 0, 4) - 1900;
    tm.tm_mon = digitsAt(s, 5, 2) - 1;
    tm.tm_mday = digitsAt(s, 8, 2);
    tm.tm_hour = digitsAt(s, 11, 2);
    tm.tm_min = digitsAt(s, 14, 2);
    tm.tm_sec = digitsAt(s, 17, 2);
    // Minus one lets mktime work out whether summer time applies on that date; zero would claim
    // standard time and shift summer dates by an hour.
    tm.tm_isdst = -1;
    // mktime rewrites its argument, so the request is kept for the comparison below. The hour is
    // left out there because mktime may move a time that a clock change skips. An hour of 24 or
    // more is still caught, since it changes the day, and a second of 60 is caught because it
    // becomes 0.
    const std::tm asked = tm;
    std::time_t t = std::mktime(&tm);
    if (t == std::time_t(-1)) return std::nullopt;
    // mktime normalises 31 February into March: such a date was impossible.
    if (tm.tm_year != asked.tm_year || tm.tm_mon != asked.tm_mon || tm.tm_mday != asked.tm_mday ||
        tm.tm_min != asked.tm_min || tm.tm_sec != asked.tm_sec)
        return std::nullopt;
    return t;
}

// An unset and an empty variable are treated alike. A relative XDG_DATA_HOME is ignored, and the
// search goes on with HOME.
std::string Options::defaultDataDir(const EnvFn& getenv) {
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "brisko").string();
    const char* home = getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "brisko").string();
    // No home at all (a bare service account): keep the data beside the
    // current directory rather than nowhere.
    return (fs::current_path() / "brisko-data").string();
}

namespace {

// `relative` next to the program, beside its build folder, in an installed
// share folder, or in the source tree this file was compiled from.
std::string findBundled(const std::string& exePath, const fs::path& relative, bool directory) {
    // The order is the priority. For /opt/b/build/brisko and "assets" it tries
    // /opt/b/build/assets, /opt/b/assets, /opt/b/share/brisko/assets and then the source tree.
    // Without a program path only the source tree remains.
    std::vector<fs::path> candidates;
    if (!exePath.empty()) {
        fs::path dir = fs::path(exePath).parent_path();
        candidates.push_back(dir / relative);
        candidates.push_back(dir.parent_path() / relative);
        candidates.push_back(dir.parent_path() / "share" / "brisko" / relative);
    }
#ifdef BRISKO_HOST_SOURCE_ROOT
    // Compiled in: __FILE__ may be relative to the build folder.
    candidates.push_back(fs::path(BRISKO_HOST_SOURCE_ROOT) / relative);
#endif
    // Two parent steps strip the file name and the host folder, which leaves the source root.
    // Moving this file to another depth means changing their number.
    candidates.push_back(fs::path(__FILE__).parent_path().parent_path() / relative);
    // With an error code the two tests answer false for a place that cannot be examined instead of
    // throwing, so the loop goes on to the next candidate.
    std::error_code ec;
    for (const fs::path& p : candidates)
        if (directory ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec)) return fs::weakly_canonical(p).string();
    return "";
}

} // namespace

std::string Options::findAssetDir(const std::string& exePath) { return findBundled(exePath, "assets", true); }

// Passing false asks for a regular file, so a folder of that name is passed over.
std::string Options::findDemoScript(const std::string& exePath) {
    return findBundled(exePath, fs::path("scripts") / "demo.brisko", false);
}

// A folder given on the command line is kept and not searched for. Nothing is reported from here:
// when a search finds nothing its field stays empty, and the caller has to check.
void Options::resolve(const EnvFn& getenv, const std::string& exePath) {
    if (dataDir.empty()) dataDir = defaultDataDir(getenv);
    // The engine looks relative names up under the assets folder, so a
    // relative data folder would lose the save file: resolve it here.
    std::error_code ec;
    // On failure the folder stays as it was given. Normalising works on the text alone, so the
    // folder need not exist yet: "../x" from /home/a/b becomes /home/a/x.
    const fs::path absolute = fs::absolute(dataDir, ec);
    if (!ec) dataDir = absolute.lexically_normal().string();
    if (assetDir.empty()) assetDir = findAssetDir(exePath);
    // Looked for only when the JVM was chosen, so a desktop run does not depend on the jar.
    if (javaJar.empty() && java == "jvm") javaJar = findBundled(exePath, "brisko-java.jar", false);
}

} // namespace host
