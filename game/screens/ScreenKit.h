#pragma once
// Small helpers the reward screens and the result screen share: the theme's
// colours, the device language, the coin wallet, labels in the game's font,
// the spinning coin, nine-slice frames and the modal touch swallow.
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
class Layer;
class Node;
class Scale9Sprite;
class Sprite;
class Button;
class Object;
}

namespace screenkit {

inline constexpr const char* kFont = "Helvetica-Light";
inline constexpr eng::Color3B kRed{255, 78, 80};

eng::Color3B fg();   // the current theme's foreground colour
eng::Color3B bg();   // the current theme's background colour
int themeIndex();    // the stored "COLOR_CUR_SHOOSED"
bool isCN();
const char* pick(const char* cn, const char* en);

// The coin wallet.
int coins();
void setCoins(int value);
void addCoins(int amount);

// The visible rectangle.
struct Visible {
    float w, h, left, right, bottom, top, cx, cy;
};
Visible visible();

eng::Label* label(const std::string& text, float size);
eng::Label* fgLabel(const std::string& text, float size);   // in the foreground colour
eng::Label* boxLabel(const std::string& text, float size, const eng::Size& box, bool centred = true);
// The spinning coin "jinbi00" (six frames, 0.05 s, looping); null when the
// frames are missing.
eng::Sprite* coin();
// A sprite from a frame name, or from an image file when no frame of that
// name is cached; null for an empty name or a missing picture.
eng::Sprite* sprite(const std::string& name);
// A nine-slice sprite from a frame name, or from an image file when no frame
// of that name is cached.
eng::Scale9Sprite* nineSlice(const std::string& name, const eng::Size& preferred);
// The pop-ups' box: the nine-slice "rBox.png" at `size` in the background
// colour; without the picture an empty box of that size, so that the buttons
// still work (`who` names the pop-up in the log line).
eng::Scale9Sprite* popupBox(const eng::Size& size, const char* who);
// A centred text in the game's font and the foreground colour, added to
// `parent` at `pos`.
eng::Label* centredText(const std::string& text, float size, eng::Node* parent, const eng::Vec2& pos);
// The frame "btnFrame.png" drawn around a text button: a nine-slice at `size`
// in the foreground colour, added to `parent` at `pos`; null when missing.
eng::Scale9Sprite* buttonFrame(const eng::Size& size, const eng::Vec2& pos, eng::Node* parent, int z = 0, int tag = -1);
// A text button's title shrunk (never enlarged) to sit inside a frame of
// that size with a small margin on every side.
void fitTitle(eng::Node* title, const eng::Size& frame);
// The dialogs' push button: the nine-slice frame "btnFrame.png" in every
// state, 260 x 80, its title in the game's font at 30, in the foreground
// colour, added to `parent` at `pos` with `tag`; touches go to `onTouch`.
eng::Button* frameButton(const std::string& title, const eng::Vec2& pos, int tag, eng::Node* parent,
                         eng::Widget::ccWidgetTouchCallback onTouch);
// The press feedback of those buttons: 1.05 while pressed, back to 1 on the
// end or a cancel; answers true on the end (the press counts).
bool pressFeedback(eng::Object* sender, eng::Widget::TouchEventType type);

// A one-by-one listener on `node` that claims and swallows every touch.
void swallowTouches(eng::Node* node);
// A one-by-one listener on `layer` that swallows the touches it claims and
// hands them to the layer's own onTouchBegan, onTouchMoved and onTouchEnded.
void swallowLayerTouches(eng::Layer* layer);

}   // namespace screenkit
