/*
 * Joins a screen's rows to the drum that turns them. The full build lays the frame first, then
 * lets the subclass make and fill its rows, and only then starts the frame callback, the touches
 * and the close button. From there touches flow into the drum, which calls back into the subclass
 * to repaint a row or answer a tap. The frame sets m_visibleSize, which the row layout and the
 * close button read, so it has to come first.
 */
#include "game/menus/DrumLayer.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameModeConfig.h"
#include "game/menus/MenuKit.h"

DrumLayer::~DrumLayer() { m_drum.clearRows(); }

bool DrumLayer::init() {
    if (!eng::Layer::init()) return false;
    initData();
    return true;
}

// The time passed is ignored, because the drum's speed is counted in points per frame.
void DrumLayer::updateGame(float) { m_drum.step(); }

bool DrumLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    m_drum.touchBegan(convertToNodeSpace(touch->getLocation()));
    return true;
}

void DrumLayer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    m_drum.touchMoved(convertToNodeSpace(touch->getLocation()));
}

void DrumLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    m_drum.touchEnded(convertToNodeSpace(touch->getLocation()));
}

void DrumLayer::addScreenFrame(const char* titleKey, int backgroundTag, int titleTag) {
    eng::Director* d = eng::Director::getInstance();
    m_visibleSize = d->getVisibleSize();
    const eng::Vec2 o = d->getVisibleOrigin();
    const float top = o.y + m_visibleSize.height;
    addChild(eng::LayerColor::create(eng::Color4B(menukit::bg(), 255)), -1, backgroundTag);

    eng::Label* title = menukit::label(CfgMgr::getInstance()->getValue(titleKey), 70.f);
    title->setPosition(o.x + m_visibleSize.width / 2.f, top - 0.07f * m_visibleSize.height);
    addChild(title, 2, titleTag);
}

void DrumLayer::buildClosingScreen(const char* titleKey, int backgroundTag, int titleTag, const char* scheduleKey,
                                   int menuTag, const char* screen, std::function<void(eng::Object*)> close) {
    GameModeConfig::addHolidayScene(this, false);
    addScreenFrame(titleKey, backgroundTag, titleTag);
    initScrollView();
    createModedataList();
    startDrum(scheduleKey);
    addCloseButton(menuTag, screen, std::move(close));
}

// Both handlers capture the layer as a bare pointer; that holds because the drum is a member and
// goes with the layer.
void DrumLayer::setDrumRows(std::vector<eng::Ref<eng::Node>> rows) {
    m_drum.setRows(std::move(rows));
    m_drum.setRedrawHandler([this](eng::Node* row) { createNewModeBtn(row); });
    m_drum.setTapHandler([this](const eng::Vec2& point) { checkHitInWitchModeBtn(point); });
}

// Needs the rows, the drum's parameters and m_visibleSize in place. Row 0 stands on the top line
// and the others follow downwards: with a top line of 900 and rows of 100 points, row 4 lands at
// 500.
void DrumLayer::fillRows(int itemCount, const std::function<int(int row)>& tagOf) {
    m_drum.setItemCount(itemCount);
    const float cx = eng::Director::getInstance()->getVisibleOrigin().x + m_visibleSize.width / 2.f;
    const DrumList::Params& p = m_drum.getParams();
    int i = 0;
    for (const eng::Ref<eng::Node>& row : m_drum.getRows()) {
        row->setPosition(cx, p.topLine - p.rowHeight * static_cast<float>(i));
        // Tagged before it is painted, since the tag tells the painter which item the row shows.
        row->setTag(tagOf(i));
        createNewModeBtn(row.get());
        ++i;
    }
}

void DrumLayer::startDrum(const char* scheduleKey) {
    schedule([this](float dt) { updateGame(dt); }, scheduleKey);

    menukit::listenTouches(this);
}

void DrumLayer::addCloseButton(int menuTag, const char* screen, std::function<void(eng::Object*)> close) {
    const eng::Vec2 o = eng::Director::getInstance()->getVisibleOrigin();
    const float top = o.y + m_visibleSize.height, right = o.x + m_visibleSize.width;
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu, 0, menuTag);
    if (eng::MenuItemSprite* item = menukit::pressItem("cancel.png", std::move(close))) {
        item->setPosition(right - item->getNormalImage()->getContentSize().width, top - 0.05f * m_visibleSize.height);
        menu->addChild(item);
    } else {
        eng::logWarning("%s: cancel.png is missing; leave with a key", screen);
    }
    // Registered with or without the button, so a missing picture does not take the keys away.
    menukit::listenKeys(this);
}
