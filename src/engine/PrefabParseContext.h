// Reading one prefab file: typed readers for JSON values that record the first error (a wrong
// type or value fails the whole file), and unknown keys reported once per key so content mistakes
// are visible without flooding the log.
#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Clip.h"
#include "engine/core/Math.h"

namespace vestara {

class PrefabParseContext {
public:
    using WarnedKeys = std::set<std::string, std::less<>>;

    PrefabParseContext(std::string_view source, WarnedKeys& warnedKeys) : source_(source), warned_(warnedKeys) {}

    std::string_view Source() const { return source_; }
    // What is being read, for messages: "node 'Menu/home/startBtn'", "clip 'show'".
    std::string where;
    // The file's clips, for animators that name them.
    const std::vector<std::shared_ptr<const Clip>>* clips = nullptr;

    // Records the first error (later ones are dropped) and returns false.
    bool Fail(std::string_view key, std::string_view message);
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

    // Warns, once per scope and key, about each key of obj not in known.
    void CheckKeys(const nlohmann::json& obj, std::string_view scope, std::initializer_list<std::string_view> known);
    void CheckKeys(const nlohmann::json& obj, std::string_view scope, const std::vector<std::string_view>& known);

    // Typed readers: true with out set, or false with the error recorded against key.
    bool Object(const nlohmann::json& v, std::string_view key);
    bool Array(const nlohmann::json& v, std::string_view key);
    bool Number(const nlohmann::json& v, std::string_view key, float& out);
    bool Integer(const nlohmann::json& v, std::string_view key, int& out);
    bool Bool(const nlohmann::json& v, std::string_view key, bool& out);
    bool String(const nlohmann::json& v, std::string_view key, std::string& out);
    bool Pair(const nlohmann::json& v, std::string_view key, Vec2& out);              // [x, y]
    bool Position(const nlohmann::json& v, std::string_view key, Vec3& out);          // [x, y] or [x, y, z]
    bool Scale(const nlohmann::json& v, std::string_view key, Vec3& out);             // n or [x, y]
    bool Colour(const nlohmann::json& v, std::string_view key, Color& out);           // "#RRGGBB[AA]"
    // "a string", "an object", ... for messages about a value of the wrong type.
    static const char* TypeName(const nlohmann::json& v);
    // One of the names (case-sensitive); the error lists them.
    bool Choice(const nlohmann::json& v, std::string_view key, const std::vector<std::string_view>& names,
                size_t& index);

private:
    std::string source_;
    WarnedKeys& warned_;
    std::string error_;
};

}  // namespace vestara
