#pragma once
// The bouncing more-games button that screens place near their top edge;
// tapping it opens the list of the maker's games over the screen.
#include "engine/base/Geometry.h"
#include "game/core/BaseLayer.h"

namespace eng {
class Button;
}

class TovakGameEntrance : public BaseLayer {
public:
    // A position whose x is 0.5 or less means the default place: 0.7 of the
    // visible width, 30 points above the visible top.
    static TovakGameEntrance* create(const eng::Vec2& position);
    bool init() override;

    const eng::Vec2& getButtonPosition() const { return m_position; }
    eng::Button* getButton() const { return m_button; }

private:
    explicit TovakGameEntrance(const eng::Vec2& position);
    void onButton();

    eng::Size m_visibleSize;
    eng::Vec2 m_position;
    eng::Button* m_button = nullptr;   // child
};
