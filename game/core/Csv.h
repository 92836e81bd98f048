#pragma once
// A reader of comma-separated text: rows end in CR LF, fields may be quoted
// with doubled quotes inside. The first row is the header; every row keeps
// a copy of it. A syntax error stops the parse with a message in m_error and
// keeps the rows finished before it.
#include <string>
#include <vector>

#include "game/core/Row.h"

class Csv {
public:
    void parse(std::string text);
    // Copies the first row's fields into the header and hands every row a copy.
    void setHeader();

    // Throws the plain string "can't return this row (doesn't exist)" for an
    // index at or past the number of rows.
    Row& operator[](unsigned index);

    size_t getRowCount() const { return m_rows.size(); }
    const std::vector<std::string>& getHeader() const { return m_header; }
    const std::string& getError() const { return m_error; }
    const std::string& getContent() const { return m_content; }

private:
    std::vector<Row> m_rows;
    std::vector<std::string> m_header;
    std::string m_error;
    std::string m_content;
};
