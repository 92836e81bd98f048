/*
 * Picks the link by device language; on a Chinese device an unset short link falls back to the
 * store page.
 */
#include "game/screens/ShareLinks.h"

#include "engine/platform/Settings.h"
#include "game/core/GameSettings.h"
#include "game/core/SingletonState.h"

std::string shareLink() {
    const std::string store = GameSettings::storePageUrl();
    if (!SingletonState::getInstance()->isCN()) return store;
    return eng::Settings::getInstance()->getString(kSettingStoreShortUrl, store);
}
