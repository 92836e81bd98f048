#pragma once
// The persistent key-value store (SQLite underneath). Any key but the empty
// one; digit-leading keys too. Every set is committed at once, so the app
// crashing or being killed mid-run loses nothing already set.
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

class UserDefault {
public:
    static UserDefault* getInstance();

    // Where the store lives; by default "UserDefault.sqlite" in the writable
    // directory. Reopens at once. A file that cannot be opened is moved aside
    // (never deleted) with a log line and a fresh store started. An empty
    // path goes back to the default.
    void setStorePath(const std::string& path);
    const std::string& getStorePath() const;
    void close();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);
    void flush();

    // Every stored entry: key -> {"type": "bool|int|float|double|string", "value": ...}.
    ValueMap dump();

private:
    UserDefault() = default;
    ~UserDefault();
    struct Impl;
    Impl* impl();
    Impl* m_impl = nullptr;
};

} // namespace eng
