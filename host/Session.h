#pragma once
// One run of the game on the desktop: sets the engine up from the command
// line (data folder, assets, store, settings, clock, language, random seed,
// the desktop Java side), starts the game's application object as the phone
// host would, and runs frames. The window and the headless loop both drive
// it; scripts act on it through ScriptTarget.
//
// Lives from start() to the end of main(); one at a time.
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/events/KeyCode.h"
#include "host/DesktopJavaSide.h"
#include "host/DesktopOverlay.h"
#include "host/DeviceKeys.h"
#include "host/Options.h"
#include "host/ScriptPlayer.h"

namespace eng {
class Application;
class Renderer;
class SdlOffscreenRenderer;
} // namespace eng

namespace host {

class LeaderboardService;
class MatchService;

class Session : public ScriptTarget {
public:
    // Frame size of a headless run: the design size, one pixel per point.
    static constexpr float kHeadlessWidth = 680.f;
    static constexpr float kHeadlessHeight = 1136.f;

    Session(Options options, bool headless);
    ~Session() override;

    // Everything up to the game's first scene; false with a one-line reason.
    bool start(std::string& error);
    // One frame of dt seconds: the Java side's timed work, the clock, the engine.
    void frame(double dt);
    bool isEnded() const;
    // Ends the game and lets the engine shut its scenes down.
    void shutDown();

    // Window pixels (the window keeps the engine's frame size in step).
    void setFrameSize(float width, float height);
    void setRenderer(eng::Renderer* renderer);
    void setClipboard(std::function<void(const std::string&)> copy);

    // The app leaves or returns to the screen (focus, minimise, a video).
    void enterBackground();
    void enterForeground();
    // The player leaves the app (the window's focus or minimise, a script's
    // background): the game goes to the background, and stays there until
    // the player comes back, even if a video ends meanwhile.
    void leaveApp();
    // The player comes back to the app (the window's focus, a script's
    // foreground): to the video when one plays, whose end brings the game
    // back, else to the game.
    void returnToApp();
    bool isInBackground() const { return m_background; }
    // Whether a touch from the window reaches anyone: the game in the
    // foreground, or the host's dialog or video over it.
    bool acceptsTouches() const { return !m_background || (m_overlay && m_overlay->isShowing()); }
    // A key of the phone (back or menu) goes down or up: to the host's
    // dialog or video when one shows, else to the game.
    void deviceKey(eng::KeyCode code, bool down);
    // Whether the keyboard types into a text box: one is being edited and
    // no dialog or video of the host covers it.
    bool isTyping() const;
    // A key of the keyboard on the text box being edited; false when no
    // box is being edited. Typed text goes in through type().
    bool typeKey(TextKey key);
    // What the keyboard's input method is composing, shown in the box being
    // edited until it is typed in; empty when it gives up.
    void compose(const std::string& text);

    HostJavaSide* javaSide() const { return m_java.get(); }
    DesktopOverlay* overlay() const { return m_overlay.get(); }
    const Options& options() const { return m_options; }
    const std::string& writablePath() const { return m_writablePath; }

    // ScriptTarget
    void touch(TouchPhase phase, int id, const eng::Vec2& designPoint) override;
    void key(const std::string& name) override;
    void background() override { leaveApp(); }
    void foreground() override { returnToApp(); }
    void javaAnswer(const std::string& classPath, const std::string& method, const std::string& value) override;
    void remoteParameter(const std::string& name, const std::string& text) override;
    bool store(const std::string& type, const std::string& key, const std::string& value,
               std::string& error) override;
    bool shot(const std::string& path, std::string& error) override;
    bool dumpStore(const std::string& path, std::string& error) override;
    void quit() override;
    bool online(const std::string& variant, std::string& error) override;
    void notify(const std::string& name, const std::vector<std::pair<std::string, std::string>>& fields) override;
    bool protect(double seconds, std::string& error) override;
    bool type(const std::string& text, std::string& error) override;
    void typeReturn() override;

private:
    DesktopJavaConfig javaConfig() const;
    bool startGame(std::string& error);
    // --online: the lobby opens once the main menu shows.
    void openPendingLobby();
    // Keeps the video's overlay in step with the Java side's video.
    void syncVideo();

    Options m_options;
    bool m_headless;
    std::string m_writablePath;
    std::unique_ptr<DesktopOverlay> m_overlay;
    std::shared_ptr<HostJavaSide> m_java;
    std::unique_ptr<eng::Application> m_app;
    std::unique_ptr<eng::SdlOffscreenRenderer> m_shotRenderer;
    std::function<void(const std::string&)> m_copy;
    std::unique_ptr<MatchService> m_matchService;
    std::unique_ptr<LeaderboardService> m_leaderboardService;
    std::string m_pendingOnline;
    int m_folderLock = -1;   // held for the session: one game per data folder
    bool m_background = false;
    bool m_away = false;   // the player left the app (and has not come back)
    bool m_started = false;
    bool m_shutDown = false;
};

} // namespace host
