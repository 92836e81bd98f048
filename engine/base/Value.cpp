/*
 * Implements a tagged value in which m_type decides which member is read. Bool and Int share
 * m_int, while vectors and maps sit behind unique_ptr, so copying has to clone them and moving
 * just hands over the pointers. Conversions switch on the type and fall back to zero, false or
 * empty. Const lookups that find nothing return references to shared constants, so callers get a
 * usable reference without a null check.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace eng {

const Value Value::Null;

namespace {
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

std::string formatDouble(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    // Prefer the shortest form that reads back the same.
    for (int prec = 1; prec <= 17; ++prec) {
        char tmp[64];
        std::snprintf(tmp, sizeof tmp, "%.*g", prec, d);
        if (std::strtod(tmp, nullptr) == d) return tmp;
    }
    return buf;
}
} // namespace

Value::Value(ValueVector v) : m_type(Type::Vector), m_vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : m_type(Type::Map), m_map(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& o)
    : m_type(o.m_type), m_int(o.m_int), m_double(o.m_double), m_string(o.m_string),
      m_vector(o.m_vector ? std::make_unique<ValueVector>(*o.m_vector) : nullptr),
      m_map(o.m_map ? std::make_unique<ValueMap>(*o.m_map) : nullptr) {}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The full copy is made before anything is overwritten, so o may be an element inside this
        // value's own container.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

bool Value::asBool() const {
    switch (m_type) {
    case Type::Bool:
    case Type::Int: return m_int != 0;
    case Type::Double: return m_double != 0.0;
    // The match is exact: "False", "no" and "0.0" all count as true.
    case Type::String: return !(m_string.empty() || m_string == "0" || m_string == "false");
    default: return false;
    }
}

int64_t Value::asInt64() const {
    switch (m_type) {
    case Type::Bool:
    case Type::Int: return m_int;
    // NaN and infinity have no integer form and give 0; the cast drops the fraction, so -2.7
    // becomes -2.
    case Type::Double: return std::isfinite(m_double) ? static_cast<int64_t>(m_double) : 0;
    // Parsing stops at the first unusable character: "12abc" gives 12.
    case Type::String: return std::strtoll(m_string.c_str(), nullptr, 10);
    default: return 0;
    }
}

int Value::asInt() const { return static_cast<int>(asInt64()); }

double Value::asDouble() const {
    switch (m_type) {
    case Type::Bool:
    case Type::Int: return static_cast<double>(m_int);
    case Type::Double: return m_double;
    case Type::String: return std::strtod(m_string.c_str(), nullptr);
    default: return 0.0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

std::string Value::asString() const {
    switch (m_type) {
    case Type::Bool: return m_int ? "true" : "false";
    case Type::Int: return std::to_string(m_int);
    case Type::Double: return formatDouble(m_double);
    case Type::String: return m_string;
    default: return {};
    }
}

const ValueVector& Value::asValueVector() const { return m_vector ? *m_vector : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return m_map ? *m_map : kEmptyMap; }

ValueVector& Value::asValueVector() {
    // The old content is lost, so even a read through a non-const Value can change it.
    if (m_type != Type::Vector) *this = Value(ValueVector{});
    return *m_vector;
}

ValueMap& Value::asValueMap() {
    if (m_type != Type::Map) *this = Value(ValueMap{});
    return *m_map;
}

bool Value::operator==(const Value& o) const {
    // Types are not converted for comparison: Int 1 differs from Double 1.0 and from Bool true.
    if (m_type != o.m_type) return false;
    switch (m_type) {
    case Type::Null: return true;
    case Type::Bool:
    case Type::Int: return m_int == o.m_int;
    case Type::Double: return m_double == o.m_double;
    case Type::String: return m_string == o.m_string;
    case Type::Vector: return *m_vector == *o.m_vector;
    case Type::Map: return *m_map == *o.m_map;
    }
    return false;
}

const Value& Value::operator[](const std::string& key) const { return valueAt(asValueMap(), key); }

// The result refers into map or to the shared Null, so it must not be used after the entry is
// erased or the map destroyed.
const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

} // namespace eng
