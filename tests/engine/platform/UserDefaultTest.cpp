/*
 * Tests the persistent key-value store, which keeps typed entries in an SQLite file. Setting the
 * same store path again reopens the file, which the tests use to check what really reached the
 * disk. Beyond round trips and conversions they cover a damaged file, a database of another
 * layout, a killed process and a file locked by another connection. The store is one shared
 * instance, so the fixture gives it a fresh file per test and closes it before the directory is
 * removed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <sqlite3.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/TempDir.h"

namespace {

using eng::UserDefault;
using eng::Value;
using eng::ValueMap;
using eng::test::LogCapture;
using eng::test::TempDir;

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { ud->setStorePath(storeFile); }
    void TearDown() override { ud->close(); }

    // Lists the databases that were set aside, judged by name. The -wal and -shm companion files
    // are skipped, so one damaged store counts as one copy.
    std::vector<std::string> brokenCopies() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir.path())) {
            std::string name = e.path().filename().string();
            if (name.rfind("store.sqlite.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                out.push_back(e.path().string());
        }
        return out;
    }

    TempDir dir;
    // Initialised from dir, so it has to be declared after it.
    std::string storeFile = dir / "store.sqlite";
    UserDefault* ud = UserDefault::getInstance();
};

TEST_F(UserDefaultTest, EveryTypeRoundTripsAndSurvivesReopening) {
    // This key would end the statement early if it were pasted into SQL text, so it has to reach
    // SQLite as data.
    const std::string awkwardKey = "x'); DROP TABLE entries; --";
    const std::string text = "emoji 🎮 \"quoted\" 'single' 中文";
    ud->setBoolForKey("SoundMark", true);
    // The smallest int, written this way because 2147483648 does not fit an int and cannot simply
    // be negated.
    ud->setIntegerForKey("Version_Count_i_c_o_n", -2147483647 - 1);
    ud->setFloatForKey("speed", 0.1f);
    ud->setDoubleForKey("precise", 1.0 / 3.0);
    ud->setStringForKey("HERO_UNLOCKED_LIST", text);
    ud->setStringForKey(awkwardKey, std::string("nul\0inside", 10));
    ud->setIntegerForKey("10115", 77);   // best scores are bare numbers
    ud->setIntegerForKey("100010_3", 2);

    // Pass 0 reads in the session that wrote; the reopening at the end of the loop body makes pass
    // 1 read from the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same session" : "after reopening");
        EXPECT_TRUE(ud->getBoolForKey("SoundMark"));
        EXPECT_EQ(ud->getIntegerForKey("Version_Count_i_c_o_n"), -2147483647 - 1);
        EXPECT_EQ(ud->getFloatForKey("speed"), 0.1f);
        EXPECT_EQ(ud->getDoubleForKey("precise"), 1.0 / 3.0);
        EXPECT_EQ(ud->getStringForKey("HERO_UNLOCKED_LIST"), text);
        EXPECT_EQ(ud->getStringForKey(awkwardKey), std::string("nul\0inside", 10));
        EXPECT_EQ(ud->getIntegerForKey("10115"), 77);
        // Keys are compared as text, so a leading zero makes another key although the number is
        // the same.
        EXPECT_FALSE(ud->hasKey("010115"));
        EXPECT_EQ(ud->getIntegerForKey("100010_3"), 2);
        ud->setStorePath(storeFile);
    }
    EXPECT_EQ(ud->getStorePath(), storeFile);
}

TEST_F(UserDefaultTest, MissingKeysGiveTheCallersDefault) {
    EXPECT_TRUE(ud->getBoolForKey("none", true));
    EXPECT_EQ(ud->getIntegerForKey("none", 7), 7);
    EXPECT_EQ(ud->getFloatForKey("none", 2.5f), 2.5f);
    EXPECT_EQ(ud->getDoubleForKey("none", -1.25), -1.25);
    EXPECT_EQ(ud->getStringForKey("none", "fallback"), "fallback");
    EXPECT_FALSE(ud->hasKey("none"));

    ud->setIntegerForKey("gone", 1);
    ud->deleteValueForKey("gone");
    EXPECT_EQ(ud->getIntegerForKey("gone", 9), 9);
}

TEST_F(UserDefaultTest, ValuesReadAsAnotherTypeConvert) {
    ud->setIntegerForKey("int", 42);
    ud->setFloatForKey("float", 2.75f);
    ud->setDoubleForKey("double", -3.5);
    ud->setBoolForKey("bool", true);
    ud->setStringForKey("numeric", " 12 ");
    ud->setStringForKey("word", "abc");
    ud->setStringForKey("yes", "true");

    EXPECT_EQ(ud->getFloatForKey("int"), 42.f);
    EXPECT_EQ(ud->getDoubleForKey("int"), 42.0);
    EXPECT_EQ(ud->getStringForKey("int"), "42");
    EXPECT_TRUE(ud->getBoolForKey("int"));
    // Fractions are cut towards zero: 2.75 gives 2 and, below, -3.5 gives -3, where rounding down
    // would give -4.
    EXPECT_EQ(ud->getIntegerForKey("float"), 2);
    EXPECT_EQ(ud->getStringForKey("float"), "2.75");
    EXPECT_EQ(ud->getIntegerForKey("double"), -3);
    EXPECT_EQ(ud->getIntegerForKey("bool"), 1);
    EXPECT_EQ(ud->getStringForKey("bool"), "true");
    EXPECT_EQ(ud->getIntegerForKey("numeric"), 12);
    EXPECT_EQ(ud->getIntegerForKey("word", -5), -5);   // not a number: default
    EXPECT_EQ(ud->getDoubleForKey("word", 0.5), 0.5);
    EXPECT_TRUE(ud->getBoolForKey("yes"));
    // Setting another type replaces the entry.
    ud->setStringForKey("int", "now text");
    EXPECT_EQ(ud->getStringForKey("int"), "now text");
}

TEST_F(UserDefaultTest, EmptyKeyIsNeverWrittenAndReadsGiveTheDefault) {
    LogCapture log;
    ud->setIntegerForKey("", 5);
    ud->setStringForKey("", "x");
    EXPECT_EQ(ud->getIntegerForKey("", 3), 3);
    EXPECT_EQ(ud->getStringForKey("", "d"), "d");
    EXPECT_FALSE(ud->hasKey(""));
    EXPECT_TRUE(ud->dump().empty());
    EXPECT_EQ(log.countContaining("empty key"), 1u);   // once, not per call
    // Reopening shows that nothing with an empty key reached the file either.
    ud->setStorePath(storeFile);
    EXPECT_TRUE(ud->dump().empty());
}

TEST_F(UserDefaultTest, DumpShowsTypeAndValuePerKey) {
    ud->setBoolForKey("b", false);
    ud->setIntegerForKey("i", 3);
    ud->setFloatForKey("f", 0.1f);
    ud->setStringForKey("s", "t");
    ValueMap d = ud->dump();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d["b"]["type"], Value("bool"));
    EXPECT_EQ(d["b"]["value"], Value(false));
    EXPECT_EQ(d["i"]["type"], Value("int"));
    EXPECT_EQ(d["i"]["value"].asInt(), 3);
    EXPECT_EQ(d["f"]["type"], Value("float"));
    // Printed with float precision; widened to double first, 0.1f would show as 0.10000000149 and
    // more digits.
    EXPECT_EQ(d["f"]["value"].asString(), "0.1");
    EXPECT_EQ(d["s"]["value"], Value("t"));
}

TEST_F(UserDefaultTest, CorruptStoreIsMovedAsideAndAFreshOneStarted) {
    // SetUp has already set a store under this name, so it is closed before the file is
    // overwritten.
    ud->close();
    const std::string garbage = "this is not a database, just bytes that must not be lost\n";
    {
        // SQLite takes an empty file for a new database, so the file needs real content to count
        // as damaged. The 201 copies make over 11000 bytes, well past the 100-byte header.
        std::string junk = garbage;
        for (int i = 0; i < 200; ++i) junk += garbage;
        dir.write("store.sqlite", junk);
    }
    LogCapture log;
    ud->setStorePath(storeFile);
    ud->setIntegerForKey("after", 1);
    EXPECT_EQ(ud->getIntegerForKey("after"), 1);

    auto copies = brokenCopies();
    ASSERT_EQ(copies.size(), 1u) << log.all();
    EXPECT_EQ(eng::test::readFile(copies[0]).substr(0, garbage.size()), garbage);
    EXPECT_GE(log.countContaining("moved aside"), 1u);

    // The fresh store is a real one: it reopens with the value in it.
    ud->setStorePath(storeFile);
    EXPECT_EQ(ud->getIntegerForKey("after"), 1);
    EXPECT_EQ(brokenCopies().size(), 1u);
}

TEST_F(UserDefaultTest, DatabaseOfAnotherShapeIsMovedAsideNotReused) {
    ud->close();
    // A leftover -wal or -shm file of the old store would otherwise be matched with the new
    // database.
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(storeFile + end);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile.c_str(), &db), SQLITE_OK);
    // This is a valid database with a table of the expected name but other columns, so the
    // difference lies in the layout alone and not in damaged bytes.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entries (a); INSERT INTO entries VALUES ('theirs');", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    ud->setStorePath(storeFile);
    ud->setBoolForKey("ours", true);
    EXPECT_TRUE(ud->getBoolForKey("ours"));
    EXPECT_EQ(brokenCopies().size(), 1u) << log.all();
}

TEST_F(UserDefaultTest, EverySetIsOnDiskBeforeACrash) {
    // An SQLite connection must not be carried across fork, so the store is closed first and the
    // child opens its own.
    ud->close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault* store = UserDefault::getInstance();
        store->setStorePath(storeFile);
        store->setIntegerForKey("coins", 200);
        store->setStringForKey("hero", "3");
        // SIGKILL cannot be caught, so no cleanup runs and what survives is what the setters had
        // already written.
        kill(getpid(), SIGKILL);   // no close, no destructors
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ud->setStorePath(storeFile);
    EXPECT_EQ(ud->getIntegerForKey("coins"), 200);
    EXPECT_EQ(ud->getStringForKey("hero"), "3");
}

TEST_F(UserDefaultTest, DefaultStoreLivesInTheWritableDirectory) {
    // Has to be set before the store is used, because the default file is placed in this
    // directory.
    eng::FileUtils::getInstance()->setWritablePath(dir / "writable");
    ud->setStorePath("");
    ud->setIntegerForKey("k", 1);
    EXPECT_EQ(ud->getStorePath(), dir / "writable/UserDefault.sqlite");
    EXPECT_TRUE(std::filesystem::exists(dir / "writable/UserDefault.sqlite"));
    ud->close();
    eng::FileUtils::getInstance()->setWritablePath("");
}

} // namespace

namespace {

// Another program's connection to the same store file.
struct OtherProgram {
    explicit OtherProgram(const std::string& file) { sqlite3_open(file.c_str(), &db); }
    // Closing the connection rolls back an open transaction and frees its locks, so the end of the
    // scope stands for the other program going away.
    ~OtherProgram() { sqlite3_close(db); }
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3* db = nullptr;
};

} // namespace

TEST_F(UserDefaultTest, AStoreAnotherProgramWritesToKeepsEverySetAndNeverWaits) {
    ud->setIntegerForKey("saved", 7);
    LogCapture log;
    {
        OtherProgram other(storeFile);
        // BEGIN IMMEDIATE takes the write lock at once and keeps it until COMMIT, so the changes
        // below cannot reach the file yet.
        ASSERT_EQ(other.exec("BEGIN IMMEDIATE; INSERT OR REPLACE INTO entries VALUES ('theirs', 'int', 1)"), SQLITE_OK);
        const auto begin = std::chrono::steady_clock::now();
        ud->setIntegerForKey("coins", 250);
        ud->setStringForKey("name", "brisk");
        ud->deleteValueForKey("saved");
        ud->flush();
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500)) << "no wait for the lock";
        EXPECT_TRUE(log.countContaining("locked by another program") == 1) << "said clearly";
        // What waits reads back at once.
        EXPECT_EQ(ud->getIntegerForKey("coins", 0), 250);
        // The row is still in the file at this point; the waiting deletion hides it from reads.
        EXPECT_FALSE(ud->hasKey("saved"));
        EXPECT_EQ(ud->dump().count("name"), 1u);
        ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    }
    ud->setBoolForKey("after", true);   // the lock is gone: everything is written, in order
    ud->close();
    ud->setStorePath(storeFile);
    EXPECT_EQ(ud->getIntegerForKey("coins", 0), 250);
    EXPECT_EQ(ud->getStringForKey("name", ""), "brisk");
    EXPECT_FALSE(ud->hasKey("saved"));
    EXPECT_TRUE(ud->getBoolForKey("after", false));
    EXPECT_EQ(ud->getIntegerForKey("theirs", 0), 1) << "the other program's write stays";
}

TEST_F(UserDefaultTest, AStoreLockedAtOpenIsNeitherReplacedNorLost) {
    ud->setIntegerForKey("saved", 7);
    ud->close();
    LogCapture log;
    {
        OtherProgram other(storeFile);
        // In exclusive locking mode the lock outlives the COMMIT and lasts until the connection
        // closes, so the store cannot even be read when its path is set below.
        ASSERT_EQ(other.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                             "INSERT OR REPLACE INTO entries VALUES ('theirs', 'int', 1); COMMIT"), SQLITE_OK);
        ud->setStorePath(storeFile);
        EXPECT_TRUE(log.countContaining("locked by another program") == 1);
        ud->setIntegerForKey("coins", 250);
        EXPECT_EQ(ud->getIntegerForKey("coins", 0), 250);
        EXPECT_TRUE(brokenCopies().empty()) << "a locked store is not moved aside as if damaged";
    }
    // No reopening is needed: the lock went with the scope above, and this read finds the row from
    // before.
    EXPECT_EQ(ud->getIntegerForKey("saved", 0), 7) << "readable again once the other program lets go";
    ud->close();
    ud->setStorePath(storeFile);
    EXPECT_EQ(ud->getIntegerForKey("saved", 0), 7);
    // The value set while the file was locked has reached the file after all.
    EXPECT_EQ(ud->getIntegerForKey("coins", 0), 250);
}
