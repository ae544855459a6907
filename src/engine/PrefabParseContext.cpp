/*
 * Turns JSON values from a prefab into typed C++ values, checking kind and range on the way. A
 * reader returns true once its out parameter is set, or reports through Fail and returns false, so
 * calls can be chained and stop at the first problem. The context keeps a single error text, while
 * unknown keys are only logged and parsing goes on.
 */
#include "engine/PrefabParseContext.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace vestara {

using nlohmann::json;

const char* PrefabParseContext::TypeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        default: return "an unsupported value";
    }
}

namespace {

std::string Expected(const char* what, const json& v) { return std::string("must be ") + what + ", not " + PrefabParseContext::TypeName(v); }

}  // namespace

// Keeps the first error only; later calls leave the text alone. The position comes from where as
// it stands at the call, so where must be current before a value is read. The result is false in
// every case, which lets readers write "return Fail(...)". An empty key drops the quoted part:
// "root: 'size' is out of range" becomes "root is out of range".
bool PrefabParseContext::Fail(std::string_view key, std::string_view message) {
    if (error_.empty()) {
        error_ = where;
        if (!key.empty()) error_.append(": '").append(key).append("'");
        error_.append(" ").append(message);
    }
    return false;
}

void PrefabParseContext::CheckKeys(const json& obj, std::string_view scope, std::initializer_list<std::string_view> known) {
    CheckKeys(obj, scope, std::vector<std::string_view>(known));
}

void PrefabParseContext::CheckKeys(const json& obj, std::string_view scope, const std::vector<std::string_view>& known) {
    // A value of the wrong kind passes silently here; reporting it is the job of Object.
    if (!obj.is_object()) return;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        bool found = false;
        for (auto k : known) {
            if (k == key) {
                found = true;
                break;
            }
        }
        if (found) continue;
        // The id leaves out the node, so a key repeated in the same scope on many nodes is logged
        // once per context, with the first node's position.
        std::string id = std::string(scope) + "." + key;
        if (warned_.insert(id).second)
            Log::Warn("prefabs", source_, ": ", where, ": unknown key '", key, "' in ", scope, " ignored");
    }
}

bool PrefabParseContext::Object(const json& v, std::string_view key) {
    return v.is_object() || Fail(key, Expected("an object", v));
}

bool PrefabParseContext::Array(const json& v, std::string_view key) {
    return v.is_array() || Fail(key, Expected("an array", v));
}

bool PrefabParseContext::Number(const json& v, std::string_view key, float& out) {
    if (!v.is_number()) return Fail(key, Expected("a number", v));
    // Read as double so that 1e39 can be refused before the cast; converting a value beyond
    // float's range is undefined.
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return Fail(key, "is out of range");
    out = static_cast<float>(d);
    return true;
}

bool PrefabParseContext::Integer(const json& v, std::string_view key, int& out) {
    // is_number_integer is also true for unsigned values, hence the second test. Read as int64_t,
    // 18446744073709551615 would typically become -1 and pass the range check.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        int64_t n = v.get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return Fail(key, "is out of range");
        out = static_cast<int>(n);
        return true;
    }
    if (v.is_number_unsigned()) {
        uint64_t n = v.get<uint64_t>();
        if (n > uint64_t(std::numeric_limits<int>::max())) return Fail(key, "is out of range");
        out = static_cast<int>(n);
        return true;
    }
    // Floating-point values end here even when whole, so 2.0 is refused.
    return Fail(key, Expected("a whole number", v));
}

bool PrefabParseContext::Bool(const json& v, std::string_view key, bool& out) {
    if (!v.is_boolean()) return Fail(key, Expected("true or false", v));
    out = v.get<bool>();
    return true;
}

bool PrefabParseContext::String(const json& v, std::string_view key, std::string& out) {
    if (!v.is_string()) return Fail(key, Expected("a string", v));
    out = v.get<std::string>();
    return true;
}

// On failure out may be half written: [4, "a"] sets x to 4 before y fails.
bool PrefabParseContext::Pair(const json& v, std::string_view key, Vec2& out) {
    if (!v.is_array() || v.size() != 2) return Fail(key, "must be an array of two numbers [x, y]");
    return Number(v[0], key, out.x) && Number(v[1], key, out.y);
}

bool PrefabParseContext::Position(const json& v, std::string_view key, Vec3& out) {
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) return Fail(key, "must be [x, y] or [x, y, z]");
    out.z = 0;
    if (!Number(v[0], key, out.x) || !Number(v[1], key, out.y)) return false;
    return v.size() == 2 || Number(v[2], key, out.z);
}

// A single number scales all three axes, so 2 gives {2, 2, 2}, while [2, 3] gives {2, 3, 1}. On
// failure out keeps its old value.
bool PrefabParseContext::Scale(const json& v, std::string_view key, Vec3& out) {
    if (v.is_number()) {
        float s = 1;
        if (!Number(v, key, s)) return false;
        out = {s, s, s};
        return true;
    }
    Vec2 xy;
    if (!v.is_array()) return Fail(key, "must be a number or [x, y]");
    if (!Pair(v, key, xy)) return false;
    out = {xy.x, xy.y, 1};
    return true;
}

bool PrefabParseContext::Colour(const json& v, std::string_view key, Color& out) {
    if (!v.is_string()) return Fail(key, Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v));
    auto c = text::ParseHtmlColor(v.get_ref<const std::string&>());
    if (!c) return Fail(key, "'" + v.get<std::string>() + "' is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    out = *c;
    return true;
}

// The index is the position in names, so the order of names matters to the caller. Matching is
// exact, including case. With names left and right, "right" gives 1; an unknown string leaves
// index at 2, past the end, so use it only after true.
bool PrefabParseContext::Choice(const json& v, std::string_view key, const std::vector<std::string_view>& names,
                                size_t& index) {
    std::string list;
    for (auto n : names) {
        if (!list.empty()) list += "|";
        list += n;
    }
    if (!v.is_string()) return Fail(key, Expected(("one of " + list).c_str(), v));
    const std::string& s = v.get_ref<const std::string&>();
    index = 0;
    for (auto n : names) {
        if (n == s) return true;
        ++index;
    }
    return Fail(key, "'" + s + "' is not one of " + list);
}

}  // namespace vestara
