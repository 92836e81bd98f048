#pragma once
// What the host asks of a Java side beyond the game's calls: the Java log,
// the script's answers and remote parameters, its timed work on the host's
// clock, and the downloads it runs. The C++ stand-in (DesktopJavaSide) and
// the Java classes on an embedded JVM (JvmJavaSide) both give it.
#include <string>

#include "engine/platform/JavaBridge.h"

namespace host {

class HostJavaSide : public eng::JavaSide {
public:
    // Every call (and every native called back) as one JSON line.
    virtual bool openLog(const std::string& path) = 0;
    // What a method answers from now on; "not-found" makes it missing.
    virtual void setAnswer(const std::string& classPath, const std::string& method, const std::string& value) = 0;
    virtual void setRemoteParameter(const std::string& name, const std::string& text) = 0;
    // A JSON object of parameter name -> text; false (with a log line) when unreadable.
    virtual bool loadRemoteParameters(const std::string& path) = 0;
    // Runs the timed work that is due after dt more seconds of host time.
    virtual void tick(double dt) = 0;
    // Blocks until every download has finished.
    virtual void waitForDownloads() = 0;
    // Shut-down: aborts the transfers still running and removes their
    // partial files, then joins. A side that cannot abort waits.
    virtual void stopDownloads() { waitForDownloads(); }

    // The rewarded video the host shows over the game while it plays: the
    // seconds it has left (negative when unknown), and the player closing it
    // early, which ends it as not completed.
    virtual bool isVideoPlaying() { return false; }
    virtual double videoSecondsLeft() { return -1.0; }
    virtual void closeVideo() {}
};

} // namespace host
