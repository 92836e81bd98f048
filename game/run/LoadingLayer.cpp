/*
 * Builds one modal layer in its plain form and lets the caller turn it into a countdown or a
 * search band. init() sets up the touch blocking and, through initData(), the dimming and the
 * spinner, which the other two forms then hide or move, so it has to succeed first. The countdown
 * drives itself: show321 schedules its own next step on the label until countdownEnded takes the
 * layer down. Sprites that could not be built stay null, and the later steps test for that.
 */
#include "game/run/LoadingLayer.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/run/RunArt.h"

namespace {

constexpr const char* kFont = "Helvetica-Light";
constexpr float kStepSeconds = 0.8f;

eng::Rect visibleRect() {
    eng::Director* d = eng::Director::getInstance();
    return eng::Rect(d->getVisibleOrigin(), d->getVisibleSize());
}

} // namespace

bool LoadingLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; together with swallowing, this keeps it from the listeners
    // behind the layer.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchEnded = [](eng::Touch*, eng::Event*) {};
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    initData();
    return true;
}

// Runs once, from init(). A second call would add another dim layer and spinner and lose the
// pointers to the first pair.
void LoadingLayer::initData() {
    const eng::Rect vis = visibleRect();
    m_dimLayer = eng::LayerColor::create(eng::Color4B(0, 0, 0, 125));
    if (m_dimLayer) addChild(m_dimLayer, -1);
    m_spinner = runart::frameSprite("loading_wait.png");
    if (m_spinner) {
        m_spinner->setPosition(eng::Vec2(vis.getMidX(), vis.getMidY()));
        m_spinner->setColor(SingletonState::getInstance()->m_curColor.fgColor);
        m_spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.3f, 20.f)));
        addChild(m_spinner, 0);
    }
}

// The label's text is the counter. A null sender builds it as "4", which this same call lowers to
// "3"; each later call gets the label back and lowers it again. With 0.8 s for each of 3, 2, 1 and
// GO!, the layer leaves after about 3.2 s.
void LoadingLayer::show321(eng::Node* sender) {
    if (m_spinner) m_spinner->setVisible(false);
    if (m_dimLayer) m_dimLayer->setVisible(false);
    eng::Label* label = dynamic_cast<eng::Label*>(sender);
    if (!label) {
        const eng::Rect vis = visibleRect();
        label = eng::Label::createWithSystemFont("4", kFont, 100);
        if (!label) {
            eng::logError("the countdown label could not be built; the countdown ends at once");
            countdownEnded();
            return;
        }
        label->setPosition(eng::Vec2(vis.getMidX(), vis.getMidY()));
        label->setColor(SingletonState::getInstance()->m_curColor.fgColor);
        addChild(label, 0);
    }
    // The step before left the label enlarged and faded out, so both are reset before the next
    // digit shows.
    label->setScale(1.f);
    label->setOpacity(255);
    const int v = std::atoi(label->getString().c_str());
    if (v < 1) {
        eng::logWarning("the countdown reads \"%s\", not a digit; it ends here", label->getString().c_str());
        countdownEnded();
        return;
    }
    label->setString(std::to_string(v - 1));
    if (v - 1 != 0) {
        label->runAction(eng::FadeOut::create(kStepSeconds));
        label->runAction(eng::ScaleTo::create(kStepSeconds, 1.4f));
        // The action holds its own reference, so the layer outlives the wait for the next step.
        eng::Ref<LoadingLayer> self(this);
        label->runAction(eng::Sequence::create(eng::DelayTime::create(kStepSeconds),
                                               eng::CallFuncN::create([self](eng::Node* n) { self->show321(n); })));
        return;
    }
    label->setString("GO!");
    label->runAction(eng::ScaleTo::create(kStepSeconds, 1.4f));
    // The fade would end at 1.2 s, but the layer is removed at 0.8 s, so GO! is still about half
    // visible when it goes.
    label->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::FadeOut::create(kStepSeconds)));
    eng::Ref<LoadingLayer> self(this);
    label->runAction(eng::Sequence::create(eng::DelayTime::create(kStepSeconds),
                                           eng::CallFunc::create([self] { self->countdownEnded(); })));
}

void LoadingLayer::countdownEnded() {
    // Removal may drop the last outside reference while this method is still running. The layer
    // leaves before the notification goes out, so observers find it gone, and only player one's
    // side posts the start.
    eng::Ref<LoadingLayer> self(this);
    removeFromParentAndCleanup(true);
    if (SingletonState::getInstance()->m_isPlayerOne)
        eng::NotificationCenter::getInstance()->postNotification(kNotifyMatchStart);
}

void LoadingLayer::showMatchLoading(eng::Object*) {
    const eng::Rect vis = visibleRect();
    const float W = vis.size.width;
    SingletonState* state = SingletonState::getInstance();

    m_band = runart::whiteNode(eng::Size(W, 180.f));
    if (m_band) {
        m_band->setColor(state->m_curColor.bgColor);
        m_band->setPosition(eng::Vec2(vis.getMidX(), vis.getMidY()));
        addChild(m_band, 0);
    }

    const eng::Size spinnerSize = m_spinner ? m_spinner->getContentSize() : eng::Size();
    eng::Sprite* normal = runart::frameSprite("cancel.png");
    eng::Sprite* selected = runart::frameSprite("cancel.png");
    if (selected) selected->setOpacity(200);
    if (normal) {
        // The callback captures a plain pointer because a counted one would close a cycle from
        // layer to menu to item and back, and the layer would never be freed.
        m_cancelItem = eng::MenuItemSprite::create(normal, selected,
                                                   [this](eng::Object* sender) { menuCallback(sender); });
    }
    eng::Size cancelSize;
    if (m_cancelItem) {
        eng::Menu* menu = eng::Menu::create(m_cancelItem);
        menu->setPosition(eng::Vec2(0.f, 0.f));
        addChild(menu, 0);
        m_cancelItem->setScale(0.8f);
        m_cancelItem->setColor(state->m_curColor.fgColor);
        cancelSize = m_cancelItem->getContentSize();
        const float y = m_spinner ? m_spinner->getPositionY() : vis.getMidY();
        m_cancelItem->setPosition(eng::Vec2(vis.getMaxX() - 0.8f * cancelSize.width, y));
    }

    if (m_band) {
        const eng::Size bandSize = m_band->getContentSize();
        // The text gets what lies between spinner and button. The button's centre is 0.8 of its
        // width from the right edge and it is drawn at 0.8 scale, so it reaches 1.2 widths in; 1.3
        // leaves a small margin. At W = 640 with both images 100 wide, the box is 410 wide.
        const eng::Size box(W - spinnerSize.width - 1.3f * cancelSize.width, bandSize.height);
        m_bandLabel = eng::Label::createWithSystemFont(CfgMgr::getInstance()->getValue("Finding players"), kFont, 36,
                                                       box, eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER);
        if (m_bandLabel) {
            m_bandLabel->setAnchorPoint(eng::Vec2(0.f, 0.5f));
            m_bandLabel->setPosition(eng::Vec2(spinnerSize.width, bandSize.height * 0.5f));
            m_bandLabel->setColor(state->m_curColor.fgColor);
            m_band->addChild(m_bandLabel);
        }
    }

    if (m_spinner) {
        m_spinner->setPositionX(vis.getMinX() + spinnerSize.width / 2.f);
        // The band was added later at the same z order and would cover the spinner, so the spinner
        // is raised above it.
        m_spinner->setLocalZOrder(1);
        m_spinner->setScale(0.6f);
    }
}

void LoadingLayer::menuCallback(eng::Object*) {
    // This runs inside a callback owned by the layer's own menu, so the reference keeps both alive
    // until the method returns.
    eng::Ref<LoadingLayer> self(this);
    SingletonState* state = SingletonState::getInstance();
    state->playEffect("click.mp3");
    removeFromParentAndCleanup(true);
    state->m_isSelfRematch = false;
}
