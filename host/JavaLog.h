#pragma once
// The Java log's lines, one JSON object a line, the same whichever Java side
// answers: a call of the game ({"class","method","signature","object"?,
// "args","found","answer"}; maps show their keys, never their values) and a
// native the Java side calls back ({"native","args"}).
#include <fstream>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace host {

std::string javaCallLogLine(const std::string& classPath, const std::string& method, const std::string& signature,
                            const eng::JavaObject* object, const std::vector<eng::JavaValue>& args,
                            const eng::JavaCallResult& result);
// argsJson: a JSON array.
std::string javaNativeLogLine(const std::string& name, const std::string& argsJson);

// The return type of a JNI signature: "Z", "I", "J", "V", "Ljava/lang/String;", ...
std::string javaReturnType(const std::string& signature);

// Puts the script's answer `text` over `result` as the method's return type
// reads it; a text that does not fit leaves `result` as it was, with a log line.
void applyScriptedAnswer(const std::string& classPath, const std::string& method, const std::string& signature,
                         const std::string& text, eng::JavaCallResult& result);

// A remote parameters file (a JSON object of name -> text; anything not a
// text as its JSON text) into `out`; false (with a log line) when unreadable.
bool readRemoteParameters(const std::string& path, std::map<std::string, std::string>& out);

// Where a Java side writes those lines: a file it opens, or a stream a test
// hands it; one line at a time from any thread, flushed as written.
class JavaLogFile {
public:
    // False (with a log line) when the file cannot be written; lines then go nowhere.
    bool open(const std::string& path);
    void setStream(std::ostream* out);   // not owned
    void write(const std::string& line);

private:
    std::mutex m_mutex;
    std::ofstream m_file;
    std::ostream* m_out = nullptr;
};

} // namespace host
