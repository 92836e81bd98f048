/*
 * Lays out one achievement around a badge in the middle of the screen and, for an unlocked one,
 * can add a share button. The layout is decided once in init from a copy of the entry, so a later
 * unlock does not change an open page. share() takes a screenshot first and, after a short wait,
 * hands it to the platform together with a text naming the achievement.
 */
#include "game/screens/AchievementDetail.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "game/core/CfgMgr.h"
#include "game/core/SingletonState.h"
#include "game/core/TextFormat.h"
#include "game/platform/Platform.h"
#include "game/platform/UmengConfigMgr.h"
#include "game/run/LoadingLayer.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ShareLinks.h"

using namespace screenkit;

AchievementDetail* AchievementDetail::create(const AchievementMgr::AchmtInfo& info, bool withTitle) {
    return eng::makeObject<AchievementDetail>([&](AchievementDetail* d) { return d->init(info, withTitle); });
}

bool AchievementDetail::init(const AchievementMgr::AchmtInfo& info, bool withTitle) {
    if (!eng::Layer::init()) return false;
    // Kept as a copy because share() needs the names later, when the manager's list may have been
    // rebuilt.
    m_info = info;
    m_winSize = eng::Director::getInstance()->getVisibleSize();
    const float W = m_winSize.width, H = m_winSize.height;
    const bool cn = isCN();
    const std::string& name = cn ? info.name_cn : info.name_en;
    const std::string& description = cn ? info.description_cn : info.description_en;

    if (withTitle) {
        eng::Label* title = fgLabel(AchievementMgr::getInstance()->getDetailTitle(), cn ? 60.f : 50.f);
        // Half of a seventh of the height below the top, the same spot where the board puts its
        // own title.
        title->setPosition(0.5f * W, H - 0.5f * H / 7.f);
        addChild(title);
    }

    float badgeY = 0.5f * H;
    float badgeHeight = 0.f;
    if (eng::Sprite* badge = eng::Sprite::createWithSpriteFrameName(info.locked ? "huizhang_why.png" : info.res_name)) {
        badge->setColor(fg());
        badge->setPosition(0.5f * W, badgeY);
        // The unscaled height is the distance from the centre to each text: a badge 200 high
        // reaches 100 up and down, with the name at +200 and the description at -200.
        badgeHeight = badge->getContentSize().height;
        addChild(badge, 0, kTagBadge);
    }

    eng::Label* nameLabel = fgLabel(name, 55.f);
    nameLabel->setPosition(0.5f * W, badgeY + badgeHeight);
    addChild(nameLabel, 0, kTagName);

    eng::Label* descriptionLabel = fgLabel(description, 35.f);
    descriptionLabel->setPosition(0.5f * W, badgeY - badgeHeight);
    addChild(descriptionLabel, 0, kTagDescription);

    // Both early returns leave a finished page with its description showing. Being unlocked is not
    // enough for the share button; the configuration switch below has to be on too.
    if (info.locked) return true;
    if (!UmengConfigMgr::getInstance()->isVideoEnabled()) return true;

    eng::Label* shareText = fgLabel(CfgMgr::getInstance()->getValue("SHARE"), cn ? 55.f : 50.f);
    auto* shareItem = eng::MenuItemLabel::create(shareText, [this](eng::Object* s) { share(s); });
    shareItem->setTag(kTagShare);
    shareItem->setPosition(0.5f * W, 0.2f * H);
    eng::Menu* menu = eng::Menu::create(shareItem);
    menu->setPosition(0.f, 0.f);
    addChild(menu);
    // Hidden only once the button exists, so a page without sharing never loses its description.
    descriptionLabel->setVisible(false);
    fitTitle(shareItem, eng::Size(200.f, 100.f));
    // The frame is a child of the page, not of the menu; the item's position fits both because the
    // menu sits at the origin.
    buttonFrame(eng::Size(200.f, 100.f), shareItem->getPosition(), this, 0, kTagShareFrame);
    return true;
}

void AchievementDetail::share(eng::Object*) {
    SingletonState* state = SingletonState::getInstance();
    state->playEffect("click.mp3");
    LoadingLayer* waiting = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
    if (!waiting) return;
    addChild(waiting, 10);
    // Kept invisible while the screenshot is taken, so the picture shows the page and not the
    // waiting layer; it appears right afterwards.
    waiting->setVisible(false);
    state->screenShoot(kShareImage, nullptr);
    waiting->setVisible(true);

    const std::string name = isCN() ? m_info.name_cn : m_info.name_en;
    waiting->runAction(eng::Sequence::create(
        eng::DelayTime::create(kShareDelay), eng::CallFuncN::create([name](eng::Node* layer) {
            // The layer is removed from inside its own action; this reference keeps it valid until
            // the callback returns.
            eng::Ref<eng::Node> keep(layer);
            layer->removeFromParent();
            // The table's text is data: checked before the name goes in.
            const std::string text =
                TextFormat::format(CfgMgr::getInstance()->getValue("AchievementShareText"), {name}, name);
            Platform::getInstance()->shareToWeiXin("", text, shareLink(), kShareImage);
        })));
}
