/*
 * Fixes the exact results of the helpers that turn numbers, dates, bytes, ids and colours into
 * text and back, and of those that measure, cut and trim UTF-8. Parsers return an empty optional
 * unless the whole text fits. Base64 is run in both directions and Shortest is read back through
 * ParseDouble, so a change to one half of a pair has to keep the other in step.
 */
#include "engine/core/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Rng.h"

namespace vestara::text {

TEST(Text, Pad2AndRound00) {
    struct Case { int64_t value; const char* text; };
    // The sign does not count towards the two digits, so -5 gives "-05" and not "-5". The smallest
    // int64 has no positive counterpart, so padding cannot simply negate the value first.
    for (const Case& c : {Case{0, "00"}, {5, "05"}, {42, "42"}, {123, "123"}, {-5, "-05"}, {-123, "-123"},
                          {std::numeric_limits<int64_t>::min(), "-9223372036854775808"}})
        EXPECT_EQ(Pad2(c.value), c.text) << c.value;

    struct RoundCase { float value; const char* text; };
    // Halves round away from zero: 2.5 gives 3 where rounding to even would give 2, and -2.5 gives
    // -3. NaN has no integer value and prints as zero.
    for (const RoundCase& c : {RoundCase{2.5f, "03"}, {0.4f, "00"}, {12.5f, "13"}, {0.5f, "01"}, {99.49f, "99"},
                               {-2.5f, "-03"}, {7.f, "07"}, {std::nanf(""), "00"}})
        EXPECT_EQ(Round00(c.value), c.text) << c.value;
}

TEST(Text, ShortestIsRoundTripAndNeverExponent) {
    struct Case { float value; const char* text; };
    // The digits must lead back to the same float. 0.3f * 100 lands just above 30, so "30" would
    // name a different float; 123456789 is not a float at all, since floats of that size are 8
    // apart, and is stored as 123456792. Negative zero drops its sign.
    for (const Case& c : {Case{12.f, "12"}, {1.5f, "1.5"}, {0.3f * 100, "30.000002"}, {1e10f, "10000000000"},
                          {0.0001f, "0.0001"}, {-0.0f, "0"}, {-2.25f, "-2.25"}, {1e-7f, "0.0000001"},
                          {1e20f, "100000000000000000000"}, {123456789.f, "123456792"}})
        EXPECT_EQ(Shortest(c.value), c.text);
    EXPECT_EQ(Shortest(0.1), "0.1");
    // The sum is a different double from 0.3, and it takes 17 significant digits to tell them
    // apart.
    EXPECT_EQ(Shortest(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(Shortest(1e21), "1000000000000000000000");
    EXPECT_EQ(Shortest(-1.5e-5), "-0.000015");
    // The extremes make very long texts without an exponent: 2.5e-300 is "0." with 299 zeros
    // before the 25. ParseDouble must still return the identical double.
    for (double d : {3.14159, 2.5e-300, 1.7976931348623157e308, 6.02214076e23}) {
        std::string s = Shortest(d);
        EXPECT_EQ(s.find('e'), std::string::npos) << s;
        EXPECT_EQ(ParseDouble(s), d) << s;
    }
}

TEST(Text, FormatAndParseDates) {
    // The fields run from year down to second, and months count from 1, so 2 prints as "02".
    CivilTime t{2024, 2, 9, 7, 5, 3};
    EXPECT_EQ(FormatDate(t, DatePattern::DateTimeDashed), "2024-02-09 07-05-03");
    EXPECT_EQ(FormatDate(t, DatePattern::DayMonthYearDashed), "09-02-2024");
    EXPECT_EQ(FormatDate(t, DatePattern::DayMonthYearSlashed), "09/02/2024");

    auto parsed = ParseDate("2024-02-29 23-59-59", DatePattern::DateTimeDashed);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (CivilTime{2024, 2, 29, 23, 59, 59}));
    // The text carries no weekday, so it is worked out from the date.
    EXPECT_EQ(parsed->weekday, 4);  // a Thursday
    auto day = ParseDate("31/12/1999", DatePattern::DayMonthYearSlashed);
    ASSERT_TRUE(day);
    // A pattern without a time part gives midnight.
    EXPECT_EQ(*day, (CivilTime{1999, 12, 31, 0, 0, 0}));

    struct Bad { const char* text; DatePattern pattern; };
    // Each bad text breaks one rule: a day, month, hour or minute out of range, a missing leading
    // zero, the wrong separator, a trailing space, or a sign in place of a digit. "+1/02/2024" has
    // the right length, so checking length and separators alone would let it through.
    for (const Bad& b : {Bad{"2023-02-29 00-00-00", DatePattern::DateTimeDashed},  // not a leap year
                         {"2024-02-30 00-00-00", DatePattern::DateTimeDashed},
                         {"2024-01-01 24-00-00", DatePattern::DateTimeDashed},
                         {"2024-01-01 12-60-00", DatePattern::DateTimeDashed},
                         {"2024-1-01 12-00-00", DatePattern::DateTimeDashed},
                         {"2024-01-01 12:00:00", DatePattern::DateTimeDashed},
                         {"2024-01-01 12-00-00 ", DatePattern::DateTimeDashed},
                         {"2024-13-01 12-00-00", DatePattern::DateTimeDashed},
                         {"30-02-2024", DatePattern::DayMonthYearDashed},
                         {"01/02/2024", DatePattern::DayMonthYearDashed},
                         {"01-02-2024", DatePattern::DayMonthYearSlashed},
                         {"1/02/2024", DatePattern::DayMonthYearSlashed},
                         {"00/02/2024", DatePattern::DayMonthYearSlashed},
                         {"+1/02/2024", DatePattern::DayMonthYearSlashed},
                         {"", DatePattern::DayMonthYearSlashed}})
        EXPECT_FALSE(ParseDate(b.text, b.pattern)) << b.text;
}

TEST(Text, Base64RoundTripAndRejects) {
    struct Case { std::string bytes; const char* text; };
    // The last case needs its explicit length, because a plain literal would end at the zero byte.
    // Its 24 bits split into 63, 63, 56 and 0, which are '/', '/', '4' and 'A'.
    for (const Case& c : {Case{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                          {std::string("\xff\xfe\x00", 3), "//4A"}}) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
    // Padding has to complete the last group of four and may stand nowhere else, so two valid
    // texts joined, as in "Zg==Zm8=", are refused. Line breaks, spaces and the URL-safe '-' are
    // refused as well.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v====", "Zg==Zm8=", "Zm=v", "Zm9v\n", "Zm 9", "Zm9-", "===="})
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Text, Uuid4HasVersionAndVariant) {
    Rng rng(9);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string u = Uuid4(rng);
        ASSERT_EQ(u.size(), 36u);
        for (size_t k : {8u, 13u, 18u, 23u}) EXPECT_EQ(u[k], '-') << u;
        EXPECT_EQ(u[14], '4') << u;
        // The variant fixes the top two bits of this digit to 10, which leaves 8, 9, a and b.
        EXPECT_NE(std::string("89ab").find(u[19]), std::string::npos) << u;
        for (char c : u) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << u;
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Text, Utf8LengthPrefixTrim) {
    const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, e-acute, euro, emoji
    // The ten bytes hold characters of 1, 2, 3 and 4 bytes and count as 4; a prefix of 2 therefore
    // takes 3 bytes.
    EXPECT_EQ(Utf8Length(mixed), 4u);
    EXPECT_EQ(Utf8Prefix(mixed, 2), "a\xC3\xA9");
    EXPECT_EQ(Utf8Prefix(mixed, 3), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Utf8Prefix(mixed, 99), mixed);
    EXPECT_EQ(Utf8Prefix(mixed, 0), "");

    // Invalid bytes count as one unit each and are never split past.
    const std::string broken = "x\xE2\x82y\xFF";  // truncated euro, then y, then a stray byte
    // The cut-off euro counts as two units, E2 and 82, which with x, y and FF makes 5.
    EXPECT_EQ(Utf8Length(broken), 5u);
    EXPECT_EQ(Utf8Prefix(broken, 2), "x\xE2");
    EXPECT_EQ(Utf8Prefix("\xF0\x9F\x98", 1), "\xF0");

    struct Case { const char* in; const char* out; };
    // Unicode white space goes as well as ASCII, but only at the ends, and a stray FF byte is
    // kept. Some literals are split before "a" because a is a hex digit and would otherwise be
    // read into the escape.
    for (const Case& c : {Case{"  hi \t\r\n", "hi"}, {"\xC2\xA0\xE3\x80\x80hi there\xE2\x80\xAF", "hi there"},
                          {"\xE2\x80\x8A\xC2\x85x\xE2\x80\xA8\xE2\x80\xA9", "x"}, {"\v\f", ""}, {"", ""},
                          {"\xE1\x9A\x80\xE2\x81\x9F" "a\xFF", "a\xFF"},
                          {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"}})  // zero-width space is not white space
        EXPECT_EQ(Utf8Trim(c.in), c.out) << c.in;
}

TEST(Text, Utf8Valid) {
    // These sit right at the limits: U+D7FF and U+E000 on either side of the surrogates, and
    // U+10FFFF, the last code point.
    for (const char* ok : {"", "plain", "\xC3\xA9", "\xED\x9F\xBF", "\xEE\x80\x80", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(Utf8Valid(ok)) << ok;
    for (const char* bad : {"\xC0\xAF",           // overlong '/'
                            "\xE0\x80\xAF",       // overlong, three bytes
                            "\xF0\x80\x80\xAF",   // overlong, four bytes
                            "\xED\xA0\x80",       // surrogate
                            "\xF4\x90\x80\x80",   // above U+10FFFF
                            "\xE2\x82",           // truncated
                            "\x80", "\xFF", "a\xC3"})
        EXPECT_FALSE(Utf8Valid(bad)) << bad;
}

TEST(Text, ParseHtmlColor) {
    struct Case { const char* text; Color color; };
    // Short forms double each digit, so the alpha 8 becomes 88 hex, or 136, and not 128. Without
    // alpha digits the colour is opaque.
    for (const Case& c : {Case{"#FFF", {1, 1, 1, 1}}, {"#000000", {0, 0, 0, 1}}, {"#ff000080", {1, 0, 0, 128 / 255.f}},
                          {"#0f08", {0, 1, 0, 136 / 255.f}}, {"#3366Cc", {0.2f, 0.4f, 0.8f, 1}}}) {
        auto got = ParseHtmlColor(c.text);
        ASSERT_TRUE(got) << c.text;
        EXPECT_FLOAT_EQ(got->r, c.color.r) << c.text;
        EXPECT_FLOAT_EQ(got->g, c.color.g) << c.text;
        EXPECT_FLOAT_EQ(got->b, c.color.b) << c.text;
        EXPECT_FLOAT_EQ(got->a, c.color.a) << c.text;
    }
    // Only 3, 4, 6 or 8 digits after the '#' are accepted, and surrounding spaces are not trimmed.
    for (const char* bad : {"", "#", "FFF", "#FF", "#FFFFF", "#FFFFFFF", "#FFFFFFFFF", "#GGG", " #FFF", "#FFF ", "red"})
        EXPECT_FALSE(ParseHtmlColor(bad)) << bad;
}

TEST(Text, WholeTextNumberParsing) {
    struct IntCase { const char* text; std::optional<int32_t> value; };
    // Spaces around the number are allowed but a tab is not, nor is a plus sign. 2147483648 is one
    // past the largest int32 and gives no value instead of wrapping.
    for (const IntCase& c : {IntCase{"42", 42}, {"  -7 ", -7}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
                             {"2147483648", std::nullopt}, {"+1", std::nullopt}, {"", std::nullopt},
                             {"   ", std::nullopt}, {"12a", std::nullopt}, {"1.0", std::nullopt},
                             {"0x10", std::nullopt}, {"\t5", std::nullopt}, {"1 2", std::nullopt}})
        EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
    EXPECT_EQ(ParseInt64("9223372036854775807"), INT64_MAX);
    EXPECT_FALSE(ParseInt64("9223372036854775808"));

    struct FloatCase { const char* text; std::optional<float> value; };
    // A number too large for a float, such as 1e39, is refused and does not become infinity;
    // written infinities and NaN are refused too.
    for (const FloatCase& c : {FloatCase{"1.5", 1.5f}, {"-2", -2.f}, {".5", 0.5f}, {"3.", 3.f}, {" 1e3 ", 1000.f},
                               {"nan", std::nullopt}, {"inf", std::nullopt}, {"-infinity", std::nullopt},
                               {"+1.5", std::nullopt}, {"1,5", std::nullopt}, {"1e39", std::nullopt},
                               {"", std::nullopt}, {"1.5f", std::nullopt}})
        EXPECT_EQ(ParseFloat(c.text), c.value) << c.text;
    EXPECT_EQ(ParseDouble("0.30000000000000004"), 0.1 + 0.2);
    EXPECT_FALSE(ParseDouble("1e400"));
}

TEST(Text, SplitJoinAndCase) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("a,b,,c", ','), (V{"a", "b", "", "c"}));
    // Empty text still gives one piece, so an empty list does not survive a trip through Join and
    // Split: it comes back as one empty string.
    EXPECT_EQ(Split("", ','), (V{""}));
    EXPECT_EQ(Split(",", ','), (V{"", ""}));
    EXPECT_EQ(Join({"a", "b", ""}, ", "), "a, b, ");
    EXPECT_EQ(Join({}, ","), "");
    EXPECT_EQ(Join(Split("x|y|z", '|'), "|"), "x|y|z");
    EXPECT_TRUE(StartsWith("topic_3.json", "topic_"));
    EXPECT_FALSE(StartsWith("to", "topic_"));
    EXPECT_TRUE(EndsWith("black.png.bytes", ".bytes"));
    EXPECT_FALSE(EndsWith("bytes", ".bytes"));
    EXPECT_EQ(ToLower("MiXeD 123 \xC3\x89"), "mixed 123 \xC3\x89");  // only ASCII letters change
}

}  // namespace vestara::text
