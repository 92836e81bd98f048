#pragma once
// A text widget: a system-font label that can take touches like any widget
// (off by default). Its size is the text's unless given a size.
#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace eng {

class Label;

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;

    Label* getVirtualRenderer() const { return m_label; }
    Size getVirtualRendererSize() const override;

protected:
    void onSizeChanged() override;

private:
    void textChanged();

    Label* m_label = nullptr;   // the widget's renderer
};

} // namespace eng
