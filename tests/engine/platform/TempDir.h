/*
 * Gives a test its own directory, with helpers to fill it and read files back. Paths are built by
 * appending to a stored prefix that ends in a slash, so names are taken relative to it.
 */
#pragma once
// A fresh directory under /tmp for one test, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace eng::test {

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a string
        // literal.
        char name[] = "/tmp/brisko-platform-XXXXXX";
        const char* made = ::mkdtemp(name);
        m_path = made ? std::string(made) + "/" : std::string("/tmp/");
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the directory while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends with '/'.
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }

    void write(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(m_path + name).parent_path());
        // The temporary stream closes at the end of the statement, so the content can be read as
        // soon as write returns.
        std::ofstream(m_path + name, std::ios::binary) << content;
    }

private:
    std::string m_path;
};

// A file that cannot be opened reads as an empty string.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace eng::test
