#include "game/screens/AchievementBoard.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/screens/AchievementMgr.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

namespace {

// The achievement manager opens its board through the screen hooks.
const bool g_hookInstalled = [] {
    ScreenHooks::get().createAchievementBoard = []() -> eng::Node* { return AchievementBoard::create(); };
    return true;
}();

} // namespace

AchievementBoard* AchievementBoard::create() {
    (void)g_hookInstalled;
    return eng::makeObject<AchievementBoard>([](AchievementBoard* b) { return b->init(); });
}

AchievementBoard::~AchievementBoard() {
    eng::NotificationCenter::getInstance()->postNotification(kNotifyMenuOtherUiBack);
}

bool AchievementBoard::init() {
    if (!eng::Layer::init()) return false;
    const Visible v = visible();
    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), -1);
    AchievementMgr* mgr = AchievementMgr::getInstance();
    std::string title = mgr->getBoardTitle();
    if (title.empty()) title = pick("成就", "ACHIEVEMENTS");
    eng::Label* titleLabel = label(title + " " + mgr->getCompletedAchievement(), 44.f);
    titleLabel->setColor(fg());
    titleLabel->setPosition(v.cx, v.top - 0.1f * v.h);
    addChild(titleLabel, 0, kTagTitle);

    eng::Label* backLabel = label(CfgMgr::getInstance()->getValue("BACK"), 50.f);
    backLabel->setColor(fg());
    auto* back = eng::MenuItemLabel::create(backLabel, [this](eng::Object* s) { menuCallback(s); });
    back->setTag(kTagBack);
    back->setPosition(v.cx, v.bottom + 0.1f * v.h);
    eng::Menu* menu = eng::Menu::create(back);
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1);

    swallowTouches(this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode, eng::Event*) { close(); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void AchievementBoard::menuCallback(eng::Object* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node || node->getTag() != kTagBack) return;
    SingletonState::getInstance()->playEffect("click.mp3");
    close();
}

void AchievementBoard::close() {
    eng::Ref<AchievementBoard> keep(this);
    removeFromParentAndCleanup(true);
}
