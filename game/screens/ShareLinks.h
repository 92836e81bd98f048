#pragma once
// The link a share carries: the short link of the game's store page on a
// Chinese device, the store page itself otherwise (both settings).
#include <string>

inline constexpr const char* kSettingStoreShortUrl = "store.short.url";

std::string shareLink();
