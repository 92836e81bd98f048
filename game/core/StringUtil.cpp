/*
 * Edits the string in place and resumes past each insertion, so turning "a" into "aa" still ends.
 */
#include "game/core/StringUtil.h"

void StringUtil::stringReplace(std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(search, pos)) != std::string::npos) {
        text.replace(pos, search.size(), replacement);
        pos += replacement.size();
    }
}
