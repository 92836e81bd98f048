/*
 * Shows the game's settings as rows of a drum and carries out the one that is tapped.
 * createModedataList decides which items are offered in m_rowIds; a row's tag is an index into
 * that list, and itemOf turns it into the item id that both the captions and the taps work with. A
 * tap goes from checkHitInWitchModeBtn to doItem, which changes the stored value or opens
 * something, and then redraws the captions that show the item's state.
 */
#include "game/menus/SettingScene.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/GameSettings.h"
#include "game/core/SingletonState.h"
#include "game/core/TextFit.h"
#include "game/menus/AboutScene.h"
#include "game/menus/HelloWorld.h"
#include "game/menus/MenuKit.h"
#include "game/platform/Platform.h"
#include "game/platform/TovakAdsMgr.h"
#include "game/platform/TovakAdsUI.h"
#include "game/platform/UmengConfigMgr.h"
#include "game/screens/ShopScene.h"

using namespace menukit;

namespace {

constexpr float kCaptionMargin = 8.f;   // what a caption keeps clear of the row's ends

constexpr const char* kCoverName = "SettingCover";   // the opaque blocks of the fades

SingletonState* state() { return SingletonState::getInstance(); }
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

std::string onOff(bool on, const char* cnOn, const char* cnOff, const char* enOn, const char* enOff) {
    if (isCN()) return on ? cnOn : cnOff;
    return on ? enOn : enOff;
}

// A key never stored counts as false, so its first flip stores true.
void flip(const char* key) { store()->setBoolForKey(key, !store()->getBoolForKey(key, false)); }

} // namespace

eng::Scene* SettingScene::createScene() { return menukit::sceneWith(create()); }

SettingScene* SettingScene::create() { return eng::makeInitialised<SettingScene>(); }

// Switches read their present value on each call, so a caption is right only if it is asked for
// after the change. An unknown id gives an empty text.
std::string SettingScene::captionOf(int itemId) {
    CfgMgr* texts = CfgMgr::getInstance();
    switch (itemId) {
    case kItemRecordVideo:
        return onOff(store()->getBoolForKey(kKeyVideoShowBar, false), "录制视频:开", "录制视频:关", "Record Video: ON",
                     "Record Video: OFF");
    case kItemSound:
        return onOff(state()->m_isSoundOn, "游戏音效:开", "游戏音效:关", "Sound: ON", "Sound: OFF");
    case kItemReverseRun:
        return onOff(store()->getBoolForKey(kKeyReverseRun, false), "经典模式反向跑:开", "经典模式反向跑:关",
                     "Classic Reverse Run: ON", "Classic Reverse Run: OFF");
    case kItemShop: return texts->getValue("shop_seting");
    case kItemRate: return texts->getValue("Rate Brisko");
    case kItemMoreGames: return texts->getValue("More Games");
    case kItemAbout: return texts->getValue("About");
    case kItemCoinsInGame:
        return onOff(store()->getBoolForKey(kKeyShowCoinsInGame, false), "游戏中是否出现金币: 开",
                     "游戏中是否出现金币: 关", "show coins in game scene:ON", "show coins in game scene:OFF");
    default: return "";
    }
}

int SettingScene::itemOf(const eng::Node* row) const {
    if (!row) return -1;
    const int tag = row->getTag();
    // Checked against the current list, because the number of items depends on whether ads are
    // enabled. -1 stands for a row without an item.
    if (tag < 0 || tag >= static_cast<int>(m_rowIds.size())) return -1;
    return m_rowIds[static_cast<size_t>(tag)];
}

void SettingScene::initData() {
    buildClosingScreen("SETTINGS", kTagBackground, kTagTitle, "SettingScene.updateGame", kTagMenu, "settings",
                       [this](eng::Object* s) { menuCallback(s); });
    const eng::Vec2 o = eng::Director::getInstance()->getVisibleOrigin();
    const float right = o.x + m_visibleSize.width;

    m_drum.moveBy(0.f);

    if (eng::Label* version = label(GameModeConfig::getVersionNumberText(), 30.f)) {
        const eng::Size vs = version->getContentSize();
        version->setPosition(right - 0.6f * vs.width, o.y + 0.6f * vs.height);
        addChild(version);
    }

    TovakAdsMgr::getInstance()->showTovakGameList(this, eng::Vec2(0.f, 0.f));
}

void SettingScene::initScrollView() {
    const eng::Vec2 o = eng::Director::getInstance()->getVisibleOrigin();
    const float w = m_visibleSize.width, cx = o.x + w / 2.f;

    const float rowHeight = DrumList::rowHeightFor(kRowHeightFactor, "settings");
    const DrumList::Params p =
        DrumList::window(rowHeight, o.y + m_visibleSize.height / 2.f - 0.6f * rowHeight + 20.f, 4.f, kScaleDivisor);
    m_drum.setParams(p);
    const float h = p.rowHeight;

    std::vector<eng::Ref<eng::Node>> rows;
    for (int i = 0; i < kRowCount; ++i) {
        eng::Scale9Sprite* row = nineSliceOrBlank("white_node.png", eng::Size(w, h));
        row->setOpacity(0);   // the band is invisible; its children are not
        // Rows go downwards from the top line: with a top line of 800 and a row height of 100 they
        // start at 800, 700 and 600.
        row->setPosition(cx, p.topLine - h * static_cast<float>(i));
        // The text is a placeholder that createNewModeBtn replaces. Its height still matters, as
        // the rule below is placed by it and is not moved when the real caption comes.
        eng::Label* caption = label("设置SET", isCN() ? 56.f : 50.f);
        caption->setPosition(w / 2.f, h / 2.f);
        row->addChild(caption, 0, kTagCaption);
        if (eng::Scale9Sprite* rule = nineSlice("leaderboard_line.png", eng::Size(w, 2.f))) {
            rule->setColor(fg());
            rule->setPosition(w / 2.f, caption->getPositionY() - caption->getContentSize().height / 2.f);
            row->addChild(rule);
        }
        addChild(row);
        // The list holds its own reference to each row beside the one the layer has as parent.
        rows.emplace_back(row);
    }
    setDrumRows(std::move(rows));

    // The fades over the first and last rows, drawn over the rows.
    addDrumFade(this, cx, p.topLine - h, w, h, false, kCoverName);
    addDrumFade(this, cx, p.bottomLine + h, w, h, true, kCoverName);

    const float bandHeight = 0.15f * m_visibleSize.height;
    eng::Scale9Sprite* band = nineSliceOrBlank("white_node.png", eng::Size(w, bandHeight));
    band->setColor(bg());
    band->setPosition(cx, p.topLine + 0.6f * h);
    // checkHitInWitchModeBtn finds the band by this tag, so without it taps on the header would
    // reach the rows behind.
    addChild(band, 0, kTagHeader);
    if (eng::Scale9Sprite* line = nineSlice("leaderboard_line.png", eng::Size(w, 4.f))) {
        line->setColor(fg());
        // On the band's lower edge: a screen 1000 high has a band of 150, so the line lies 75
        // below the band's middle.
        line->setPosition(cx, band->getPositionY() - bandHeight / 2.f);
        addChild(line);
    }
}

void SettingScene::createModedataList(int) {
    // The order here is the order on the drum. Without ads there are three items, with them seven;
    // the coins switch comes last either way.
    m_rowIds = {kItemSound, kItemReverseRun};
    if (UmengConfigMgr::getInstance()->isADEnabled())
        for (int id : {kItemShop, kItemRate, kItemAbout, kItemMoreGames}) m_rowIds.push_back(id);
    m_rowIds.push_back(kItemCoinsInGame);
    const int m = static_cast<int>(m_rowIds.size());
    // The items repeat round the drum: with three of them, indices 0 to 5 give 0, 1, 2, 0, 1, 2.
    // The list has at least three entries, so m is not zero.
    fillRows(m, [m](int i) { return i % m; });
}

void SettingScene::createNewModeBtn(eng::Node* row) {
    if (!row) return;
    const int id = itemOf(row);
    // A range check, so it relies on the item ids lying between these two constants; a row outside
    // them keeps its old caption.
    if (id < kItemRecordVideo || id > kItemCoinsInGame) return;
    if (auto* caption = dynamic_cast<eng::Label*>(row->getChildByTag(kTagCaption))) {
        caption->setString(captionOf(id));
        // A long caption is shrunk to the row's width; the drum's own scale comes on top.
        caption->setScale(1.f);
        textfit::shrinkToWidth(caption, row->getContentSize().width - 2.f * kCaptionMargin);
    }
}

void SettingScene::checkHitInWitchModeBtn(const eng::Vec2& point) {
    // The header band and the fades' blocks hide the rows behind them: a
    // tap there is no tap on a setting.
    for (const eng::Ref<eng::Node>& child : getChildren())
        if ((child->getTag() == kTagHeader || child->getName() == kCoverName) &&
            child->getBoundingBox().containsPoint(point))
            return;
    // The first row whose box holds the point takes the tap, and the search ends there even if
    // boxes overlap.
    for (const eng::Ref<eng::Node>& row : m_drum.getRows())
        if (row->getBoundingBox().containsPoint(point)) {
            doItem(itemOf(row.get()), row.get());
            return;
        }
}

// Cases that end in break play the click at the bottom; those that return, a closed switch or an
// unknown item, stay silent.
void SettingScene::doItem(int itemId, eng::Node* row) {
    // A caption shows the state of its item on every row that shows it.
    auto redraw = [this, itemId] {
        for (const eng::Ref<eng::Node>& r : m_drum.getRows())
            if (itemOf(r.get()) == itemId) createNewModeBtn(r.get());
    };
    Platform* platform = Platform::getInstance();
    switch (itemId) {
    case kItemRecordVideo:
        flip(kKeyVideoShowBar);
        // Read again after the flip, so this is the new value: switched on, the toolbar is set up
        // and shown; switched off, it is hidden.
        if (store()->getBoolForKey(kKeyVideoShowBar, false)) {
            platform->initAiPai();
            platform->AiPaiShowToolbar();
        } else {
            platform->AiPaiHideToolbar();
        }
        showRestartNote(row);
        redraw();
        break;
    case kItemSound:
        state()->setSoundMark();
        redraw();
        break;
    case kItemReverseRun:
        flip(kKeyReverseRun);
        redraw();
        break;
    case kItemShop:
        if (ShopScene* shop = ShopScene::create()) addChild(shop, kZShop);
        break;
    case kItemRate:
        state()->openURL(GameSettings::storePageUrl());
        break;
    case kItemMoreGames:
        // Rows for more games and about are shown regardless of this switch; while it is closed a
        // tap on them does nothing.
        if (!platform->umengGetConfigParamIsOpen(kMoreGamesSwitch)) return;
        state()->openURL(eng::Settings::getInstance()->getString(TovakAdsUI::kSettingGamesPage,
                                                                 TovakAdsUI::kDefaultGamesPage));
        break;
    case kItemAbout:
        if (!platform->umengGetConfigParamIsOpen(kMoreGamesSwitch)) return;
        if (AboutScene* about = AboutScene::create()) addChild(about, kZAbout);
        break;
    case kItemCoinsInGame:
        flip(kKeyShowCoinsInGame);
        redraw();
        break;
    default:
        eng::logWarning("settings: row item %d has no action", itemId);
        return;
    }
    playEffect("click.mp3");
}

void SettingScene::showRestartNote(eng::Node* row) {
    if (!row) return;
    eng::Label* note = label(CfgMgr::getInstance()->getValue("Take effect after restart"), 30.f);
    const eng::Size rs = row->getContentSize();
    note->setPosition(rs.width / 2.f, 0.95f * rs.height);
    // Starts invisible for the fade-in. The note is gone after 0.35 + 0.5 + 0.3 = 1.15 seconds and
    // removes itself, so quick repeated taps can have several on one row.
    note->setOpacity(0);
    // A child of the row, so it moves along when the drum turns.
    row->addChild(note);
    note->runAction(eng::Sequence::create(eng::FadeIn::create(0.35f), eng::DelayTime::create(0.5f),
                                          eng::FadeOut::create(0.3f), eng::RemoveSelf::create()));
}

// The sender is not looked at, which is why onKeyReleased can pass null.
void SettingScene::menuCallback(eng::Object*) {
    playEffect("click.mp3");
    goToMainMenu("settings");
}

void SettingScene::onKeyReleased(eng::KeyCode, eng::Event*) { menuCallback(nullptr); }
