// Mapping between JSON and plain data records, for the few .cpp files that turn content into
// game records. A record maps itself with two functions found by argument-dependent lookup:
//
//     void FromJson(const nlohmann::json& j, Topic& t) {
//         Read(j, "id", t.id); Read(j, "name", t.name); Read(j, "countries", t.countries);
//     }
//     void ToJson(nlohmann::ordered_json& j, const Topic& t) {
//         Write(j, "id", t.id); Write(j, "name", t.name); Write(j, "countries", t.countries);
//     }
//
// Reading rules: unknown keys are ignored. A missing key, or a value of the wrong type, leaves
// the field as it was, so a record that starts from its empty values (0, "", empty list, empty
// nested record) keeps them; wrong types are logged at debug level. int fields take integral
// numbers inside the signed 32-bit range (3.0 reads as 3, 3.5 and 2^31 do not); float fields take
// any number that fits a 32-bit float; strings take only JSON strings; bool fields take true/false
// or an integral number (non-zero is true); enumerations read as their underlying int. A list
// present as an array replaces the field, element by element; an element of the wrong type
// becomes the element type's empty value. Nested records are JSON objects.
//
// FromJson and ToJson must be declared in the same namespace as the record (so lookup finds
// them) and before the first mapping that nests the record.
//
// Writing uses nlohmann::ordered_json, which keeps keys in insertion order, so a record's keys
// come out in the order its ToJson writes them (declaration order, by convention).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "io/Json.h"

namespace vestara {

// A record type: one with FromJson(const nlohmann::json&, T&) reachable by argument-dependent lookup.
template <class T>
concept JsonReadable = requires(const nlohmann::json& j, T& t) { FromJson(j, t); };
// A record type with ToJson(nlohmann::ordered_json&, const T&) reachable by argument-dependent lookup.
template <class T>
concept JsonWritable = requires(nlohmann::ordered_json& j, const T& t) { ToJson(j, t); };

// ---- Reading one value. Each returns true and sets out when v has the right type, and returns
// false leaving out untouched otherwise.

namespace json_detail {
template <class I>
inline bool ReadIntegral(const nlohmann::json& v, I& out) {
    constexpr auto lo = std::numeric_limits<I>::min();
    constexpr auto hi = std::numeric_limits<I>::max();
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        int64_t n = v.get<int64_t>();
        if (n < lo || n > hi) return false;
        out = static_cast<I>(n);
        return true;
    }
    if (v.is_number_unsigned()) {
        uint64_t n = v.get<uint64_t>();
        if (n > static_cast<uint64_t>(hi)) return false;
        out = static_cast<I>(n);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Both -2^(bits-1) and 2^(bits-1) are exact doubles; the upper one is just out of range.
        if (!std::isfinite(d) || std::trunc(d) != d || d < static_cast<double>(lo) || d >= -static_cast<double>(lo))
            return false;
        out = static_cast<I>(d);
        return true;
    }
    return false;
}
}  // namespace json_detail

inline bool ReadValue(const nlohmann::json& v, int32_t& out) { return json_detail::ReadIntegral(v, out); }
inline bool ReadValue(const nlohmann::json& v, int64_t& out) { return json_detail::ReadIntegral(v, out); }

inline bool ReadValue(const nlohmann::json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return true;
}

inline bool ReadValue(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

inline bool ReadValue(const nlohmann::json& v, bool& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    int64_t n = 0;
    if (!json_detail::ReadIntegral(v, n)) return false;
    out = n != 0;
    return true;
}

inline bool ReadValue(const nlohmann::json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get_ref<const std::string&>();
    return true;
}

template <class E>
    requires std::is_enum_v<E>
bool ReadValue(const nlohmann::json& v, E& out) {
    int32_t n = 0;
    if (!ReadValue(v, n)) return false;
    out = static_cast<E>(n);
    return true;
}

// A nested record: a JSON object read into a fresh (empty) record.
template <JsonReadable T>
bool ReadValue(const nlohmann::json& v, T& out) {
    if (!v.is_object()) return false;
    T record{};
    FromJson(v, record);
    out = std::move(record);
    return true;
}

// A list with a custom reader for its elements: bool(const nlohmann::json&, T&).
template <class T, class ElementReader>
bool ReadList(const nlohmann::json& v, std::vector<T>& out, ElementReader&& readElement) {
    if (!v.is_array()) return false;
    std::vector<T> list;
    list.reserve(v.size());
    for (const auto& element : v) {
        T item{};
        if (!readElement(element, item)) {
            item = T{};
            Log::Debug("json", "list element of type ", element.type_name(), " read as an empty value");
        }
        list.push_back(std::move(item));
    }
    out = std::move(list);
    return true;
}

template <class T>
bool ReadValue(const nlohmann::json& v, std::vector<T>& out) {
    return ReadList(v, out, [](const nlohmann::json& element, T& item) { return ReadValue(element, item); });
}

// ---- Reading a field of an object.

template <class T>
void Read(const nlohmann::json& obj, const char* key, T& out) {
    if (!obj.is_object()) return;
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!ReadValue(*it, out)) Log::Debug("json", "key \"", key, "\" holds a ", it->type_name(), " of the wrong type; kept empty");
}

// A list field with a custom element reader.
template <class T, class ElementReader>
void Read(const nlohmann::json& obj, const char* key, std::vector<T>& out, ElementReader&& readElement) {
    if (!obj.is_object()) return;
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!ReadList(*it, out, readElement))
        Log::Debug("json", "key \"", key, "\" holds a ", it->type_name(), " instead of a list; kept empty");
}

// Reads a whole record from an object; false (record untouched) when j is not an object.
template <JsonReadable T>
bool ReadRecord(const nlohmann::json& j, T& record) {
    if (!j.is_object()) return false;
    FromJson(j, record);
    return true;
}

// Parses text and reads it as a record. A document that is absent (see ParseJson) or not an
// object logs a warning naming sourceName and leaves record untouched.
template <JsonReadable T>
bool ParseRecord(std::string_view text, T& record, std::string_view sourceName, JsonLimits limits = {}) {
    nlohmann::json doc;
    if (!ParseJson(text, doc, sourceName, limits)) return false;
    if (!doc.is_object()) {
        Log::Warn("json", sourceName, ": expected an object, found a ", doc.type_name(), "; read as absent");
        return false;
    }
    FromJson(doc, record);
    return true;
}

// ---- Writing.

// Floats are written through their shortest text, so 0.3f appears as 0.3 rather than as the
// nearest double's 17 digits; it reads back to the same float.
inline nlohmann::ordered_json ToJsonValue(float v) {
    if (!std::isfinite(v)) return nullptr;  // JSON has no NaN or infinity
    return text::ParseDouble(text::Shortest(v)).value_or(0.0);
}
inline nlohmann::ordered_json ToJsonValue(double v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}
inline nlohmann::ordered_json ToJsonValue(int32_t v) { return v; }
inline nlohmann::ordered_json ToJsonValue(int64_t v) { return v; }
inline nlohmann::ordered_json ToJsonValue(bool v) { return v; }
inline nlohmann::ordered_json ToJsonValue(const std::string& v) { return v; }
inline nlohmann::ordered_json ToJsonValue(const char* v) { return std::string(v); }

template <class E>
    requires std::is_enum_v<E>
nlohmann::ordered_json ToJsonValue(E v) {
    return static_cast<int32_t>(v);
}

template <JsonWritable T>
nlohmann::ordered_json ToJsonValue(const T& record) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    ToJson(j, record);
    return j;
}

template <class T>
nlohmann::ordered_json ToJsonValue(const std::vector<T>& list) {
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    for (const auto& item : list) j.push_back(ToJsonValue(item));
    return j;
}

// Adds (or replaces) key in obj; new keys go after the ones already written.
template <class T>
void Write(nlohmann::ordered_json& obj, const char* key, const T& value) {
    obj[key] = ToJsonValue(value);
}

// A record as an ordered object, and as compact text.
template <JsonWritable T>
nlohmann::ordered_json WriteRecord(const T& record) {
    return ToJsonValue(record);
}
template <JsonWritable T>
std::string DumpRecord(const T& record) {
    return DumpJson(WriteRecord(record));
}

}  // namespace vestara
