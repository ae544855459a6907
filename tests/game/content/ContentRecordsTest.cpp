// Reading the content records: every key is its field's name, unknown keys are ignored, missing
// keys leave empty values, numbers are 32-bit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/content/ApiRecords.h"
#include "game/content/ItemRecords.h"
#include "game/content/TaskRecords.h"
#include "game/content/TopicRecords.h"
#include "io/JsonRecord.h"

namespace vestara {
namespace {

// price_unit is text although it holds a digit, and the nested object under extra is passed over
// without failing the parse.
TEST(ContentRecords, ReadsAnItemWithEveryKey) {
    Item item;
    ASSERT_TRUE(ParseRecord(R"({"id":1001,"image":"uploads/item/d.png.bytes","price":300,"price_unit":"1",
        "pos_x":410.5,"pos_y":467.5,"styles":[{"id":2,"score":3.5},{"id":4,"score":1}],
        "thumb_top":"uploads/item/black.png.bytes","thumb_bottom":"uploads/thumb/d.png.bytes",
        "level_unlock":4,"in_local":1,"models":[1,2],"vip":1,"extra":{"ignored":true}})",
                            item, "item"));
    EXPECT_EQ(item.id, 1001);
    EXPECT_EQ(item.price_unit, "1");
    EXPECT_FLOAT_EQ(item.pos_x, 410.5f);
    ASSERT_EQ(item.styles.size(), 2u);
    EXPECT_FLOAT_EQ(item.styles[0].score, 3.5f);
    // The marker is an ordinary picture path, so it is recognised by comparing text.
    EXPECT_EQ(item.thumb_top, Item::kShoeMaskMarker);
    EXPECT_EQ(item.models, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(item.vip, 1);
}

TEST(ContentRecords, MissingKeysReadAsEmptyValues) {
    Item item;
    ASSERT_TRUE(ParseRecord(R"({"id":7})", item, "item"));
    // No thumb_top is the empty text (no back layer), not something absent.
    EXPECT_EQ(item.thumb_top, "");
    EXPECT_TRUE(item.models.empty());
    EXPECT_EQ(item.price, 0);

    Topic topic;
    ASSERT_TRUE(ParseRecord(R"({"id":3})", topic, "topic"));
    // An absent nested record equals a default-built one, so it can be read without asking first
    // whether the key was there.
    EXPECT_EQ(topic.locale, Locale{});
    EXPECT_TRUE(topic.factor_types.empty());
}

// A number that does not fit leaves the field at its default while ParseRecord still succeeds.
// 2147483648 is one above the largest int32 and reads as 0; 12.0 has no fraction and reads as 12.
TEST(ContentRecords, NumbersOutsideTheirTypeStayEmpty) {
    struct Case {
        const char* json;
        int32_t price;
    } cases[] = {
        {R"({"price":2147483647})", 2147483647},
        {R"({"price":2147483648})", 0},  // beyond 32 bits
        {R"({"price":12.5})", 0},        // not an integer
        {R"({"price":"12"})", 0},        // text
        {R"({"price":12.0})", 12},
    };
    for (const auto& c : cases) {
        // A new item for each case, so a field left unset reads as 0 and not as the price from the
        // case before.
        Item item;
        ASSERT_TRUE(ParseRecord(c.json, item, "item")) << c.json;
        EXPECT_EQ(item.price, c.price) << c.json;
    }
}

TEST(ContentRecords, ReadsTheTaskListWithCategoriesInOrder) {
    TaskData data;
    ASSERT_TRUE(ParseRecord(R"({"version":5,"tasks":[{"id":21,"name":{"vi":"x","en":"Campus"},
        "require_topic":2,"category_id":1,"require_styles":[{"id":1,"factor":1.5}],"filter_types":[1,2,45],
        "group_level_id":1,"in_local":1}],
        "types":[{"id":1,"name":"Dress","category":"dress_up","order_layer":32},
                 {"id":12,"name":"Lips","category":"make_up","parent_id":0,"order_num":30}],
        "styles":[{"id":1,"name":"Casual"}]})",
                            data, "tasks"));
    EXPECT_EQ(data.version, 5);
    // Stops the test when the list is empty, since the lines below index into it.
    ASSERT_EQ(data.tasks.size(), 1u);
    EXPECT_EQ(data.tasks[0].name.en, "Campus");
    EXPECT_EQ(data.tasks[0].filter_types, (std::vector<int32_t>{1, 2, 45}));
    EXPECT_FLOAT_EQ(data.tasks[0].require_styles[0].factor, 1.5f);
    ASSERT_EQ(data.types.size(), 2u);
    EXPECT_EQ(data.types[1].id, 12);
    // Type 12 carries the category make_up and type 1 dress_up; the positions follow the order in
    // the JSON.
    EXPECT_TRUE(data.types[1].IsMakeUp());
    EXPECT_FALSE(data.types[0].IsMakeUp());
    EXPECT_EQ(data.styles[0].name, "Casual");
}

TEST(ContentRecords, WritesWhatItReads) {
    ItemData data;
    data.version = 3;
    // The fields not named here keep their defaults, so the round trip covers default values as
    // well as set ones.
    data.types.push_back(ItemType{4, {Item{.id = 4001, .image = "a.png.bytes", .price = 50, .price_unit = "2"}}});
    ItemData back;
    ASSERT_TRUE(ParseRecord(DumpRecord(data), back, "round trip"));
    EXPECT_EQ(back, data);

    ResponseAPI answer;
    // success is the text "true", not a JSON boolean, and is compared as text below; isPlayer next
    // to it is a real boolean.
    ASSERT_TRUE(ParseRecord(R"({"success":"true","code":200,"data":{"leader_boards":[
        {"name":"Ann","avatar":"Layer-1","scores":[240,500],"isPlayer":false}]}})",
                            answer, "leaderboard"));
    ASSERT_EQ(answer.data.leader_boards.size(), 1u);
    EXPECT_EQ(answer.data.leader_boards[0].scores, (std::vector<int32_t>{240, 500}));
    EXPECT_EQ(answer.success, "true");
}

}  // namespace
}  // namespace vestara
