// Helpers for the prefab tests: a temporary content pack on disk and a catcher for log lines.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/LogCatcher.h"

namespace vestara::prefabtest {

// A pack folder (settings.json, ui/, sprites/) removed afterwards.
class TempPack {
public:
    TempPack() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vestara-prefab-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        root_ = pattern;
        Write("settings.json", "{}");
    }
    ~TempPack() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& Root() const { return root_; }
    void Write(const std::string& rel, const std::string& bytes) const {
        std::filesystem::path path = root_ / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void Prefab(const std::string& name, const std::string& json) const { Write("ui/" + name + ".json", json); }

private:
    std::filesystem::path root_;
};

using vestara::testing::LogCatcher;

}  // namespace vestara::prefabtest
