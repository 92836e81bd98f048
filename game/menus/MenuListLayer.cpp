/*
 * Runs the mode menu as two endless drums in one layer: the modes first and, after a tap on one,
 * that mode's difficulties. m_isModelList decides how a panel is built, what its tag means and
 * what a tap does. Drags and flings both go through doListMove, which shifts the panels, replaces
 * one that has left the drum and then sets size and opacity by distance from the middle. A tapped
 * difficulty is handed to the HelloWorld owner; the back button drops the difficulty drum and
 * brings the mode drum back.
 */
#include "game/menus/MenuListLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"
#include "game/menus/MenuClock.h"
#include "game/menus/MenuKit.h"
#include "game/screens/AchievementMgr.h"

using namespace menukit;

namespace {

SingletonState* state() { return SingletonState::getInstance(); }

// Below this distance a release counts as a tap. It overlaps the short fling, so a release after
// 15 points both sets a speed and is tested as a tap.
constexpr float kTapDistance = 20.f;     // points between begin and end
constexpr float kLongFling = 40.f;
constexpr float kShortFling = 10.f;
constexpr float kShortFlingSpeed = 10.f;
constexpr float kMaxFlingSpeed = 30.f;
constexpr float kFriction = 0.2f;        // points per frame, every frame

} // namespace

MenuListLayer* MenuListLayer::create(HelloWorld* owner) {
    return eng::makeObject<MenuListLayer>([owner](MenuListLayer* l) {
        // The owner is set before init runs, because init refuses to go on without one and the
        // later methods use it unchecked.
        l->m_helloWorld = owner;
        return l->init();
    });
}

MenuListLayer::~MenuListLayer() {
    m_modelPanels.clear();
    m_diffictPanels.clear();
}

bool MenuListLayer::init() {
    if (!BaseLayer::init() || !m_helloWorld) return false;
    const eng::Size v = eng::Director::getInstance()->getVisibleSize();
    m_listSize = eng::Size(v.width, 0.64f * v.height);
    // Seven panel heights fill the window. The drum holds further panels beyond its edges, so one
    // is ready to slide in from either side.
    m_panelSize = eng::Size(v.width, m_listSize.height / 7.f);
    addModelList();
    // Opens straight on the difficulties of the current mode. It has to follow addModelList, since
    // doTouchModelPanel moves the mode window aside and the back button later returns to it.
    if (HelloWorld::m_isShowDifficult) doTouchModelPanel(state()->m_curMode);

    listenAsModeMenu(kTouchPriority);
    scheduleUpdate();
    return true;
}

eng::Layout* MenuListLayer::createListParent() {
    const eng::Size v = eng::Director::getInstance()->getVisibleSize();
    eng::Layout* window = eng::Layout::create();
    window->setClippingEnabled(true);
    window->setContentSize(m_listSize);
    window->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    window->setPosition(v.width / 2.f, v.height / 2.f);
    addChild(window);
    return window;
}

void MenuListLayer::addModelList() {
    m_modelListParent = createListParent();
    m_modelPanels.clear();
    const int m = state()->m_curMode;
    for (int i = 1; i <= kPanelCount; ++i) {
        // The fifth panel carries the current mode. It stands at the window height less 3.5 panel
        // heights, which is the centre of a window seven panels high; the first stands half a
        // panel above the top edge.
        eng::Layout* panel = addUnitPanel(wrapModeId(m + i - 5));
        panel->setPosition(0.5f * m_listSize.width,
                           m_listSize.height - (static_cast<float>(i) - 1.5f) * m_panelSize.height);
        m_modelListParent->addChild(panel);
        m_modelPanels.emplace_back(panel);
    }
    refreshModeList();
}

int MenuListLayer::getNewDiffictTag(int value, int step) const {
    const std::vector<int> list = difficultyList(state()->m_curMode);
    // A value that is not in the list counts as the first entry.
    int i = 0;
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k] == value) i = static_cast<int>(k);
    const int n = static_cast<int>(list.size());
    // The second modulo is needed because % keeps the sign in C++. In a list of four, one step
    // back from position 0 gives -1, then 3, so 5 stands before 2.
    const int j = ((i + step) % n + n) % n;
    return list[static_cast<size_t>(j)];
}

void MenuListLayer::addDiffictList() {
    m_diffictListParent = createListParent();
    m_diffictPanels.clear();
    const int c = HelloWorld::m_isShowDifficult ? state()->m_curDifficulty : 2;
    for (int j = -4; j <= 4; ++j) {
        // Nine panels show only four or five difficulties, so values repeat: around 2 in a list of
        // four, both end panels are 2 again. The centre takes c as it is, without the lookup.
        eng::Layout* panel = addUnitPanel(j == 0 ? c : getNewDiffictTag(c, j));
        panel->setPosition(0.5f * m_listSize.width,
                           m_listSize.height - (static_cast<float>(j) + 3.5f) * m_panelSize.height);
        m_diffictListParent->addChild(panel);
        m_diffictPanels.emplace_back(panel);
    }
    refreshModeList();
}

void MenuListLayer::doTouchModelPanel(int modeId) {
    // The flag has to change before addDiffictList, because addUnitPanel reads it to choose
    // between mode and difficulty content.
    m_isModelList = false;
    m_helloWorld->setDownBTsVisible(false);
    // The difficulty list, titles, percents and best scores are all looked up under m_curMode, so
    // it is set before the panels are built.
    state()->m_curMode = modeId;
    m_helloWorld->shareModel(modeId);
    // The mode window is parked far outside the screen, not removed, so its panels keep their
    // places until the back button returns it to the centre.
    m_modelListParent->setPosition(10000.f, 10000.f);
    addBackButton(this, [this](eng::Object* s, eng::Widget::TouchEventType t) { btsEventCallback(s, t); });
    addDiffictList();
}

void MenuListLayer::btsEventCallback(eng::Object* sender, eng::Widget::TouchEventType type) {
    if (!backButtonFeedback(sender, type)) return;
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button || button->getTag() != kBackButtonTag) return;
    if (m_diffictListParent) m_diffictListParent->removeFromParentAndCleanup(true);
    m_diffictListParent = nullptr;
    // The vector holds its own references, so the panels are let go only when it is emptied as
    // well as the window removed.
    m_diffictPanels.clear();
    m_isModelList = true;
    button->removeFromParentAndCleanup(true);
    m_helloWorld->setDownBTsVisible(true);
    const eng::Size v = eng::Director::getInstance()->getVisibleSize();
    m_modelListParent->setPosition(v.width / 2.f, v.height / 2.f);
}

eng::Layout* MenuListLayer::addUnitPanel(int value) {
    eng::Layout* panel = eng::Layout::create();
    panel->setContentSize(m_panelSize);
    panel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    panel->setColor(fg());
    panel->setCascadeColorEnabled(true);
    // The labels inside are plain white; through the two cascades they take the panel's theme
    // colour and the opacity that refreshModeList sets.
    panel->setCascadeOpacityEnabled(true);
    panel->setTag(value);

    const int m = state()->m_curMode;
    std::string iconName, title, percent, score;
    if (m_isModelList) {
        iconName = GameModeConfig::getGameModeIcon(value);
        title = GameModeConfig::getGameModeTitle(value);
        percent = AchievementMgr::getCompletedAchievementPercentText(value, -1);
    } else {
        iconName = GameModeConfig::getGameDiffictIcon(value);
        title = value == kBackButtonTag ? CfgMgr::getInstance()->getValue("BACK")
                                        : GameModeConfig::getGameHardChooseTitle(m, value);
        percent = AchievementMgr::getCompletedAchievementPercentText(m, value);
        const std::string key = GameModeConfig::getBestScoreKey(m, value, false);
        // A mode without a best score key shows 0, as does a key with nothing stored yet.
        const float best = key.empty() ? 0.f : eng::UserDefault::getInstance()->getFloatForKey(key, 0.f);
        score = GameModeConfig::isIntScore() ? eng::formatString("⚘%d", static_cast<int>(best))
                                             : eng::formatString("⚘%.1f''", best);
    }

    const bool cn = isCN();
    eng::Label* titleLabel = plainLabel(title, cn ? 70.f : 63.f);
    titleLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    titleLabel->setPosition(0.58f * m_panelSize.width, 0.5f * m_panelSize.height);
    panel->addChild(titleLabel);
    const eng::Size ts = titleLabel->getContentSize();

    if (eng::Sprite* icon = sprite(iconName)) {
        icon->setCascadeColorEnabled(true);
        icon->setCascadeOpacityEnabled(true);
        // The icon's centre lies 0.6 of its width left of the title's edge, which leaves a gap of
        // a tenth: 10 points for an icon 100 wide.
        icon->setPosition(titleLabel->getPositionX() - 0.5f * ts.width - 0.6f * icon->getContentSize().width,
                          titleLabel->getPositionY());
        panel->addChild(icon);
        // Leaves the achievement mark off the lock icon while the hidden level of this mode is
        // still locked.
        const bool lockedHidden = !m_isModelList && iconName == "moyu_lock.png" && !GameModeConfig::isUnlockHiddenMode(m);
        if (!lockedHidden) addAchievementMark(icon, percent);
    }
    if (!m_isModelList) {
        eng::Label* scoreLabel = plainLabel(score, 32.f);
        scoreLabel->setPosition(titleLabel->getPositionX() + 0.5f * ts.width +
                                    0.5f * scoreLabel->getContentSize().width - 6.f,
                                titleLabel->getPositionY() + 0.42f * ts.height);
        panel->addChild(scoreLabel);
    }
    return panel;
}

void MenuListLayer::refreshModeList() {
    const float r = 4.5f * m_panelSize.height;
    for (const eng::Ref<eng::Layout>& panel : shownPanels()) {
        const float d = std::fabs(middleY() - panel->getPositionY());
        // At the middle a panel has full size and opacity. One panel height away the scale is 1 -
        // 1/4.5, about 0.78, and the opacity 207; four heights away they are about 0.11 and 66.
        panel->setScale(1.f - d / r);
        const float opacity = 255.f * (1.f - d / (1.2f * r));
        // The clamp comes before the narrowing cast, since a negative opacity would otherwise wrap
        // round to a high one.
        panel->setOpacity(static_cast<uint8_t>(std::clamp(static_cast<int>(opacity), 0, 255)));
    }
}

void MenuListLayer::doListMove(float dy) {
    const float h = m_panelSize.height;
    // removeUnitPanel replaces one panel per call, so a step is held to one panel height, with its
    // sign kept: for a height of 100, a move of -300 becomes -100.
    const float step = std::fabs(dy) <= h ? dy : std::copysign(h, dy);
    for (const eng::Ref<eng::Layout>& panel : shownPanels()) panel->setPositionY(panel->getPositionY() + step);
    removeUnitPanel();
    // Runs after the replacement so that the new panel, which addUnitPanel leaves at full size,
    // gets its scale and opacity too.
    refreshModeList();
}

void MenuListLayer::removeUnitPanel() {
    std::vector<eng::Ref<eng::Layout>>& panels = shownPanels();
    eng::Layout* window = shownWindow();
    if (!window) return;
    const float h = m_panelSize.height, middle = middleY();
    int gone = -1;
    for (size_t i = 0; i < panels.size(); ++i)
        if (std::fabs(panels[i]->getPositionY() - middle) > 4.f * h + 10.f) gone = static_cast<int>(i);
    if (gone < 0) return;

    // A copy of the reference, so the panel stays valid while it is erased from the list and then
    // taken out of the window.
    const eng::Ref<eng::Layout> removed = panels[static_cast<size_t>(gone)];
    const float removedY = removed->getPositionY();
    panels.erase(panels.begin() + gone);
    removed->removeFromParentAndCleanup(true);

    const eng::Layout* highest = nullptr;
    const eng::Layout* lowest = nullptr;
    // New panels are appended at the end whichever side they enter on, so the vector is not sorted
    // by height and the outermost panels have to be searched for.
    for (const eng::Ref<eng::Layout>& p : panels) {
        const float y = p->getPositionY();
        if (y > middle && (!highest || y > highest->getPositionY())) highest = p.get();
        if (y < middle && (!lowest || y < lowest->getPositionY())) lowest = p.get();
    }
    int value = 0;
    float y = 0.f;
    if (removedY > middle) {
        // Left at the top: the next value comes in below the lowest panel.
        if (!lowest) return;
        // The neighbour's tag gives the next value and wraps at the end: 100015 becomes 100001.
        value = m_isModelList ? wrapModeId(lowest->getTag() + 1) : getNewDiffictTag(lowest->getTag(), 1);
        y = lowest->getPositionY() - h;
    } else {
        // Left at the bottom: the value before the highest panel's comes in above it, so 100014
        // follows over 100001.
        if (!highest) return;
        value = m_isModelList ? wrapModeId(highest->getTag() - 1) : getNewDiffictTag(highest->getTag(), -1);
        y = highest->getPositionY() + h;
    }
    eng::Layout* panel = addUnitPanel(value);
    panel->setPosition(0.5f * m_listSize.width, std::trunc(y));
    window->addChild(panel);
    panels.emplace_back(panel);
}

std::vector<eng::Ref<eng::Layout>> MenuListLayer::getPanelVects() const {
    return m_isModelList ? m_modelPanels : m_diffictPanels;
}

bool MenuListLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // A refused touch changes nothing here, so a fling that is under way goes on.
    if (!isRunning() || !m_helloWorld->isTouchOpen() || m_isOpenTovakGameUI) return false;
    eng::Layout* window = shownWindow();
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!window || !window->getBoundingBox().containsPoint(p)) return false;
    m_beganPoint = p;
    m_lastPoint = p;
    // Taking hold of the drum stops a running fling, so update does not move the panels under the
    // finger.
    m_speed = 0.f;
    m_beganMsec = getCurTimeMsec();
    return true;
}

void MenuListLayer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    // Measured from the last event, not from the start of the touch, since the earlier part has
    // already been applied.
    doListMove(p.y - m_lastPoint.y);
    m_lastPoint = p;
}

void MenuListLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    m_direction = p.y > m_beganPoint.y ? 1.f : -1.f;
    // Only the height difference between the first and last point counts, so sideways movement
    // turns neither into a fling nor keeps a release from being a tap.
    const float d = std::fabs(p.y - m_beganPoint.y);
    if (d > kLongFling) {
        const auto t = static_cast<int32_t>(getCurTimeMsec() - m_beganMsec);
        // The factor 16 turns points per millisecond into points per frame of about 16 ms. 200
        // points in 200 ms give 16; in 80 ms they would give 40 and are cut to 30. A time of zero
        // takes the maximum and avoids the division.
        m_speed = t == 0 ? kMaxFlingSpeed : std::min(16.f * d / static_cast<float>(t), kMaxFlingSpeed);
    } else if (d > kShortFling) {
        m_speed = kShortFlingSpeed;
    }
    if (d >= kTapDistance) return;

    // The panels stand in their window: the tap is tested there.
    eng::Layout* window = shownWindow();
    if (!window) return;
    const eng::Vec2 inWindow = window->convertToNodeSpace(touch->getLocation());
    // The loop runs over a copy of the list, so it does not depend on the member vectors a tap may
    // change, and it ends at the first panel hit.
    for (const eng::Ref<eng::Layout>& panel : getPanelVects()) {
        if (!panel->getBoundingBox().containsPoint(inWindow)) continue;
        const int value = panel->getTag();
        if (m_isModelList) {
            state()->playEffect("click.mp3");
            doTouchModelPanel(value);
        } else {
            m_helloWorld->ToGame(value);
        }
        return;
    }
}

void MenuListLayer::update(float) {
    if (m_speed == 0.f) return;
    if (m_speed > m_panelSize.height) m_speed = m_panelSize.height;
    // The loss is per call, whatever the frame time. A speed of 10 runs out after about 50 frames
    // and some 245 points; max stops it at zero, where the early return takes over.
    m_speed = std::max(m_speed - kFriction, 0.f);
    doListMove(m_direction * m_speed);
}

int64_t MenuListLayer::getCurTimeMsec() const { return MenuClock::nowMsec(); }

int MenuListLayer::checkModelTag(int modeId) const { return wrapModeId(modeId); }
