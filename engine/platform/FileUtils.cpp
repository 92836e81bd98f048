/*
 * Finds, reads and writes the game's files. Relative names are looked up along the search paths
 * and then in the asset root, and the reading methods go through that lookup. Property lists are
 * read whole, parsed by pugixml and turned into nested Value objects, with an empty result and a
 * warning when something fails. Writing takes full paths and replaces a file through a temporary
 * one beside it, so readers see either the old or the new content. The asset root, search paths
 * and writable folder are state shared by these calls.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace eng {

namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Lets callers join a folder and a name by plain concatenation. An empty path stays empty, so it
// does not turn into the root folder.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Follows symbolic links, because stat does; a folder or device of that name does not count.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A bare name gives ".", "/save" gives "/", and "data/save" gives "data".
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// On a read error, out may hold the part read so far, so callers must look at the result before
// using it.
bool readWhole(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[64 * 1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The desktop's per-user data folder for the game.
std::string defaultWritablePath() {
    // A relative value is passed over, as is an unset one, so the result does not depend on the
    // current folder. HOME comes next, then a folder under /tmp.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return withSlash(xdg) + "brisko/";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return withSlash(home) + ".local/share/brisko/";
    return "/tmp/brisko/";
}

// ---- property lists ------------------------------------------------------

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Whitespace inside <data> is allowed (plists wrap it); anything else that
// is not a base64 digit or padding ends the data.
std::string decodeBase64(const char* text) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '=') break;
        int d = base64Digit(*p);
        if (d < 0) {
            // The terminating zero cannot reach strchr, which would find it, because the loop
            // condition has already excluded it.
            if (std::strchr(" \t\r\n", *p)) continue;
            break;
        }
        // Each digit adds six bits at the low end, and a byte leaves as soon as eight are waiting.
        // For "QQ==" both digits are 16: the accumulator becomes 1040 with 12 bits, 1040 >> 4
        // gives 65, the letter A, and the 4 bits left over are dropped. Old bits run off the top
        // of acc harmlessly, since only the low ones are read.
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

Value parseNode(const pugi::xml_node& node, int depth);

// Walks the children as pairs of a key element and the next element after it, skipping comments
// and stray elements between pairs. When a key occurs twice, the later value wins.
ValueMap parseDict(const pugi::xml_node& dict, int depth) {
    ValueMap map;
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "key") != 0) continue;
        std::string key = child.text().get();
        pugi::xml_node value = child.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        // A key without a value, either last in the dictionary or followed directly by another
        // key, gets an empty Value. The child pointer stays put, so the loop handles that next key
        // in its own right.
        if (!value || std::strcmp(value.name(), "key") == 0) {
            map[key] = Value();
            continue;
        }
        map[key] = parseNode(value, depth + 1);
        // Moves past the value so that the loop continues with the element after it.
        child = value;
    }
    return map;
}

// Keeps document order and skips comments and text; an element of unknown type still takes its
// place as an empty Value, so later indices do not shift.
ValueVector parseArray(const pugi::xml_node& array, int depth) {
    ValueVector vec;
    for (pugi::xml_node child = array.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) vec.push_back(parseNode(child, depth + 1));
    return vec;
}

// Nesting far beyond any real plist is cut off rather than recursed into.
constexpr int kMaxPlistDepth = 200;

// Converts one element by its tag name, calling parseDict and parseArray for containers, which
// call back here one level deeper. Unknown tags give an empty Value.
Value parseNode(const pugi::xml_node& node, int depth) {
    // The top container is depth 0 and its children are depth 1, so elements at depth 201 and
    // below become empty values.
    if (depth > kMaxPlistDepth) return Value();
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) return Value(parseDict(node, depth));
    if (std::strcmp(name, "array") == 0) return Value(parseArray(node, depth));
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) return Value(std::string(node.text().get()));
    // strtoll reads leading digits: text without a number gives 0 and one too large is held at the
    // limit of its range.
    if (std::strcmp(name, "integer") == 0) return Value(static_cast<int64_t>(std::strtoll(node.text().get(), nullptr, 10)));
    if (std::strcmp(name, "real") == 0) return Value(std::strtod(node.text().get(), nullptr));
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    if (std::strcmp(name, "data") == 0) return Value(decodeBase64(node.text().get()));
    return Value();
}

// The top element inside <plist> (or the document's own root when a file
// leaves the <plist> wrapper out).
pugi::xml_node plistRoot(const pugi::xml_document& doc) {
    pugi::xml_node root = doc.document_element();
    if (root && std::strcmp(root.name(), "plist") == 0) {
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) return child;
        // An empty plist element yields a null node, which callers must test for before using it.
        return {};
    }
    return root;
}

// The document owns the parsed tree and nodes are only handles into it, so it must outlive every
// node taken from it. The last argument only names the source in the warning.
bool loadPlist(pugi::xml_document& doc, const std::string& xml, const std::string& what) {
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        logWarning("plist %s is not valid XML (%s at offset %ld)", what.c_str(), result.description(),
                   static_cast<long>(result.offset));
        return false;
    }
    return true;
}

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

// An empty root becomes "./", so that joined names stay relative to the current folder.
void FileUtils::setAssetRoot(const std::string& root) { m_assetRoot = withSlash(root.empty() ? "./" : root); }

// Goes through addSearchPath, so entries get their slash and duplicates drop out; the first
// mention keeps its place.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths.clear();
    for (const std::string& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string entry = withSlash(path);
    // A folder already listed keeps its position, even when front is asked for. The comparison
    // comes after the slash is added, so "hd" and "hd/" are the same entry.
    for (const std::string& existing : m_searchPaths)
        if (existing == entry) return;
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), entry);
    else
        m_searchPaths.push_back(entry);
}

// Returns the first regular file found, or an empty string. With asset root "res/" and search path
// "hd/", the name "a.png" is tried as "res/hd/a.png" and then as "res/a.png". An absolute name is
// checked as it stands, and an absolute search path is not put under the asset root.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    if (isAbsolute(filename)) return isRegularFile(filename) ? filename : std::string();
    for (const std::string& dir : m_searchPaths) {
        std::string candidate = (isAbsolute(dir) ? dir : m_assetRoot + dir) + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = m_assetRoot + filename;
    return isRegularFile(candidate) ? candidate : std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

// Uses the same order as fullPathForFilename, but looks for folders.
bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolute(path)) return isDirectory(path);
    for (const std::string& dir : m_searchPaths)
        if (isDirectory((isAbsolute(dir) ? dir : m_assetRoot + dir) + path)) return true;
    return isDirectory(m_assetRoot + path);
}

// A missing or unreadable file gives an empty string, just as an empty file does; callers that
// must tell them apart can ask isFileExist first.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    std::string out;
    if (full.empty()) {
        logWarning("file not found: %s", filename.c_str());
        return out;
    }
    if (!readWhole(full, out)) {
        logWarning("cannot read %s: %s", full.c_str(), std::strerror(errno));
        // Drops a partly read file, so that callers do not take a fragment for the whole.
        out.clear();
    }
    return out;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string s = getStringFromFile(filename);
    return std::vector<uint8_t>(s.begin(), s.end());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    if (full.empty()) {
        logWarning("plist not found: %s", filename.c_str());
        return {};
    }
    std::string xml;
    if (!readWhole(full, xml)) {
        logWarning("cannot read plist %s", full.c_str());
        return {};
    }
    pugi::xml_document doc;
    if (!loadPlist(doc, xml, full)) return {};
    pugi::xml_node root = plistRoot(doc);
    // The top element must be a dictionary; a list at the top goes through getValueVectorFromFile
    // instead.
    if (!root || std::strcmp(root.name(), "dict") != 0) {
        logWarning("plist %s holds no dictionary at its top", full.c_str());
        return {};
    }
    // Depth counting starts here at 0, and the limit in parseNode is measured from this element.
    return parseDict(root, 0);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    if (full.empty()) {
        logWarning("plist not found: %s", filename.c_str());
        return {};
    }
    std::string xml;
    if (!readWhole(full, xml)) {
        logWarning("cannot read plist %s", full.c_str());
        return {};
    }
    pugi::xml_document doc;
    if (!loadPlist(doc, xml, full)) return {};
    pugi::xml_node root = plistRoot(doc);
    if (!root || std::strcmp(root.name(), "array") != 0) {
        logWarning("plist %s holds no array at its top", full.c_str());
        return {};
    }
    return parseArray(root, 0);
}

// Parses text already in memory, so no search path is involved; otherwise it follows
// getValueMapFromFile.
ValueMap FileUtils::getValueMapFromData(const std::string& xml) const {
    pugi::xml_document doc;
    if (!loadPlist(doc, xml, "(in memory)")) return {};
    pugi::xml_node root = plistRoot(doc);
    if (!root || std::strcmp(root.name(), "dict") != 0) {
        logWarning("plist data holds no dictionary at its top");
        return {};
    }
    return parseDict(root, 0);
}

// An empty path brings back the default folder, which getWritablePath works out at each call.
void FileUtils::setWritablePath(const std::string& path) {
    m_writablePath = path.empty() ? std::string() : withSlash(path);
}

// Creates the folder when it is absent. The path is returned even if that fails, so a later write
// reports its own error.
std::string FileUtils::getWritablePath() const {
    std::string path = m_writablePath.empty() ? defaultWritablePath() : m_writablePath;
    if (!isDirectory(path)) createDirectory(path);   // logs when it cannot
    return path;
}

// Deletes the temporary files that an interrupted writeStringToFile left beside fullPath, and
// returns how many went. For "data/save" it matches names such as "data/save.tmp.a1B2c3". Call it
// only while no write to that file is under way, since a temporary file in use matches too.
int FileUtils::removeLeftoverTempFiles(const std::string& fullPath) const {
    const size_t slash = fullPath.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "./" : fullPath.substr(0, slash + 1);
    const std::string prefix = fullPath.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp.";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    // Names are collected first and deleted after the folder is closed, because changing a folder
    // while readdir walks it may affect what the walk returns.
    std::vector<std::string> leftovers;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // Exactly what mkstemp makes of the template: six letters or digits.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool stamped = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            stamped = stamped && std::isalnum(static_cast<unsigned char>(name[i]));
        if (stamped) leftovers.push_back(dir + name);
    }
    ::closedir(d);
    int removed = 0;
    for (const std::string& path : leftovers)
        if (::unlink(path.c_str()) == 0) ++removed;
    if (removed) logWarning("removed %d temporary file(s) of %s left by an earlier write", removed, fullPath.c_str());
    return removed;
}

// Writes to a temporary file, flushes it and renames it over the target. Until the rename the old
// file is untouched, and the failure paths before it remove the temporary file. The parent folder
// must already exist.
bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    if (fullPath.empty() || fullPath.back() == '/') {
        logWarning("cannot write a file without a name: \"%s\"", fullPath.c_str());
        return false;
    }
    std::string dir = parentOf(fullPath);
    // The temporary file sits in the target's own folder because rename cannot move a file between
    // file systems.
    std::string tmpl = fullPath + ".tmp.XXXXXX";
    // mkstemp writes the chosen name into its argument, so it needs a writable buffer ending in a
    // zero.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        logWarning("cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // Shared clean-up while the descriptor is open. errno is saved first because close and unlink
    // may overwrite it, and the false result lets callers return the call directly.
    auto fail = [&](const char* step) {
        int err = errno;
        ::close(fd);
        ::unlink(name.data());
        logWarning("cannot write %s (%s): %s", fullPath.c_str(), step, std::strerror(err));
        return false;
    };
    size_t done = 0;
    while (done < data.size()) {
        // write may accept fewer bytes than asked, so the loop continues from the count done so
        // far. A call interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write");
        }
        done += static_cast<size_t>(n);
    }
    // mkstemp makes the file private; saved files get the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // The data must reach the disk before the rename does; otherwise a crash could leave the new
    // name on an incomplete file.
    if (::fsync(fd) != 0) return fail("fsync");
    // This does not go through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(name.data());
        logWarning("cannot write %s (close): %s", fullPath.c_str(), std::strerror(err));
        return false;
    }
    if (::rename(name.data(), fullPath.c_str()) != 0) {
        int err = errno;
        ::unlink(name.data());
        logWarning("cannot write %s (rename): %s", fullPath.c_str(), std::strerror(err));
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place, so failing to open the folder does not make the write
    // fail.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    return writeStringToFile(std::string(data.begin(), data.end()), fullPath);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    if (::unlink(fullPath.c_str()) == 0) return true;
    logWarning("cannot remove %s: %s", fullPath.c_str(), std::strerror(errno));
    return false;
}

// Creates each missing level from the top down. For "/a/b" the search starts after the leading
// slash and gives "/a", then the whole path. An existing folder counts as success.
bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        size_t next = path.find('/', pos + 1);
        partial = path.substr(0, next);
        if (!partial.empty() && partial != "/" && !isDirectory(partial)) {
            // EEXIST is accepted because another process may have made the folder since the check.
            // If the name belongs to a file instead, the final isDirectory check answers false.
            if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) {
                logWarning("cannot create directory %s: %s", partial.c_str(), std::strerror(errno));
                return false;
            }
        }
        pos = next;
    }
    return isDirectory(path);
}

} // namespace eng
