#pragma once
// Helpers shared by the Java wrappers: the platform object of the Java side,
// instance calls on it, and turning a dictionary into a Java HashMap.
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Value.h"
#include "engine/platform/JavaBridge.h"

// The platform object through the static getAppPlatform; a null object when
// the method is missing or answers null.
eng::JavaObject getNativeAppPlatform();

class JniUtils {
public:
    // A dictionary with text keys in insertion order.
    using Dictionary = std::vector<std::pair<std::string, eng::Value>>;

    // The entries as a HashMap<String,String>, in the dictionary's order:
    // a text as it stands, an integer in decimal, "Dictionary" for a nested
    // dictionary, "Array" for an array, "Unknown Object" for null or any other
    // kind. A null dictionary gives the empty map.
    static eng::JavaStringMap hashMapFromDictionary(const Dictionary* dictionary);

    // An instance method of the platform object; skipped (found false) when
    // getAppPlatform is missing or answers null.
    static eng::JavaCallResult callPlatform(const std::string& method, const std::string& signature,
                                            const std::vector<eng::JavaValue>& args = {});
    static bool callPlatformBool(const std::string& method, const std::string& signature,
                                 const std::vector<eng::JavaValue>& args = {});
};
