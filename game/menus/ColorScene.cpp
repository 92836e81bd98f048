/*
 * Shows the colour themes as rows of a drum, where a tap puts on an owned theme or buys a new one.
 * A row's tag is its index into m_themes, and createNewModeBtn() redraws a row from that entry.
 * checkHitInWitchModeBtn() turns a tap into a choice, a purchase or a visit to the shop. The
 * chosen index, the list of owned themes and the coin balance live in the user store, while the
 * active colours are also kept in SingletonState. reSetColor() then repaints the fixed parts of
 * the screen.
 */
#include "game/menus/ColorScene.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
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
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"
#include "game/menus/MenuKit.h"
#include "game/platform/TovakAdsMgr.h"
#include "game/screens/ShopScene.h"

using namespace menukit;

namespace {

SingletonState* state() { return SingletonState::getInstance(); }
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

// Until a choice has been stored, theme 0 counts as the current one.
int currentTheme() { return store()->getIntegerForKey(kKeyColorCurChoosed, 0); }

eng::Label* rowLabel(float size, const eng::Size& box, eng::TextHAlignment align) {
    return eng::Label::createWithSystemFont("", kFont, size, box, align, eng::TextVAlignment::CENTER);
}

} // namespace

eng::Scene* ColorScene::createScene() { return menukit::sceneWith(create()); }

ColorScene* ColorScene::create() { return eng::makeInitialised<ColorScene>(); }

// Ownership is kept as one string of theme indices separated by commas, the form that
// checkHitInWitchModeBtn() extends after a purchase.
bool ColorScene::isOwned(int index) {
    return GameModeConfig::isHaveStr(store()->getStringForKey(kKeyColorUnlockedList, ""), ",",
                                     std::to_string(index));
}

void ColorScene::initData() {
    buildClosingScreen("THEME", kTagBackground, kTagTitle, "ColorScene.updateGame", kTagMenu, "colour themes",
                       [this](eng::Object* s) { menuCallback(s); });

    // Finds its nodes by tag and skips those it cannot find, so it has to follow the building of
    // the screen.
    reSetColor();
    TovakAdsMgr::getInstance()->showTovakGameList(this, eng::Vec2(0.f, 0.f));
}

void ColorScene::initScrollView() {
    const eng::Vec2 o = eng::Director::getInstance()->getVisibleOrigin();
    const float w = m_visibleSize.width, cx = o.x + w / 2.f, top = o.y + m_visibleSize.height;

    const float rowHeight = DrumList::rowHeightFor(kRowHeightFactor, "theme");
    // Rows keep their size.
    const DrumList::Params p =
        DrumList::window(rowHeight, o.y + m_visibleSize.height / 2.f - 0.6f * rowHeight, 4.f, 0.f);
    m_drum.setParams(p);
    // Rows take their height from the drum's own parameters, so their spacing matches what the
    // drum works with.
    const float h = p.rowHeight;
    const float swatch = 0.6f * h;

    std::vector<eng::Ref<eng::Node>> rows;
    for (int i = 0; i < kRowCount; ++i) {
        eng::Scale9Sprite* row = nineSliceOrBlank("white_node.png", eng::Size(w, h));
        // Row centres go down from topLine in steps of one row height: with topLine 500 and height
        // 100 they lie at 500, 400, 300 and so on.
        row->setPosition(cx, p.topLine - h * static_cast<float>(i));

        // This faint square gets no tag, so createNewModeBtn() leaves it black when it tints the
        // other children.
        eng::Scale9Sprite* square = nineSliceOrBlank("white_node.png", eng::Size(h, h));
        square->setColor(eng::Color3B(0, 0, 0));
        square->setOpacity(20);
        square->setPosition(h / 2.f, h / 2.f);
        row->addChild(square);

        eng::Scale9Sprite* box = nineSliceOrBlank("rBox.png", eng::Size(swatch, swatch));
        box->setPosition(h / 2.f, h / 2.f);
        row->addChild(box, 0, kTagSwatch);

        // The texts' box runs from their left edge to the row's right edge.
        const eng::Size textBox(w - 1.8f * swatch, h);
        eng::Label* name = rowLabel(38.f, textBox, eng::TextHAlignment::LEFT);
        name->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        name->setPosition(1.8f * swatch, h / 2.f);
        row->addChild(name, 0, kTagName);

        eng::Label* note = rowLabel(22.f, textBox, eng::TextHAlignment::LEFT);
        note->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        note->setPosition(1.8f * swatch, 0.2f * h);
        row->addChild(note, 0, kTagNote);

        eng::Label* price = eng::Label::createWithSystemFont("", kFont, 38.f);
        // Anchored at its right edge, so a longer price grows to the left and stays clear of the
        // marker centred at 0.9 of the width.
        price->setAnchorPoint(eng::Vec2(1.f, 0.5f));
        price->setPosition(0.85f * w, h / 2.f);
        row->addChild(price, 0, kTagPrice);

        addChild(row);
        rows.emplace_back(row);
    }
    setDrumRows(std::move(rows));

    // The header band over the top of the drum, and the line along its foot.
    const float bandHeight = 0.15f * m_visibleSize.height;
    // Added after the rows at the same z-order, so it covers those that pass beneath it. Its
    // centre lies half its height below the top edge, which makes it end flush with the screen.
    eng::Scale9Sprite* band = nineSliceOrBlank("white_node.png", eng::Size(w, bandHeight));
    band->setPosition(cx, top - 0.075f * m_visibleSize.height);
    addChild(band, 0, kTagHeader);
    eng::Scale9Sprite* line = nineSliceOrBlank("white_node.png", eng::Size(w, 4.f));
    line->setColor(fg());
    line->setOpacity(50);
    line->setPosition(cx, top - bandHeight);
    addChild(line);
}

void ColorScene::createModedataList(int) {
    m_themes = GameModeConfig::getColorsList();
    const int m = static_cast<int>(m_themes.size());
    // The mapping subtracts the list length at most once, so it suits indices below twice that
    // length: with 8 themes, 7 stays 7 and 9 becomes 1.
    fillRows(m, [m](int i) { return i >= m ? i - m : i; });
}

// Brings a row fully up to date with the theme its tag names, and can be called repeatedly on the
// same row. The old marker, note and price are cleared first, so nothing from an earlier state or
// theme remains. A tag outside the list leaves the row untouched.
void ColorScene::createNewModeBtn(eng::Node* row) {
    if (!row) return;
    const int tag = row->getTag();
    if (tag < 0 || tag >= static_cast<int>(m_themes.size())) return;
    const tagColorSt& t = m_themes[static_cast<size_t>(tag)];
    const eng::Size rs = row->getContentSize();

    row->removeChildByTag(kTagMarker);
    auto* name = dynamic_cast<eng::Label*>(row->getChildByTag(kTagName));
    auto* note = dynamic_cast<eng::Label*>(row->getChildByTag(kTagNote));
    auto* price = dynamic_cast<eng::Label*>(row->getChildByTag(kTagPrice));
    if (note) note->setString("");
    if (price) price->setString("");

    eng::Sprite* marker = nullptr;
    // The current theme is tested first and gets the reminder picture, an unowned one its price
    // and a spinning coin, and an owned but unused one no marker.
    if (currentTheme() == tag) {
        marker = sprite("remind.png");
    } else if (!isOwned(tag)) {
        if (price) price->setString(eng::formatString("%d", t.price));
        marker = sprite("jinbi00_00.png");
        if (marker)
            if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, 0.05f)) marker->runAction(spin);
    }
    if (marker) {
        marker->setPosition(0.9f * rs.width, rs.height / 2.f);
        row->addChild(marker, 0, kTagMarker);
    }
    if (name) name->setString(t.name);

    // Runs after the marker has been added, so that it is tinted along with the rest.
    for (int child : {kTagSwatch, kTagName, kTagNote, kTagPrice, kTagMarker})
        if (eng::Node* n = row->getChildByTag(child)) n->setColor(t.fgColor);
    row->setColor(t.bgColor);
}

// The point must be in this layer's coordinates, because it is compared with the bounding boxes of
// direct children.
void ColorScene::checkHitInWitchModeBtn(const eng::Vec2& point) {
    // The header band hides the row behind it: a tap on the title is no
    // tap on that theme.
    if (eng::Node* band = getChildByTag(kTagHeader))
        if (band->getBoundingBox().containsPoint(point)) return;

    eng::Node* hit = nullptr;
    for (const eng::Ref<eng::Node>& row : m_drum.getRows())
        if (row->getBoundingBox().containsPoint(point)) {
            hit = row.get();
            break;
        }
    if (!hit) return;
    const int tag = hit->getTag();
    if (tag < 0 || tag >= static_cast<int>(m_themes.size())) return;
    const tagColorSt& t = m_themes[static_cast<size_t>(tag)];
    playEffect("click.mp3");

    if (isOwned(tag)) {
        const int previous = currentTheme();
        // Goes through all rows instead of stopping at the first match, since the list can wrap
        // and show one theme in several rows.
        for (const eng::Ref<eng::Node>& row : m_drum.getRows())
            if (row->getTag() == previous) row->removeChildByTag(kTagMarker);
        // Stored before the row is redrawn, because createNewModeBtn() asks currentTheme() whether
        // to add the reminder picture.
        store()->setIntegerForKey(kKeyColorCurChoosed, tag);
        createNewModeBtn(hit);
        state()->m_curColor = t;
        reSetColor();
        return;
    }

    const int balance = store()->getIntegerForKey(kKeyCoins, 0);
    // A balance equal to the price is enough and leaves 0. When coins are short, the method
    // returns before anything is written, with the note on the row and the shop above the list.
    if (balance < t.price) {
        if (auto* note = dynamic_cast<eng::Label*>(hit->getChildByTag(kTagNote)))
            note->setString(isCN() ? "没有足够的金币" : "Not Enough Coins");
        playEffect("crash.mp3");
        if (ShopScene* shop = ShopScene::create()) addChild(shop, 10);
        return;
    }

    store()->setIntegerForKey(kKeyCoins, balance - t.price);
    // The new index is appended after a comma: "1,2" becomes "1,2,5" when theme 5 is bought.
    // Buying does not put the theme on; that takes another tap, which then finds it owned.
    const std::string owned = store()->getStringForKey(kKeyColorUnlockedList, "");
    if (!GameModeConfig::isHaveStr(owned, ",", std::to_string(tag)))
        store()->setStringForKey(kKeyColorUnlockedList, eng::formatString("%s,%d", owned.c_str(), tag));
    playEffect("COIN.mp3");
    hit->removeChildByTag(kTagMarker);
    if (auto* price = dynamic_cast<eng::Label*>(hit->getChildByTag(kTagPrice))) price->setString("");
}

void ColorScene::reSetColor() {
    const eng::Color3B f = fg(), b = bg();
    if (eng::Node* n = getChildByTag(kTagBackground)) n->setColor(b);
    if (eng::Node* n = getChildByTag(kTagHeader)) n->setColor(b);
    if (eng::Node* n = getChildByTag(kTagTitle)) n->setColor(f);
    if (eng::Node* menu = getChildByTag(kTagMenu))
        for (const eng::Ref<eng::Node>& item : menu->getChildren()) item->setColor(f);
}

// The sender is not looked at, so any item of the menu leaves the screen, and the key handler may
// pass null.
void ColorScene::menuCallback(eng::Object*) {
    playEffect("click.mp3");
    goToMainMenu("colour themes");
}

void ColorScene::onKeyReleased(eng::KeyCode, eng::Event*) { menuCallback(nullptr); }
