#pragma once
// The Java call helper over the embedded JVM: looks classes and methods up
// by class path, name and signature, turns the typed arguments into Java
// values (texts through UTF-16), calls, and turns the answer back. Classes
// and method ids are cached; objects the Java side hands out become handles
// that keep a global reference until the side goes away.
//
// Every JNI call is checked for an exception, which is cleared and logged.
// An unknown class or method, a malformed signature, arguments that do not
// fit it, or a call that threw answer "not found" with one log line; none of
// them ever reaches the JVM in a form that could bring it down. Calls may
// come from any thread.
#include <jni.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace eng::jni {

// A JNI signature read into its parameter types and its return type
// ("Z", "I", "Ljava/lang/String;", "[I", ...; "V" for void).
struct JniSignature {
    std::vector<std::string> params;
    std::string result;
    // False for anything that is not a method signature.
    static bool parse(const std::string& text, JniSignature& out);
};

class JniJavaSide : public JavaSide {
public:
    // A call's result, and why it did not happen ("" when it did).
    struct Outcome {
        JavaCallResult result;
        std::string problem;
    };

    JniJavaSide();   // the VM must be running (JavaVm::start)
    ~JniJavaSide() override;

    JavaCallResult callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                              const std::vector<JavaValue>& args) override;
    JavaCallResult callInstance(JavaObject object, const std::string& classPath, const std::string& method,
                                const std::string& signature, const std::vector<JavaValue>& args) override;

    // The call behind both: a static method when object is null.
    Outcome call(const JavaObject* object, const std::string& classPath, const std::string& method,
                 const std::string& signature, const std::vector<JavaValue>& args);

    // A clear text for the pending exception, which is cleared; "" when none.
    static std::string takeException(JNIEnv* env);

private:
    jclass findClass(JNIEnv* env, const std::string& classPath, std::string& problem);
    jmethodID findMethod(JNIEnv* env, jclass cls, bool isStatic, const std::string& classPath,
                         const std::string& method, const std::string& signature, std::string& problem);
    bool toJava(JNIEnv* env, const std::string& type, const JavaValue* value, jvalue& out, std::string& problem);
    JavaValue handleFor(JNIEnv* env, jobject object);
    jobject objectFor(int64_t handle);

    std::mutex m_mutex;
    std::map<std::string, jclass> m_classes;        // global references
    std::map<std::string, jmethodID> m_methods;     // "class.method signature" (+ "static:")
    std::map<int64_t, jobject> m_objects;           // global references
    int64_t m_nextHandle = 1;
};

} // namespace eng::jni
