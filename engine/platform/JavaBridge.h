#pragma once
// The Java call helper: the game calls its Java side by class path, method
// name and JNI signature with typed arguments. On the desktop and in tests a
// JavaSide implementation stands behind it; on a device it would be JNI.
// A class or method that is not there answers found == false, and the
// game's wrapper falls back to its missing value.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// java.util.HashMap<String,String>, in insertion order.
using JavaStringMap = std::vector<std::pair<std::string, std::string>>;
// An object reference handed out by the Java side (0 is null).
struct JavaObject {
    int64_t handle = 0;
    bool operator==(const JavaObject& o) const { return handle == o.handle; }
};

// void (monostate), boolean, int, long, String (UTF-8), HashMap, object.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, std::string, JavaStringMap, JavaObject>;

struct JavaCallResult {
    bool found = false;   // false: class or method missing
    JavaValue value;
};

class JavaSide {
public:
    virtual ~JavaSide() = default;
    virtual JavaCallResult callStatic(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const std::vector<JavaValue>& args) = 0;
    virtual JavaCallResult callInstance(JavaObject object, const std::string& classPath,
                                        const std::string& method, const std::string& signature,
                                        const std::vector<JavaValue>& args) = 0;
};

class JavaBridge {
public:
    // Installs the Java side (null: every call answers "not found"). Calls may
    // come from any thread; an instance call on the null object is not found.
    static void setJavaSide(std::shared_ptr<JavaSide> side);
    static std::shared_ptr<JavaSide> getJavaSide();

    static JavaCallResult callStatic(const std::string& classPath, const std::string& method,
                                     const std::string& signature, const std::vector<JavaValue>& args = {});
    static JavaCallResult callInstance(JavaObject object, const std::string& classPath,
                                       const std::string& method, const std::string& signature,
                                       const std::vector<JavaValue>& args = {});

    // Typed shorthands: the fallback when the method is missing or answers
    // another type.
    static void callStaticVoid(const std::string& classPath, const std::string& method,
                               const std::string& signature, const std::vector<JavaValue>& args = {});
    static bool callStaticBool(const std::string& classPath, const std::string& method,
                               const std::string& signature, const std::vector<JavaValue>& args = {},
                               bool fallback = false);
    static int32_t callStaticInt(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const std::vector<JavaValue>& args = {},
                                 int32_t fallback = -1);
    static std::string callStaticString(const std::string& classPath, const std::string& method,
                                        const std::string& signature, const std::vector<JavaValue>& args = {},
                                        const std::string& fallback = "");
};

} // namespace eng
