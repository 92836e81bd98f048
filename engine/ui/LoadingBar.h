#pragma once
// A bar that shows a percentage of its picture (a file or a sprite frame):
// from the left edge growing right (LEFT) or from the right edge growing
// left (RIGHT). The percentage is kept within 0 to 100.
#include <string>

#include "engine/ui/Widget.h"

namespace eng {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, float percent = 0.f);
    static LoadingBar* create(const std::string& name, TextureResType type, float percent = 0.f);
    bool init() override;
    bool init(const std::string& name, TextureResType type, float percent);

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }

    Node* getVirtualRenderer() const { return m_bar; }
    Size getVirtualRendererSize() const override { return m_natural; }
    // The part of the bar that shows, in the bar's own space.
    Rect getShownRect() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    void onSizeChanged() override;

private:
    void layoutBar();

    std::string m_name;
    TextureResType m_type = TextureResType::LOCAL;
    Node* m_bar = nullptr;   // drawn by draw(), clipped to the percentage
    Ref<Node> m_barHolder;
    Size m_natural;
    float m_percent = 100.f;
    Direction m_direction = Direction::LEFT;
    bool m_scale9 = false;
};

} // namespace eng
