/*
 * Splits a text into rows with a state machine that looks at one byte at a time. The buffer
 * collects the current field, fields collects the current row, and finishRow moves a completed row
 * into m_rows. When the text runs out, a last row without a line end can still be closed, and
 * setHeader then hands a copy of row 0 to every row.
 */
#include "game/core/Csv.h"

namespace {

constexpr const char* kErrorEmptyLine = "语法错误：有空行";
constexpr const char* kErrorBadQuote =
    "语法错误： 转义字符 \" 不能完成转义 或 引号字段结尾引号没有紧贴字段分隔符";
constexpr const char* kErrorLoneCr = "语法错误： 行分隔用了回车 \\r。但未使用回车换行 \\r\\n ";
constexpr const char* kErrorOpenQuote = "语法错误： 引号字段未闭合";

enum class State { RowStart, PlainField, QuotedField, FieldStart, QuoteInQuoted, AfterCr };

} // namespace

void Csv::parse(std::string text) {
    m_rows.clear();
    m_error.clear();
    m_content = std::move(text);
    if (m_content.empty()) return;

    State state = State::RowStart;
    std::string buffer;
    std::vector<std::string> fields;
    // Copies the buffer without emptying it, so a branch that goes on to another field clears it
    // itself; finishRow does so at the end of a row.
    auto addField = [&] { fields.push_back(buffer); };
    auto addEmptyField = [&] { fields.emplace_back(); };
    auto finishRow = [&] {
        m_rows.emplace_back(std::move(fields));
        fields.clear();
        buffer.clear();
    };

    const size_t n = m_content.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = m_content[i];
        const char* error = nullptr;
        switch (state) {
        case State::RowStart:
            if (c == '\n' || c == '\r') error = kErrorEmptyLine;
            else if (c == '"') state = State::QuotedField;
            else if (c == ',') { addEmptyField(); state = State::FieldStart; }
            else { buffer.push_back(c); state = State::PlainField; }
            break;
        case State::PlainField:
            if (c == '\r') { addField(); state = State::AfterCr; }
            else if (c == ',') { addField(); buffer.clear(); state = State::FieldStart; }
            else buffer.push_back(c);
            break;
        case State::QuotedField:
            // Whether this quote closes the field depends on the next byte. For "a""b" the second
            // quote leads to QuoteInQuoted, the third puts one quote into the buffer and returns
            // to QuotedField, and the field reads a"b.
            if (c == '"') state = State::QuoteInQuoted;
            else buffer.push_back(c);
            break;
        case State::FieldStart:
            if (c == '\r') { addEmptyField(); state = State::AfterCr; }
            else if (c == '"') { buffer.clear(); state = State::QuotedField; }
            else if (c == ',') addEmptyField();
            else { buffer.push_back(c); state = State::PlainField; }
            break;
        case State::QuoteInQuoted:
            if (c == '\r') { addField(); state = State::AfterCr; }
            else if (c == '"') { buffer.push_back('"'); state = State::QuotedField; }
            else if (c == ',') { addField(); buffer.clear(); state = State::FieldStart; }
            else error = kErrorBadQuote;
            break;
        case State::AfterCr:
            if (c == '\n') { finishRow(); state = State::RowStart; }
            else error = kErrorLoneCr;
            break;
        }
        if (error) {
            m_error = error;
            // Only an error on the very last byte still gets the header step.
            if (i + 1 == n) setHeader();
            return;
        }
    }

    switch (state) {
    // No line end followed the last field, so the row is closed here.
    case State::PlainField:
    case State::QuoteInQuoted:
        addField();
        finishRow();
        break;
    case State::FieldStart:
        // The text ended right after a comma, which counts as one more empty field.
        addEmptyField();
        finishRow();
        break;
    case State::QuotedField:
        m_error = kErrorOpenQuote;
        break;
    case State::RowStart:
    case State::AfterCr:
        break;
    }
    setHeader();
}

void Csv::setHeader() {
    m_header.clear();
    if (!m_rows.empty()) m_header = m_rows.front().getValues();
    for (Row& row : m_rows) row.setHeader(m_header);
}

Row& Csv::operator[](unsigned index) {
    // Row 0 is the header itself, so data starts at index 1. The thrown value is a const char*,
    // which a handler for std::exception does not catch.
    if (index >= m_rows.size()) throw "can't return this row (doesn't exist)";
    return m_rows[index];
}
