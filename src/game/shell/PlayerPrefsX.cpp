/*
 * Packs arrays into single preference strings and reads them back. An int array is the Base64 form
 * of a type byte and four bytes for each number; a string array is the Base64 form of a type byte
 * and one length byte for each string, then '|' and the strings joined together. For damaged or
 * mistyped text the array getters log and return an empty list, while the Decode functions return
 * nullopt. Encoder and decoder must agree on the type byte, the byte order and the way characters
 * are counted, or saved arrays stop reading.
 */
#include "game/shell/PlayerPrefsX.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "prefs";

// Byte length of the UTF-8 sequence that starts with lead (1 for a stray byte, so any text walks).
size_t SequenceLength(unsigned char lead) {
    // The top bits of the lead byte give the length: 0xC3 starts two bytes, 0xE2 three and 0xF0
    // four. A continuation byte such as 0x82 falls through to 1, so a walk always moves on.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

size_t CharacterCount(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++count) i += SequenceLength(static_cast<unsigned char>(s[i]));
    return count;
}

// Byte offset after `characters` characters from `from`, or npos when the text ends first.
size_t Advance(std::string_view s, size_t from, size_t characters) {
    size_t at = from;
    for (size_t n = 0; n < characters; ++n) {
        if (at >= s.size()) return std::string_view::npos;
        at += SequenceLength(static_cast<unsigned char>(s[at]));
    }
    // Ending exactly at the end of the text is valid. Going past it means the last sequence is cut
    // off, which counts as the text ending too soon.
    return at > s.size() ? std::string_view::npos : at;
}

void LogCorrupt(std::string_view key) { Log::Error(kTag, "Corrupt preference file for ", key); }

enum class Decoded { Ok, Corrupt, WrongType };

Decoded DecodeInts(std::string_view stored, std::vector<int32_t>& out) {
    auto bytes = text::Base64Decode(stored);
    // After the type byte only whole four-byte numbers fit: 1, 5 or 9 bytes are accepted, 7 is
    // corrupt. The type byte alone is an empty array.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) return Decoded::Corrupt;
    if (static_cast<uint8_t>((*bytes)[0]) != static_cast<uint8_t>(PlayerPrefsX::ArrayType::Int32)) return Decoded::WrongType;
    out.reserve((bytes->size() - 1) / 4);
    for (size_t i = 1; i + 4 <= bytes->size(); i += 4) {
        uint32_t u = 0;
        // The lowest byte comes first: 01 02 00 00 gives 1 + 2 * 256 = 513. The number is built
        // unsigned and cast afterwards, so FF FF FF FF becomes -1.
        for (int b = 0; b < 4; ++b) u |= uint32_t(static_cast<uint8_t>((*bytes)[i + b])) << (8 * b);
        out.push_back(static_cast<int32_t>(u));
    }
    return Decoded::Ok;
}

Decoded DecodeStrings(std::string_view stored, std::vector<std::string>& out) {
    // Base64 has no '|' in its alphabet, so the first one ends the length block and later ones
    // belong to the strings. Four characters is the shortest padded Base64 block.
    size_t separator = stored.find('|');
    if (separator == std::string_view::npos || separator < 4) return Decoded::Corrupt;
    auto block = text::Base64Decode(stored.substr(0, separator));
    if (!block || block->empty()) return Decoded::Corrupt;
    if (static_cast<uint8_t>((*block)[0]) != static_cast<uint8_t>(PlayerPrefsX::ArrayType::String)) return Decoded::WrongType;
    std::string_view strings = stored.substr(separator + 1);
    size_t at = 0;
    // Lengths of 2 and 3 over "abcde" give "ab" and "cde"; a length of 0 gives an empty string.
    // Text left over after the last length is ignored.
    for (size_t i = 1; i < block->size(); ++i) {
        size_t length = static_cast<uint8_t>((*block)[i]);
        size_t end = Advance(strings, at, length);
        if (end == std::string_view::npos) {
            // Drops the strings already read, so damaged text gives an empty list and not a
            // shortened one.
            out.clear();
            return Decoded::Corrupt;
        }
        out.emplace_back(strings.substr(at, end - at));
        at = end;
    }
    return Decoded::Ok;
}

}  // namespace

const char* PlayerPrefsX::TypeName(ArrayType type) {
    switch (type) {
        case ArrayType::Float: return "Float";
        case ArrayType::Int32: return "Int32";
        case ArrayType::Bool: return "Bool";
        case ArrayType::String: return "String";
        case ArrayType::Vector2: return "Vector2";
        case ArrayType::Vector3: return "Vector3";
        case ArrayType::Quaternion: return "Quaternion";
        case ArrayType::Color: return "Color";
    }
    return "Unknown";
}

void PlayerPrefsX::SetBool(Prefs& prefs, std::string_view name, bool value) { prefs.SetInt(name, value ? 1 : 0); }

// Exactly 1 is true; other stored numbers, such as 2 or -1, read as false.
bool PlayerPrefsX::GetBool(const Prefs& prefs, std::string_view name) { return prefs.GetInt(name, 0) == 1; }

bool PlayerPrefsX::GetBool(const Prefs& prefs, std::string_view name, bool defaultValue) {
    return prefs.GetInt(name, defaultValue ? 1 : 0) == 1;
}

std::string PlayerPrefsX::EncodeIntArray(const std::vector<int32_t>& intArray) {
    std::string bytes;
    bytes.reserve(1 + intArray.size() * 4);
    bytes.push_back(static_cast<char>(ArrayType::Int32));
    for (int32_t v : intArray) {
        auto u = static_cast<uint32_t>(v);
        // Writes the lowest byte first whatever the machine's own byte order, matching DecodeInts.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
    }
    return text::Base64Encode(bytes);
}

void PlayerPrefsX::SetIntArray(Prefs& prefs, std::string_view key, const std::vector<int32_t>& intArray) {
    prefs.SetString(key, EncodeIntArray(intArray));
}

std::vector<int32_t> PlayerPrefsX::GetIntArray(const Prefs& prefs, std::string_view key) {
    std::vector<int32_t> out;
    // A key that was never saved is a normal case, so it gives an empty list without a log line.
    if (!prefs.Has(key)) return out;
    switch (DecodeInts(prefs.GetString(key), out)) {
        case Decoded::Ok: break;
        case Decoded::Corrupt: LogCorrupt(key); break;
        case Decoded::WrongType: Log::Error(kTag, key, " is not a ", TypeName(ArrayType::Int32), " array"); break;
    }
    return out;
}

// Lets the caller tell unreadable text from an empty array, which GetIntArray returns alike.
std::optional<std::vector<int32_t>> PlayerPrefsX::DecodeIntArray(std::string_view stored) {
    std::vector<int32_t> out;
    if (DecodeInts(stored, out) != Decoded::Ok) return std::nullopt;
    return out;
}

std::string PlayerPrefsX::EncodeStringArray(const std::vector<std::string>& stringArray) {
    std::string block;
    block.push_back(static_cast<char>(ArrayType::String));
    std::string joined;
    for (const auto& s : stringArray) {
        // Counts characters, not bytes, because the decoder advances by characters. The count has
        // one byte, so 256 would be stored as 0; SetStringArray checks lengths first, and a direct
        // caller has to do so itself.
        block.push_back(static_cast<char>(static_cast<uint8_t>(CharacterCount(s))));
        joined += s;
    }
    return text::Base64Encode(block) + "|" + joined;
}

bool PlayerPrefsX::SetStringArray(Prefs& prefs, std::string_view key, const std::vector<std::string>& stringArray) {
    // Every string is checked before anything is written, so a refusal leaves the saved array as
    // it was.
    for (const auto& s : stringArray) {
        if (CharacterCount(s) > kMaxStringLength) {
            Log::Error(kTag, "Strings cannot be longer than 255 characters when setting ", key);
            return false;
        }
        // Lengths count characters over the strings put together: a broken UTF-8 sequence at the
        // end of one would swallow the start of the next when read back.
        if (!text::Utf8Valid(s)) {
            Log::Error(kTag, "Strings must be UTF-8 text when setting ", key);
            return false;
        }
    }
    prefs.SetString(key, EncodeStringArray(stringArray));
    return true;
}

bool PlayerPrefsX::SetStringArray(Prefs& prefs, std::string_view key,
                                  const std::vector<std::optional<std::string>>& stringArray) {
    std::vector<std::string> strings;
    strings.reserve(stringArray.size());
    for (const auto& s : stringArray) {
        // The format has no mark for a missing entry, so one null refuses the whole array. An
        // empty string is fine and is stored as length 0.
        if (!s) {
            Log::Error(kTag, "Can't save null entries in the string array when setting ", key);
            return false;
        }
        strings.push_back(*s);
    }
    // The plain strings select the overload above, which applies the length and UTF-8 checks.
    return SetStringArray(prefs, key, strings);
}

std::vector<std::string> PlayerPrefsX::GetStringArray(const Prefs& prefs, std::string_view key) {
    std::vector<std::string> out;
    if (!prefs.Has(key)) return out;
    switch (DecodeStrings(prefs.GetString(key), out)) {
        case Decoded::Ok: break;
        case Decoded::Corrupt: LogCorrupt(key); break;
        case Decoded::WrongType: Log::Error(kTag, key, " is not a string array"); break;
    }
    return out;
}

std::optional<std::vector<std::string>> PlayerPrefsX::DecodeStringArray(std::string_view stored) {
    std::vector<std::string> out;
    if (DecodeStrings(stored, out) != Decoded::Ok) return std::nullopt;
    return out;
}

}  // namespace vestara
