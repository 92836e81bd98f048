// The CSV reader and its syntax messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/Csv.h"
#include "game/core/StringUtil.h"

using Fields = std::vector<std::string>;

namespace {

// Feeds short texts to the CSV reader and compares its rows, header and error text with literal
// values, then tries the text replacement helper on its own. A parse runs first, and the rows, the
// header and the error are then read from the same Csv object. rowsOf copies the rows into nested
// vectors so that a whole table compares in one step, and it stays below getRowCount because an
// index past the end throws.
std::vector<Fields> rowsOf(Csv& csv) {
    std::vector<Fields> rows;
    for (unsigned i = 0; i < csv.getRowCount(); ++i) rows.push_back(csv[i].getValues());
    return rows;
}

} // namespace

// The header line is kept as row 0 too, so data starts at index 1.
TEST(CsvTest, TwoLinesGiveTwoRowsSharingTheHeader) {
    Csv csv;
    csv.parse("a,b\r\n1,2\r\n");
    EXPECT_EQ(csv.getError(), "");
    ASSERT_EQ(csv.getRowCount(), 2u);
    EXPECT_EQ(csv[0].getValues(), (Fields{"a", "b"}));
    EXPECT_EQ(csv[1].getValues(), (Fields{"1", "2"}));
    EXPECT_EQ(csv[0].getHeader(), (Fields{"a", "b"}));
    EXPECT_EQ(csv[1].getHeader(), (Fields{"a", "b"}));
    EXPECT_EQ(csv.getHeader(), (Fields{"a", "b"}));
}

TEST(CsvTest, RowsAndFields) {
    struct Case {
        const char* text;
        std::vector<Fields> rows;
    };
    // A comma at the end opens one more, empty field, so ",a," has three. Inside quotes, commas
    // and line breaks are plain text and a doubled quote gives one quote.
    const std::vector<Case> cases = {
        {"a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},             // no final CR LF
        {"a,b\r\n1,2\r", {{"a", "b"}}},                       // ends after a CR: last row dropped
        {"\"x,\r\ny\",\"say \"\"hi\"\"\"\r\n", {{"x,\r\ny", "say \"hi\""}}},
        {",a,\r\n", {{"", "a", ""}}},
        {"a,\r\n", {{"a", ""}}},
        {"a,", {{"a", ""}}},
        {"\"q\"", {{"q"}}},
        {"\"\",b\r\n", {{"", "b"}}},
        {"日本,中文\r\n", {{"日本", "中文"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Csv csv;
        csv.parse(c.text);
        EXPECT_EQ(csv.getError(), "");
        EXPECT_EQ(rowsOf(csv), c.rows);
    }
}

TEST(CsvTest, SyntaxErrorsStopTheParseAndKeepFinishedRows) {
    const std::string emptyLine = "语法错误：有空行";
    const std::string badQuote = "语法错误： 转义字符 \" 不能完成转义 或 引号字段结尾引号没有紧贴字段分隔符";
    const std::string loneCr = "语法错误： 行分隔用了回车 \\r。但未使用回车换行 \\r\\n ";
    const std::string openQuote = "语法错误： 引号字段未闭合";
    struct Check {
        const char* text;
        // A reference is enough because the four messages are declared before the table and so
        // outlive it.
        const std::string& error;
        std::vector<Fields> rows;
        Fields header;   // the header step runs only after an error on the last byte or an open quote
    };
    const std::vector<Check> checks = {
        {"a\r\n\r\nb\r\n", emptyLine, {{"a"}}, {}},
        {"a\r\n\nb\r\n", emptyLine, {{"a"}}, {}},          // a line break of LF alone
        {"a\r\n\"x\"\nb\r\n", badQuote, {{"a"}}, {}},     // LF alone after a quoted field
        {"a\r\n\"x\"y,z\r\n", badQuote, {{"a"}}, {}},      // a character after the closing quote
        {"a\r\n\"x\"y", badQuote, {{"a"}}, {"a"}},          // ... on the last byte
        {"a\r\nb\rc\r\n", loneCr, {{"a"}}, {}},
        {"a\r\n\"open,field", openQuote, {{"a"}}, {"a"}},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.text);
        Csv csv;
        csv.parse(c.text);
        EXPECT_EQ(csv.getError(), c.error);
        EXPECT_EQ(rowsOf(csv), c.rows);
        EXPECT_EQ(csv.getHeader(), c.header);
    }
}

TEST(CsvTest, HeaderIsEmptyAfterAParseWithoutRows) {
    Csv csv;
    csv.parse("a,b\r\n");
    ASSERT_EQ(csv.getHeader(), (Fields{"a", "b"}));
    // The same object parses again, so the header a,b of the first text must be gone even though
    // this parse fails.
    csv.parse("\n");
    EXPECT_EQ(csv.getError(), "语法错误：有空行");
    EXPECT_EQ(csv.getRowCount(), 0u);
    EXPECT_TRUE(csv.getHeader().empty());
    EXPECT_EQ(csv.getContent(), "\n");
}

TEST(CsvTest, RowIndexOutOfRangeThrowsAPlainString) {
    Csv csv;
    csv.parse("a\r\n");
    EXPECT_EQ(csv[0].getValues(), (Fields{"a"}));
    try {
        // Index 1 equals the row count, the first index out of range. A handler for std::exception
        // would miss a thrown const char*.
        csv[1];
        FAIL() << "no exception";
    } catch (const char* message) {
        EXPECT_STREQ(message, "can't return this row (doesn't exist)");
    }
}

TEST(CsvTest, StringReplaceNeverRescansItsReplacement) {
    std::string s = "aaaa";
    // The search goes on behind the inserted text: "aaaa" holds two pairs, each becomes "a", and
    // the "aa" left over is not folded again.
    StringUtil::stringReplace(s, "aa", "a");
    EXPECT_EQ(s, "aa");
    s = "ab";
    StringUtil::stringReplace(s, "a", "aa");
    EXPECT_EQ(s, "aab");
    s = "abc";
    StringUtil::stringReplace(s, "", "x");
    EXPECT_EQ(s, "abc");
}
