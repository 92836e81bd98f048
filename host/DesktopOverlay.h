#pragma once
// What the desktop's Java side shows over the game, drawn by the host in
// the game's picture: the exit question ("Leave Brisko?" with YES and NO)
// and the stand-in for a rewarded video (a full-screen countdown with a
// close button). While either shows, it takes every touch and key, so the
// game hears none of them; the game itself keeps running under the question
// and stands still (in the background) under the video.
//
// Lives as long as the session; its node is the Director's overlay. Built
// against the visible area, which never changes while the game runs.
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/events/KeyCode.h"
#include "host/ScriptPlayer.h"

namespace eng {
class Label;
class Node;
} // namespace eng

namespace host {

class DesktopOverlay {
public:
    // Names of the overlay's nodes, for tests and the scene dump.
    static constexpr const char* kQuestionName = "desktop.exit_question";
    static constexpr const char* kYesName = "desktop.exit_yes";
    static constexpr const char* kNoName = "desktop.exit_no";
    static constexpr const char* kVideoName = "desktop.video";
    static constexpr const char* kCountdownName = "desktop.video_countdown";
    static constexpr const char* kCloseName = "desktop.video_close";

    DesktopOverlay();
    ~DesktopOverlay();
    DesktopOverlay(const DesktopOverlay&) = delete;
    DesktopOverlay& operator=(const DesktopOverlay&) = delete;

    // Everything the overlay draws; hand it to Director::setOverlay.
    eng::Node* node() const { return m_root; }

    // Asks whether to leave the game; `answer` runs once, with true for YES.
    // The back key answers NO, as a phone's dialog does.
    void askToLeave(bool chinese, std::function<void(bool yes)> answer);
    bool isAsking() const { return m_question != nullptr; }

    // Shows the video with the whole seconds left of `secondsLeft` (none
    // when negative: not known); `close`
    // runs when the player closes it early. Call again to count down.
    void showVideo(double secondsLeft, bool chinese, std::function<void()> close);
    void hideVideo();
    bool isShowingVideo() const { return m_video != nullptr; }

    bool isShowing() const { return isAsking() || isShowingVideo(); }

    // Input in design points; true when the overlay took it (it takes all
    // input while it shows).
    bool touch(TouchPhase phase, int id, const eng::Vec2& point);
    bool key(eng::KeyCode code, bool down);

private:
    enum class Button { None, Yes, No, Close };
    Button buttonAt(const eng::Vec2& point) const;
    void answer(bool yes);

    eng::Ref<eng::Node> m_root;
    eng::Node* m_question = nullptr;   // children of m_root while they show
    eng::Node* m_video = nullptr;
    eng::Label* m_countdown = nullptr;
    eng::Rect m_yes, m_no, m_close;    // hit areas, design points
    int m_shownSeconds = -1;
    int m_pressId = -1;
    Button m_pressed = Button::None;
    std::function<void(bool)> m_answer;
    std::function<void()> m_closeVideo;
};

} // namespace host
