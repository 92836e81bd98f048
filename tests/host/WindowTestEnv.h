#pragma once
// What the window tests share: the options of the game they open in their
// test folder (see freshTestFolder()).
#include <filesystem>
#include <string>

#include "host/Options.h"
#include "tests/host/BriskoRuns.h"

// A game with its data below `dir` on the real assets, in English, with a
// fixed seed and date.
inline bool parseGameOptions(host::Options& options, const std::filesystem::path& dir, std::string& error) {
    return options.parse({"--data-dir", (dir / "data").string(), "--assets", BRISKO_ASSET_DIR, "--lang", "en",
                          "--seed", "7", "--date", "2026-03-02T10:00:00"},
                         error);
}
