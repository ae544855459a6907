// Copies of the shipped prefab tree (content/ui with its area folders) for tests, optionally with
// one part taken out everywhere: a screen that lacks a node its controller needs.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vestara::testing {

// Copies every prefab below from to the same path below to; with cut, each node of that name is
// left out of every file (from "children" and from the children overrides add).
inline void CopyPrefabTree(const std::filesystem::path& from, const std::filesystem::path& to, std::string_view cut = {}) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (cut.empty()) return;
    std::function<void(nlohmann::json&)> drop = [&](nlohmann::json& node) {
        if (!node.is_object()) return;
        if (auto c = node.find("children"); c != node.end() && c->is_array())
            for (auto it = c->begin(); it != c->end();)
                it = it->is_object() && it->value("name", "") == cut ? c->erase(it) : (drop(*it), it + 1);
        if (auto o = node.find("overrides"); o != node.end() && o->is_object())
            for (auto& value : *o) drop(value);
    };
    for (const auto& entry : fs::recursive_directory_iterator(to)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        nlohmann::json prefab = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        in.close();
        drop(prefab["root"]);
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << prefab.dump();
    }
}

}  // namespace vestara::testing
