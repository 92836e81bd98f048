#pragma once
// A loosely typed value as plist dictionaries, notifications and settings
// carry it: null, bool, int, double, string, vector or map of values.
// Conversions are lenient, the way game code reads plists: "12" as int is 12,
// an int asked as string is its decimal text, anything unreadable is 0/"".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : m_type(Type::Bool), m_int(v ? 1 : 0) {}
    Value(int v) : m_type(Type::Int), m_int(v) {}
    Value(int64_t v) : m_type(Type::Int), m_int(v) {}
    Value(float v) : m_type(Type::Double), m_double(v) {}
    Value(double v) : m_type(Type::Double), m_double(v) {}
    Value(const char* v) : m_type(Type::String), m_string(v ? v : "") {}
    Value(std::string v) : m_type(Type::String), m_string(std::move(v)) {}
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& o);
    Value(Value&& o) noexcept = default;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept = default;
    ~Value() = default;

    static const Value Null;

    Type getType() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }

    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // Empty containers for values of another type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();   // turns a non-vector into an empty vector
    ValueMap& asValueMap();         // turns a non-map into an empty map

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    // Looks a key up in a map value; Null when absent or not a map.
    const Value& operator[](const std::string& key) const;

private:
    Type m_type = Type::Null;
    int64_t m_int = 0;
    double m_double = 0.0;
    std::string m_string;
    std::unique_ptr<ValueVector> m_vector;
    std::unique_ptr<ValueMap> m_map;
};

// Reads map[key] or a default.
const Value& valueAt(const ValueMap& map, const std::string& key);

} // namespace eng
