#pragma once
// Plain values boxed as engine objects, to travel as a notification's object
// or a node's user object.
#include <string>

#include "engine/base/Object.h"
#include "engine/base/Value.h"

namespace eng {

class StringObject : public Object {
public:
    static StringObject* create(const std::string& text);
    const std::string& getString() const { return m_text; }
    const char* getCString() const { return m_text.c_str(); }
    int intValue() const { return Value(m_text).asInt(); }
    float floatValue() const { return Value(m_text).asFloat(); }
    bool boolValue() const { return Value(m_text).asBool(); }

    std::string m_text;
};

class BoolObject : public Object {
public:
    static BoolObject* create(bool value);
    bool getValue() const { return m_value; }

    bool m_value = false;
};

// A dictionary of Values, as the online-match messages carry it.
class DictionaryObject : public Object {
public:
    static DictionaryObject* create();
    static DictionaryObject* create(ValueMap map);

    const ValueMap& getValueMap() const { return m_map; }
    ValueMap& getValueMap() { return m_map; }
    void setValue(const std::string& key, Value value) { m_map[key] = std::move(value); }
    // Null when absent.
    const Value& valueForKey(const std::string& key) const { return valueAt(m_map, key); }
    // The value as text, "" when absent.
    std::string stringForKey(const std::string& key) const { return valueForKey(key).asString(); }
    bool hasKey(const std::string& key) const { return m_map.count(key) != 0; }
    size_t count() const { return m_map.size(); }

    ValueMap m_map;
};

} // namespace eng
