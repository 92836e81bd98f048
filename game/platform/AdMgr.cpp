/*
 * Chooses a promoted app by chance, remembers its id in UserDefault and puts its dialog on the
 * running scene. showAd hands its choice to showAdUI through m_curAppInfo, and showAdUI repeats
 * itself from a timed action while no scene exists.
 */
#include "game/platform/AdMgr.h"

#include <iterator>

#include "engine/actions/ActionManager.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Random.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/platform/AdUI.h"
#include "game/platform/Platform.h"

namespace {
AdMgr* g_instance = nullptr;
}

AdMgr* AdMgr::getInstance() {
    if (!g_instance) g_instance = new AdMgr();
    return g_instance;
}

void AdMgr::resetInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void AdMgr::showAd() {
    if (m_apps.empty()) return;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // Erasing only when two or more apps remain leaves at least one, so the modulo below cannot
    // divide by zero. Entries must be keyed by their own id, since the saved id is used as the map
    // key.
    if (m_apps.size() > 1) m_apps.erase(store->getStringForKey(kKeyLastShownId, "-1"));
    auto it = m_apps.begin();
    // With 3 apps and a draw of 7, 7 % 3 = 1 takes the second key.
    std::advance(it, static_cast<long>(eng::arc4random() % m_apps.size()));
    m_curAppInfo = it->second;
    store->setStringForKey(kKeyLastShownId, m_curAppInfo.id);
    store->flush();
    showAdUI();
}

void AdMgr::showAdUI() {
    if (!Platform::getInstance()->isConnectedToNetwork()) return;
    eng::Director* director = eng::Director::getInstance();
    if (eng::Scene* scene = director->getRunningScene()) {
        if (AdUI* dialog = AdUI::create(m_curAppInfo)) scene->addChild(dialog, kDialogZ);
        return;
    }
    // No scene yet: ask again shortly, on a node of its own that the action
    // manager keeps alive until the call-back has run.
    eng::Node* holder = eng::Node::create();
    director->getActionManager()->addAction(
        eng::Sequence::create(eng::DelayTime::create(kRetryDelay), eng::CallFunc::create([] {
                                  // Looks the global up again instead of capturing this, because
                                  // resetInstance may delete the manager during the delay.
                                  if (g_instance) g_instance->showAdUI();
                              })),
        holder, false);
}
