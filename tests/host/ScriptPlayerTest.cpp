/*
 * Plays short scripts against a target that writes down each call with the current frame number.
 * The text is parsed into commands, the player takes them with the target, and play calls
 * beforeFrame until it answers false, counting one frame for each true. An event's number is
 * therefore how many frames had run before it, so a single list of strings checks both order and
 * timing. Failures are read from the player, whose message joins the script's label, the line and
 * the reason.
 */
#include "host/ScriptPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>

using host::ScriptPlayer;
using host::TouchPhase;

namespace {

// Records what the script did, stamped with the frame it happened before.
class RecordingTarget : public host::ScriptTarget {
public:
    // Advanced by play, not by the target, so all calls made within one beforeFrame carry the same
    // number.
    int frame = 0;
    std::vector<std::string> events;
    bool failShots = false;

    void touch(TouchPhase phase, int id, const eng::Vec2& p) override {
        // Any phase other than Began and Moved is written as "up".
        const char* name = phase == TouchPhase::Began ? "down" : phase == TouchPhase::Moved ? "move" : "up";
        char buf[96];
        // %g drops trailing zeros, so 10.0 is written as 10 in the expected strings.
        std::snprintf(buf, sizeof buf, "%d %s %d %g %g", frame, name, id, p.x, p.y);
        events.push_back(buf);
    }
    void key(const std::string& name) override { add("key " + name); }
    void background() override { add("background"); }
    void foreground() override { add("foreground"); }
    void javaAnswer(const std::string& c, const std::string& m, const std::string& v) override {
        add("java " + c + " " + m + " " + v);
    }
    void remoteParameter(const std::string& n, const std::string& t) override { add("remote " + n + "=" + t); }
    bool store(const std::string& type, const std::string& key, const std::string& value, std::string&) override {
        add("store " + type + " " + key + " " + value);
        return true;
    }
    bool shot(const std::string& path, std::string& error) override {
        // Recorded before the result is decided, so a failed shot still leaves its event.
        add("shot " + path);
        if (failShots) error = "no renderer";
        return !failShots;
    }
    bool dumpStore(const std::string& path, std::string&) override {
        add("dump " + path);
        return true;
    }
    void quit() override { add("quit"); }

private:
    void add(const std::string& e) { events.push_back(std::to_string(frame) + " " + e); }
};

host::Script parsed(const std::string& text) {
    host::Script s;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // A bad script is reported and the test goes on.
    EXPECT_TRUE(s.parse(text)) << s.describeErrors("t");
    return s;
}

// Runs frames until the player is done; answers the number of frames run.
int play(ScriptPlayer& p, RecordingTarget& t, double dt = 1.0 / 60, int limit = 100000) {
    while (t.frame < limit && p.beforeFrame(dt)) ++t.frame;
    // The count lives in the target, so a second play on the same target goes on from the earlier
    // number. The limit ends the loop for a script that never finishes.
    return t.frame;
}

} // namespace

TEST(ScriptPlayerTest, WaitsAndGesturesTakeFrames) {
    RecordingTarget t;
    ScriptPlayer p(parsed("wait 0.5\ntap 10 20\nkey back\ndrag 0 0 30 0 0.05\nwait 1\n").commands(), t, true, "s");
    int frames = play(p, t);
    // At 60 frames a second, 0.5 s is 30 frames and 1 s is 60. The tap takes two and the key one.
    // The drag takes five: down, three moves for 0.05 s in steps of 30 / 3 = 10, and up. Together
    // that makes 98.
    EXPECT_EQ(frames, 30 + 2 + 1 + (1 + 3 + 1) + 60);
    EXPECT_EQ(t.events, (std::vector<std::string>{
                            "30 down 0 10 20", "31 up 0 10 20",   // down, frame, up, frame
                            "32 key back",                        // press and release, frame
                            "33 down 0 0 0", "34 move 0 10 0", "35 move 0 20 0", "36 move 0 30 0", "37 up 0 30 0",
                        }));
    EXPECT_TRUE(p.finished());
    EXPECT_FALSE(p.failed());
    EXPECT_FALSE(p.beforeFrame(1.0 / 60)) << "a finished script owes no frames";
}

TEST(ScriptPlayerTest, InstantCommandsRunBeforeTheSameFrame) {
    RecordingTarget t;
    ScriptPlayer p(parsed("java com/x/A m true\nremote ad_config {}\nstore int K 5\ndown 2 1 1\nmove 2 2 2\n"
                          "up 2 3 3\nbackground\nwait 0.1\nforeground\nshot a.png\ndump-store d.json\n")
                       .commands(),
                   t, true, "s", "");
    play(p, t);
    // Separate down, move and up commands take no frame, unlike a tap. Everything before the wait
    // lands on frame 0, and 0.1 s is 6 frames, so the rest lands on frame 6.
    EXPECT_EQ(t.events, (std::vector<std::string>{
                            "0 java com/x/A m true", "0 remote ad_config={}", "0 store int K 5", "0 down 2 1 1",
                            "0 move 2 2 2", "0 up 2 3 3", "0 background", "6 foreground", "6 shot a.png",
                            "6 dump d.json",
                        }));
}

TEST(ScriptPlayerTest, QuitStopsTheScript) {
    RecordingTarget t;
    ScriptPlayer p(parsed("wait 0.05\nquit\ntap 1 1\n").commands(), t, true, "s");
    play(p, t);
    EXPECT_TRUE(p.quitRequested());
    // 0.05 s is 3 frames. The quit reaches the target as well as the player's own flag, and the
    // tap after it leaves no event.
    EXPECT_EQ(t.events, (std::vector<std::string>{"3 quit"}));
}

TEST(ScriptPlayerTest, AFailedCommandStopsWithItsLine) {
    RecordingTarget t;
    t.failShots = true;
    ScriptPlayer p(parsed("wait 0.05\n\nshot x.png\ntap 1 1\n").commands(), t, true, "demo.brisko");
    play(p, t);
    EXPECT_TRUE(p.failed());
    EXPECT_EQ(p.error(), "demo.brisko:3: shot failed: no renderer");
    EXPECT_EQ(t.events.size(), 1u) << "nothing after the failure runs";
}

TEST(ScriptPlayerTest, RealTimeWaitsCountSeconds) {
    RecordingTarget t;
    // With false, a wait adds up the time handed to beforeFrame: 4 x 0.25 = 1 s, so the key comes
    // at frame 4.
    ScriptPlayer p(parsed("wait 1\nkey a\n").commands(), t, false, "s");
    play(p, t, 0.25);   // four slow frames make a second
    EXPECT_EQ(t.events, std::vector<std::string>{"4 key a"});
}

TEST(ScriptPlayerTest, RelativeOutputsGoToTheOutputFolder) {
    RecordingTarget t;
    ScriptPlayer p(parsed("shot a.png\ndump-store /abs/d.json\n").commands(), t, true, "s", "/out");
    play(p, t);
    EXPECT_EQ(t.events[0], "0 shot /out/a.png");
    // An absolute path is passed on unchanged, while the relative one above is joined to the
    // folder.
    EXPECT_EQ(t.events[1], "0 dump /abs/d.json");
}

TEST(ScriptPlayerTest, TheGameCommandsFailWithTheirLineOnATargetWithoutAGame) {
    // The recording target has no game: it keeps the interface's answers.
    RecordingTarget t;
    ScriptPlayer p(parsed("notify MATCH_START__NOTIFICATION\nprotect 3\nwait 1\n").commands(), t, true, "s.brisko");
    play(p, t);
    EXPECT_TRUE(p.failed());
    EXPECT_EQ(p.error(), "s.brisko:2: protect failed: no run to protect");
    ScriptPlayer q(parsed("online classic\n").commands(), t, true, "s.brisko");
    play(q, t);
    EXPECT_EQ(q.error(), "s.brisko:1: online failed: no game to open the lobby in");
}

TEST(ScriptPlayerTest, TypedTextIsSentWithReturnOneFrameLater) {
    // Adds only the typing calls. It writes to events directly because the base's add is private.
    struct TypingTarget : RecordingTarget {
        bool type(const std::string& text, std::string&) override {
            events.push_back(std::to_string(frame) + " type " + text);
            return true;
        }
        void typeReturn() override { events.push_back(std::to_string(frame) + " return"); }
    } t;
    ScriptPlayer p(parsed("type hi there\nquit\n").commands(), t, true, "s");
    play(p, t);
    // The text runs to the end of the line, space included. Return takes a frame of its own, which
    // puts the quit at frame 2.
    EXPECT_EQ(t.events, (std::vector<std::string>{"0 type hi there", "1 return", "2 quit"}));
    // The plain recording target doesn't override type, so the interface's own refusal is what the
    // script reports.
    RecordingTarget none;
    ScriptPlayer q(parsed("type hi\n").commands(), none, true, "s.brisko");
    play(q, none);
    EXPECT_EQ(q.error(), "s.brisko:1: type failed: no text box is being edited");
}
