#pragma once
// A menu item drawn by up to three nodes: the normal image, the selected
// image (shown while the finger is on the item) and the disabled image. The
// item is as large as its normal image; the images sit at its bottom-left.
#include "engine/ui/MenuItem.h"

namespace eng {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const Callback& callback = {});
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateImagesVisibility();

    Node* m_normal = nullptr;          // children of the item
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

} // namespace eng
