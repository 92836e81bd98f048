/*
 * Builds a layer whose fixed parts (background, title, line and close button) frame one moving
 * node that carries the credits and the other buttons. initData stores the visible size first,
 * since loadAboutView and rollEnd compute from it, and ends by building the roll and starting its
 * slide. The buttons share one callback: menuCallback reads the sender's tag and closes, shares,
 * or opens the address pageOf returns. Touches find the moving node again through its own tag.
 */
#include "game/menus/AboutScene.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/GameModeConfig.h"
#include "game/core/GameSettings.h"
#include "game/core/SingletonState.h"
#include "game/core/TextFit.h"
#include "game/menus/MenuKit.h"
#include "game/platform/Platform.h"
#include "game/platform/TovakAdsUI.h"
#include "game/run/LoadingLayer.h"
#include "game/screens/ShareLinks.h"

using namespace menukit;

namespace {

constexpr float kEdgeMargin = 8.f;   // what a text keeps clear of the screen's edge

// Content of the credits.
constexpr const char* kCreditNames[3] = {"Tao Lin", "Pat Mo", "Kai Wen"};
constexpr const char* kCreditPoses[3] = {"role2_win_07.png", "role6_win_06.png", "role9_win_11.png"};
constexpr const char* kMakerName = "Tovak Games";
constexpr const char* kYear = "2016";
constexpr const char* kQQGroup = "348213570";
constexpr const char* kOfficialAccount = "拓瓦克独立游戏";

constexpr const char* kDefaultFacebook = "https://www.facebook.com/tovakgame";
constexpr const char* kDefaultTwitter = "https://twitter.com/tovakgame";
constexpr const char* kDefaultWeibo = "http://weibo.com/tovakgame";
constexpr const char* kDefaultSiteCn = "http://www.tovakgame.com/cn/";
constexpr const char* kDefaultSiteEn = "http://www.tovakgame.com/en/";

const char* pick(const char* cn, const char* en) { return isCN() ? cn : en; }

std::string setting(const char* name, const char* fallback) {
    return eng::Settings::getInstance()->getString(name, fallback);
}

// Serves both the visible site line and pageOf, so the address shown is the address opened.
std::string siteAddress() {
    return isCN() ? setting(AboutScene::kSettingSiteCn, kDefaultSiteCn)
                  : setting(AboutScene::kSettingSiteEn, kDefaultSiteEn);
}

// An image button: the frame, and the same frame at 200 and 1.05 while
// pressed, tinted with the foreground colour.
eng::MenuItemSprite* imageButton(const std::string& frame, int tag, const eng::MenuItem::Callback& callback) {
    eng::MenuItemSprite* item = pressItem(frame, callback);
    if (!item) {
        eng::logWarning("about screen: %s is missing; that button is left out", frame.c_str());
        return nullptr;
    }
    item->setTag(tag);
    return item;
}

} // namespace

eng::Scene* AboutScene::createScene() { return menukit::sceneWith(create()); }

AboutScene* AboutScene::create() { return eng::makeInitialised<AboutScene>(); }

AboutScene::~AboutScene() = default;

bool AboutScene::init() {
    if (!eng::Layer::init()) return false;
    GameModeConfig::addHolidayScene(this, false);
    initData();
    return true;
}

// Static and free of scene state; a new page button needs a tag, a case here and a case in
// menuCallback.
std::string AboutScene::pageOf(int tag) {
    switch (tag) {
    case kTagRate: return GameSettings::storePageUrl();
    case kTagMoreGames: return setting(TovakAdsUI::kSettingGamesPage, TovakAdsUI::kDefaultGamesPage);
    case kTagFacebook: return setting(kSettingFacebook, kDefaultFacebook);
    case kTagTwitter: return setting(kSettingTwitter, kDefaultTwitter);
    case kTagWeibo: return setting(kSettingWeibo, kDefaultWeibo);
    case kTagWebsite: return siteAddress();
    default: return "";
    }
}

// With an origin of (0, 0) and a visible size of 640 by 1136 the centre is (320, 568), and the
// roll rests at (320, 648).
eng::Vec2 AboutScene::rollEnd() const {
    const eng::Vec2 o = eng::Director::getInstance()->getVisibleOrigin();
    return eng::Vec2(o.x + m_visibleSize.width / 2.f, o.y + m_visibleSize.height / 2.f + kRollEndRise);
}

void AboutScene::initData() {
    eng::Director* d = eng::Director::getInstance();
    m_visibleSize = d->getVisibleSize();
    const eng::Vec2 o = d->getVisibleOrigin();
    const float W = m_visibleSize.width, H = m_visibleSize.height;
    const float cx = o.x + W / 2.f, top = o.y + H;
    // Depth keeps the parts apart: background at -1, roll at 0, title and line at 2, so the roll
    // passes behind the title, and the waiting layer of share at 10.
    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), -1);

    eng::Label* title = label(pick("布里斯科", "BRISKO"), 70.f);
    title->setPosition(cx, top - 0.13f * H);
    addChild(title, 2);

    // This sprite is only measured, not added to a parent; a height of 4 is used if the image is
    // missing.
    eng::Sprite* probe = sprite("xian.png");
    const float ruleHeight = probe ? probe->getContentSize().height : 4.f;
    if (eng::Scale9Sprite* rule = nineSlice("xian.png", eng::Size(0.8f * W, 0.5f * ruleHeight))) {
        rule->setColor(fg());
        rule->setPosition(cx, o.y + 0.83f * H);
        addChild(rule, 2);
    }

    listenTouches(this, false);
    listenKeys(this);

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu, 0);
    if (eng::MenuItemSprite* close = imageButton("cancel.png", kTagClose, [this](eng::Object* s) { menuCallback(s); })) {
        close->setPosition(o.x + W - close->getContentSize().width, top - 0.05f * H);
        menu->addChild(close);
    }

    loadAboutView();
}

void AboutScene::loadAboutView() {
    const eng::Vec2 o = eng::Director::getInstance()->getVisibleOrigin();
    const float W = m_visibleSize.width, H = m_visibleSize.height;
    const bool cn = isCN();
    const eng::MenuItem::Callback onPress = [this](eng::Object* s) { menuCallback(s); };

    eng::Sprite* rollNode = sprite("white_node.png");
    // The roll must exist even without its image, because the content below is added to it and
    // touches look it up.
    if (!rollNode) rollNode = eng::Sprite::create();
    rollNode->setOpacity(0);
    // Makes the roll as large as the visible area, so its children can be placed by fractions of W
    // and H.
    rollNode->setTextureRect(eng::Rect(0.f, 0.f, W, H));
    rollNode->setContentSize(m_visibleSize);
    rollNode->setPosition(o.x + W / 2.f, o.y + H / 2.f);
    addChild(rollNode, 0, kTagRoll);

    // The button row, each with its caption hanging under it.
    eng::Menu* menu = eng::Menu::create();
    // This menu is a child of the roll and lies at its origin: its buttons travel with the roll
    // and share coordinates with the labels added to the roll directly.
    menu->setPosition(0.f, 0.f);
    rollNode->addChild(menu);
    struct Top {
        int tag;
        const char* frame;
        float x;
        const char* cn;
        const char* en;
    };
    const Top topRow[] = {{kTagRate, "zan.png", 0.25f, "评价游戏", "Rate"},
                          {kTagShare, "weixin.png", 0.5f, "分享游戏", "Share"},
                          {kTagMoreGames, "gengduo.png", 0.75f, "更多游戏", "More"}};
    for (const Top& t : topRow) {
        eng::MenuItemSprite* item = imageButton(t.frame, t.tag, onPress);
        if (!item) continue;
        item->setPosition(t.x * W, 0.7f * H);
        eng::Label* caption = plainLabel(cn ? t.cn : t.en, 30.f);
        // In the item's own space y = 0 is its lower edge, so a caption 36 high sits at -36, below
        // the picture.
        caption->setPosition(0.5f * item->getContentSize().width, -caption->getContentSize().height);
        item->addChild(caption);
        menu->addChild(item);
    }

    eng::Label* credits = label(pick("~~~~~制作名单~~~~~", "~~~~~CREDITS~~~~~"), 55.f);
    credits->setPosition(0.5f * W, 0.55f * H);
    textfit::shrinkToWidth(credits, W - 2.f * kEdgeMargin);
    rollNode->addChild(credits);

    for (int i = 0; i < 3; ++i) {
        // Uses the middle three of five equal columns: for W = 640 the centres are 192, 320 and
        // 448.
        const float x = (static_cast<float>(i) + 1.5f) * W / 5.f;
        if (eng::Sprite* pose = sprite(kCreditPoses[i])) {
            pose->setAnchorPoint(eng::Vec2(0.5f, 0.f));
            pose->setPosition(x, 0.43f * H - (i == 1 ? 15.f : 0.f));
            rollNode->addChild(pose);
        }
        eng::Label* name = label(kCreditNames[i], 18.f);
        name->setPosition(x, 0.42f * H);
        rollNode->addChild(name);
    }

    const char* socialFrames[3] = {"facebook.png", "twitter.png", "weibo.png"};
    const int social = cn ? 3 : 2;
    for (int i = 0; i < social; ++i) {
        // Relies on the Facebook, Twitter and Weibo tags being consecutive and in the order of
        // socialFrames; reordering either one opens the wrong page. The third button is built for
        // Chinese only.
        eng::MenuItemSprite* item = imageButton(socialFrames[i], kTagFacebook + i, onPress);
        if (!item) continue;
        // Dividing by social + 2 keeps the row centred for either count: three buttons sit at 0.3,
        // 0.5 and 0.7 of W, two at 0.375 and 0.625.
        item->setPosition((static_cast<float>(i) + 1.5f) * W / static_cast<float>(social + 2), 0.35f * H);
        menu->addChild(item);
    }

    eng::Label* follow = label(pick("关注我们，先人一步玩到最新游戏", "Follow us and be the first to play our new games"), 26.f);
    follow->setPosition(0.5f * W, 0.3f * H);
    rollNode->addChild(follow);

    if (cn) {
        const std::string line = std::string("QQ群:") + kQQGroup + "  " + "微信公众号: " + kOfficialAccount;
        eng::Label* contact = label(line, 27.f);
        contact->setPosition(0.5f * W, 0.25f * H);
        rollNode->addChild(contact);
    }

    const std::string siteText = std::string(pick("官网: ", "Website: ")) + siteAddress();
    auto* site = eng::MenuItemLabel::create(plainLabel(siteText, 30.f), onPress);
    site->setTag(kTagWebsite);
    site->setColor(fg());
    site->setPosition(0.5f * W, 0.21f * H);
    menu->addChild(site);
    // Sized and placed from the finished label, so the underline follows the length of the
    // configured address. It belongs to the roll, not the menu, and lines up only while the menu
    // stays at the origin.
    if (eng::Scale9Sprite* underline = nineSlice("leaderboard_line.png", eng::Size(site->getContentSize().width, 4.f))) {
        underline->setColor(fg());
        underline->setPosition(W / 2.f, site->getPositionY() - 0.5f * site->getContentSize().height);
        rollNode->addChild(underline);
    }

    const std::string closing =
        std::string(pick("❤为你的快乐打造游戏!❤", "❤Happiness for you!❤")) + "\n" + kMakerName + "\n" + kYear;
    eng::Label* ending = eng::Label::createWithSystemFont(closing, kFont, 27.f, eng::Size(),
                                                          eng::TextHAlignment::CENTER);
    ending->setColor(fg());
    ending->setPosition(0.5f * W, 0.1f * H);
    rollNode->addChild(ending);

    // The cover over the roll's foot, on this layer.
    if (eng::Sprite* cover = sprite("cover.png")) {
        const eng::Size cs = cover->getContentSize();
        cover->setFlippedY(true);
        cover->setColor(bg());
        // Stretches the image to the full width, a 64 wide cover by 10 at W = 640; an image of no
        // width keeps its scale, which avoids a division by zero.
        if (cs.width > 0.f) cover->setScaleX(W / cs.width);
        cover->setPosition(o.x + W / 2.f, o.y + 0.5f * cs.height);
        addChild(cover);
    }

    // Replaces only the y set above, so the slide rises straight up. With H = 1136 and no origin
    // offset it runs from -170.4 to 648 in 6.8 s.
    rollNode->setPositionY(-0.15f * H);
    rollNode->runAction(eng::EaseSineInOut::create(eng::MoveTo::create(kSlideSeconds, rollEnd())));
}

bool AboutScene::onTouchBegan(eng::Touch*, eng::Event*) {
    if (eng::Node* r = roll()) {
        // The slow slide has to be stopped first, or two moves would drive the same position. The
        // new one starts wherever the roll is and takes 0.3 s to the same end; once the roll rests
        // there, a further touch moves it nowhere.
        r->stopAllActions();
        r->runAction(eng::EaseSineInOut::create(eng::MoveTo::create(kJumpSeconds, rollEnd())));
    }
    return true;
}

void AboutScene::onKeyReleased(eng::KeyCode, eng::Event* event) {
    // The screen below leaves on a key too; this key only closes this one.
    if (event) event->stopPropagation();
    // removeFromParent may drop the last reference to this layer; keep holds it until the method
    // returns.
    eng::Ref<AboutScene> keep(this);
    removeFromParent();
    playEffect("click.mp3");
}

// keep serves the close case, which may release this layer while the callback is still running. A
// sender that is not a node gets tag -1 and falls to default; the click is requested in every
// case.
void AboutScene::menuCallback(eng::Object* sender) {
    eng::Ref<AboutScene> keep(this);
    auto* node = dynamic_cast<eng::Node*>(sender);
    const int tag = node ? node->getTag() : -1;
    switch (tag) {
    case kTagClose: removeFromParent(); break;
    case kTagShare: share(); break;
    case kTagRate:
    case kTagMoreGames:
    case kTagFacebook:
    case kTagTwitter:
    case kTagWeibo:
    case kTagWebsite: SingletonState::getInstance()->openURL(pageOf(tag)); break;
    default: break;
    }
    playEffect("click.mp3");
}

// The screenshot is requested first, under the name kShareImage, and the share that uses this name
// follows 0.8 s later. The waiting layer covers the pause and also carries the timed sequence,
// which removes it before the share starts.
void AboutScene::share() {
    LoadingLayer* waiting = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
    if (!waiting) {
        eng::logWarning("about screen: the waiting layer could not be built; nothing is shared");
        return;
    }
    addChild(waiting, kZWaiting);
    // The picture is taken without the waiting layer in it.
    waiting->setVisible(false);
    SingletonState::getInstance()->screenShoot(kShareImage, nullptr);
    waiting->setVisible(true);
    waiting->runAction(eng::Sequence::create(
        eng::DelayTime::create(kShareDelay), eng::CallFunc::create([waiting] {
            waiting->removeFromParent();
            Platform::getInstance()->shareToWeiXin(
                pick("#布里斯科#挑战极限~", "Can you beat my score?"),
                pick("N种创新跑酷玩法#布里斯科#测试你的敏捷和反应速度,多人联机,在线同异性玩家一起创造高分...",
                     "@Brisko You have one brain, two eyes, and ten fingers. You will need all them to survive."),
                shareLink(), kShareImage);
        })));
}
