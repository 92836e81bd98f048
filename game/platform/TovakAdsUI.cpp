/*
 * Shows the promoted games, either as a pop-up for one app or as a scrolling list, and keeps their
 * buttons in step with downloads and installs. init() builds one of the two according to m_isList,
 * and the pop-up can open the list over itself. Buttons are told apart by tag; in a list row the
 * tag is the index into m_listApps, so that vector must stay unchanged while rows exist. Two
 * notifications drive the changes afterwards: updateDownloadInfo copies progress from TovakAdsMgr
 * into the rows, and updateItem checks again what is installed or downloaded and switches titles
 * and touch handlers.
 */
#include "game/platform/TovakAdsUI.h"

#include <algorithm>
#include <new>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TransformActions.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/platform/PackageUtil.h"
#include "game/platform/Platform.h"

namespace {

// The wait, in seconds, that later() puts before a title change.
constexpr float kTitleDelay = 0.01f;

const char* const kTextNotNow = "暂不下载";
const char* const kTextDownloadNow = "立即下载";
const char* const kTextInstallNow = "马上安装";
const char* const kTextPlayNow = "马上试玩";
const char* const kTextDownloading = "正在下载";
const char* const kTextOpen = "打开";
const char* const kTextInstall = "安装";
const char* const kTextDownload = "下载";

void click() { SingletonState::getInstance()->playEffect("click.mp3"); }
eng::Color3B themeBg() { return SingletonState::getInstance()->m_curColor.bgColor; }

eng::Label* arialLabel(const std::string& text, float size) {
    return eng::Label::createWithSystemFont(text, TovakAdsUI::kFont, size);
}

eng::Button* button(const std::string& normal, const std::string& pressed = "") {
    eng::Button* b = eng::Button::create(normal, pressed);
    // Missing art is logged, but the button is still returned, so callers that test for null go on
    // with a button of no width.
    if (b && b->getVirtualRendererSize().width <= 0.f) eng::logWarning("cross-promotion: %s is missing", normal.c_str());
    return b;
}

// The download bar of a row of the list.
eng::LoadingBar* rowBar(eng::Node* row) {
    // Follows the tree createListItem builds: the row holds the background, and the background
    // holds the bar. A row without either gives null.
    eng::Node* background = row->getChildByTag(TovakAdsUI::kTagRowBackground);
    return background ? dynamic_cast<eng::LoadingBar*>(background->getChildByTag(TovakAdsUI::kTagRowProgress)) : nullptr;
}

void postOpen(bool open) {
    eng::NotificationCenter::getInstance()->postNotification(kNotifyIsOpenTovakGameUi, eng::BoolObject::create(open));
}

} // namespace

TovakAdsUI* TovakAdsUI::create(const TovakAdsMgr::AppInfo& app, bool isList) {
    TovakAdsUI* ui = new (std::nothrow) TovakAdsUI();
    if (!ui) return nullptr;
    // Both members must be set before init(), which reads them to decide what to build.
    ui->m_appInfo = app;
    ui->m_isList = isList;
    if (!ui->init()) {
        // A failed init() may already have registered observers; deleting the layer removes them
        // through the destructor.
        delete ui;
        return nullptr;
    }
    ui->autorelease();
    return ui;
}

// The observers registered in init() capture this, so they must not outlive the layer.
TovakAdsUI::~TovakAdsUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool TovakAdsUI::init() {
    if (!eng::Layer::init()) return false;
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, TovakAdsMgr::kNotifyUpdateDownloadInfo, [this](eng::Object* o) { updateDownloadInfo(o); });
    centre->addObserver(this, kNotifyUpdateTovakAppInfo, [this](eng::Object* o) { updateItem(o); });
    if (m_isList) {
        m_listApps.clear();
        showTovakGameList();
    } else {
        showTovakAds();
    }
    postOpen(true);
    // Works through m_listApps and therefore comes after the list is filled. In pop-up mode that
    // list is still empty, and nothing is cleared.
    clearupDownloadCache();
    return true;
}

void TovakAdsUI::close() {
    // Removal can drop the last reference to the layer, so this one keeps it alive until the
    // function returns.
    eng::Ref<TovakAdsUI> keep(this);
    postOpen(false);
    removeFromParentAndCleanup(true);
}

const std::string& TovakAdsUI::appPkg() const {
    // An empty record means the manager's current app, as in TovakAdsMgr itself. The result is a
    // reference that may point into the manager, where the next rotation changes it; code that
    // needs a steady value takes a copy, as updateItem does.
    return m_appInfo.isEmpty ? TovakAdsMgr::getInstance()->getCurAppInfo().pkg : m_appInfo.pkg;
}

eng::Button* TovakAdsUI::getAppButton() const {
    // Null in list mode, and in a pop-up that put up no panel or no download button.
    return m_appPanel ? dynamic_cast<eng::Button*>(m_appPanel->getChildByTag(kTagDownload)) : nullptr;
}

void TovakAdsUI::later(std::function<void()> work) {
    // The work runs as an action of this layer after kTitleDelay. Callers capture a Ref to the
    // button rather than a plain pointer, so that the button still exists when the work runs, even
    // if its row has been removed meanwhile.
    runAction(eng::Sequence::create(eng::DelayTime::create(kTitleDelay), eng::CallFunc::create(std::move(work))));
}

// ---- The single-app pop-up ----------------------------------------------------------

void TovakAdsUI::showTovakAds() {
    TovakAdsMgr* mgr = TovakAdsMgr::getInstance();
    // Has to come before the first use of m_appInfo: for an empty record this call chooses the app
    // that the manager's getters then answer for. It also moves the rotation on, so each pop-up
    // uses up one turn.
    if (!mgr->haveTovakAds()) return;
    const std::string brandFile = mgr->getIconFile(m_appInfo, true);
    // haveTovakAds vouches for the icon, not for the brand picture, which arrives by its own
    // request. Without it there is no panel, and m_appPanel stays unset.
    eng::Sprite* brand = !brandFile.empty() && eng::FileUtils::getInstance()->isFileExist(brandFile)
                             ? eng::Sprite::create(brandFile)
                             : nullptr;
    if (!brand) return;
    const float w = m_visibleSize.width, h = m_visibleSize.height;

    m_appPanel = eng::Layout::create();
    m_appPanel->setContentSize(m_visibleSize);
    m_appPanel->setBackGroundColor(eng::Color3B::WHITE);
    m_appPanel->setTouchEnabled(true);
    addChild(m_appPanel);

    // The slogan is a child of this strip and placed by its size, so it goes missing together with
    // the art.
    if (eng::Sprite* up = eng::Sprite::create("TovakGame/upBg.png")) {
        const eng::Size s = up->getContentSize();
        up->setPosition(w / 2.f, h - s.height / 2.f - 10.f);
        m_appPanel->addChild(up);
        eng::Label* slogan = arialLabel("来自拓瓦克的官方原创独立游戏，创意十足！", 25.f);
        slogan->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        slogan->setPosition(s.width / 2.f + 15.f, s.height / 2.f);
        up->addChild(slogan);
    }

    // The other parts are placed from the brand picture. With a height of 1000 and a picture 400
    // high the picture sits at 550, the name at 780, the message at 320 and the buttons at 220.
    brand->setPosition(w / 2.f, h / 2.f + 50.f);
    m_appPanel->addChild(brand);
    const eng::Size bs = brand->getContentSize();

    eng::Label* name = arialLabel(mgr->getAppName(m_appInfo), 50.f);
    name->setColor(eng::Color3B::BLACK);
    name->setPosition(w / 2.f, brand->getPositionY() + bs.height / 2.f + 30.f);
    m_appPanel->addChild(name);

    eng::Label* message = arialLabel(mgr->getAdsMsg(m_appInfo), 30.f);
    message->setColor(eng::Color3B::BLACK);
    message->setPosition(w / 2.f, brand->getPositionY() - bs.height / 2.f - 30.f);
    m_appPanel->addChild(message);
    const float buttonsY = message->getPositionY() - 100.f;

    if (eng::Button* notNow = button("TovakGame/cancelBtn.png")) {
        notNow->setTag(kTagNotNow);
        notNow->setTitleText(kTextNotNow);
        notNow->setTitleColor(eng::Color3B::WHITE);
        notNow->setTitleFontSize(30.f);
        notNow->setPosition(w * 0.25f, buttonsY);
        notNow->addTouchEventListener([this](eng::Object* s, TouchType t) { btnCallBack(s, t); });
        m_appPanel->addChild(notNow);
    }

    if (eng::Button* get = button("TovakGame/downloadBtn.png")) {
        get->setTag(kTagDownload);
        get->setTitleColor(eng::Color3B::WHITE);
        get->setTitleFontSize(30.f);
        get->setPosition(w * 0.75f, buttonsY);
        const std::string& pkg = appPkg();
        // A package file already on the device makes this an install button. Otherwise it offers
        // the download, and the handler is chosen together with the title so that the two agree.
        if (PackageUtil::isExistApk(pkg)) {
            get->addTouchEventListener([this](eng::Object* s, TouchType t) { setupOneGameCallBack(s, t); });
            get->setTitleText(kTextInstallNow);
        } else {
            get->addTouchEventListener([this](eng::Object* s, TouchType t) { btnCallBack(s, t); });
            get->setTitleText(kTextDownloadNow);
            // The manager may already hold an entry for this package from an earlier screen. The
            // button then shows the download as under way and takes no touches, so it is not
            // started a second time.
            for (const TovakAdsMgr::DownloadInfo& d : mgr->getDownloadInfos()) {
                if (d.package == pkg && d.progress <= 100) {
                    get->setTouchEnabled(false);
                    get->setTitleText(kTextDownloading);
                    break;
                }
            }
        }
        m_appPanel->addChild(get);
    }

    if (eng::Button* maker = button("TovakGame/tovakBtn.png", "TovakGame/tovakBtn.png")) {
        maker->setTag(kTagMaker);
        maker->setScale(0.5f);
        maker->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        maker->setPosition(w / 2.f, 0.f);
        maker->addTouchEventListener([this](eng::Object* s, TouchType t) { btnCallBack(s, t); });
        m_appPanel->addChild(maker);
    }
}

// ---- The list of the maker's games ----------------------------------------------------

void TovakAdsUI::getNotInstalledGame() {
    eng::log(" ----------------------------- 获取没有安装的应用!!");
    // Installed apps are taken too, and their rows offer to open them; only records without a
    // package are left out. The loop appends, so callers clear m_listApps first.
    for (const TovakAdsMgr::AppInfo& a : TovakAdsMgr::getInstance()->getAllAppInfos())
        if (!a.pkg.empty()) m_listApps.push_back(a);
}

void TovakAdsUI::showTovakGameList() {
    // An open list is left as it is; closing it resets the pointer, so that it can be built again.
    if (m_listPanel) return;
    const float w = m_visibleSize.width, h = m_visibleSize.height;
    m_listPanel = eng::Layout::create();
    m_listPanel->setContentSize(m_visibleSize);
    m_listPanel->setBackGroundColor(eng::Color3B::BLACK);
    m_listPanel->setBackGroundColorOpacity(225);
    m_listPanel->setTouchEnabled(true);
    addChild(m_listPanel);

    // Must run before initTovakGameListView, which makes the rows from m_listApps.
    getNotInstalledGame();

    eng::ImageView* background = eng::ImageView::create("TovakGame/listBg.png");
    background->setScale9Enabled(true);
    const eng::Size natural = background->getVirtualRendererSize();
    if (natural.width <= 0.f) eng::logWarning("cross-promotion: TovakGame/listBg.png is missing");
    background->setPosition(eng::Vec2(w * 0.5f, h * 0.55f));
    background->setColor(themeBg());
    // The frame is sized from its art: 600 by 900 becomes 620 by 720. The size is read back only
    // after this, because the title, the list and the close button are placed by the new one.
    background->setContentSize(eng::Size(natural.width + 20.f, natural.height * 0.8f));
    m_listPanel->addChild(background);
    const eng::Size bgSize = background->getContentSize();

    // Stays 0 when the title art is missing, and the list then takes the full height of the frame.
    float titleHeight = 0.f;
    if (eng::Sprite* title = eng::Sprite::create("TovakGame/title.png")) {
        title->setPosition(w / 2.f, background->getPositionY() + bgSize.height / 2.f);
        titleHeight = title->getContentSize().height;
        m_listPanel->addChild(title);
    }

    m_listView = eng::ListView::create();
    // Leaves room for the title at the top: a frame 720 high with a title of 80 gives a list of
    // 640. The lower bound of 0 covers a title taller than the frame.
    m_listView->setContentSize(eng::Size(bgSize.width - 10.f, std::max(0.f, bgSize.height - titleHeight)));
    m_listView->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    m_listView->setPosition(eng::Vec2(bgSize.width / 2.f, 8.f));
    m_listView->setBounceEnabled(true);
    background->addChild(m_listView);
    // Kept before the rows are built, since createListItem takes the row width from it.
    m_listSize = m_listView->getContentSize();
    initTovakGameListView();

    if (eng::Button* close = button("TovakGame/closeBtn.png")) {
        close->setTag(kTagCloseList);
        close->setScale(0.5f);
        close->setPosition(eng::Vec2(w / 2.f, background->getPositionY() - bgSize.height / 2.f - 100.f));
        close->setColor(themeBg());
        close->addTouchEventListener([this](eng::Object* s, TouchType t) { btnCallBack(s, t); });
        m_listPanel->addChild(close);
    }

    eng::Text* more = eng::Text::create(SingletonState::getInstance()->isCN() ? "更多游戏" : "More", kFont, 30.f);
    const eng::Size ms = more->getContentSize();
    more->setPosition(eng::Vec2(w / 2.f, ms.height));
    more->setColor(themeBg());
    more->setTouchEnabled(true);
    more->addTouchEventListener([this](eng::Object* s, TouchType t) { moreGameCallBack(s, t); });
    // Swings the text between 3 and -3 degrees without end. It uses rotation alone, so it does not
    // disturb the scale that moreGameCallBack sets on a touch.
    more->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::RotateTo::create(0.1f, 3.f), eng::RotateTo::create(0.1f, -3.f))));
    if (eng::Sprite* line = eng::Sprite::create("leaderboard_line.png")) {
        line->setPosition(ms.width / 2.f, 0.f);
        const float lw = line->getContentSize().width;
        if (lw > 0.f) line->setScale(ms.width / lw, 1.f);
        line->setColor(themeBg());
        more->addChild(line);
    }
    m_listPanel->addChild(more);
}

void TovakAdsUI::initTovakGameListView() {
    if (!m_listView) return;
    m_listView->removeAllItems();
    // An app whose icon is not usable gets no row, but the tag remains its index in m_listApps. If
    // the second of three apps is left out, the two rows carry tags 0 and 2, so a row's position
    // must not be used to find its app.
    for (size_t i = 0; i < m_listApps.size(); ++i)
        if (eng::Widget* row = createListItem(m_listApps[i], static_cast<int>(i))) m_listView->pushBackCustomItem(row);
}

eng::Widget* TovakAdsUI::createListItem(const TovakAdsMgr::AppInfo& app, int index) {
    TovakAdsMgr* mgr = TovakAdsMgr::getInstance();
    const std::string iconFile = mgr->getIconFile(app, false);
    // Decided before any part of the row is built, so that an app without a cached icon leaves
    // nothing behind.
    if (iconFile.empty() || !eng::FileUtils::getInstance()->isFileExist(iconFile)) return nullptr;
    eng::ImageView* icon = eng::ImageView::create(iconFile);
    const eng::Size iconSize = icon ? icon->getVirtualRendererSize() : eng::Size();
    // Catches a file that exists but gives no picture, and keeps the division for the icon scale
    // below away from zero.
    if (iconSize.height <= 0.f) return nullptr;

    eng::ImageView* background = eng::ImageView::create("TovakGame/itemBg.png");
    const eng::Size bgSize = background->getContentSize();
    eng::Layout* row = eng::Layout::create();
    // The 6 extra units leave a gap between neighbouring rows.
    row->setContentSize(eng::Size(m_listSize.width, bgSize.height + 6.f));
    background->setPosition(eng::Vec2(row->getContentSize().width / 2.f, row->getContentSize().height / 2.f));
    background->setTag(kTagRowBackground);
    background->setOpacity(175);
    background->setColor(eng::Color3B::BLACK);
    row->addChild(background);

    // Brings the icon to the height of the row background, whatever size was delivered: 250 high
    // on a background of 100 gives a scale of 0.4.
    icon->setScale(bgSize.height / iconSize.height);
    icon->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    icon->setPosition(eng::Vec2(21.f, bgSize.height / 2.f));
    background->addChild(icon);
    // The texts start right of the icon and end before the row's button;
    // a longer text is shrunk to the room between them.
    const float textX = std::max(111.f, 21.f + iconSize.width * icon->getScaleX() + 12.f);
    // Created only to be measured; the row's real button comes further down.
    const eng::Sprite* buttonArt = eng::Sprite::create("TovakGame/itemBtn.png");
    // The button is centred at 86 percent of the width. With a background of 600 and art 120 wide
    // its left edge is at 516 - 60 = 456.
    const float buttonLeft = bgSize.width * 0.86f - 0.5f * (buttonArt ? buttonArt->getContentSize().width : 0.f);
    // Shrinks a text that is too wide and leaves shorter ones alone. With the button's edge at 456
    // and textX at 133 the room is 313, so a text 400 wide is scaled to about 0.78. A room of zero
    // or less changes nothing, since a scale from it would hide or mirror the text.
    auto fit = [room = buttonLeft - 10.f - textX](eng::Label* text) {
        const float w = text->getContentSize().width;
        if (w > room && room > 0.f) text->setScale(room / w);
    };

    eng::Label* name = arialLabel(mgr->getAppName(app), 25.f);
    name->setColor(eng::Color3B::WHITE);
    name->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    name->setPosition(textX, bgSize.height * 0.75f);
    fit(name);
    background->addChild(name);

    eng::Label* message = arialLabel(mgr->getAdsMsg(app), 18.f);
    message->setColor(eng::Color3B::WHITE);
    message->setOpacity(175);
    message->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    message->setPosition(textX, bgSize.height * 0.25f);
    fit(message);
    background->addChild(message);

    eng::Button* action = eng::Button::create("TovakGame/itemBtn.png", "TovakGame/itemBtn.png");
    action->setTitleFontSize(25.f);
    // rowApp turns this tag back into the app. As the tag is taken up by the index, the button is
    // found through its name instead.
    action->setTag(index);
    action->setTitleColor(eng::Color3B::WHITE);
    action->setName(kRowButtonName);
    action->setPosition(eng::Vec2(bgSize.width * 0.86f, bgSize.height / 2.f));
    // Installed is asked first because the package file may still be on the device after the
    // install, and opening the app then takes precedence.
    if (mgr->isHadInstallApp(app)) {
        action->setTitleText(kTextOpen);
        action->addTouchEventListener([this](eng::Object* s, TouchType t) { openAppCallBack(s, t); });
    } else if (PackageUtil::isExistApk(app.pkg)) {
        action->setTitleText(kTextInstall);
        action->addTouchEventListener([this](eng::Object* s, TouchType t) { setupAppCallBack(s, t); });
    } else {
        action->setTitleText(kTextDownload);
        action->addTouchEventListener([this](eng::Object* s, TouchType t) { downloadCallBack(s, t); });
    }
    // The bar is added later at the same position; the higher order keeps the button above it.
    background->addChild(action, 1);

    eng::LoadingBar* bar = eng::LoadingBar::create("TovakGame/loading.png");
    bar->setTag(kTagRowProgress);
    bar->setPosition(action->getPosition());
    // A package without a download entry reads as progress 0, so the bar starts empty. A list
    // opened during a download starts at the progress reported so far.
    bar->setPercent(static_cast<float>(getDownLoadAppInfo(app).progress));
    background->addChild(bar);
    return row;
}

// ---- Buttons ------------------------------------------------------------------------

void TovakAdsUI::btnCallBack(eng::Object* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* pressed = dynamic_cast<eng::Button*>(sender);
    if (!pressed) return;
    // Closing removes the panel that owns the pressed button while its handler is still running.
    // These two references keep both the button and the layer alive until the end of the function.
    eng::Ref<eng::Button> keepSender(pressed);
    eng::Ref<TovakAdsUI> keep(this);
    eng::log(" ---------------------Tag:%d", pressed->getTag());
    click();
    switch (pressed->getTag()) {
    case kTagNotNow:
        close();
        break;
    case kTagCloseList:
        // Cleared together with the rows, whose tags point into it.
        m_listApps.clear();
        if (m_listView) {
            m_listView->removeAllItems();
            m_listView->removeFromParent();
            m_listPanel->removeFromParent();
            // Both pointers are reset after the removal: showTovakGameList refuses to build while
            // m_listPanel is set, and the two update functions take m_listView as the sign that
            // rows exist.
            m_listView = nullptr;
            m_listPanel = nullptr;
        }
        // In list mode the list is all there is, so the layer goes too. A list opened from the
        // pop-up disappears alone and uncovers the pop-up again.
        if (m_isList) close();
        break;
    case kTagDownload:
        pressed->setTitleText(kTextDownloading);
        // Asked for before close(), with the pop-up's own record; an empty one makes the manager
        // use its current app.
        TovakAdsMgr::getInstance()->downloadGame(m_appInfo);
        close();
        break;
    case kTagMaker:
        // showTovakGameList appends to this vector through getNotInstalledGame, so leftovers would
        // show up twice.
        m_listApps.clear();
        showTovakGameList();
        break;
    default:
        break;
    }
}

void TovakAdsUI::setupOneGameCallBack(eng::Object*, TouchType type) {
    if (type != TouchType::ENDED) return;
    click();
    // The sender is not looked at: the pop-up has one app, and appPkg names it at the time of the
    // touch.
    Platform::getInstance()->installApk(appPkg());
}

void TovakAdsUI::openOneGameCallBack(eng::Object*, TouchType type) {
    if (type != TouchType::ENDED) return;
    click();
    PackageUtil::openApp(appPkg());
}

const TovakAdsMgr::AppInfo* TovakAdsUI::rowApp(eng::Button* button) const {
    if (!button) return nullptr;
    const int tag = button->getTag();
    // The range test also answers for a button whose list has been cleared since. The pointer
    // returned leads into m_listApps and becomes invalid when that vector changes.
    if (tag < 0 || static_cast<size_t>(tag) >= m_listApps.size()) return nullptr;
    return &m_listApps[static_cast<size_t>(tag)];
}

eng::Button* TovakAdsUI::rowButton(eng::Node* row) {
    // Looked up by name because the tags of row buttons differ from row to row.
    return dynamic_cast<eng::Button*>(BaseLayer::getChild(row, kRowButtonName));
}

void TovakAdsUI::openAppCallBack(eng::Object* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    click();
    if (const TovakAdsMgr::AppInfo* app = rowApp(dynamic_cast<eng::Button*>(sender))) PackageUtil::openApp(app->pkg);
}

void TovakAdsUI::setupAppCallBack(eng::Object* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    click();
    if (const TovakAdsMgr::AppInfo* app = rowApp(dynamic_cast<eng::Button*>(sender)))
        Platform::getInstance()->installApk(app->pkg);
}

void TovakAdsUI::downloadCallBack(eng::Object* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* pressed = dynamic_cast<eng::Button*>(sender);
    if (!pressed) return;
    click();
    eng::log(" ---------------------Tag:%d", pressed->getTag());
    const TovakAdsMgr::AppInfo* app = rowApp(pressed);
    if (!app) return;
    pressed->setTitleText(kTextDownloading);
    // A copy, so that the two calls below do not depend on a pointer into m_listApps.
    const TovakAdsMgr::AppInfo record = *app;
    // The list may lie over a pop-up for the same app; its button is switched as well, so that the
    // download is not started again from there.
    setDownloadBtnText(record);
    Platform::getInstance()->downloadTovakGameApk(record.cL, record.pkg, false);
}

void TovakAdsUI::moreGameCallBack(eng::Object* sender, TouchType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    switch (type) {
    // Pressing shrinks the text a little. Both the cancelled and the finished touch have to
    // restore the scale, or the text would stay small.
    case TouchType::BEGAN: node->setScale(0.95f); break;
    case TouchType::CANCELED: node->setScale(1.f); break;
    case TouchType::ENDED:
        node->setScale(1.f);
        click();
        SingletonState::getInstance()->openURL(
            eng::Settings::getInstance()->getString(kSettingGamesPage, kDefaultGamesPage));
        break;
    default: break;
    }
}

void TovakAdsUI::setDownloadBtnText(const TovakAdsMgr::AppInfo& app) {
    // Concerns the pop-up's button alone; a download of another app leaves it as it is.
    if (app.pkg != appPkg()) return;
    if (eng::Button* get = getAppButton()) {
        get->setTitleText(kTextDownloading);
        get->setTouchEnabled(false);
    }
}

// ---- Download state -------------------------------------------------------------------

TovakAdsMgr::DownloadInfo TovakAdsUI::getDownLoadAppInfo(const TovakAdsMgr::AppInfo& app) const {
    for (const TovakAdsMgr::DownloadInfo& d : TovakAdsMgr::getInstance()->getDownloadInfos())
        if (d.package == app.pkg) return d;
    // The default entry has an empty package and progress 0, so running() is false for it and
    // isDownloadFinish answers no.
    return TovakAdsMgr::DownloadInfo();
}

bool TovakAdsUI::isDownloadFinish(const TovakAdsMgr::AppInfo& app) const {
    return getDownLoadAppInfo(app).progress >= 100;   // an unknown download is at 0
}

void TovakAdsUI::clearupDownloadCache() {
    // Only what a broken earlier download left: a finished package and the
    // file of a download still running are kept.
    TovakAdsMgr* mgr = TovakAdsMgr::getInstance();
    for (const TovakAdsMgr::AppInfo& a : m_listApps) {
        if (mgr->isHadInstallApp(a) || PackageUtil::isExistApk(a.pkg)) continue;
        // A failed download does not count as running, so its remains are cleared, and so are
        // those of a package the manager has no entry for.
        if (getDownLoadAppInfo(a).running()) continue;
        PackageUtil::clearupDownloadCache(a.pkg);
    }
}

void TovakAdsUI::updateDownloadInfo(eng::Object*) {
    // Only list rows show progress. Without a list there is nothing to update here.
    if (!m_listView) return;
    for (const TovakAdsMgr::DownloadInfo& d : TovakAdsMgr::getInstance()->getDownloadInfos()) {
        // The notification does not say which download changed, so all entries are matched against
        // all rows by package. There is no early exit: two rows with the same package are both
        // updated.
        for (const eng::Ref<eng::Widget>& row : m_listView->getItems()) {
            eng::Button* action = rowButton(row.get());
            const TovakAdsMgr::AppInfo* app = rowApp(action);
            if (!app || app->pkg != d.package) continue;
            if (eng::LoadingBar* bar = rowBar(row.get())) bar->setPercent(static_cast<float>(d.progress));
            const int progress = d.progress;
            // Keeps the button alive for the delayed title change, which may run after the row has
            // gone.
            eng::Ref<eng::Button> held(action);
            if (d.failed()) {
                // A failed download may be tried again from its row.
                if (eng::LoadingBar* bar = rowBar(row.get())) bar->setPercent(0.f);
                later([held] {
                    held->setTitleText(kTextDownload);
                    held->setTouchEnabled(true);
                });
                continue;
            }
            // The progress is captured by value, since the entry may have moved on when the work
            // runs. At 42 the button reads "42%" and takes no touches; from 100 on it reads as
            // install and can be pressed. The touch handler is not changed here but in updateItem.
            later([held, progress] {
                held->setTitleText(eng::formatString("%d%%", progress));
                if (progress < 100) {
                    held->setTouchEnabled(false);
                } else {
                    held->setTitleText(kTextInstall);
                    held->setTouchEnabled(true);
                }
            });
        }
    }
}

void TovakAdsUI::updateItem(eng::Object*) {
    TovakAdsMgr* mgr = TovakAdsMgr::getInstance();
    // Copied because appPkg may refer to the manager's current app, while the comparisons below
    // need one fixed value.
    const std::string pkg = appPkg();
    eng::Ref<eng::Button> single(getAppButton());
    // The handler is switched at once and the title a moment later through later(). The lambda
    // holds its own reference to the button for that delay.
    auto retitleSingle = [this, single](const char* title, bool open) {
        if (!single) return;
        if (open) single->addTouchEventListener([this](eng::Object* s, TouchType t) { openOneGameCallBack(s, t); });
        else single->addTouchEventListener([this](eng::Object* s, TouchType t) { setupOneGameCallBack(s, t); });
        later([single, title] { single->setTitleText(title); });
    };
    if (single) {
        // The state is asked from the device again, since the notification's argument is not used.
        // Installed goes before the package file, which may still be there; with neither, the
        // pop-up's button keeps what it has.
        if (PackageUtil::installed(pkg)) retitleSingle(kTextPlayNow, true);
        else if (PackageUtil::isExistApk(pkg)) retitleSingle(kTextInstallNow, false);
    }

    if (!m_listView) return;
    for (const eng::Ref<eng::Widget>& row : m_listView->getItems()) {
        // Held by a Ref because the delayed titles below capture it.
        eng::Ref<eng::Button> action(rowButton(row.get()));
        const TovakAdsMgr::AppInfo* app = rowApp(action.get());
        if (!app) continue;
        const bool isSingleApp = app->pkg == pkg;
        if (mgr->isHadInstallApp(*app)) {
            // The app is installed, so the progress of its download no longer matters and the bar
            // goes back to empty.
            if (eng::LoadingBar* bar = rowBar(row.get())) bar->setPercent(0.f);
            action->addTouchEventListener([this](eng::Object* s, TouchType t) { openAppCallBack(s, t); });
            later([action] { action->setTitleText(kTextOpen); });
            // The same app may be open in the pop-up beneath the list; its button follows the row.
            if (isSingleApp) retitleSingle(kTextPlayNow, true);
        } else if (PackageUtil::isExistApk(app->pkg)) {
            action->addTouchEventListener([this](eng::Object* s, TouchType t) { setupAppCallBack(s, t); });
            later([action] { action->setTitleText(kTextInstall); });
            if (isSingleApp) retitleSingle(kTextInstallNow, false);
        } else {
            // Neither installed nor present as a package file, for instance after the app was
            // removed: the row offers the download again.
            action->addTouchEventListener([this](eng::Object* s, TouchType t) { downloadCallBack(s, t); });
            later([action] { action->setTitleText(kTextDownload); });
        }
    }
}
