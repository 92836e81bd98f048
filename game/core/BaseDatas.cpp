/*
 * Keeps one JSON value in memory: init loads it from the file getFile names in the writable path,
 * and record writes it back whole. Changes made through object() reach the disk only with record.
 */
#include "game/core/BaseDatas.h"

#include <climits>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/core/EncryptUtil.h"

void BaseDatas::init() {
    const std::string name = getFile();
    // Writes go through a temporary file; one left by a process that died
    // mid-write is of no more use. Nothing writes this file before init.
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->removeLeftoverTempFiles(files->getWritablePath() + name);
    if (!EncryptUtil::isFileExistWritablePath(name)) return;
    Json::Value root = EncryptUtil::loadJsonFileFromWritablePath(name, true);
    // Null passes without a warning and reads as empty.
    if (!root.isObject() && !root.isNull()) {
        eng::logWarning("%s holds no JSON object; read as empty", name.c_str());
        root = Json::Value();
    }
    m_root = root;
}

bool BaseDatas::record() { return EncryptUtil::writeJsonFileToWritablePath(m_root, getFile(), true); }

// Missing or non-numeric members give 0. Fractions are cut towards zero and large values clamped:
// 3.9 gives 3, 1e12 gives INT_MAX.
int BaseDatas::intMember(const std::string& key) const {
    if (!m_root.isObject()) return 0;
    const Json::Value* v = m_root.find(key.data(), key.data() + key.size());
    if (!v) return 0;
    if (v->isInt()) return v->asInt();
    if (v->isNumeric()) {
        double d = v->asDouble();
        // Only NaN differs from itself; casting it to int would be undefined.
        if (!(d == d)) return 0;
        if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(d);
    }
    return 0;
}

Json::Value& BaseDatas::object() {
    if (!m_root.isObject()) m_root = Json::Value(Json::objectValue);
    return m_root;
}
