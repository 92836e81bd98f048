/*
 * Builds a looping, tappable button in two stages and opens the game list on a tap. The
 * constructor settles the resting position, which init uses both to place the button and to end
 * each bounce, so it must be final before init runs. The opened list becomes a child of this layer
 * and leaves the scene with it.
 */
#include "game/platform/TovakGameEntrance.h"

#include <algorithm>
#include <new>

#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/platform/TovakAdsUI.h"

namespace {
constexpr int kListZ = 100;
}

TovakGameEntrance* TovakGameEntrance::create(const eng::Vec2& position) {
    TovakGameEntrance* entrance = new (std::nothrow) TovakGameEntrance(position);
    if (!entrance) return nullptr;
    if (!entrance->init()) {
        delete entrance;
        return nullptr;
    }
    entrance->autorelease();
    return entrance;
}

TovakGameEntrance::TovakGameEntrance(const eng::Vec2& position) {
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    // The anchor set in init is the button's top centre, so the default hides its upper 30 points:
    // at a visible height of 640, y is 670, and a garland band of 50 lowers it to 590.
    m_position = position.x <= 0.5f ? eng::Vec2(m_visibleSize.width * 0.7f, m_visibleSize.height + 30.f) : position;
    // The tab hangs from the top edge; with the holiday garland up it hangs
    // whole from under the garland.
    if (const float band = GameModeConfig::holidayTopBand(); band > 0.f)
        m_position.y = std::min(m_position.y, m_visibleSize.height - band);
}

bool TovakGameEntrance::init() {
    if (!eng::Layer::init()) return false;
    m_button = eng::Button::create("TovakGame/moreGame.png", "TovakGame/moreGame.png");
    if (!m_button) return false;
    m_button->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    m_button->setPosition(m_position);
    m_button->addTouchEventListener([this](eng::Object*, eng::Widget::TouchEventType type) {
        if (type == eng::Widget::TouchEventType::ENDED) onButton();
    });
    // Each one-second cycle dips 6 points, then returns with an absolute MoveTo, so repeated
    // relative moves can't add up to drift.
    m_button->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(0.5f), eng::MoveBy::create(0.1f, eng::Vec2(0.f, -4.f)),
        eng::MoveBy::create(0.1f, eng::Vec2(0.f, -2.f)), eng::MoveTo::create(0.3f, m_position))));
    addChild(m_button);
    return true;
}

void TovakGameEntrance::onButton() {
    SingletonState::getInstance()->playEffect("click.mp3");
    if (TovakAdsUI* list = TovakAdsUI::create(TovakAdsMgr::AppInfo(), true)) {
        list->setTag(TovakAdsUI::kTagFromEntrance);
        addChild(list, kListZ);
    }
}
