// The driver on the preference store's array forms: written through the game's own encoding and
// read back decoded beside the stored text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver/DriverFixture.h"
#include "game/shell/PlayerPrefsX.h"

namespace vestara {
namespace {

class PrefCommandsTest : public testing::DriverFixture {
protected:
    // The tests keep hold of the same store, so they can read it directly beside the driver's
    // answers.
    void SetUp() override { runtime.prefs = prefs.get(); }
};

TEST_F(PrefCommandsTest, IntArraysAreStoredInTheGamesFormAndReadBackDecoded) {
    struct Case {
        const char* values;
        // Blanks around a number are skipped, both ends of the 32-bit range fit, and no text at
        // all is an empty array and not an error.
        std::vector<int32_t> array;
    } cases[] = {
        {"1,2,3", {1, 2, 3}},
        {" 7 , -2147483648,2147483647 ", {7, -2147483648, 2147483647}},
        {"", {}},
    };
    for (const Case& c : cases) {
        json a = Ask(std::string("pref set ITEM_BOUGHT intarray ") + c.values);
        ASSERT_EQ(a["ok"], true) << c.values << " -> " << a.dump();
        EXPECT_EQ(a["form"], "intarray");
        EXPECT_EQ(a["array"].get<std::vector<int32_t>>(), c.array);
        EXPECT_EQ(PlayerPrefsX::GetIntArray(*prefs, "ITEM_BOUGHT"), c.array) << "the game reads what was set";
        a = Ask("pref get ITEM_BOUGHT");
        EXPECT_EQ(a["type"], "string");
        // The store knows no arrays: the value is kept as a string in the game's encoding, and
        // pref get recognises the form from that text.
        EXPECT_EQ(a["value"], PlayerPrefsX::EncodeIntArray(c.array));
        EXPECT_EQ(a["form"], "intarray");
        EXPECT_EQ(a["array"].get<std::vector<int32_t>>(), c.array);
    }
    // An empty element, a letter, a number past 2147483647 and a fraction. The last good case
    // stored an empty array, so a list written only up to its bad element, such as the 1 of
    // "1,,2", would show.
    for (const char* bad : {"1,,2", "1,x", "99999999999", "1.5"}) {
        ExpectError(std::string("pref set ITEM_BOUGHT intarray ") + bad, "bad intarray value");
        EXPECT_EQ(PlayerPrefsX::GetIntArray(*prefs, "ITEM_BOUGHT"), std::vector<int32_t>{}) << "unchanged";
    }
}

TEST_F(PrefCommandsTest, StringArraysAreStoredInTheGamesFormAndReadBackDecoded) {
    // The value is the rest of the line, so the blank inside the first element stays. Elements
    // part at the bars, and the closing bar leaves a third, empty one.
    json a = Ask("pref set HIRE_TIME stringarray 2024-01-01 10-00-00|é ü|");
    ASSERT_EQ(a["ok"], true) << a.dump();
    const std::vector<std::string> expected{"2024-01-01 10-00-00", "é ü", ""};
    EXPECT_EQ(a["array"].get<std::vector<std::string>>(), expected);
    EXPECT_EQ(PlayerPrefsX::GetStringArray(*prefs, "HIRE_TIME"), expected);
    a = Ask("pref get HIRE_TIME");
    EXPECT_EQ(a["form"], "stringarray");
    EXPECT_EQ(a["array"].get<std::vector<std::string>>(), expected);

    // No value gives an array of no elements, not one holding an empty string.
    EXPECT_EQ(Ask("pref set HIRE_TIME stringarray")["array"], json::array());
    // One character over the limit for a single element.
    ExpectError("pref set HIRE_TIME stringarray " + std::string(256, 'x'), "longer than 255");
    EXPECT_TRUE(PlayerPrefsX::GetStringArray(*prefs, "HIRE_TIME").empty()) << "unchanged";
}

TEST_F(PrefCommandsTest, OtherValuesHaveNoArrayForm) {
    // A bar in a plain string must not make it look like an array, since only text in the game's
    // encoding counts as one.
    Ask("pref set PLAYER_NAME string Ada|Lovelace");
    Ask("pref set cur_level int 3");
    for (const char* key : {"PLAYER_NAME", "cur_level", "absent"}) {
        json a = Ask(std::string("pref get ") + key);
        EXPECT_FALSE(a.contains("form")) << key;
        EXPECT_FALSE(a.contains("array")) << key;
    }
    ExpectError("pref set k list 1,2", "expected int, float, string, intarray or stringarray");
}

}  // namespace
}  // namespace vestara
