#pragma once
// Reads the game's sources and lists every call it makes through the Java
// call helper (class path, method, signature), directly or through a
// wrapper that hands its method and signature on. Both Java sides are
// checked against this list.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace eng::test {

namespace fs = std::filesystem;

// One Java call site of the game: the class, method and signature it names.
struct JavaCallSite {
    std::string file;
    std::string cls, method, signature;
    bool onPlatformObject = false;   // an instance call on the platform object
};

inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The source without // comments (outside strings), whitespace runs as one
// space, so that calls over several lines read as one.
inline std::string flatten(const std::string& src) {
    std::string out;
    bool inString = false, inComment = false;
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (inComment) {
            if (c == '\n') inComment = false;
            else continue;
        }
        if (!inString && c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            inComment = true;
            continue;
        }
        if (c == '"' && (i == 0 || src[i - 1] != '\\')) inString = !inString;
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (space && !inString) {
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

// Reads the game's sources and finds every call through the Java helper,
// directly or through a wrapper that hands its method and signature on
// (file-local helpers, and qualified ones such as JniUtils::callPlatform).
class JavaCallScanner {
public:
    explicit JavaCallScanner(const fs::path& gameDir) {
        for (const auto& e : fs::recursive_directory_iterator(gameDir)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                m_files.push_back({e.path().lexically_relative(gameDir.parent_path()).string(), flatten(readText(e.path())), {}});
        }
        // Named texts: javaclass::kX = "...", file constants kX = "...", and
        // names set to a javaclass constant.
        static const std::regex kLiteral(R"((\bk\w+|\w+ClassName)\s*(?:\[\])?\s*=\s*"([^"]*)\")");
        static const std::regex kAlias(R"((\w+)\s*=\s*javaclass::(\w+)\s*;)");
        for (File& f : m_files) {
            for (std::sregex_iterator it(f.text.begin(), f.text.end(), kLiteral), end; it != end; ++it)
                ((f.path.find("JavaClasses.h") != std::string::npos) ? m_globals : f.constants)[(*it)[1]] = (*it)[2];
        }
        for (File& f : m_files)
            for (std::sregex_iterator it(f.text.begin(), f.text.end(), kAlias), end; it != end; ++it)
                if (m_globals.count((*it)[2])) m_globals[(*it)[1]] = m_globals[(*it)[2]];

        // Direct calls, then wrappers until no new one turns up.
        static const std::regex kStatic(
            R"(JavaBridge::callStatic\w*\s*\(\s*([\w:]+|"[^"]*")\s*,\s*(\w+|"[^"]*")\s*,\s*(\w+|"[^"]*"))");
        static const std::regex kInstance(
            R"(JavaBridge::callInstance\s*\(\s*\w+\s*,\s*([\w:]+|"[^"]*")\s*,\s*(\w+|"[^"]*")\s*,\s*(\w+|"[^"]*"))");
        for (File& f : m_files) {
            scan(f, kStatic, false);
            scan(f, kInstance, true);
        }
        for (size_t done = 0; done < m_wrappers.size(); ++done) {
            const Wrapper w = m_wrappers[done];
            const std::string callee = w.qualified ? "(?:\\b\\w+::)?" + w.name : "\\b" + w.name;
            const std::regex call(callee + R"(\s*\(\s*(\w+|"[^"]*")\s*,\s*(\w+|"[^"]*"))");
            for (File& f : m_files) {
                if (!w.qualified && f.path != w.file) continue;
                scanWrapperCalls(f, call, w);
            }
        }
    }

    const std::vector<JavaCallSite>& sites() const { return m_sites; }
    const std::vector<std::string>& unresolved() const { return m_unresolved; }

private:
    struct File {
        std::string path, text;
        std::map<std::string, std::string> constants;
    };
    struct Wrapper {
        std::string file, name;
        bool qualified;
        std::string cls;
        bool instance;
    };

    // A literal, a file constant or a javaclass constant; false for a name
    // that is none (a parameter).
    bool resolve(const File& f, std::string token, std::string& out) const {
        if (token.size() >= 2 && token.front() == '"') {
            out = token.substr(1, token.size() - 2);
            return true;
        }
        if (token.rfind("javaclass::", 0) == 0) token = token.substr(11);
        if (auto it = f.constants.find(token); it != f.constants.end()) {
            out = it->second;
            return true;
        }
        if (auto it = m_globals.find(token); it != m_globals.end()) {
            out = it->second;
            return true;
        }
        return false;
    }

    // The function whose parameters include `param`, the nearest before pos.
    static bool enclosingFunction(const std::string& text, size_t pos, const std::string& param, std::string& name) {
        static const std::regex kHeader(R"(([\w:]+)\s*\(([^()]*)\)\s*(?:const\s*)?\{)");
        const std::regex hasParam("\\b" + param + "\\b");
        bool found = false;
        const std::string head = text.substr(0, pos);
        for (std::sregex_iterator it(head.begin(), head.end(), kHeader), end; it != end; ++it) {
            const std::string params = (*it)[2];
            if (std::regex_search(params, hasParam)) {
                name = (*it)[1];
                found = true;
            }
        }
        return found;
    }

    void scan(File& f, const std::regex& re, bool instance) {
        for (std::sregex_iterator it(f.text.begin(), f.text.end(), re), end; it != end; ++it) {
            const std::smatch& m = *it;
            std::string cls, method, sig;
            if (!resolve(f, m[1], cls)) {
                m_unresolved.push_back(f.path + ": class " + m[1].str());
                continue;
            }
            const bool methodKnown = resolve(f, m[2], method);
            const bool sigKnown = resolve(f, m[3], sig);
            if (methodKnown && sigKnown) {
                m_sites.push_back({f.path, cls, method, sig, instance});
                continue;
            }
            addWrapper(f, static_cast<size_t>(m.position(0)), m[2], cls, instance);
        }
    }

    void scanWrapperCalls(File& f, const std::regex& re, const Wrapper& w) {
        for (std::sregex_iterator it(f.text.begin(), f.text.end(), re), end; it != end; ++it) {
            const std::smatch& m = *it;
            const std::string before = f.text.substr(0, static_cast<size_t>(m.position(0)));
            // Skip the wrapper's own definition and declarations.
            static const std::regex kDeclTail(R"((?:void|bool|int|auto|std::string|eng::JavaCallResult|const char\*)\s*$)");
            if (std::regex_search(before, kDeclTail)) continue;
            std::string method, sig;
            const bool methodKnown = resolve(f, m[1], method);
            const bool sigKnown = resolve(f, m[2], sig);
            if (methodKnown && sigKnown) {
                m_sites.push_back({f.path, w.cls, method, sig, w.instance});
                continue;
            }
            addWrapper(f, static_cast<size_t>(m.position(0)), m[1], w.cls, w.instance);
        }
    }

    void addWrapper(const File& f, size_t pos, const std::string& methodParam, const std::string& cls, bool instance) {
        std::string name;
        if (!enclosingFunction(f.text, pos, methodParam, name)) {
            m_unresolved.push_back(f.path + ": method " + methodParam);
            return;
        }
        const size_t colon = name.rfind("::");
        const bool qualified = colon != std::string::npos;
        if (qualified) name = name.substr(colon + 2);
        for (const Wrapper& w : m_wrappers)
            if (w.name == name && w.file == f.path) return;
        m_wrappers.push_back({f.path, name, qualified, cls, instance});
    }

    std::vector<File> m_files;
    std::map<std::string, std::string> m_globals;
    std::vector<Wrapper> m_wrappers;
    std::vector<JavaCallSite> m_sites;
    std::vector<std::string> m_unresolved;
};

} // namespace eng::test
