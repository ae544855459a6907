// Shared helpers of the content tool tests: temporary folders, whole-tree copies and JSON files.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "vestara-content/Common.h"

namespace vestara::content::testing {

// A fresh folder under the system temp folder, removed when the object goes.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("vestara-tools-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline Json ReadJsonFile(const std::filesystem::path& p) {
    auto text = ReadFile(p);
    return text ? Json::parse(*text) : Json();
}

}  // namespace vestara::content::testing
