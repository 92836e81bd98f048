/*
 * Checks how script text becomes a list of commands, or a list of errors when a line is bad. The
 * tests feed text to parse(), or a path to load(), then look at commands() or errors(), so no
 * command is carried out here. The parse result is all or nothing: one bad line leaves commands()
 * empty, while the remaining lines are still checked. Line numbers count from 1 and include blank
 * and comment lines.
 */
#include "host/Script.h"

#include <gtest/gtest.h>

using host::Script;
using host::ScriptOp;

TEST(ScriptTest, ParsesEveryCommand) {
    Script s;
    // On failure describeErrors() prints each refused line, so a broken command shows up by name
    // and not just as a false result.
    ASSERT_TRUE(s.parse("# a fresh install\n"
                        "\n"
                        "wait 2.5\n"
                        "tap 340 568\n"
                        "  down 1 10 20\n"
                        "move 1 15.5 -3\n"
                        "up 1 15 20\n"
                        "drag 100 200 500 200 0.5\n"
                        "key BACK\n"
                        "background\n"
                        "foreground\n"
                        "java com/tovak/platform/AdsMgr isVideoReady false\n"
                        "remote ad_config {\"ads\": [1, 2]}\n"
                        "store bool SoundMark true\n"
                        "store int Version_Count_i_c_o_n 500\n"
                        "store double 10115 12.5\n"
                        "store string NAME two words\n"
                        "shot out/menu.png\n"
                        "dump-store out/store.json\n"
                        "quit\n"))
        << s.describeErrors("t");
    const auto& c = s.commands();
    // The 20 lines hold one comment and one blank, leaving 18 commands. This has to be an ASSERT,
    // since the checks below index up to c[17].
    ASSERT_EQ(c.size(), 18u);
    EXPECT_EQ(c[0].op, ScriptOp::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 2.5);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].op, ScriptOp::Tap);
    EXPECT_EQ(c[1].point, eng::Vec2(340, 568));
    EXPECT_EQ(c[2].op, ScriptOp::Down);
    EXPECT_EQ(c[2].touchId, 1);
    // Coordinates may be fractional or negative, unlike touch ids, which are refused below zero.
    EXPECT_EQ(c[3].point, eng::Vec2(15.5f, -3));
    EXPECT_EQ(c[5].op, ScriptOp::Drag);
    // A drag keeps its start in point, its end in to and its duration in seconds.
    EXPECT_EQ(c[5].point, eng::Vec2(100, 200));
    EXPECT_EQ(c[5].to, eng::Vec2(500, 200));
    EXPECT_DOUBLE_EQ(c[5].seconds, 0.5);
    EXPECT_EQ(c[6].name, "back");   // key names are case-insensitive
    EXPECT_EQ(c[9].name, "com/tovak/platform/AdsMgr");
    EXPECT_EQ(c[9].member, "isVideoReady");
    EXPECT_EQ(c[9].value, "false");
    EXPECT_EQ(c[10].name, "ad_config");
    EXPECT_EQ(c[10].value, "{\"ads\": [1, 2]}");   // the rest of the line, spaces kept
    // For store, name holds the type, member the key and value the text still to be stored. The
    // java command fills the same three fields with class, method and result.
    EXPECT_EQ(c[11].name, "bool");
    EXPECT_EQ(c[11].member, "SoundMark");
    EXPECT_EQ(c[11].value, "true");
    EXPECT_EQ(c[13].member, "10115");               // digit-leading keys
    EXPECT_EQ(c[14].value, "two words");
    EXPECT_EQ(c[15].name, "out/menu.png");
    EXPECT_EQ(c[16].op, ScriptOp::DumpStore);
    EXPECT_EQ(c[17].op, ScriptOp::Quit);
    EXPECT_EQ(c[17].line, 20);
}

TEST(ScriptTest, BadLinesAreReportedWithTheirNumbers) {
    struct Case {
        const char* line;
        const char* message;   // a part of the expected message
    };
    // Neighbouring rows pin down limits. 99999999999 is all digits but exceeds a 32-bit int's
    // 2147483647, nan is refused as a coordinate, and trailing spaces after dump-store don't count
    // as a file name.
    const Case cases[] = {
        {"tapp 1 2", "unknown command 'tapp'"},
        {"wait", "too few arguments"},
        {"wait soon", "bad seconds"},
        {"wait -1", "must not be negative"},
        {"wait 1 2", "too many arguments"},
        {"tap 1", "too few arguments"},
        {"tap 1 2 3", "too many arguments"},
        {"tap x 2", "bad x"},
        {"tap 1 nan", "bad y"},
        {"down -1 1 2", "bad touch id"},
        {"move one 1 2", "bad touch id"},
        {"drag 1 2 3 4", "too few arguments"},
        {"drag 1 2 3 4 -0.5", "must not be negative"},
        {"key", "too few arguments"},
        {"key hyperspace", "unknown key 'hyperspace'"},
        {"background now", "too many arguments"},
        {"quit 0", "too many arguments"},
        {"java com/tovak/platform/AdsMgr isVideoReady", "too few arguments"},
        {"remote", "too few arguments"},
        {"store int", "too few arguments"},
        {"store int COINS", "too few arguments"},
        {"store int COINS lots", "bad int"},
        {"store int COINS 99999999999", "bad int"},
        {"store bool SoundMark yes", "bad bool"},
        {"store float SPEED 1.5 2", "too many arguments"},
        {"store list KEY 1", "unknown store type 'list'"},
        {"shot", "missing file"},
        {"dump-store   ", "missing file"},
        {"online", "too few arguments"},
        {"online stack", "classic or survive"},
        {"notify", "too few arguments"},
        {"notify MATCH_ADD_BLOCK x", "expected KEY=VALUE"},
        {"notify MATCH_ADD_BLOCK =3", "expected KEY=VALUE"},
        {"notify MATCH_GAME_MESSAGE PlayerMessage=\"hi there", "unclosed quote"},
        {"notify MATCH_GAME_MESSAGE PlayerMessage=\"hi\"there", "text after the quoted value"},
        {"protect", "too few arguments"},
        {"protect 0", "above zero"},
        {"protect long", "bad seconds"},
        {"type   ", "missing text"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string text = std::string("wait 1\n# comment\n") + c.line + "\nwait 1\n";
        EXPECT_FALSE(s.parse(text)) << c.line;
        ASSERT_EQ(s.errors().size(), 1u) << c.line;
        EXPECT_EQ(s.errors()[0].line, 3) << c.line;
        EXPECT_NE(s.errors()[0].message.find(c.message), std::string::npos)
            << c.line << " -> " << s.errors()[0].message;
        EXPECT_TRUE(s.commands().empty()) << "nothing runs from a bad script";
    }
}

TEST(ScriptTest, ServiceAndRunCommands) {
    Script s;
    ASSERT_TRUE(s.parse("online Survive\n"
                        "notify MATCH_START__NOTIFICATION\n"
                        "notify MATCH_GAME_MESSAGE MessageType=4 PlayerMessage=\"good game!\" empty=\n"
                        "protect 12.5\n"
                        "type good game, again?\n"))
        << s.describeErrors("t");
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].op, ScriptOp::Online);
    // The mode is matched without regard to case and stored in lower case.
    EXPECT_EQ(c[0].name, "survive");
    EXPECT_EQ(c[1].op, ScriptOp::Notify);
    EXPECT_EQ(c[1].name, "MATCH_START__NOTIFICATION");
    EXPECT_TRUE(c[1].fields.empty()) << "no fields, no payload";
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // Fields keep the order they were written in. Quotes let a value hold spaces and are stripped,
    // and an empty value is accepted, whereas an empty key (=3) is an error.
    EXPECT_EQ(c[2].fields, (Fields{{"MessageType", "4"}, {"PlayerMessage", "good game!"}, {"empty", ""}}));
    EXPECT_EQ(c[3].op, ScriptOp::Protect);
    EXPECT_DOUBLE_EQ(c[3].seconds, 12.5);
    EXPECT_EQ(c[4].op, ScriptOp::Type);
    EXPECT_EQ(c[4].value, "good game, again?");
}

TEST(ScriptTest, EveryBadLineIsListedBeforeAnythingRuns) {
    Script s;
    EXPECT_FALSE(s.parse("wait 1\nfly\ntap 1 2\nkey nope\n"));
    ASSERT_EQ(s.errors().size(), 2u);
    EXPECT_EQ(s.describeErrors("demo.brisko"),
              "demo.brisko:2: unknown command 'fly'\n"
              "demo.brisko:4: unknown key 'nope'\n");
}

TEST(ScriptTest, CommentsAndBlankLinesOnly) {
    Script s;
    // A script without commands is valid. The cases cover a line of spaces only, a tab before the
    // # and a Windows line ending.
    EXPECT_TRUE(s.parse("# nothing\n   \n\t# indented comment\r\n"));
    EXPECT_TRUE(s.commands().empty());
}

TEST(ScriptTest, MissingFileIsAnError) {
    Script s;
    EXPECT_FALSE(s.load("/nonexistent/dir/x.brisko"));
    ASSERT_EQ(s.errors().size(), 1u);
    // Script lines start at 1, so 0 marks an error that belongs to the file as a whole.
    EXPECT_EQ(s.errors()[0].line, 0);
}

TEST(ScriptTest, KeyNames) {
    for (const char* k : {"back", "Escape", "menu", "space", "enter", "a", "Z", "7", "left", "f5"})
        EXPECT_TRUE(Script::isKnownKeyName(k)) << k;
    // Near misses: a known name with a letter added, two letters together, and a function key
    // number that is too high.
    for (const char* k : {"", "ab", "f13", "!", "backk", "none"})
        EXPECT_FALSE(Script::isKnownKeyName(k)) << k;
}
