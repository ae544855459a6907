// A small content pack for match tests: the 33 categories, a normal task (31) and an event task
// (32) of topic 3, its catalogue, model 2 with a body whose left half is peach and right half
// blue (so a picture shows which model is in front where they overlap) and two default items.
// Prefabs and settings are copied in from a given pack (the built one, or content/ui).
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "io/Image.h"
#include "io/ImageCodec.h"
#include "support/CategoryTable.h"
#include "support/PrefabTree.h"

namespace vestara::testing {

struct MatchPack {
    static constexpr uint32_t kLeft = 0xE0A080;   // the body's left half
    static constexpr uint32_t kRight = 0x8080E0;  // its right half
    static constexpr uint32_t kHair = 0x462814;
    static constexpr uint32_t kBackdrop = 0xF6E9EF;  // the match prefab's backdrop

    static void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    static std::string Picture(int w, int h, const std::function<uint32_t(int x, int y)>& argb) {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c = argb(x, y);
                uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = (c >> 16) & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = c & 0xFF, p[3] = c >> 24;
            }
        return ImageCodec::EncodePng(img);
    }

    // Head at (375, 200), torso x 300-450 from y 290 to 1200, arms x 250-300 and 450-500 from
    // y 330 to 800, in design pixels of the full 750 x 1334 body picture.
    static bool InBody(int x, int y) {
        return (x - 375) * (x - 375) + (y - 200) * (y - 200) <= 80 * 80 || (x >= 300 && x < 450 && y >= 290 && y < 1200) ||
               (((x >= 250 && x < 300) || (x >= 450 && x < 500)) && y >= 330 && y < 800);
    }

    // prefabsFrom: a folder of prefab files (with area folders) copied to ui/; settings: the settings.json text.
    static void Build(const std::filesystem::path& root, const std::filesystem::path& prefabsFrom, const std::string& settings) {
        using nlohmann::json;
        namespace fs = std::filesystem;
        json types = CategoriesJson();
        Write(root / "settings.json", settings);
        auto text = [&](const std::string& name, const json& j) { Write(root / "text" / (name + ".json"), j.dump()); };
        text("tasks", {{"version", 1},
                       {"tasks",
                        {{{"id", 31}, {"require_topic", 3}, {"category_id", 1}, {"group_level_id", 1}},
                         {{"id", 32}, {"require_topic", 3}, {"category_id", 2}, {"group_level_id", 1}}}},
                       {"types", types}});
        text("topics", {{"version", 1}, {"topics", {{{"id", 3}, {"name", "Beach"}, {"countries", {"ALL"}}}}}});
        text("topic_3", {{"version", 1},
                         {"types",
                          {{{"type", 1}, {"items", {{{"id", 1001}, {"price", 100}, {"price_unit", "1"}, {"models", {2}}}}}},
                           {{"type", 32}, {"items", {{{"id", 32001}, {"models", {2}}}}}}}}});
        text("models", json::array({{{"id", 2},
                                     {"name", "two"},
                                     {"image", "uploads/model/model_2.png.bytes"},
                                     {"default_items",
                                      {{{"type_id", 10}, {"image", "uploads/model/hair.png.bytes"}, {"pos_x", 1500}, {"pos_y", 880}}}},
                                     {"sort_order", 1}}}));
        text("group_level_task", json::array({{{"id", 1}, {"from", 0}, {"to", 100000}, {"reward", 100}, {"currency", 1}}}));
        Write(root / "bytes/uploads/model/model_2.png", Picture(750, 1334, [](int x, int y) -> uint32_t {
                  if (!InBody(x, y)) return 0;
                  return 0xFF000000u | (x < 375 ? kLeft : kRight);
              }));
        // 100 x 75 design pixels at 4x, over the top of the head.
        Write(root / "bytes/uploads/model/hair.png", Picture(400, 300, [](int x, int y) -> uint32_t {
                  double dx = (x - 200) / 200.0, dy = (y - 150) / 150.0;
                  return dx * dx + dy * dy <= 1 ? 0xFF000000u | kHair : 0;
              }));
        CopyPrefabTree(prefabsFrom, root / "ui");
    }
};

}  // namespace vestara::testing
