#pragma once
// Files as the game sees them: names resolve through search paths under the
// asset root; the writable directory holds what the game writes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();

    // The folder that search paths are relative to (ends with '/').
    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return m_assetRoot; }

    // Relative entries are taken under the asset root, absolute ones as they
    // stand. The asset root itself is always searched last.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // Full path of an existing file ("" when nothing matches). Absolute names
    // are taken as they stand.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole file, or empty when it cannot be read.
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;

    // XML property lists (dict, array, string, integer, real, true, false,
    // data as raw bytes in a string, date as its text).
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const std::string& xml) const;

    // The writable directory (ends with '/'); created on first use.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;

    // Writes through a temporary file renamed over the target, so a crash
    // mid-write never leaves a half file. False on any failure.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    // Removes the temporary files that writes to `fullPath` left behind when
    // a process died mid-write; answers how many. Call it only while no
    // write to that file is under way.
    int removeLeftoverTempFiles(const std::string& fullPath) const;
    bool createDirectory(const std::string& path) const;

private:
    std::string m_assetRoot = "./";
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
};

} // namespace eng
