// Shared helpers of the content tool tests: temporary folders, whole-tree copies and JSON files.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "vestara-content/Common.h"
#include "support/TempDir.h"

namespace vestara::content::testing {

using vestara::testing::TempDir;

// A fresh folder under the system temp folder, removed when the object goes.

inline Json ReadJsonFile(const std::filesystem::path& p) {
    auto text = ReadFile(p);
    return text ? Json::parse(*text) : Json();
}

}  // namespace vestara::content::testing
