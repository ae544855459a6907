/*
 * Pins down how records are read from and written to JSON, using two sample structs. The work has
 * two stages with different strictness: ParseJson refuses a bad document as a whole, with one
 * warning and a null result, while Read is lenient and turns a bad field into an empty value.
 * ParseRecord puts the two together and DumpRecord goes the other way. The FromJson and ToJson
 * functions here list the fields, and the library calls them for nested records and list elements
 * too.
 */
#include "io/JsonRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestara {
namespace {

// Replaces the global log sink while it lives and puts the previous one back in the destructor.
// The sink captures this, so the object must not be moved, and nested instances have to end in
// reverse order, as locals do.
struct WarnLines {
    WarnLines() {
        previous_ = Log::SetSink([this](LogLevel level, std::string_view, std::string_view message) {
            if (level >= LogLevel::Warn) lines.emplace_back(message);
        });
    }
    ~WarnLines() { Log::SetSink(std::move(previous_)); }
    std::vector<std::string> lines;

private:
    Log::Sink previous_;
};

// Leaves out 1, so the stored number 2 cannot be mistaken for Gold's position in the list.
enum class Tier { None = 0, Gold = 2 };

struct Item {
    int32_t id = 0;
    std::string name;
    float price = 0;
    bool operator==(const Item&) const = default;
};

// Has one field for each shape the reader supports, including lists of records and lists of lists.
// The defaulted comparison lets a test check a whole record at once, so a field that was wrongly
// touched shows up as well.
struct Topic {
    int32_t id = 0;
    std::string name;
    std::vector<std::string> countries;
    std::vector<Item> items;
    Item featured;
    std::vector<int32_t> levels;
    std::vector<std::vector<int32_t>> grid;
    Tier tier = Tier::None;
    bool hot = false;
    bool operator==(const Topic&) const = default;
};

void FromJson(const nlohmann::json& j, Item& i) {
    Read(j, "id", i.id);
    Read(j, "name", i.name);
    Read(j, "price", i.price);
}
// The order of the Write calls becomes the order of keys in the text, because ordered_json keeps
// insertion order.
void ToJson(nlohmann::ordered_json& j, const Item& i) {
    Write(j, "id", i.id);
    Write(j, "name", i.name);
    Write(j, "price", i.price);
}
void FromJson(const nlohmann::json& j, Topic& t) {
    Read(j, "id", t.id);
    Read(j, "name", t.name);
    Read(j, "countries", t.countries);
    Read(j, "items", t.items);
    Read(j, "featured", t.featured);
    Read(j, "levels", t.levels);
    Read(j, "grid", t.grid);
    Read(j, "tier", t.tier);
    Read(j, "hot", t.hot);
}
// Reordering these calls changes the output that the writer test compares as exact text.
void ToJson(nlohmann::ordered_json& j, const Topic& t) {
    Write(j, "id", t.id);
    Write(j, "name", t.name);
    Write(j, "countries", t.countries);
    Write(j, "items", t.items);
    Write(j, "featured", t.featured);
    Write(j, "levels", t.levels);
    Write(j, "grid", t.grid);
    Write(j, "tier", t.tier);
    Write(j, "hot", t.hot);
}

nlohmann::json Doc(std::string_view text) {
    nlohmann::json j;
    // A failed parse marks the test as failed but does not stop it; the caller then gets a null
    // document.
    EXPECT_TRUE(ParseJson(text, j, "test")) << text;
    return j;
}

template <class T>
T ReadField(std::string_view valueText) {
    // Starts from the empty value, so a 0 or "" expected in the tables below can mean either a
    // real one or a refused value.
    T out{};
    // Wraps the bare value in an object, so 7 becomes {"v":7} and is looked up by key just like a
    // real field.
    Read(Doc(std::string("{\"v\":") + std::string(valueText) + "}"), "v", out);
    return out;
}

TEST(JsonRecord, ScalarReadingRules) {
    // A whole number may be written as 3.0, but 3.5 is refused, not truncated. Values outside 32
    // bits give 0 and are neither wrapped nor clamped: 2147483647 is kept while 2147483648 reads
    // as 0.
    struct IntCase { const char* json; int32_t value; };
    for (const IntCase& c : {IntCase{"7", 7}, {"-7", -7}, {"3.0", 3}, {"-0.0", 0}, {"3.5", 0}, {"\"7\"", 0},
                             {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", 0},
                             {"-2147483649", 0}, {"2147483648.0", 0}, {"18446744073709551615", 0}, {"1e300", 0},
                             {"true", 0}, {"null", 0}, {"[1]", 0}, {"{}", 0}})
        EXPECT_EQ(ReadField<int32_t>(c.json), c.value) << c.json;

    // 1e39 fits a double but exceeds the largest float, about 3.4e38, and has to read as 0, not as
    // infinity.
    struct FloatCase { const char* json; float value; };
    for (const FloatCase& c : {FloatCase{"1.5", 1.5f}, {"2", 2.f}, {"-3e38", -3e38f}, {"0.1", 0.1f}, {"1e39", 0},
                               {"\"1.5\"", 0}, {"false", 0}, {"null", 0}})
        EXPECT_EQ(ReadField<float>(c.json), c.value) << c.json;

    struct StringCase { const char* json; const char* value; };
    for (const StringCase& c : {StringCase{"\"x\\u00e9\"", "x\xC3\xA9"}, {"\"\"", ""}, {"5", ""}, {"null", ""},
                                {"[\"a\"]", ""}, {"{\"a\":1}", ""}})
        EXPECT_EQ(ReadField<std::string>(c.json), c.value) << c.json;

    // Numbers are accepted too, but only whole ones: 2.0 is true, while 0.5 gives false although
    // it is not zero.
    struct BoolCase { const char* json; bool value; };
    for (const BoolCase& c : {BoolCase{"true", true}, {"false", false}, {"1", true}, {"0", false}, {"2.0", true},
                              {"0.5", false}, {"\"true\"", false}, {"null", false}})
        EXPECT_EQ(ReadField<bool>(c.json), c.value) << c.json;

    // Enums are read by number only; the name of an enumerator is refused like any other string.
    EXPECT_EQ(ReadField<Tier>("2"), Tier::Gold);
    EXPECT_EQ(ReadField<Tier>("\"Gold\""), Tier::None);
}

TEST(JsonRecord, RecordReadingKeepsEmptyValuesForMissingAndMistypedFields) {
    Topic t;
    ASSERT_TRUE(ParseRecord(R"({
        "id": 12, "unknown": {"deep": [1, 2]}, "name": "Beach",
        "countries": ["vn", 3, null, "us"],
        "items": [{"id": 1, "name": "hat", "price": 2.5, "extra": true}, "bad", {"id": 2.0}, {"id": 1.5}],
        "featured": {"name": "star"},
        "levels": [1, "2", 3.0, 4294967296],
        "grid": [[1, 2], "row", [3]],
        "tier": 2, "hot": 1
    })", t, "topic_12.json"));
    // Bad list elements keep their place as empty values, so later indexes do not shift: four
    // countries in, four out, with "" for 3 and null. The item with id 1.5 stays as a default
    // Item, and 4294967296 becomes 0 in levels. Unknown keys are ignored.
    Topic want;
    want.id = 12;
    want.name = "Beach";
    want.countries = {"vn", "", "", "us"};
    want.items = {{1, "hat", 2.5f}, {}, {2, "", 0}, {}};
    want.featured = {0, "star", 0};
    want.levels = {1, 0, 3, 0};
    want.grid = {{1, 2}, {}, {3}};
    want.tier = Tier::Gold;
    want.hot = true;
    EXPECT_EQ(t, want);

    // Every field has the wrong type, yet the record still parses, since only the document as a
    // whole can fail. Each field ends up with its default.
    Topic mistyped;
    ASSERT_TRUE(ParseRecord(R"({"id": "12", "name": 5, "countries": "vn", "items": {}, "featured": [], "levels": null,
                                "grid": 7, "tier": 2.5, "hot": "yes"})",
                            mistyped, "mistyped"));
    EXPECT_EQ(mistyped, Topic{});
    Topic empty;
    ASSERT_TRUE(ParseRecord("{}", empty, "empty"));
    EXPECT_EQ(empty, Topic{});
}

TEST(JsonRecord, CustomElementReader) {
    std::vector<int32_t> doubled;
    // The custom reader is called for each element. It returns false for "x", which leaves 0 in
    // that place, so [1, "x", 3] becomes 2, 0, 6.
    Read(Doc(R"({"v": [1, "x", 3]})"), "v", doubled, [](const nlohmann::json& e, int32_t& out) {
        if (!ReadValue(e, out)) return false;
        out *= 2;
        return true;
    });
    EXPECT_EQ(doubled, (std::vector<int32_t>{2, 0, 6}));
}

TEST(Json, BareArrayIsWrappedUnderItsKey) {
    // The wrapping is done on the text, before parsing. Leading white space is looked past and
    // kept, but a byte order mark is dropped, since it would be illegal in the middle of a
    // document. Text that does not begin with a bracket comes back unchanged.
    struct Case { const char* in; const char* out; };
    for (const Case& c : {Case{"[1,2]", R"({"models":[1,2]})"}, {" \n\t[]", "{\"models\": \n\t[]}"},
                          {"\xEF\xBB\xBF[{}]", R"({"models":[{}]})"}, {R"({"models":[]})", R"({"models":[]})"},
                          {"", ""}, {"  ", "  "}, {"null", "null"}})
        EXPECT_EQ(WrapArray(c.in, "models"), c.out) << c.in;
    // The key is escaped as a JSON string, so a quote in it cannot end the key early.
    EXPECT_EQ(WrapArray("[]", "a\"b"), R"({"a\"b":[]})");

    nlohmann::json j;
    ASSERT_TRUE(ParseJson(WrapArray(R"([{"id":4},{"id":5}])", "models"), j, "models"));
    std::vector<Item> models;
    Read(j, "models", models);
    EXPECT_EQ(models, (std::vector<Item>{{4, "", 0}, {5, "", 0}}));
}

TEST(Json, BadDocumentsReadAsAbsentWithAWarningAndNoThrow) {
    // Extreme nesting in three forms, never closed, properly closed and made of objects, has to
    // end in an ordinary refusal and not exhaust the stack.
    const std::string deepArrays(100000, '[');
    const std::string deepClosed = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObjects;
    for (int i = 0; i < 50000; ++i) deepObjects += "{\"a\":";
    // nested(3) gives [[[]]]: depth 3 in 6 bytes.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };

    // The limits are the size in bytes, then the depth. nested(5) with {16, 4} is only 10 bytes
    // long, so it is the depth that refuses it; the last case is shallow but longer than 64 bytes.
    struct Case { std::string text; JsonLimits limits; };
    const std::vector<Case> cases = {
        {"", {}},
        {"{", {}},
        {"{\"a\":}", {}},
        {"[1,]", {}},
        {"{\"a\":1} x", {}},
        {"NaN", {}},
        {"{\"a\":1e999}", {}},                  // overflows a double
        {"{\"a\":\"\xFF\"}", {}},               // invalid UTF-8 inside a string
        {"{'a':1}", {}},
        {"// c\n{}", {}},                        // no comments
        {deepArrays, {}},
        {deepClosed, {}},
        {deepObjects, {}},
        {nested(65), {}},
        {nested(5), {16, 4}},
        {"{\"a\":\"" + std::string(100, 'x') + "\"}", {64, 64}},  // over the size limit
    };
    for (const Case& c : cases) {
        WarnLines warns;
        // Both start with values opposite to the expected ones, so the checks pass only if
        // ParseJson really sets null and returns false.
        nlohmann::json out = 1;
        bool ok = true;
        EXPECT_NO_THROW(ok = ParseJson(c.text, out, "content/bad.json", c.limits));
        EXPECT_FALSE(ok) << c.text.substr(0, 40);
        EXPECT_TRUE(out.is_null());
        ASSERT_EQ(warns.lines.size(), 1u) << c.text.substr(0, 40);
        EXPECT_NE(warns.lines[0].find("content/bad.json"), std::string::npos) << warns.lines[0];
    }

    nlohmann::json out;
    EXPECT_TRUE(ParseJson(nested(64), out, "limit"));  // exactly at the depth limit
    // Four levels take 8 bytes and meet the depth limit of 4 exactly, which is still accepted.
    EXPECT_TRUE(ParseJson(nested(4), out, "limit", {16, 4}));
    // Brackets inside strings, escaped quotes included, do not count as nesting.
    EXPECT_TRUE(ParseJson("[\"\\\"" + std::string(1000, '[') + "\"]", out, "strings"));
    EXPECT_TRUE(ParseJson("\xEF\xBB\xBF{\"a\":1}", out, "bom"));

    WarnLines warns;
    Topic t;
    // Gives the record a value that is not a default, so a refusal that reset or partly filled it
    // would be noticed. The second and third documents are valid JSON but not objects, which is
    // enough for ParseRecord to refuse them.
    t.id = 9;
    EXPECT_FALSE(ParseRecord(deepArrays, t, "deep"));
    EXPECT_FALSE(ParseRecord("[1]", t, "array"));
    EXPECT_FALSE(ParseRecord("\"text\"", t, "string"));
    EXPECT_EQ(t.id, 9);  // untouched
    EXPECT_EQ(warns.lines.size(), 3u);
}

TEST(Json, WriterKeepsDeclarationOrderAndShortFloats) {
    Topic t;
    t.id = 3;
    t.name = "Gala";
    t.countries = {"fr"};
    t.items = {{7, "gown", 0.3f}};
    t.featured = {8, "veil", 12.f};
    t.levels = {1, 2};
    t.grid = {{1}, {}};
    t.tier = Tier::Gold;
    t.hot = true;
    const std::string text = DumpRecord(t);
    // 0.3f has to appear as 0.3; widened to a double it would print as 0.30000001192092896. 12.0
    // keeps its decimal part, and the enum is written as its number.
    EXPECT_EQ(text, R"({"id":3,"name":"Gala","countries":["fr"],"items":[{"id":7,"name":"gown","price":0.3}],)"
                    R"("featured":{"id":8,"name":"veil","price":12.0},"levels":[1,2],"grid":[[1],[]],"tier":2,)"
                    R"("hot":true})");
    Topic back;
    ASSERT_TRUE(ParseRecord(text, back, "round trip"));
    EXPECT_EQ(back, t);

    nlohmann::ordered_json j;
    Write(j, "z", 1);
    Write(j, "a", std::string("x"));
    Write(j, "m", std::vector<float>{0.1f});
    // JSON has no notation for NaN, so it is written as null, which a float field reads back as 0.
    Write(j, "nan", std::numeric_limits<float>::quiet_NaN());
    Write(j, "z", 2);  // replacing keeps the key's place
    EXPECT_EQ(DumpJson(j), R"({"z":2,"a":"x","m":[0.1],"nan":null})");
    // The invalid byte is replaced by U+FFFD, the bytes EF BF BD; by default nlohmann::json throws
    // when it dumps such a string.
    EXPECT_EQ(DumpJson(nlohmann::json("bad \xFF byte")), "\"bad \xEF\xBF\xBD byte\"");
}

}  // namespace
}  // namespace vestara
