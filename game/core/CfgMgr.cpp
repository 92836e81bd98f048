/*
 * Creates the text table at the first getInstance and answers later lookups from it. getValue
 * edits its own copy of a text, so the table keeps the raw form.
 */
#include "game/core/CfgMgr.h"

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "game/core/StringUtil.h"

namespace {

CfgMgr* g_instance = nullptr;

} // namespace

CfgMgr* CfgMgr::getInstance() {
    if (!g_instance) g_instance = new CfgMgr();
    return g_instance;
}

void CfgMgr::resetInstance() {
    // Pointers handed out earlier dangle from here on. Deleting null does nothing when no table
    // was made.
    delete g_instance;
    g_instance = nullptr;
}

CfgMgr::CfgMgr() {
    const bool chinese = eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese;
    m_strings = eng::FileUtils::getInstance()->getValueMapFromFile(chinese ? "string_cn.plist" : "string_en.plist");
}

std::string CfgMgr::getValue(const char* key) const {
    if (!key) return {};
    auto it = m_strings.find(key);
    if (it == m_strings.end()) return {};
    std::string text = it->second.asString();
    // The search text is two characters, a backslash and an n.
    StringReplace(text, "\\n", "\n");
    return text;
}

void StringReplace(std::string& text, std::string search, std::string replacement) {
    StringUtil::stringReplace(text, search, replacement);
}
