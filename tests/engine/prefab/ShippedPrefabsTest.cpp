// Every prefab the game ships builds whole and without a warning: a misspelt key, a sprite the
// pack lacks or an override naming no node shows up here, not only when its screen opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/prefab/PrefabTestSupport.h"
#include "io/Assets.h"

namespace vestara {
namespace {

namespace fs = std::filesystem;

TEST(ShippedPrefabs, EachBuildsWithoutAWarning) {
    Assets assets(VESTARA_CONTENT);
    ASSERT_TRUE(assets.Valid()) << VESTARA_CONTENT;
    Runtime rt;
    SpriteLibrary sprites(&assets);
    Prefabs prefabs(rt, &assets, &sprites);
    const fs::path ui = fs::path(VESTARA_CONTENT) / "ui";
    size_t built = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ui)) {
        if (entry.path().extension() != ".json") continue;
        // Named by the path below ui/ without ".json": "match/gameplay".
        std::string name = fs::relative(entry.path(), ui).replace_extension().generic_string();
        SCOPED_TRACE(name);
        prefabtest::LogCatcher log;
        EXPECT_NE(prefabs.Instantiate(name, nullptr), nullptr);
        EXPECT_TRUE(log.Lines().empty()) << log.All();
        ++built;
    }
    EXPECT_GT(built, 10u);
}

}  // namespace
}  // namespace vestara
