/*
 * Moves a jumper along parabolas measured as offsets from m_baseY over m_time, not by adding to
 * the last position. touched starts a rise, update carries it and turns it into a fall, and each
 * switch resets base height and clock together.
 */
#include "game/modes/jump/JumpRole.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/core/SingletonState.h"

JumpRole* JumpRole::create(int heroIndex) {
    return eng::makeObject<JumpRole>([heroIndex](JumpRole* r) { return r->init(heroIndex); });
}

bool JumpRole::init(int heroIndex) {
    if (!eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    m_falling = 1;
    m_sprite = eng::Sprite::createWithSpriteFrameName(eng::formatString("role%d_00.png", heroIndex + 1));
    if (!m_sprite) {
        eng::logError("the jumper %d has no picture", heroIndex + 1);
        m_sprite = eng::Sprite::create();
        if (!m_sprite) return false;
    }
    m_sprite->runAction(
        SingletonState::getInstance()->addAnimations(eng::formatString("role%d", heroIndex + 1), 6, true, 0.06f));
    const eng::Size size = m_sprite->getContentSize();
    setContentSize(size);
    m_sprite->setPosition(eng::Vec2(size.width / 2.f, size.height / 2.f));
    m_sprite->setScale(0.8f);
    addChild(m_sprite);
    return true;
}

void JumpRole::update(float dt) {
    m_time += dt;
    if (m_falling) {
        setPositionY(m_baseY - kHalfGravity * m_time * m_time);
        return;
    }
    setPositionY(m_baseY + kRiseSpeed * m_time - kHalfGravity * m_time * m_time);
    // 0.375 s is 300 / 800, the moment the upward speed reaches zero, 56.25 points above the base.
    // Restarting the clock from the height just set joins the fall to the rise without a jump.
    if (m_time > kRiseSeconds) {
        m_time = 0.f;
        m_falling = 1;
        m_baseY = getPositionY();
    }
}

void JumpRole::touched() {
    m_baseY = getPositionY();
    m_time = 0.f;
    m_falling = 0;
}
