/*
 * Keeps a list of ids read from a remote parameter and a rotating position in it. The list lives
 * in memory and is rebuilt by load, while the position is kept in UserDefault and outlasts the
 * process. Since the two can disagree after the remote list changes, the position is clamped on
 * every read.
 */
#include "game/platform/KTMgr.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/platform/Platform.h"
#include "game/platform/RemoteText.h"
#include "game/platform/UmengConfigMgr.h"

namespace {
constexpr const char* kIndexKey = "KEY_KT_INTERSTITIAL_IDX";
KTMgr* g_instance = nullptr;
} // namespace

KTMgr* KTMgr::getInstance() {
    if (!g_instance) g_instance = new KTMgr();
    return g_instance;
}

void KTMgr::resetInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void KTMgr::load() {
    // Cleared first, so an empty or malformed parameter leaves no ids from an earlier load.
    m_ids.clear();
    const std::string text = Platform::getInstance()->umengGetConfigParam("KT_INTERSTITIAL_LIST");
    if (text.empty()) return;
    Json::Value list = remotetext::parseJson(text);
    if (!list.isArray()) {
        eng::logWarning("remote KT_INTERSTITIAL_LIST is not a JSON array; the list stays empty");
        return;
    }
    for (const Json::Value& id : list) m_ids.push_back(remotetext::readText(id));
}

void KTMgr::showInterstitialNotification() {
    if (!UmengConfigMgr::getInstance()->isADEnabled()) return;
    load();
    if (!m_ids.empty()) getCurInterstitialID();
}

int KTMgr::getCurInterstitialIndex() {
    int index = eng::UserDefault::getInstance()->getIntegerForKey(kIndexKey, 0);
    // With three ids a stored 7 reads as 2. An empty list makes last -1, which the second check
    // lifts to 0, so that check must come after the first.
    const int last = static_cast<int>(m_ids.size()) - 1;
    if (index > last) index = last;
    if (index < 0) index = 0;
    return index;
}

std::string KTMgr::getCurInterstitialID() {
    if (m_ids.empty()) return "";
    return m_ids[static_cast<size_t>(getCurInterstitialIndex())];
}

void KTMgr::setCurInterstitialIndex() {
    const int index = getCurInterstitialIndex();
    // Steps from the clamped index: with three ids 0, 1, 2 lead to 1, 2, 0. An empty list stores
    // 0.
    const int next = index >= static_cast<int>(m_ids.size()) - 1 ? 0 : index + 1;
    auto* store = eng::UserDefault::getInstance();
    store->setIntegerForKey(kIndexKey, next);
    store->flush();
}
