// The new-item popup's count text and its search of a topic file: items of the level only, each
// id once however many files hold it, a file that does not parse adding nothing.
#include "game/progression/NewItemPopup.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"

namespace vestara {
namespace {

TEST(NewItemPopupTest, TheCountTextStopsAtTwenty) {
    EXPECT_EQ(NewItemPopup::CountText(0), "");
    EXPECT_EQ(NewItemPopup::CountText(1), "+1 items unlocked!");
    EXPECT_EQ(NewItemPopup::CountText(20), "+20 items unlocked!");
    EXPECT_EQ(NewItemPopup::CountText(21), "+20 more items unlocked!");
}

TEST(NewItemPopupTest, ATopicFileAddsTheItemsOfTheLevelOnce) {
    Runtime runtime{RuntimeConfig{}};
    auto* popup = runtime.CreateNode("popup")->Add<NewItemPopup>();
    const std::string a = R"({"version":1,"types":[{"type":1,"items":[{"id":10,"level_unlock":4},{"id":11,"level_unlock":5}]},
                              {"type":3,"items":[{"id":12,"level_unlock":4}]}]})";
    const std::string b = R"({"version":1,"types":[{"type":1,"items":[{"id":12,"level_unlock":4},{"id":13,"level_unlock":4}]}]})";
    EXPECT_TRUE(popup->AddItemsOf(a, 4, "topic_1.json"));
    EXPECT_TRUE(popup->AddItemsOf(b, 4, "topic_2.json"));
    EXPECT_FALSE(popup->AddItemsOf("{not json", 4, "topic_3.json"));
    std::vector<int32_t> ids;
    for (const Item& i : popup->itemUnlock) ids.push_back(i.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{10, 12, 13}));
}

}  // namespace
}  // namespace vestara
