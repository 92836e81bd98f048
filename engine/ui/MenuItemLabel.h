#pragma once
// A menu item showing a label (any node; a Label in practice). While the
// finger is on it the item zooms to 1.2 times its scale; disabled, the label
// turns grey.
#include <string>

#include "engine/ui/MenuItem.h"

namespace eng {

class MenuItemLabel : public MenuItem {
public:
    static constexpr int kZoomActionTag = 0xc0c001;
    static constexpr float kZoomFactor = 1.2f;

    static MenuItemLabel* create(Node* label, const Callback& callback = {});
    bool initWithLabel(Node* label, const Callback& callback);

    void setLabel(Node* label);
    Node* getLabel() const { return m_label; }
    // Changes the text when the label is a Label, and resizes the item.
    void setString(const std::string& text);
    std::string getString() const;
    void setDisabledColor(const Color3B& color) { m_disabledColor = color; }
    const Color3B& getDisabledColor() const { return m_disabledColor; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void zoomTo(float scale);

    Node* m_label = nullptr;   // child
    float m_originalScale = 1.f;
    Color3B m_colorBackup = Color3B::WHITE;
    Color3B m_disabledColor{126, 126, 126};
};

} // namespace eng
