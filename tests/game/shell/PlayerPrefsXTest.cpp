/*
 * Pins down how booleans, integer arrays and string arrays are kept in a preference store: the
 * exact text written, what reads back, and what happens to text that holds no such array. The
 * tests write with the setters, or plant raw text with SetString, and then read through the
 * getters. On bad text the array getters return an empty array and log a message, while the Decode
 * functions return nullopt without reporting corruption, so only the latter tell an empty array
 * from none.
 */
#include "game/shell/PlayerPrefsX.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Text.h"
#include "io/Prefs.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

using testing::LogCatcher;

// Spells a stored text by its bytes, so a test shows the format and not an opaque string: {3, 2,
// 1} gives "AwIB". Taking int lets values above 127 be listed without a narrowing error where char
// is signed.
std::string B64(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return text::Base64Encode(s);
}

class PlayerPrefsXTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each test opens its own store.
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
};

TEST_F(PlayerPrefsXTest, BooleansAreOneOrZeroAndOnlyOneReadsTrue) {
    PlayerPrefsX::SetBool(*prefs, "on", true);
    PlayerPrefsX::SetBool(*prefs, "off", false);
    // Planted with SetInt because SetBool stores just 1 or 0. The 2 reads false even with a
    // default of true: the default stands in for an absent key, not for an odd value.
    prefs->SetInt("two", 2);
    EXPECT_EQ(prefs->GetInt("on"), 1);
    EXPECT_EQ(prefs->GetInt("off", 7), 0);
    struct Case {
        const char* key;
        std::optional<bool> def;
        bool expected;
    } cases[] = {
        {"on", std::nullopt, true},  {"off", std::nullopt, false}, {"two", std::nullopt, false},
        {"two", true, false},        {"absent", std::nullopt, false}, {"absent", true, true},
        {"absent", false, false},    {"off", true, false},
    };
    for (const Case& c : cases) {
        bool got = c.def ? PlayerPrefsX::GetBool(*prefs, c.key, *c.def) : PlayerPrefsX::GetBool(*prefs, c.key);
        EXPECT_EQ(got, c.expected) << c.key << " default " << (c.def ? int(*c.def) : -1);
    }
}

TEST_F(PlayerPrefsXTest, ArraysHaveTheirExactStoredForms) {
    PlayerPrefsX::SetIntArray(*prefs, "ints", {1, 258});
    // Byte 1 marks an integer array, and each element then takes four bytes, lowest first: 258 is
    // 2 + 1 * 256, so it is stored as 2, 1, 0, 0.
    EXPECT_EQ(prefs->GetString("ints"), B64({1, 1, 0, 0, 0, 2, 1, 0, 0}));
    PlayerPrefsX::SetIntArray(*prefs, "none", {});
    EXPECT_EQ(prefs->GetString("none"), B64({1}));
    PlayerPrefsX::SetStringArray(*prefs, "strings", std::vector<std::string>{"ab", "c"});
    // Byte 3 marks a string array and is followed by one length byte per string. The strings
    // themselves come after the separator, joined and not encoded: lengths 2 and 1 cut "abc" into
    // "ab" and "c".
    EXPECT_EQ(prefs->GetString("strings"), B64({3, 2, 1}) + "|abc");
    PlayerPrefsX::SetStringArray(*prefs, "nostrings", std::vector<std::string>{});
    // An empty array keeps its type byte and separator; a text without the separator would read as
    // corrupt.
    EXPECT_EQ(prefs->GetString("nostrings"), B64({3}) + "|");
}

TEST_F(PlayerPrefsXTest, ArraysReadBackWhatWasWritten) {
    std::vector<int32_t> ints{0, -1, 258, INT32_MIN, INT32_MAX};
    PlayerPrefsX::SetIntArray(*prefs, "ints", ints);
    EXPECT_EQ(PlayerPrefsX::GetIntArray(*prefs, "ints"), ints);
    // Separators inside strings, empty strings, and characters beyond ASCII counted as one each.
    std::vector<std::string> strings{"a|b", "", "é✓", std::string(255, 'x')};
    // 255 is the largest length one byte can hold. The second-last string has length 2 although it
    // takes five bytes in UTF-8, so reading has to step by characters, not bytes.
    ASSERT_TRUE(PlayerPrefsX::SetStringArray(*prefs, "strings", strings));
    EXPECT_EQ(PlayerPrefsX::GetStringArray(*prefs, "strings"), strings);
    EXPECT_TRUE(PlayerPrefsX::GetIntArray(*prefs, "absent").empty());
    EXPECT_TRUE(PlayerPrefsX::GetStringArray(*prefs, "absent").empty());
    // Writing replaces the whole array.
    PlayerPrefsX::SetIntArray(*prefs, "ints", {9});
    EXPECT_EQ(PlayerPrefsX::GetIntArray(*prefs, "ints"), std::vector<int32_t>{9});
}

TEST_F(PlayerPrefsXTest, BadStoredArraysReadEmptyWithTheirMessage) {
    struct Case {
        const char* stored;
        bool intArray;
        std::string message;
    } cases[] = {
        {"not base64!", true, "Corrupt preference file for k"},
        {"", true, "Corrupt preference file for k"},
        {"AQA=", true, "Corrupt preference file for k"},      // 01 00: a part of an element
        {"AwAAAAA=", true, "k is not a Int32 array"},         // type 3 with one element's bytes
        {"AQIDBA==|abcd", true, "Corrupt preference file for k"},
        {"abc", false, "Corrupt preference file for k"},       // no separator
        {"Aw|x", false, "Corrupt preference file for k"},      // separator below 4
        {"AQI=|ab", false, "k is not a string array"},         // type 1
        {"AwIB|ab", false, "Corrupt preference file for k"},   // lengths 2 and 1 run past "ab"
        {"!!!!|ab", false, "Corrupt preference file for k"},
    };
    for (const Case& c : cases) {
        // A new catcher for each row, so a message logged for an earlier row cannot satisfy this
        // one.
        LogCatcher log;
        prefs->SetString("k", c.stored);
        if (c.intArray) {
            EXPECT_TRUE(PlayerPrefsX::GetIntArray(*prefs, "k").empty()) << c.stored;
        } else {
            EXPECT_TRUE(PlayerPrefsX::GetStringArray(*prefs, "k").empty()) << c.stored;
        }
        EXPECT_TRUE(log.Has(c.message)) << c.stored;
        EXPECT_EQ(prefs->GetString("k"), c.stored) << "nothing is repaired";
    }
    // A value of another store type is no array either.
    LogCatcher log;
    prefs->SetInt("n", 5);
    EXPECT_TRUE(PlayerPrefsX::GetIntArray(*prefs, "n").empty());
    EXPECT_TRUE(log.Has("Corrupt preference file for n"));
}

TEST_F(PlayerPrefsXTest, DecodingSaysQuietlyWhetherATextHoldsAnArray) {
    LogCatcher log;
    EXPECT_EQ(PlayerPrefsX::DecodeIntArray(PlayerPrefsX::EncodeIntArray({5, -1})), (std::vector<int32_t>{5, -1}));
    // The result is an optional that holds an empty vector, which is not the same as nullopt.
    EXPECT_EQ(PlayerPrefsX::DecodeIntArray(PlayerPrefsX::EncodeIntArray({})), std::vector<int32_t>{});
    EXPECT_EQ(PlayerPrefsX::DecodeStringArray(PlayerPrefsX::EncodeStringArray({"a", "", "é"})),
              (std::vector<std::string>{"a", "", "é"}));
    // Each text must fail both decoders. "AQI=|ab" has the integer type byte but also a separator,
    // and "AwAAAAA=" has the string type byte but no separator, so neither passes as either kind.
    for (const char* text : {"", "Ada", "not base64!", "AQA=", "AwAAAAA=", "AQI=|ab", "AwIB|ab", "Aw|x"}) {
        EXPECT_EQ(PlayerPrefsX::DecodeIntArray(text), std::nullopt) << text;
        EXPECT_EQ(PlayerPrefsX::DecodeStringArray(text), std::nullopt) << text;
    }
    EXPECT_EQ(PlayerPrefsX::DecodeStringArray(PlayerPrefsX::EncodeIntArray({1})), std::nullopt);
    EXPECT_FALSE(log.Has("Corrupt")) << "asking is not a fault";
}

TEST_F(PlayerPrefsXTest, AStringArrayWithABadEntryIsRefusedWhole) {
    // The three refused writes below all aim at this key, and the last check finds this value
    // again, so a refusal must leave the store as it was, even when the first entry was good.
    prefs->SetString("k", "before");
    {
        LogCatcher log;
        EXPECT_FALSE(PlayerPrefsX::SetStringArray(*prefs, "k", std::vector<std::string>{"ok", std::string(256, 'x')}));
        EXPECT_TRUE(log.Has("Strings cannot be longer than 255 characters when setting k"));
    }
    {
        LogCatcher log;
        std::vector<std::optional<std::string>> withNull{std::string("ok"), std::nullopt};
        EXPECT_FALSE(PlayerPrefsX::SetStringArray(*prefs, "k", withNull));
        EXPECT_TRUE(log.Has("Can't save null entries in the string array when setting k"));
    }
    {
        // A cut UTF-8 sequence ending one string would swallow the start of the next on reading.
        LogCatcher log;
        EXPECT_FALSE(PlayerPrefsX::SetStringArray(*prefs, "k", std::vector<std::string>{"\xc3", "a"}));
        EXPECT_TRUE(log.Has("Strings must be UTF-8 text when setting k"));
    }
    EXPECT_EQ(prefs->GetString("k"), "before");
}

}  // namespace
}  // namespace vestara
