/*
 * Asks for confirmation with one layer whose panel, question and buttons are laid out at their
 * final places and then moved as a whole. init() registers the touch listener and calls
 * initData(), which drops the layer by the panel's height and slides it up again. A tap on a
 * button arrives in menuCallback(), which ends the program or removes the layer at once.
 * backToGame() is the slower way out: it slides first and leaves the removal to
 * setMenuEventEnable().
 */
#include "game/menus/AskLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/menus/MenuKit.h"
#include "game/platform/Platform.h"

using namespace menukit;

namespace {

// "white_node.png" stretched to a block of that size.
eng::Sprite* block(const eng::Size& size) {
    // A missing picture yields an empty sprite instead of null, because the callers use the result
    // unchecked.
    eng::Sprite* s = sprite("white_node.png");
    if (!s) s = eng::Sprite::create();
    s->setTextureRect(eng::Rect(0.f, 0.f, size.width, size.height));
    s->setContentSize(size);
    return s;
}

} // namespace

AskLayer* AskLayer::create() { return eng::makeInitialised<AskLayer>(); }

AskLayer::~AskLayer() = default;

bool AskLayer::init() {
    if (!eng::Layer::init()) return false;
    GameModeConfig::addHolidayScene(this, false);
    auto* touches = eng::EventListenerTouchOneByOne::create();
    // Swallowing takes effect because onTouchBegan() returns true: the claimed touch goes no
    // further down to what lies below the layer.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    initData();
    return true;
}

void AskLayer::onExit() { eng::Layer::onExit(); }

void AskLayer::initData() {
    const eng::Size v = eng::Director::getInstance()->getVisibleSize();
    const float W = v.width, H = v.height;

    m_askPanel = block(eng::Size(W, 0.4f * H));
    m_askPanel->setColor(fg());
    const float ph = m_askPanel->getContentSize().height;
    m_askPanel->setPosition(0.5f * W, 0.5f * ph);
    addChild(m_askPanel);

    eng::Label* question = plainLabel(CfgMgr::getInstance()->getValue("Are you sure Exit"), 45.f);
    question->setPosition(0.5f * W, 0.8f * ph);
    addChild(question);

    auto button = [&](int tag, const char* key, float y) {
        eng::Sprite* face = block(eng::Size(0.8f * W, 0.1f * H));
        auto* item = eng::MenuItemSprite::create(face, nullptr, [this](eng::Object* s) { menuCallback(s); });
        item->setTag(tag);
        item->setPosition(0.5f * W, y);
        eng::Label* text = label(CfgMgr::getInstance()->getValue(key), 45.f);
        text->setPosition(0.5f * item->getContentSize().width, 0.5f * item->getContentSize().height);
        item->addChild(text);
        return item;
    };
    // Heights are fractions of the panel, which is 0.4 of the screen. On a screen 1000 high the
    // panel is 400, YES is centred at 200 and NO at 80; each is 100 high, so 20 stays free between
    // them.
    eng::MenuItemSprite* yes = button(kTagYes, "YES", 0.5f * ph);
    eng::MenuItemSprite* no = button(kTagNo, "NO", 0.2f * ph);

    setPositionY(getPositionY() - ph);
    runAction(eng::MoveTo::create(kSlideSeconds, eng::Vec2(0.f, 0.f)));

    eng::Menu* menu = eng::Menu::create(yes, no);
    menu->setPosition(0.f, 0.f);
    addChild(menu);
}

void AskLayer::menuCallback(eng::Object* sender) {
    SingletonState::getInstance()->playEffect("click.mp3");
    auto* node = dynamic_cast<eng::Node*>(sender);
    const int tag = node ? node->getTag() : -1;
    if (tag == kTagYes) {
        Platform::getInstance()->end();
        eng::Director::getInstance()->end();
    } else if (tag == kTagNo) {
        // The running callback belongs to a descendant of this layer, so the reference keeps the
        // layer alive until the block ends.
        eng::Ref<AskLayer> keep(this);
        removeFromParent();
    }
}

void AskLayer::backToGame() {
    // Without a panel the distance is 0, and the removal still follows.
    const float ph = m_askPanel ? m_askPanel->getContentSize().height : 0.f;
    runAction(eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, eng::Vec2(0.f, -ph)),
                                    eng::CallFuncN::create([this](eng::Node* n) { setMenuEventEnable(n); })));
}

void AskLayer::setMenuEventEnable(eng::Node*) {
    eng::Ref<AskLayer> keep(this);
    removeFromParentAndCleanup(true);
}
