/*
 * Keeps typed entries in one SQLite table and converts them to whatever type a getter asks for.
 * The getters and setters take the mutex and then work through Impl: reads look at the waiting
 * values before the table, and writes first try to empty that queue. run is the shared path for
 * the prepared statements; it opens the store on demand, starts a fresh file after damage and
 * notes a lock held by another program. Writes that meet such a lock wait in memory until a later
 * write, flush, close or change of path gets them through in one transaction.
 */
#include "engine/platform/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <strings.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

const char* const kDefaultStoreName = "UserDefault.sqlite";

// Switches the store to the write-ahead log; whether the file system took it.
bool walEnabled(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* mode = sqlite3_column_text(stmt, 0);
        wal = mode && std::strcmp(reinterpret_cast<const char*>(mode), "wal") == 0;
    }
    sqlite3_finalize(stmt);
    return wal;
}

// Float and Double are both held as a double; the separate kind lets a float be turned back into
// its short text later.
enum class Kind { Bool, Int, Float, Double, String };

// These names go into the table's type column and are matched again by kindFromName. Changing one
// makes entries already stored under the old name read as missing.
const char* kindName(Kind k) {
    switch (k) {
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::Double: return "double";
    case Kind::String: return "string";
    }
    return "string";
}

std::optional<Kind> kindFromName(const char* name) {
    if (!name) return std::nullopt;
    for (Kind k : {Kind::Bool, Kind::Int, Kind::Float, Kind::Double, Kind::String})
        if (std::strcmp(name, kindName(k)) == 0) return k;
    return std::nullopt;
}

// One stored entry as it came out of the table.
struct Stored {
    // Decides which field below counts: i for Bool and Int, d for Float and Double, s for String.
    Kind kind = Kind::String;
    int64_t i = 0;
    double d = 0.0;
    std::string s;
};

// lstat does not follow links, so even a dangling symbolic link counts as present and moveAside
// will not pick its name as a target.
bool pathExists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Whole-text number parsing: surrounding blanks allowed, nothing else.
std::optional<double> parseNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    // strtod skips leading blanks itself, so only trailing ones need the loop below. Text with no
    // number at all leaves end at the start.
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    // Text that overflows, such as "1e999", comes back infinite and is refused here along with
    // "inf" and "nan".
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int64_t> parseInteger(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    // Whole integers are parsed directly because a double cannot hold every 64-bit value exactly.
    // "12.7" stops at the dot and goes on to parseNumber, which gives 12 after truncation; a
    // number too long for 64 bits sets errno and ends up clamped the same way.
    long long v = std::strtoll(begin, &end, 10);
    if (end != begin && errno == 0) {
        const char* rest = end;
        while (*rest == ' ' || *rest == '\t' || *rest == '\r' || *rest == '\n') ++rest;
        if (*rest == '\0') return v;
    }
    if (auto d = parseNumber(text)) {
        // INT64_MAX rounds up to 2^63 as a double, which no longer fits in int64_t. The >=
        // therefore clamps that value too, where a plain > would let it reach an undefined cast.
        if (*d >= static_cast<double>(INT64_MAX)) return INT64_MAX;
        if (*d <= static_cast<double>(INT64_MIN)) return INT64_MIN;
        return static_cast<int64_t>(*d);
    }
    return std::nullopt;
}

int clampToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. Values beyond the 64-bit range are
// clamped, while NaN and the infinities give no value, so the getter falls back to its default.
std::optional<int64_t> doubleToInteger(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    if (d >= static_cast<double>(INT64_MAX)) return INT64_MAX;
    if (d <= static_cast<double>(INT64_MIN)) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Numbers are true when not zero. Text is tried as a word first and then as a number, so "YES" and
// "2.5" are true and "0" is false; text such as "maybe" gives no value and the caller's default
// applies.
std::optional<bool> asBool(const Stored& v) {
    switch (v.kind) {
    case Kind::Bool:
    case Kind::Int: return v.i != 0;
    case Kind::Float:
    case Kind::Double: return std::isnan(v.d) ? std::nullopt : std::optional<bool>(v.d != 0.0);
    case Kind::String:
        if (strcasecmp(v.s.c_str(), "true") == 0 || strcasecmp(v.s.c_str(), "yes") == 0) return true;
        if (strcasecmp(v.s.c_str(), "false") == 0 || strcasecmp(v.s.c_str(), "no") == 0) return false;
        if (auto d = parseNumber(v.s)) return *d != 0.0;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int64_t> asInteger(const Stored& v) {
    switch (v.kind) {
    case Kind::Bool:
    case Kind::Int: return v.i;
    case Kind::Float:
    case Kind::Double: return doubleToInteger(v.d);
    case Kind::String: return parseInteger(v.s);
    }
    return std::nullopt;
}

// Integers beyond 2^53 may lose their lowest digits here, because a double has 53 bits of
// precision.
std::optional<double> asReal(const Stored& v) {
    switch (v.kind) {
    case Kind::Bool:
    case Kind::Int: return static_cast<double>(v.i);
    case Kind::Float:
    case Kind::Double: return v.d;
    case Kind::String: return parseNumber(v.s);
    }
    return std::nullopt;
}

Value asValue(const Stored& v) {
    switch (v.kind) {
    case Kind::Bool: return Value(v.i != 0);
    case Kind::Int: return Value(v.i);
    case Kind::Float:
    case Kind::Double: return Value(v.d);
    case Kind::String: return Value(v.s);
    }
    return Value();
}

// Shortest text that reads back as the same float.
std::string formatFloat(float f) {
    char buf[32];
    // Tries one more digit at a time until the text parses back to f: 0.1f is done at the first
    // step as "0.1". Nine significant digits are enough for any finite float, so the loop needs no
    // more. NaN never compares equal and leaves with its last text.
    for (int prec = 1; prec <= 9; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) return buf;
    }
    return buf;
}

bool isBusy(int rc) {
    // The low byte of an SQLite result is its primary code and the higher bits only refine it: 517
    // (SQLITE_BUSY_SNAPSHOT) masks to 5, SQLITE_BUSY.
    int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isCorruption(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace

// The open database and its prepared statements. Every public call holds
// the mutex: the Java side's natives read the store from their own threads.
struct UserDefault::Impl {
    // Locked by UserDefault's methods, not by the ones in this struct. It is not recursive, so
    // code that holds it must not call a public method that locks it again.
    std::mutex mutex;
    // Empty means the default location, which storePath fills in on first use.
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* getStmt = nullptr;
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    sqlite3_stmt* allStmt = nullptr;
    bool emptyKeyLogged = false;
    // Another program holding the store's lock: the values set meanwhile
    // (null for a deletion) wait here and are written once it lets go.
    std::map<std::string, std::optional<Stored>> pending;
    bool busy = false;           // the last statement met the other program's lock
    bool lockReported = false;

    ~Impl() { closeDb(); }

    // Statements are finalized first because sqlite3_close refuses a connection that still has
    // some. Null pointers are accepted and each pointer is nulled afterwards, so this also works
    // after a half-finished tryOpen or when called twice.
    void closeDb() {
        for (sqlite3_stmt** s : {&getStmt, &setStmt, &deleteStmt, &allStmt}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    const std::string& storePath() {
        // The two parts are joined without a separator, so the writable path has to end in a
        // slash.
        if (path.empty()) path = FileUtils::getInstance()->getWritablePath() + kDefaultStoreName;
        return path;
    }

    bool ignoreEmptyKey(const std::string& key) {
        if (!key.empty()) return false;
        // One warning per store path is enough; setStorePath resets the flag.
        if (!emptyKeyLogged) {
            logWarning("key-value store: the empty key is never stored; ignoring it");
            emptyKeyLogged = true;
        }
        return true;
    }

    // Opens `file`; answers SQLITE_OK, or the error that made it unusable.
    int tryOpen(const std::string& file, std::string& why) {
        closeDb();
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        auto failed = [&](int code) {
            // The message belongs to the connection, so it is copied before closeDb. A failed
            // sqlite3_open_v2 usually still hands out a connection, which has to be closed as
            // well.
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
            closeDb();
            // A failure must never come back as SQLITE_OK, or open would take a closed store for a
            // usable one.
            return code == SQLITE_OK ? SQLITE_CORRUPT : code;
        };
        if (rc != SQLITE_OK) return failed(rc);
        sqlite3_extended_result_codes(db, 0);
        // No waiting for another program's lock: a frame must never stall.
        // What cannot be written now waits in `pending`.
        sqlite3_busy_timeout(db, 0);

        // A damaged file shows here, before anything is written into it.
        sqlite3_stmt* check = nullptr;
        // A sound file gives a single row "ok" and a damaged one gives rows describing its
        // problems, so the first row settles it.
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(check);
        const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        bool healthy = rc == SQLITE_DONE || (verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0);
        sqlite3_finalize(check);
        // The step's own code is passed on, so that open can tell a locked file, which it leaves
        // alone, from a damaged one, which it moves away.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(rc);
        if (!healthy) {
            why = "integrity check failed";
            closeDb();
            return SQLITE_CORRUPT;
        }

        // Write-ahead log: each set is one commit that survives the app
        // crashing or being killed the moment it returns, without waiting
        // for the disk (the log is synced at checkpoints). Only a power cut
        // may lose the last sets. A file system without WAL support keeps
        // the rollback journal, synced on every commit.
        const bool wal = walEnabled(db);
        sqlite3_exec(db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        // The value column has no declared type, so SQLite stores integers, reals and text as they
        // were bound instead of converting them.
        rc = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS entries ("
                          "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        // Prepared once per connection and reused by run, which picks one through a pointer to the
        // member.
        struct { sqlite3_stmt** stmt; const char* sql; } statements[] = {
            {&getStmt, "SELECT type, value FROM entries WHERE key = ?1"},
            {&setStmt, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)"},
            {&deleteStmt, "DELETE FROM entries WHERE key = ?1"},
            {&allStmt, "SELECT key, type, value FROM entries ORDER BY key"},
        };
        for (auto& s : statements) {
            rc = sqlite3_prepare_v2(db, s.sql, -1, s.stmt, nullptr);
            // A table of another shape: not our store, so it counts as unusable.
            if (rc != SQLITE_OK) return failed(SQLITE_CORRUPT);
        }
        return SQLITE_OK;
    }

    // Renames the store (and its journal files) out of the way; keeps it.
    bool moveAside(const std::string& file) {
        char stamp[32];
        std::time_t t = std::time(nullptr);
        std::tm tm {};
        localtime_r(&t, &tm);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        std::string target = file + ".broken-" + stamp;
        // With nothing to rename, for instance when the directory itself is missing, the answer is
        // false and open goes on to its in-memory store.
        if (!pathExists(file)) return false;
        // rename would replace an existing file, so a second broken store within the same second
        // gets "-1", the next "-2", and so on.
        for (int n = 1; pathExists(target); ++n) target = file + ".broken-" + stamp + "-" + std::to_string(n);
        if (::rename(file.c_str(), target.c_str()) != 0) {
            logError("key-value store %s cannot be moved aside: %s", file.c_str(), std::strerror(errno));
            return false;
        }
        // SQLite finds these files by the database's name. They move along so that the kept copy
        // stays complete and the fresh store does not meet a journal that is not its own.
        for (const char* side : {"-wal", "-shm", "-journal"})
            if (pathExists(file + side)) ::rename((file + side).c_str(), (target + side).c_str());
        logWarning("key-value store %s moved aside to %s; starting a fresh store", file.c_str(), target.c_str());
        return true;
    }

    // Ends in one of three states: the file is open, db is null because the file is locked, or db
    // is an in-memory database. With a null db the next ready() tries the file again; with the
    // in-memory one it does not, until the store is closed or its path set anew.
    void open() {
        const std::string& file = storePath();
        size_t slash = file.find_last_of('/');
        // A bare file name has no directory to create, and neither does a file directly under the
        // root.
        if (slash != std::string::npos && slash > 0) FileUtils::getInstance()->createDirectory(file.substr(0, slash));
        std::string why;
        int rc = tryOpen(file, why);
        if (rc == SQLITE_OK) return;
        if (isBusy(rc)) {
            // Locked, not broken: the file is left as it is and asked again later.
            busy = true;
            reportLock();
            return;
        }
        int primary = rc & 0xFF;
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN) {
            logWarning("key-value store %s cannot be used: %s", file.c_str(), why.c_str());
            // The second tryOpen runs only after a successful move. It also replaces why, so the
            // error below gives the latest reason.
            if (moveAside(file) && tryOpen(file, why) == SQLITE_OK) return;
        }
        // Still nothing on disk: keep the session going in memory.
        logError("key-value store %s unavailable (%s); values of this run will not be kept", file.c_str(), why.c_str());
        tryOpen(":memory:", why);
    }

    bool ready() {
        if (!db) open();
        return db != nullptr;
    }

    // Logged once until writePending succeeds with waiting values or the path is set, since a lock
    // may be met again on every call.
    void reportLock() {
        if (lockReported) return;
        lockReported = true;
        logError("key-value store %s is locked by another program: nothing stored is changed, values set now "
                 "wait in memory until it lets go", storePath().c_str());
    }

    // Runs one step; a store that turns out damaged mid-run is moved aside
    // and the statement retried once on the fresh store.
    template <class Bind, class Read>
    bool run(sqlite3_stmt* Impl::*which, Bind bind, Read read) {
        // Cleared per call so that put can tell a lock met just now from an older one. If the
        // store cannot be opened because of a lock, open sets it again within ready().
        busy = false;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!ready()) return false;
            // Looked up afresh on each attempt: after damage the store is closed and reopened, and
            // a statement pointer kept from the first round would be dangling.
            sqlite3_stmt* stmt = this->*which;
            sqlite3_reset(stmt);
            // sqlite3_reset keeps the old bindings, so they are cleared to stop one call's key or
            // value from reaching the next.
            sqlite3_clear_bindings(stmt);
            bind(stmt);
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) read(stmt);
            sqlite3_reset(stmt);
            if (rc == SQLITE_DONE) return true;
            if (isBusy(rc)) {
                busy = true;
                reportLock();
                return false;
            }
            // Copied now because closeDb below destroys the connection that owns the text.
            std::string message = sqlite3_errmsg(db);
            if (attempt == 0 && isCorruption(rc) && path != ":memory:") {
                logWarning("key-value store %s is damaged: %s", path.c_str(), message.c_str());
                closeDb();
                // On continue, ready() opens a new file under the same path and the statement runs
                // there, so a read that hit the damage finds nothing and its getter returns the
                // default.
                if (moveAside(path)) continue;
            }
            logError("key-value store: %s", message.c_str());
            return false;
        }
        return false;
    }

    std::optional<Stored> read(const std::string& key) {
        auto waiting = pending.find(key);
        // A waiting value hides the one in the table, so callers read back what they last set. A
        // waiting deletion is an empty optional and looks just like a missing key.
        if (waiting != pending.end()) return waiting->second;
        std::optional<Stored> out;
        run(&Impl::getStmt,
            [&](sqlite3_stmt* s) { sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT); },
            [&](sqlite3_stmt* s) { out = column(s, 0); });
        return out;
    }

    // Reads (type, value) from columns `first` and `first + 1`.
    static std::optional<Stored> column(sqlite3_stmt* s, int first) {
        auto kind = kindFromName(reinterpret_cast<const char*>(sqlite3_column_text(s, first)));
        // An entry with an unknown type name is treated as absent, not guessed at.
        if (!kind) return std::nullopt;
        Stored v;
        v.kind = *kind;
        switch (v.kind) {
        case Kind::Bool:
        case Kind::Int: v.i = sqlite3_column_int64(s, first + 1); break;
        case Kind::Float:
        case Kind::Double: v.d = sqlite3_column_double(s, first + 1); break;
        case Kind::String: {
            const unsigned char* text = sqlite3_column_text(s, first + 1);
            // The byte count is asked for after the text, as fetching the text may convert the
            // value and change its size. Using the count also keeps zero bytes inside a string.
            int n = sqlite3_column_bytes(s, first + 1);
            v.s.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(n));
            break;
        }
        }
        return v;
    }

    static void bindStored(sqlite3_stmt* s, const Stored& v) {
        // Parameter 1, the key, is bound by store. The kind's name is a literal that outlives the
        // statement, so SQLite may use it in place; the string value below is copied instead.
        sqlite3_bind_text(s, 2, kindName(v.kind), -1, SQLITE_STATIC);
        switch (v.kind) {
        case Kind::Bool:
        case Kind::Int: sqlite3_bind_int64(s, 3, v.i); break;
        case Kind::Float:
        case Kind::Double: sqlite3_bind_double(s, 3, v.d); break;
        case Kind::String: sqlite3_bind_text(s, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
        }
    }

    // One set (a value) or deletion (none) straight into the store.
    bool store(const std::string& key, const std::optional<Stored>& value) {
        auto bindKey = [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            // The delete statement has only the key parameter, so nothing more is bound for it.
            if (value) bindStored(s, *value);
        };
        return run(value ? &Impl::setStmt : &Impl::deleteStmt, bindKey, [](sqlite3_stmt*) {});
    }

    // Writes what waits, in one transaction; true when nothing waits any more.
    bool writePending() {
        if (pending.empty()) return true;
        if (!ready()) return false;
        // IMMEDIATE takes the write lock at the start, so a store that is still locked is noticed
        // here, before any value has been written.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        for (const auto& [key, value] : pending) {
            if (!store(key, value)) {
                // The queue is cleared only after a successful COMMIT. If the second of three
                // values meets a lock, the first is undone as well and all three go on waiting.
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        logWarning("key-value store %s is free again; %zu waiting value(s) written", storePath().c_str(), pending.size());
        pending.clear();
        // Lets the next lock be reported again.
        lockReported = false;
        return true;
    }

    void put(const std::string& key, std::optional<Stored> value) {
        // Older waiting values go first, so the store never sees them out of order.
        if (!writePending()) {
            // The map keeps one entry per key, so only the latest of several waiting values for a
            // key is written.
            pending[key] = std::move(value);
            return;
        }
        // Only a lock puts the value in the queue; run has logged other statement errors. The move
        // comes after store has finished reading the value.
        if (!store(key, value) && busy) pending[key] = std::move(value);
    }

    // At close: what still waits cannot be kept.
    void dropPending() {
        // One last attempt; an empty queue counts as success, so nothing is logged then.
        if (writePending()) return;
        logError("key-value store %s still locked by another program; %zu value(s) of this run are not kept",
                 storePath().c_str(), pending.size());
        pending.clear();
    }
};

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

UserDefault::~UserDefault() { delete m_impl; }

UserDefault::Impl* UserDefault::impl() {
    if (!m_impl) m_impl = new Impl();
    return m_impl;
}

void UserDefault::setStorePath(const std::string& path) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    // Waiting values belong to the old store, so they are written or given up before the path
    // changes; later they would land in the new file.
    if (d->db || !d->pending.empty()) d->dropPending();
    d->closeDb();
    d->path = path;
    d->emptyKeyLogged = false;
    d->lockReported = false;
    d->open();
}

const std::string& UserDefault::getStorePath() const {
    // The cast is needed because even this getter may create Impl and fill in the default path.
    // The result refers to the stored path itself, so copy it to keep a value across setStorePath.
    Impl* d = const_cast<UserDefault*>(this)->impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->storePath();
}

void UserDefault::close() {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!d->pending.empty()) d->dropPending();
    // The path is kept, so the next read or write opens the same store again through ready().
    d->closeDb();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return defaultValue;
    auto v = d->read(key);
    if (!v) return defaultValue;
    // The default serves twice: for a missing key above and for a value that cannot be read as a
    // bool here.
    return asBool(*v).value_or(defaultValue);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return defaultValue;
    auto v = d->read(key);
    if (!v) return defaultValue;
    auto i = asInteger(*v);
    // Out-of-range values are clamped, not wrapped: a stored double of 3000000000 comes back as
    // 2147483647.
    return i ? clampToInt(*i) : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return defaultValue;
    auto v = d->read(key);
    if (!v) return defaultValue;
    auto r = asReal(*v);
    return r ? static_cast<float>(*r) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return defaultValue;
    auto v = d->read(key);
    if (!v) return defaultValue;
    return asReal(*v).value_or(defaultValue);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return defaultValue;
    auto v = d->read(key);
    if (!v) return defaultValue;
    // A float is stored widened, so 0.1f sits in the table as about 0.100000001490116. Narrowing
    // it and using the short form gives "0.1".
    if (v->kind == Kind::Float) return formatFloat(static_cast<float>(v->d));
    return asValue(*v).asString();
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return;
    Stored v;
    v.kind = Kind::Bool;
    v.i = value ? 1 : 0;
    d->put(key, std::move(v));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return;
    Stored v;
    v.kind = Kind::Int;
    v.i = value;
    d->put(key, std::move(v));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return;
    Stored v;
    v.kind = Kind::Float;
    // Widening to double is exact, so getFloatForKey gets the same float back.
    v.d = value;
    d->put(key, std::move(v));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return;
    Stored v;
    v.kind = Kind::Double;
    v.d = value;
    d->put(key, std::move(v));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return;
    Stored v;
    v.kind = Kind::String;
    v.s = value;
    d->put(key, std::move(v));
}

bool UserDefault::hasKey(const std::string& key) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    // Answers false without the warning that the getters and setters give for an empty key.
    if (key.empty()) return false;
    return d->read(key).has_value();
}

void UserDefault::deleteValueForKey(const std::string& key) {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->ignoreEmptyKey(key)) return;
    // A deletion takes the same way as a set, so under a lock it waits in its turn. Deleting a key
    // that is not there matches no row and still succeeds.
    d->put(key, std::nullopt);
}

void UserDefault::flush() {
    // Every set is already committed and survives the app being killed. The
    // game flushes inside its frames, so nothing here may wait for the disk:
    // folding the log into the main file is left to SQLite's own
    // checkpoints and to closing the store.
    // Values waiting for another program's lock are tried again here.
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    // Returns at once when nothing waits, which keeps a flush in every frame cheap.
    d->writePending();
}

ValueMap UserDefault::dump() {
    Impl* d = impl();
    std::lock_guard<std::mutex> lock(d->mutex);
    ValueMap out;
    d->run(&Impl::allStmt, [](sqlite3_stmt*) {},
           [&](sqlite3_stmt* s) {
               const unsigned char* key = sqlite3_column_text(s, 0);
               auto v = Impl::column(s, 1);
               // Entries with an unknown type are left out, which agrees with hasKey and the
               // getters.
               if (!key || !v) return;
               ValueMap entry;
               entry["type"] = Value(kindName(v->kind));
               // A float shows as the number it was set to, not its binary widening.
               entry["value"] = v->kind == Kind::Float ? Value(std::strtod(formatFloat(static_cast<float>(v->d)).c_str(), nullptr))
                                                       : asValue(*v);
               out[std::string(reinterpret_cast<const char*>(key), static_cast<size_t>(sqlite3_column_bytes(s, 0)))] =
                   Value(std::move(entry));
           });
    // Waiting values are laid over the table's rows, so the result shows what the getters would
    // see: a waiting deletion removes its row and a waiting value replaces it.
    for (const auto& [key, value] : d->pending) {
        if (!value) {
            out.erase(key);
            continue;
        }
        ValueMap entry;
        entry["type"] = Value(kindName(value->kind));
        entry["value"] = value->kind == Kind::Float
                             ? Value(std::strtod(formatFloat(static_cast<float>(value->d)).c_str(), nullptr))
                             : asValue(*value);
        out[key] = Value(std::move(entry));
    }
    return out;
}

} // namespace eng
