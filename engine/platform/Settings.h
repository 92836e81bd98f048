#pragma once
// Build- and install-time settings: keys, secrets, store links, font files.
// Read once from one file of "key = value" lines ('#' comments); anything not
// in the file keeps the default its reader passes. Values are never logged.
#include <map>
#include <string>

namespace eng {

class Settings {
public:
    static Settings* getInstance();

    // Loads (or reloads) the file; a missing file is no error, just defaults.
    bool load(const std::string& path);
    void set(const std::string& key, const std::string& value);
    void clear();

    bool has(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    double getDouble(const std::string& key, double defaultValue = 0.0) const;
    bool getBool(const std::string& key, bool defaultValue = false) const;

private:
    std::map<std::string, std::string> m_values;
};

} // namespace eng
