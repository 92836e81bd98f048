#pragma once
// A picture widget (a file or a sprite frame), optionally nine-slice so that
// it stretches to any size. Without nine-slice it is as large as its
// picture unless told otherwise.
#include <string>

#include "engine/ui/Widget.h"

namespace eng {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& name, TextureResType type);

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }

    Node* getVirtualRenderer() const { return m_picture; }
    Size getVirtualRendererSize() const override { return m_natural; }

protected:
    void onSizeChanged() override;

private:
    void layoutPicture();

    std::string m_name;
    TextureResType m_type = TextureResType::LOCAL;
    Node* m_picture = nullptr;   // one of the widget's renderers
    Size m_natural;
    bool m_scale9 = false;
    bool m_prevIgnoreSize = true;
    Rect m_capInsets;
};

} // namespace eng
