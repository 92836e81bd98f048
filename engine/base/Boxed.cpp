/*
 * Builds boxed values through makeObject, whose callback fills the field and reports success; the
 * result is autoreleased, so a caller keeping it must retain it.
 */
#include "engine/base/Boxed.h"

namespace eng {

StringObject* StringObject::create(const std::string& text) {
    return makeObject<StringObject>([&](StringObject* o) {
        o->m_text = text;
        return true;
    });
}

BoolObject* BoolObject::create(bool value) {
    return makeObject<BoolObject>([&](BoolObject* o) {
        o->m_value = value;
        return true;
    });
}

DictionaryObject* DictionaryObject::create() {
    return makeObject<DictionaryObject>([](DictionaryObject*) { return true; });
}

DictionaryObject* DictionaryObject::create(ValueMap map) {
    return makeObject<DictionaryObject>([&](DictionaryObject* o) {
        // The map arrived by value, so it can be moved without another deep copy.
        o->m_map = std::move(map);
        return true;
    });
}

} // namespace eng
