#include "game/run/GameOverLayer.h"

GameOverLayer* GameOverLayer::create() {
    return eng::makeObject<GameOverLayer>([](GameOverLayer* l) { return l->init(); });
}

GameOverLayer::GameOverLayer() = default;
GameOverLayer::~GameOverLayer() = default;
void GameOverLayer::onExit() { BaseLayer::onExit(); }
bool GameOverLayer::init() { return BaseLayer::init(); }
void GameOverLayer::initData(float score) { m_score = score; }
