/*
 * Turns numbers, dates, bytes and colours into text and back by fixed rules that do not depend on
 * the locale, except where the C library stands in for missing floating-point conversions. The
 * parsers return an empty optional for input they refuse, and check the whole text before giving a
 * value. The UTF-8 functions all walk the string through DecodeUtf8, which treats a malformed byte
 * as a unit of its own, so they move forward on any input. Float output is taken as the shortest
 * round-trip digits and then, if it came in scientific form, spelled out in full.
 */
#include "engine/core/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

#include "engine/core/Rng.h"

// Older libc++ (the web toolchain's) lacks the floating-point forms of to_chars (before 14) and
// from_chars (before 17); the C library stands in for them there with the same results.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define VESTARA_FLOAT_TO_CHARS_FALLBACK 1
#endif
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
#define VESTARA_FLOAT_FROM_CHARS_FALLBACK 1
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace vestara::text {

namespace {

#ifdef VESTARA_FLOAT_TO_CHARS_FALLBACK
// The shortest scientific digits that read back as the same value ("1.5e+20"), as to_chars gives.
template <class T>
std::to_chars_result ToCharsShortest(char* first, char* last, T value) {
    // Precision counts the digits after the point, so the loop tries 1 to max_digits10 significant
    // digits, and the last try is enough to read back any finite value. For 1.5, precision 0 reads
    // back as 2 and fails; precision 1 gives "1.5e+00" and stops the loop.
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    int n = 0;
    for (int precision = 0; precision < kMaxDigits; ++precision) {
        n = std::snprintf(first, static_cast<size_t>(last - first), "%.*e", precision, static_cast<double>(value));
        T back{};
        if constexpr (std::is_same_v<T, float>) {
            back = std::strtof(first, nullptr);
        } else {
            back = std::strtod(first, nullptr);
        }
        if (back == value) break;
    }
    // NaN never equals itself, so the loop cannot settle on it; the text is written afresh here
    // with fixed names for NaN and infinity.
    if (!std::isfinite(value)) {
        n = std::snprintf(first, static_cast<size_t>(last - first), "%s%s", std::signbit(value) ? "-" : "", std::isnan(value) ? "nan" : "inf");
        return {first + n, std::errc()};
    }
    // to_chars picks the plain form when it is no longer than the scientific one; a whole number
    // in the plain form shows every digit of its exact value.
    std::string_view sci(first, static_cast<size_t>(n));
    size_t e = sci.find('e');
    int digits = 0;
    for (size_t k = 0; k < e; ++k) digits += sci[k] >= '0' && sci[k] <= '9';
    // atoi reads beyond the view's start up to the terminator that snprintf left in the buffer,
    // and it accepts the exponent's '+'.
    int exponent = std::atoi(sci.data() + e + 1);
    int sign = value < 0 ? 1 : 0;
    int plainLength = exponent >= digits - 1 ? exponent + 1
                      : exponent >= 0       ? digits + 1
                                            : 1 + 1 + (-exponent - 1) + digits;
    // 123456 arrives as "1.23456e+05": six digits and exponent 5 give a plain length of 6 against
    // 11, so it is rewritten. 1e+20 would need 21 characters against 5 and stays as it is.
    // Fractions also stay scientific, for ShortestImpl to expand.
    if (exponent >= digits - 1 && sign + plainLength <= n)
        n = std::snprintf(first, static_cast<size_t>(last - first), "%.0f", static_cast<double>(value));
    return {first + n, std::errc()};
}
#endif

// Expands the shortest scientific rendering ("d.ddde±xx") into plain positional notation, so
// the digits stay the shortest round-trip ones (1e20f is "100000000000000000000", not the exact
// binary value's 21 digits).
std::string ExpandScientific(std::string_view sci) {
    // The text must contain an 'e'; ShortestImpl calls this only after finding one.
    std::string out;
    size_t i = 0;
    if (!sci.empty() && sci[0] == '-') {
        out.push_back('-');
        i = 1;
    }
    std::string digits;
    size_t e = sci.find('e', i);
    for (size_t k = i; k < e; ++k)
        if (sci[k] != '.') digits.push_back(sci[k]);
    int exponent = 0;
    std::string_view expText = sci.substr(e + 1);
    // from_chars refuses a leading '+', so it is removed first; a '-' is left for it to read.
    if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    // The value is 0.digits * 10^(exponent + 1); pointPos is the count of digits before the point.
    int pointPos = exponent + 1;
    // Three cases, by where the point falls. "1.5e-07" has pointPos -6 and becomes "0." plus six
    // zeros plus "15"; "1.5e+20" has pointPos 21 and gets 19 zeros after "15"; "1.25e+01" has
    // pointPos 2 and splits into "12.5".
    if (pointPos <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-pointPos), '0');
        out += digits;
    } else if (static_cast<size_t>(pointPos) >= digits.size()) {
        out += digits;
        out.append(static_cast<size_t>(pointPos) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<size_t>(pointPos));
        out.push_back('.');
        out.append(digits, static_cast<size_t>(pointPos), std::string::npos);
    }
    return out;
}

template <class T>
std::string ShortestImpl(T value) {
    if (value == 0) return "0";  // also folds negative zero
    std::array<char, 64> buf{};
#ifdef VESTARA_FLOAT_TO_CHARS_FALLBACK
    auto res = ToCharsShortest(buf.data(), buf.data() + buf.size(), value);
#else
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
#endif
    std::string_view s(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
    // Infinity and NaN have no exponent to expand, and a result already in plain form is returned
    // unchanged.
    if (!std::isfinite(value) || s.find('e') == std::string_view::npos) return std::string(s);
    return ExpandScientific(s);
}

void AppendDigits(std::string& out, int value, int width) {
    std::array<char, 16> buf{};
    // Widened before negating, because the lowest int has no positive counterpart in an int.
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude);
    int len = static_cast<int>(res.ptr - buf.data());
    if (value < 0) out.push_back('-');
    // The width is a minimum for the digits alone: 5 at width 2 gives "05", -5 at width 4 gives
    // "-0005", and a longer number is not cut.
    for (int i = len; i < width; ++i) out.push_back('0');
    out.append(buf.data(), static_cast<size_t>(len));
}

// Takes exactly width decimal digits, with no sign or blank allowed, and leaves out untouched on
// failure. The callers ask for 2 or 4 digits, so the sum cannot overflow.
bool ReadDigits(std::string_view s, size_t pos, size_t width, int& out) {
    if (pos + width > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, as it indexes the table; ParseDate checks the month before calling.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// One UTF-8 unit starting at s[i]: a well-formed code point, or a single invalid byte
// (codePoint < 0, length 1).
struct Utf8Unit {
    int32_t codePoint;
    size_t length;
};

// i must lie inside s. The length returned is at least 1, and a broken sequence gives up only its
// first byte, so decoding resumes at the very next one.
Utf8Unit DecodeUtf8(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) return {b0, 1};
    size_t len;
    int32_t cp;
    // The smallest code point that needs this many bytes; anything below it is an overlong form
    // and is rejected at the end. E2 82 AC builds 2, then 130, then 8364 (0x20AC), which is above
    // 0x800 and accepted, while C0 80 builds 0, below 0x80, and is refused.
    int32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return {-1, 1};
    }
    if (i + len > s.size()) return {-1, 1};
    for (size_t k = 1; k < len; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return {-1, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {-1, 1};
    return {cp, len};
}

bool IsUnicodeSpace(int32_t cp) {
    switch (cp) {
        case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
        case 0x3000:
            return true;
        default:
            // An invalid byte arrives as -1 and falls through to false, so Utf8Trim keeps it as
            // text.
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

template <class T>
std::optional<T> ParseWhole(std::string_view s) {
    // Only plain spaces around the number are forgiven; a tab or any other leftover character
    // makes the parse fail.
    s = TrimSpaces(s);
    if (s.empty()) return std::nullopt;
    T value{};
#ifdef VESTARA_FLOAT_FROM_CHARS_FALLBACK
    if constexpr (std::is_floating_point_v<T>) {
        // strtod also takes leading blanks, a '+' and hexadecimal, which from_chars refuses.
        std::string_view body = s.substr(s[0] == '-' ? 1 : 0);
        if (body.empty() || body[0] == '+' || body[0] == '-' || body.find_first_of("xX \t\n\v\f\r") != std::string_view::npos)
            return std::nullopt;
        // The C functions need a terminated string, which a view does not promise.
        std::string whole(s);
        char* end = nullptr;
        // strtof and strtod set errno on a range error but do not clear it on success, so an old
        // value would be taken for a failure.
        errno = 0;
        value = static_cast<T>(std::is_same_v<T, float> ? std::strtof(whole.c_str(), &end) : std::strtod(whole.c_str(), &end));
        if (errno == ERANGE || end != whole.c_str() + whole.size()) return std::nullopt;
    } else {
        auto res = std::from_chars(s.data(), s.data() + s.size(), value);
        if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    }
#else
    auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    // Both checks are needed: ec catches a missing or overflowing number, such as 3000000000 for
    // 32 bits, and ptr catches trailing text, as in "12x".
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
#endif
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts "inf" and "nan" as numbers, so they are turned away here.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

}  // namespace

std::string Pad2(int64_t value) {
    // Negating in unsigned arithmetic gives the right magnitude even for the lowest int64, where a
    // signed negation would overflow.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::array<char, 24> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude);
    std::string out;
    if (value < 0) out.push_back('-');
    // The sign does not count towards the two digits, so -5 becomes "-05".
    if (res.ptr - buf.data() < 2) out.push_back('0');
    out.append(buf.data(), res.ptr);
    return out;
}

std::string Round00(float value) {
    if (std::isnan(value)) return "00";
    // llround is only defined inside the int64 range; clamp beyond it.
    constexpr float kLimit = 9.2e18f;
    // The limit lies just under 2^63, about 9.22e18. Values past it, infinities included, print as
    // the largest or smallest int64.
    if (value >= kLimit) return Pad2(std::numeric_limits<int64_t>::max());
    if (value <= -kLimit) return Pad2(std::numeric_limits<int64_t>::min());
    // llround takes halves away from zero, so 2.5 gives "03"; -0.4 rounds to an integer zero and
    // gives "00" without a sign.
    return Pad2(static_cast<int64_t>(std::llround(value)));
}

std::string Shortest(float value) { return ShortestImpl(value); }
std::string Shortest(double value) { return ShortestImpl(value); }

// The fields are written as they stand, without a range check; ParseDate does the checking on the
// way back in.
std::string FormatDate(const CivilTime& t, DatePattern pattern) {
    std::string out;
    switch (pattern) {
        case DatePattern::DateTimeDashed:
            AppendDigits(out, t.year, 4);
            out.push_back('-');
            AppendDigits(out, t.month, 2);
            out.push_back('-');
            AppendDigits(out, t.day, 2);
            out.push_back(' ');
            AppendDigits(out, t.hour, 2);
            out.push_back('-');
            AppendDigits(out, t.minute, 2);
            out.push_back('-');
            AppendDigits(out, t.second, 2);
            break;
        case DatePattern::DayMonthYearDashed:
        case DatePattern::DayMonthYearSlashed: {
            char sep = pattern == DatePattern::DayMonthYearDashed ? '-' : '/';
            AppendDigits(out, t.day, 2);
            out.push_back(sep);
            AppendDigits(out, t.month, 2);
            out.push_back(sep);
            AppendDigits(out, t.year, 4);
            break;
        }
    }
    return out;
}

std::optional<CivilTime> ParseDate(std::string_view s, DatePattern pattern) {
    CivilTime t;
    // The two patterns without a time leave these fields alone, so such a date means midnight.
    t.hour = t.minute = t.second = 0;
    auto sepAt = [&](size_t pos, char c) { return pos < s.size() && s[pos] == c; };
    if (pattern == DatePattern::DateTimeDashed) {
        // yyyy-MM-dd HH-mm-ss
        if (s.size() != 19 || !ReadDigits(s, 0, 4, t.year) || !sepAt(4, '-') || !ReadDigits(s, 5, 2, t.month) ||
            !sepAt(7, '-') || !ReadDigits(s, 8, 2, t.day) || !sepAt(10, ' ') || !ReadDigits(s, 11, 2, t.hour) ||
            !sepAt(13, '-') || !ReadDigits(s, 14, 2, t.minute) || !sepAt(16, '-') || !ReadDigits(s, 17, 2, t.second))
            return std::nullopt;
    } else {
        char sep = pattern == DatePattern::DayMonthYearDashed ? '-' : '/';
        // dd?MM?yyyy
        if (s.size() != 10 || !ReadDigits(s, 0, 2, t.day) || !sepAt(2, sep) || !ReadDigits(s, 3, 2, t.month) ||
            !sepAt(5, sep) || !ReadDigits(s, 6, 4, t.year))
            return std::nullopt;
    }
    // The order matters: the month is proven to be 1 to 12 before DaysInMonth uses it. Day 29 of
    // month 2 passes in 2000 but not in 1900, which is divisible by 100 and not by 400.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    // No pattern carries a weekday, so it is worked out from the date by a trip through Unix
    // seconds.
    t.weekday = CivilFromUnix(UnixFromCivil(t)).weekday;
    return t;
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // The step through unsigned char keeps bytes of 0x80 and above from being sign-extended into
    // the neighbouring bits.
    auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out.push_back(kBase64Alphabet[v >> 18 & 63]);
        out.push_back(kBase64Alphabet[v >> 12 & 63]);
        out.push_back(kBase64Alphabet[v >> 6 & 63]);
        out.push_back(kBase64Alphabet[v & 63]);
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes remain, and the missing ones count as zero bits. "Ma" is 0x4D 0x61, so
        // v is 0x4D6100 and its sextets 19, 22 and 4 give "TWE", closed with one '='.
        uint32_t v = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
        out.push_back(kBase64Alphabet[v >> 18 & 63]);
        out.push_back(kBase64Alphabet[v >> 12 & 63]);
        out.push_back(rest == 2 ? kBase64Alphabet[v >> 6 & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // At most two '=' count as padding. In "A===" the second character is then read as data, has
    // no value, and fails the whole text.
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        size_t pad = last ? padding : 0;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Padding positions add zero bits, so the group still fills 24 bits; the pad tests
            // after the loop then leave out the bytes they stood for. "TWE=" yields two bytes.
            int d = 0;
            if (k < 4 - pad) {
                d = Base64Value(text[i + k]);
                if (d < 0) return std::nullopt;  // includes a '=' anywhere but the end
            }
            v = v << 6 | static_cast<uint32_t>(d);
        }
        out.push_back(static_cast<char>(v >> 16 & 0xFF));
        if (pad < 2) out.push_back(static_cast<char>(v >> 8 & 0xFF));
        if (pad < 1) out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}

std::string Uuid4(Rng& rng) {
    std::array<uint8_t, 16> b{};
    for (size_t i = 0; i < 16; i += 4) {
        // Four draws fill the sixteen bytes. Splitting them by shifts fixes the byte order, so a
        // given generator state yields the same identifier on any processor.
        uint32_t v = rng.Next();
        for (size_t k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    // The UUID layout fixes six bits: the high half of byte 6 is the version, 4, and the top two
    // bits of byte 8 are the variant, binary 10, so that digit is 8, 9, a or b.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kHex[b[i] >> 4]);
        out.push_back(kHex[b[i] & 15]);
    }
    return out;
}

size_t Utf8Length(std::string_view s) {
    size_t count = 0;
    // A malformed byte counts as one, so the result agrees with the units Utf8Prefix cuts by.
    for (size_t i = 0; i < s.size(); i += DecodeUtf8(s, i).length) ++count;
    return count;
}

std::string Utf8Prefix(std::string_view s, size_t codePoints) {
    size_t i = 0;
    // Stops only between units, so a well-formed code point is never split; a string shorter than
    // asked for comes back whole.
    for (size_t n = 0; n < codePoints && i < s.size(); ++n) i += DecodeUtf8(s, i).length;
    return std::string(s.substr(0, i));
}

std::string Utf8Trim(std::string_view s) {
    size_t begin = 0, end = 0;
    bool seenText = false;
    for (size_t i = 0; i < s.size();) {
        Utf8Unit u = DecodeUtf8(s, i);
        if (!IsUnicodeSpace(u.codePoint)) {
            if (!seenText) begin = i;
            seenText = true;
            // end moves past each unit that is not a space, so inner spaces stay and only trailing
            // ones fall away: " a b " gives begin 1, end 4 and "a b".
            end = i + u.length;
        }
        i += u.length;
    }
    return seenText ? std::string(s.substr(begin, end - begin)) : std::string();
}

bool Utf8Valid(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        Utf8Unit u = DecodeUtf8(s, i);
        if (u.codePoint < 0) return false;
        i += u.length;
    }
    return true;
}

std::optional<Color> ParseHtmlColor(std::string_view s) {
    if (s.empty() || s[0] != '#') return std::nullopt;
    s.remove_prefix(1);
    size_t n = s.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    for (char c : s)
        if (HexValue(c) < 0) return std::nullopt;
    // Alpha keeps the 1 set here when the text has only three channels.
    std::array<float, 4> ch = {1, 1, 1, 1};
    bool shortForm = n <= 4;
    size_t channels = (n == 4 || n == 8) ? 4 : 3;
    for (size_t c = 0; c < channels; ++c) {
        // Multiplying by 17 repeats the digit, as the short form requires: 8 becomes 136, which is
        // 0x88, so "#f80" equals "#ff8800".
        int v = shortForm ? HexValue(s[c]) * 17 : HexValue(s[2 * c]) * 16 + HexValue(s[2 * c + 1]);
        ch[c] = static_cast<float>(v) / 255.f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

std::optional<int32_t> ParseInt(std::string_view s) { return ParseWhole<int32_t>(s); }
std::optional<int64_t> ParseInt64(std::string_view s) { return ParseWhole<int64_t>(s); }
std::optional<float> ParseFloat(std::string_view s) { return ParseWhole<float>(s); }
std::optional<double> ParseDouble(std::string_view s) { return ParseWhole<double>(s); }

std::vector<std::string> Split(std::string_view s, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = s.find(separator, start);
        if (pos == std::string_view::npos) {
            // The rest after the last separator is always a part, even when empty: "a,,b" gives
            // three parts, "a," gives two, and an empty string gives one empty part.
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

// Undoes Split when given the same separator. An empty list gives an empty string, which Split
// would turn into one empty part.
std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

std::string ToLower(std::string_view s) {
    // Only A to Z change; the bytes of multi-byte UTF-8 characters lie outside that range and pass
    // through intact.
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace vestara::text
