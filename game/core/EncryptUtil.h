#pragma once
// Reads and writes JSON files, plain or DES-enciphered under the save-file
// key (8-byte blocks, the last one zero-padded, ECB). Also the plain JSON
// asset reader of the modes and the ad configuration. Nothing here throws:
// a file that is missing, of a length the cipher cannot take, or that does
// not parse reads as a null value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

class EncryptUtil {
public:
    // path: a full path or any name the file utilities resolve (assets too).
    static Json::Value loadJsonFile(const std::string& path, bool encrypted);
    // The file's bytes, deciphered when encrypted (then the length must be a
    // positive multiple of 8); nothing when the file is absent or unfit.
    static std::optional<std::vector<uint8_t>> getFileData(const std::string& path, bool encrypted);

    static bool isFileExistWritablePath(const std::string& name);
    static Json::Value loadJsonFileFromWritablePath(const std::string& name, bool encrypted);
    static bool writeJsonFileToWritablePath(const Json::Value& value, const std::string& name, bool encrypted);

    // Writes the value's compact text (see compactText).
    static bool writeJsonFile(const Json::Value& value, const std::string& path, bool encrypted);
    // Replaces the file through a temporary file, so a failed write leaves
    // the old file whole; true only when the new file is in place.
    static bool writeToFile(const std::string& text, const std::string& path, bool encrypted);

    // The compact text: no white space, members in ascending key order, one
    // line feed at the end.
    static std::string compactText(const Json::Value& value);
    // Parses a text with comments allowed; null when it does not parse.
    static Json::Value parseText(const std::string& text, const std::string& origin);
};
