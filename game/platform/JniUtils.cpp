/*
 * Fetches the Java platform object and makes instance calls on it, and flattens dictionaries into
 * text maps. The object is fetched anew for each call and not cached here. Every step that finds
 * nothing yields an empty result instead of an error, so callers need no check of their own.
 */
#include "game/platform/JniUtils.h"

#include "game/platform/JavaClasses.h"

eng::JavaObject getNativeAppPlatform() {
    eng::JavaCallResult r = eng::JavaBridge::callStatic(javaclass::kAppPlatform, "getAppPlatform",
                                                        "()Lcom/tovak/platform/AppPlatform;");
    // Both conditions count: the method was found and its answer holds an object. Otherwise the
    // default object goes back, whose zero handle callPlatform tests for.
    if (const eng::JavaObject* obj = std::get_if<eng::JavaObject>(&r.value); r.found && obj) return *obj;
    return {};
}

eng::JavaStringMap JniUtils::hashMapFromDictionary(const Dictionary* dictionary) {
    eng::JavaStringMap map;
    if (!dictionary) return map;
    map.reserve(dictionary->size());
    for (const auto& [key, value] : *dictionary) {
        std::string text;
        switch (value.getType()) {
        case eng::Value::Type::String: text = value.asString(); break;
        case eng::Value::Type::Int: text = std::to_string(value.asInt64()); break;
        case eng::Value::Type::Map: text = "Dictionary"; break;
        case eng::Value::Type::Vector: text = "Array"; break;
        default: text = "Unknown Object"; break;
        }
        // put() replaces an earlier entry under the same key in place.
        bool replaced = false;
        // A linear search keeps the first position of a repeated key: a=1, b=2, a=3 becomes a=3,
        // b=2.
        for (auto& entry : map) {
            if (entry.first == key) {
                entry.second = text;
                replaced = true;
                break;
            }
        }
        if (!replaced) map.emplace_back(key, std::move(text));
    }
    return map;
}

eng::JavaCallResult JniUtils::callPlatform(const std::string& method, const std::string& signature,
                                           const std::vector<eng::JavaValue>& args) {
    eng::JavaObject platform = getNativeAppPlatform();
    if (platform.handle == 0) return {};
    return eng::JavaBridge::callInstance(platform, AppPlatformActivityClassName, method, signature, args);
}

bool JniUtils::callPlatformBool(const std::string& method, const std::string& signature,
                                const std::vector<eng::JavaValue>& args) {
    eng::JavaCallResult r = callPlatform(method, signature, args);
    // A result of another type counts as false, just like a call that was skipped.
    if (const bool* v = std::get_if<bool>(&r.value); r.found && v) return *v;
    return false;
}
