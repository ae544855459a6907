// Locale-free text helpers: number formats, dates, Base64, UUIDs, UTF-8, HTML colours, parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace vestara {

class Rng;

namespace text {

// At least two digits ("{0:D2}"): 5 -> "05", 123 -> "123", -5 -> "-05".
std::string Pad2(int64_t value);
// A float in the custom format "00": rounded half away from zero, then at least two digits.
std::string Round00(float value);
// Shortest text that reads back to the same value, never in exponent form: 12 -> "12",
// 1.5 -> "1.5", 0.3f * 100 -> "30.000002", 1e10f -> "10000000000". Negative zero prints "0";
// NaN and infinities print "nan", "inf", "-inf".
std::string Shortest(float value);
std::string Shortest(double value);

// Date patterns: "yyyy-MM-dd HH-mm-ss", "dd-MM-yyyy", "dd/MM/yyyy" (a literal slash).
enum class DatePattern { DateTimeDashed, DayMonthYearDashed, DayMonthYearSlashed };
std::string FormatDate(const CivilTime& time, DatePattern pattern);
// Strict: the whole text must match the pattern and name a real date.
std::optional<CivilTime> ParseDate(std::string_view text, DatePattern pattern);

// Standard Base64 alphabet with '=' padding. Decode rejects bad characters and lengths.
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

// Lowercase 36-character UUID version 4 drawn from rng.
std::string Uuid4(Rng& rng);

// UTF-8 code points: count, slice, and trim of Unicode white space.
size_t Utf8Length(std::string_view s);
std::string Utf8Prefix(std::string_view s, size_t codePoints);
std::string Utf8Trim(std::string_view s);
bool Utf8Valid(std::string_view s);

// "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA"; anything else is absent.
std::optional<Color> ParseHtmlColor(std::string_view s);

// Whole-text parses with std::from_chars: no locale, no leading '+', no trailing garbage.
// Leading and trailing ASCII spaces are allowed.
std::optional<int32_t> ParseInt(std::string_view s);
std::optional<int64_t> ParseInt64(std::string_view s);
std::optional<float> ParseFloat(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);

std::vector<std::string> Split(std::string_view s, char separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
std::string ToLower(std::string_view s);

}  // namespace text
}  // namespace vestara
