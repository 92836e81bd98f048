#pragma once
// A screen whose rows turn on a drum (the colour themes, the settings, the
// hero picker): it holds the drum, turns it a frame at a time (updateGame)
// and hands it the layer's touches in the layer's own space. The screen
// fills the drum's rows and says what a tap on a row does. The drum's rows
// live as long as the layer.
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "game/menus/DrumList.h"

// (With the engine types a drum screen's own interface names.)
namespace eng {
class Event;
class Node;
class Object;
class Scene;
class Sprite;
class Touch;
}

class DrumLayer : public eng::Layer {
public:
    ~DrumLayer() override;
    // The layer, then the screen's own set-up.
    bool init() override;
    virtual void initData() = 0;
    // The screen's own part of the drum: its rows laid out, their contents
    // filled in, one row painted again, a tap on the drum.
    virtual void initScrollView() = 0;
    virtual void createModedataList(int unused = 0) = 0;
    virtual void createNewModeBtn(eng::Node* row) = 0;
    virtual void checkHitInWitchModeBtn(const eng::Vec2& point) = 0;

    void moveScrollView(float dy) { m_drum.moveBy(dy); }
    void updateGame(float dt);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    const std::vector<eng::Ref<eng::Node>>& rows() const { return m_drum.getRows(); }

    eng::Size m_visibleSize;
    DrumList m_drum;   // holds the rows

protected:
    // The screen's ground: the visible size, the backdrop in the theme's
    // background colour (tag `backgroundTag`) and the title, the text of
    // `titleKey` (tag `titleTag`).
    void addScreenFrame(const char* titleKey, int backgroundTag, int titleTag);
    // A screen of its own over the main menu: the holiday decorations, the
    // frame (addScreenFrame), the rows and their contents, the drum turning
    // (startDrum) and the close button (addCloseButton).
    void buildClosingScreen(const char* titleKey, int backgroundTag, int titleTag, const char* scheduleKey,
                            int menuTag, const char* screen, std::function<void(eng::Object*)> close);
    // The rows the drum turns; it paints a row again with createNewModeBtn
    // and hands a tap to checkHitInWitchModeBtn.
    void setDrumRows(std::vector<eng::Ref<eng::Node>> rows);
    // The drum showing `itemCount` items: its rows back in order down from
    // the top line, row i showing item tagOf(i) (its tag), each painted with
    // createNewModeBtn.
    void fillRows(int itemCount, const std::function<int(int row)>& tagOf);
    // The drum turning every frame (scheduled as `scheduleKey`) and the
    // layer's touches handed to it.
    void startDrum(const char* scheduleKey);
    // The close button in the top right corner, in a menu tagged `menuTag`,
    // calling `close`; then the released keys are listened to. `screen`
    // names the screen in the log line when the button's picture is missing.
    void addCloseButton(int menuTag, const char* screen, std::function<void(eng::Object*)> close);
};
