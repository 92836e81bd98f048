#pragma once
// The localised texts: the string table of the device language, picked once
// per process ("string_cn.plist" for Chinese, "string_en.plist" otherwise).
// Lives until the process ends.
#include <string>

#include "engine/base/Value.h"

class CfgMgr {
public:
    static CfgMgr* getInstance();
    // Tests and scripted runs: the next getInstance picks the language again.
    static void resetInstance();

    // The text of the key with each backslash-n turned into a line break;
    // "" for a key the table lacks.
    std::string getValue(const char* key) const;
    std::string getValue(const std::string& key) const { return getValue(key.c_str()); }

private:
    CfgMgr();

    eng::ValueMap m_strings;
};

// Replaces every occurrence of `search` in place; the search goes on behind
// each inserted replacement. An empty search changes nothing.
void StringReplace(std::string& text, std::string search, std::string replacement);
