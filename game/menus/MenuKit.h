#pragma once
// Small helpers the menu screens share: pictures that may be sheet frames or
// plain files, labels in the game's font and theme colour, the mode menus'
// back button with its press feedback, the achievement line and percent on a
// mode or difficulty icon, and the list of a mode's difficulties.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace eng {
class Scene;
class Button;
class EventListenerTouchOneByOne;
class Label;
class Layer;
class MenuItemSprite;
class Node;
class Scale9Sprite;
class Sprite;
}

namespace menukit {

inline constexpr const char* kFont = "Helvetica-Light";
inline constexpr int kBackButtonTag = 2000;

eng::Color3B fg();
eng::Color3B bg();
bool isCN();
void playEffect(const std::string& file);

// A fresh main menu in place of the running scene; when it cannot be built
// the screen stays, with a log line naming it.
void goToMainMenu(const char* screen);
// A new scene holding `layer`, or the scene alone when the layer could not
// be built.
eng::Scene* sceneWith(eng::Node* layer);

// A sprite from the sheet frame of that name, else from the image file; null
// (with one log line) when neither exists.
eng::Sprite* sprite(const std::string& name);
eng::Scale9Sprite* nineSlice(const std::string& name, const eng::Size& preferred);
// The same, or a plain node of that size when the picture is missing.
eng::Scale9Sprite* nineSliceOrBlank(const std::string& name, const eng::Size& size);
// A label in the game's font, tinted with the theme's foreground colour.
eng::Label* label(const std::string& text, float size);
// The same in white, for nodes that take their colour from a cascading parent.
eng::Label* plainLabel(const std::string& text, float size);

// The back button of both mode menus: "btn_back.png" at the place of the
// main menu's more button, tag 2000, theme colour, added to `parent` at z 1.
eng::Button* addBackButton(eng::Node* parent, eng::Widget::ccWidgetTouchCallback onTouch);
// Its feedback: the click and 1.1 / 180 on a press, back to 1 / 255 on the
// end or a cancel; answers true on the end.
bool backButtonFeedback(eng::Object* sender, eng::Widget::TouchEventType type);

// A menu item of one picture, drawn at 200 opacity and 1.05 times its size
// while pressed, centred and tinted with the theme colour; null when the
// picture is missing (the caller says what is left out).
eng::MenuItemSprite* pressItem(const std::string& frame, std::function<void(eng::Object*)> callback);

// The layer's own touch handlers on a swallowing one-by-one listener; a
// cancel is handed to its touch-ended handler when `cancelEnds` is set.
void listenTouches(eng::Layer* layer, bool cancelEnds = true);
// A drum's fade over its end row at height y: "cover.png" in the background
// colour, stretched to width w and flipped for the bottom end, with an
// opaque block of the row height h beyond it (named `blockName`), both
// added to `parent` at centre x.
void addDrumFade(eng::Node* parent, float x, float y, float w, float h, bool flipped,
                 const std::string& blockName = "");

// The mode menus' listener: the layer's own touch handlers, cancel included,
// at a fixed priority and not swallowing, so the main menu sees the touches
// too. The caller keeps it to remove it when the layer goes.
eng::EventListenerTouchOneByOne* listenTouchesFixed(eng::Layer* layer, int priority);
// The layer's own key-released handler on a keyboard listener.
void listenKeys(eng::Layer* layer);

// The "pLine.png" line and the percent label (size 24) inside an icon, both
// white: the icon passes its colour on to them.
void addAchievementMark(eng::Node* icon, const std::string& percent, float fontSize = 24.f);

// 2, 3, 4, 5 and 6 when the mode has a hidden level.
std::vector<int> difficultyList(int modeId);

// A mode id brought back into 100001..100014 by steps of 14.
int wrapModeId(int modeId);

} // namespace menukit
