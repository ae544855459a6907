// The saved array forms: any stored text reads as an array or as corrupt, the same way through
// the store and through the decoders; what the array writers accept reads back as written.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"

namespace vestara::fuzz {

namespace {

constexpr const char* kName = "prefs_arrays";

std::vector<std::string> Lines(std::string_view input) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= input.size()) {
        size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        lines.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace

void PrefsArrays(std::string_view input) {
    static std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");

    // The input as a stored value of either form.
    prefs->SetString("ints", input);
    auto ints = PlayerPrefsX::DecodeIntArray(input);
    Check(PlayerPrefsX::GetIntArray(*prefs, "ints") == ints.value_or(std::vector<int32_t>{}), kName,
          "the store and the decoder disagree on an integer array");
    if (ints) Check(PlayerPrefsX::DecodeIntArray(PlayerPrefsX::EncodeIntArray(*ints)) == ints, kName, "integer array re-encoded");

    prefs->SetString("strings", input);
    auto strings = PlayerPrefsX::DecodeStringArray(input);
    Check(PlayerPrefsX::GetStringArray(*prefs, "strings") == strings.value_or(std::vector<std::string>{}), kName,
          "the store and the decoder disagree on a string array");
    if (strings)
        Check(PlayerPrefsX::DecodeStringArray(PlayerPrefsX::EncodeStringArray(*strings)) == strings, kName,
              "string array re-encoded");

    // The input's lines as a string array, and its bytes as integers, written and read back.
    std::vector<std::string> lines = Lines(input);
    if (PlayerPrefsX::SetStringArray(*prefs, "lines", lines))
        Check(PlayerPrefsX::GetStringArray(*prefs, "lines") == lines, kName, "a string array written does not read back");
    std::vector<int32_t> numbers(input.size() / 4);
    if (!numbers.empty()) std::memcpy(numbers.data(), input.data(), numbers.size() * 4);
    PlayerPrefsX::SetIntArray(*prefs, "numbers", numbers);
    Check(PlayerPrefsX::GetIntArray(*prefs, "numbers") == numbers, kName, "an integer array written does not read back");
}

}  // namespace vestara::fuzz
