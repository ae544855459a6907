// Storage forms built on the preference store: booleans as int 1 / 0, and integer and string
// arrays as one string value holding the Base64 text of a byte block whose first byte names the
// array type. Reads of a corrupt or wrongly typed value log it and yield an empty array; nothing
// is repaired, the next write replaces the value.
//
//   integer array: Base64(01, then each element as 4 bytes, least significant first)
//   string array:  Base64(03, then one length byte per string) + "|" + the strings back to back
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestara {

class Prefs;

class PlayerPrefsX {
public:
    // The type code in byte 0 of an array's block.
    enum class ArrayType : uint8_t { Float = 0, Int32 = 1, Bool = 2, String = 3, Vector2 = 4, Vector3 = 5, Quaternion = 6, Color = 7 };
    static const char* TypeName(ArrayType type);

    // The longest string a string array can hold, in characters (Unicode code points).
    static constexpr size_t kMaxStringLength = 255;

    static void SetBool(Prefs& prefs, std::string_view name, bool value);
    // True exactly when the stored int (or, when absent, the default as 1 / 0) is 1.
    static bool GetBool(const Prefs& prefs, std::string_view name);
    static bool GetBool(const Prefs& prefs, std::string_view name, bool defaultValue);

    static void SetIntArray(Prefs& prefs, std::string_view key, const std::vector<int32_t>& intArray);
    static std::vector<int32_t> GetIntArray(const Prefs& prefs, std::string_view key);

    // Refuses the whole write (false, nothing stored, logged) when a string is longer than 255
    // characters or is not UTF-8 text, or, in the second form, when an entry is null (nullopt).
    static bool SetStringArray(Prefs& prefs, std::string_view key, const std::vector<std::string>& stringArray);
    static bool SetStringArray(Prefs& prefs, std::string_view key,
                               const std::vector<std::optional<std::string>>& stringArray);
    static std::vector<std::string> GetStringArray(const Prefs& prefs, std::string_view key);

    // The stored text of the two array forms (what Set*Array writes), for callers and tests that
    // need the exact form.
    static std::string EncodeIntArray(const std::vector<int32_t>& intArray);
    static std::string EncodeStringArray(const std::vector<std::string>& stringArray);
    // The array a stored text holds in that form, or nullopt when it is not that form (nothing
    // is logged: any text may be asked about).
    static std::optional<std::vector<int32_t>> DecodeIntArray(std::string_view stored);
    static std::optional<std::vector<std::string>> DecodeStringArray(std::string_view stored);
};

}  // namespace vestara
