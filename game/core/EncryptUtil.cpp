/*
 * Moves JSON between memory and disk along two mirrored paths. Reading goes through getFileData,
 * which deciphers, loadJsonFile, which cuts off the padding, and parseText; writing goes through
 * compactText and then writeToFile, which pads and enciphers. The writable-path functions only put
 * the directory in front of the name. A file must be read with the same encrypted flag it was
 * written with, since nothing in it records the choice.
 */
#include "game/core/EncryptUtil.h"

#include <cstring>
#include <exception>
#include <memory>
#include <sstream>

#include <json/reader.h>
#include <json/writer.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/core/DES.h"
#include "game/core/GameSettings.h"

namespace {

// Copies exactly 8 bytes, so the key text must be at least that long; anything beyond is ignored.
void keyBytes(uint8_t key[8]) {
    std::string k = GameSettings::saveFileKey();
    std::memcpy(key, k.data(), 8);
}

} // namespace

std::optional<std::vector<uint8_t>> EncryptUtil::getFileData(const std::string& path, bool encrypted) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(path)) return std::nullopt;
    std::vector<uint8_t> data = files->getDataFromFile(path);
    // An empty plain file gives an empty vector here, while an absent one gives nullopt.
    if (!encrypted) return data;
    if (data.empty() || data.size() % 8 != 0) {
        eng::logWarning("%s: %zu bytes cannot be an enciphered file; not read", path.c_str(), data.size());
        return std::nullopt;
    }
    uint8_t key[8];
    keyBytes(key);
    std::vector<uint8_t> plain(data.size());
    DES().undesBlocks(data.data(), data.size(), key, plain.data());
    return plain;
}

Json::Value EncryptUtil::parseText(const std::string& text, const std::string& origin) {
    Json::CharReaderBuilder builder;   // comments allowed, as the default reader
    builder["collectComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    bool ok = false;
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const std::exception&) {
        ok = false;   // nesting too deep
    }
    if (!ok) {
        // A half-read document would pass for real data; take none of it.
        eng::logWarning("%s is not valid JSON; read as empty", origin.c_str());
        return Json::Value();
    }
    return value;
}

Json::Value EncryptUtil::loadJsonFile(const std::string& path, bool encrypted) {
    std::optional<std::vector<uint8_t>> data = getFileData(path, encrypted);
    if (!data) return Json::Value();
    // Up to the first zero byte: drops the padding of an enciphered file.
    size_t n = data->size();
    // The JSON writer escapes control characters, so a raw zero byte cannot be part of a written
    // text. The search is skipped for n = 0, where data() may be null.
    const void* zero = n ? std::memchr(data->data(), 0, n) : nullptr;
    if (zero) n = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data->data());
    std::string text(reinterpret_cast<const char*>(data->data()), n);
    return parseText(text, path);
}

bool EncryptUtil::isFileExistWritablePath(const std::string& name) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    return files->isFileExist(files->getWritablePath() + name);
}

Json::Value EncryptUtil::loadJsonFileFromWritablePath(const std::string& name, bool encrypted) {
    return loadJsonFile(eng::FileUtils::getInstance()->getWritablePath() + name, encrypted);
}

bool EncryptUtil::writeJsonFileToWritablePath(const Json::Value& value, const std::string& name, bool encrypted) {
    return writeJsonFile(value, eng::FileUtils::getInstance()->getWritablePath() + name, encrypted);
}

std::string EncryptUtil::compactText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    // parseText collects comments into the value; this setting keeps them out of the written text.
    builder["commentStyle"] = "None";
    std::string text = Json::writeString(builder, value);
    text.push_back('\n');
    return text;
}

bool EncryptUtil::writeJsonFile(const Json::Value& value, const std::string& path, bool encrypted) {
    return writeToFile(compactText(value), path, encrypted);
}

bool EncryptUtil::writeToFile(const std::string& text, const std::string& path, bool encrypted) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!encrypted) return files->writeStringToFile(text, path);
    // An empty text would make zero blocks, a length that getFileData refuses on reading.
    if (text.empty()) {
        eng::logWarning("%s: nothing to encipher; file left as it was", path.c_str());
        return false;
    }
    // Rounds up to whole blocks: 13 bytes become 16 with three zeros behind the text, while 16
    // bytes stay 16 and get no padding, so a reader may find no zero byte at all.
    std::vector<uint8_t> blocks((text.size() + 7) / 8 * 8, 0);
    std::memcpy(blocks.data(), text.data(), text.size());
    uint8_t key[8];
    keyBytes(key);
    DES().endesBlocks(blocks.data(), blocks.size(), key, blocks.data());
    return files->writeDataToFile(blocks, path);
}
