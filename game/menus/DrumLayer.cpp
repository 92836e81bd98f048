#include "game/menus/DrumLayer.h"

#include "engine/events/Touch.h"

DrumLayer::~DrumLayer() { m_drum.clearRows(); }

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
