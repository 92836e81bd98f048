#pragma once
// One parsed CSV row: its fields and a copy of the table's header.
#include <string>
#include <vector>

class Row {
public:
    Row() = default;
    explicit Row(std::vector<std::string> values) : m_values(std::move(values)) {}

    void setHeader(const std::vector<std::string>& header) { m_header = header; }
    const std::vector<std::string>& getHeader() const { return m_header; }
    const std::vector<std::string>& getValues() const { return m_values; }
    size_t size() const { return m_values.size(); }

private:
    std::vector<std::string> m_header;
    std::vector<std::string> m_values;
};
