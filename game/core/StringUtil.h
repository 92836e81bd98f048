#pragma once
// Small text helpers of the CSV reader.
#include <string>

class StringUtil {
public:
    // Replaces every occurrence of `search`, left to right; the search goes
    // on behind each inserted replacement. An empty search changes nothing.
    static void stringReplace(std::string& text, const std::string& search, const std::string& replacement);
};
