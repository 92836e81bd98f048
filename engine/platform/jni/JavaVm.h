#pragma once
// The one JVM of the process, embedded through JNI. libjvm is opened at run
// time, so a program that never starts it never needs a JDK. A JVM cannot be
// started twice in a process: the first start() wins and lives until the
// process ends; every thread that asks for env() is attached on first use
// and detached when it ends.
#include <jni.h>

#include <string>
#include <vector>

namespace eng::jni {

struct JavaVmOptions {
    std::string libjvmPath;                 // empty: the JDK the build found
    std::vector<std::string> classPath;     // jars and folders
    std::vector<std::string> options;       // further JVM options, e.g. "-Xcheck:jni"
};

class JavaVm {
public:
    // False with a one-line reason when libjvm cannot be opened or the VM
    // does not start. Once running, later calls answer true and keep the
    // first options.
    static bool start(const JavaVmOptions& options, std::string& error);
    static bool isRunning();
    // The calling thread's environment; null when no VM runs.
    static JNIEnv* env();

    // What the JVM printed on its own (its -Xcheck:jni findings among
    // them), line by line; it goes to stderr as well.
    static std::vector<std::string> messages();
    // How many of those lines are warnings or errors.
    static int problemCount();
};

} // namespace eng::jni
