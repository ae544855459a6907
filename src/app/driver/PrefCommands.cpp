// Driver commands on the preference store as the game sees it: read (with the game's integer and
// string array forms decoded beside the stored text), write each type or array form, delete.
#include <cmath>

#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Runtime.h"
#include "engine/core/Text.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"

namespace vestara {

using namespace driver;

namespace {

// A stored text in one of the game's array forms gains "form" and "array".
void AddArrayForm(json& answer, std::string_view stored) {
    // The integer form is tried first, so a text that both decoders accept is reported as
    // "intarray". A text that neither accepts leaves the answer as it was, a plain string.
    if (auto ints = PlayerPrefsX::DecodeIntArray(stored)) {
        answer["form"] = "intarray";
        answer["array"] = *ints;
    } else if (auto strings = PlayerPrefsX::DecodeStringArray(stored)) {
        answer["form"] = "stringarray";
        answer["array"] = *strings;
    }
}

// The stored type picks the getter, so a value is read as what it was written as. A key that is
// not there is no failure: it answers "ok" with type "none" and a null value, which tells it apart
// from a stored empty string.
json Get(Prefs& prefs, const std::string& key) {
    json a{{"ok", true}, {"key", key}};
    switch (prefs.TypeOf(key)) {
        case PrefType::Int:
            a["type"] = "int";
            a["value"] = prefs.GetInt(key);
            break;
        case PrefType::Float: {
            float v = prefs.GetFloat(key);
            a["type"] = "float";
            // JSON has no form for infinity or NaN, so such a stored float is answered as text
            // instead of a number.
            a["value"] = std::isfinite(v) ? Number(v) : json(text::Shortest(v));
            break;
        }
        case PrefType::String: {
            std::string v = prefs.GetString(key);
            a["type"] = "string";
            a["value"] = v;
            AddArrayForm(a, v);
            break;
        }
        case PrefType::None:
            a["type"] = "none";
            a["value"] = nullptr;
            break;
    }
    return a;
}

// "1,2,3" (blanks around numbers allowed); nothing is the empty array.
std::optional<std::vector<int32_t>> ParseIntList(std::string_view text) {
    // One bad piece rejects the whole list, so a caller never gets part of it: "1, 2,3" gives 1, 2
    // and 3, while "1,x,3" gives nullopt. Nullopt means bad input; an empty vector is a valid
    // result.
    std::vector<int32_t> out;
    if (Trim(text).empty()) return out;
    for (const std::string& piece : text::Split(text, ',')) {
        auto v = text::ParseInt(Trim(piece));
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

// Each NextWord call takes its word off the front of rest, so key and type must be read in this
// order before what remains can serve as the value. Each branch checks its input in full before it
// writes, and a refused value leaves the store alone.
json Set(Prefs& prefs, std::string_view rest) {
    std::string key(NextWord(rest));
    std::string_view type = NextWord(rest);
    if (key.empty() || type.empty()) return Fail("pref set needs KEY int|float|string|intarray|stringarray VALUE");
    // A string value is the rest of the line as typed (spaces kept, only the line end dropped).
    std::string_view value = WithoutLineEnd(rest);
    // Call this only after the array has been written: "value" is read back from the store and
    // shows the encoded text, while "array" is the list that was passed in.
    auto stored = [&](const char* form, const json& array) {
        json a{{"ok", true}, {"key", key}, {"type", "string"}, {"form", form}, {"array", array}};
        a["value"] = prefs.GetString(key);
        return a;
    };
    // This branch comes before the trimming below, so blanks in the text survive. With no value
    // typed, an empty string is stored.
    if (type == "string") {
        prefs.SetString(key, value);
        return json{{"ok", true}, {"key", key}, {"type", "string"}, {"value", std::string(value)}};
    }
    if (type == "intarray") {
        auto ints = ParseIntList(value);
        if (!ints) return Fail("bad intarray value '" + std::string(value) + "' (whole numbers of 32 bits, comma-separated)");
        PlayerPrefsX::SetIntArray(prefs, key, *ints);
        return stored("intarray", *ints);
    }
    if (type == "stringarray") {
        // "a|b": the strings between the bars, as typed; nothing is the empty array.
        std::vector<std::string> strings;
        // An empty value skips the split, so the result is no strings at all, whatever Split makes
        // of empty text; "a|b" gives the two strings a and b.
        if (!value.empty()) strings = text::Split(value, '|');
        // The strings are checked before the write because they also go back in the JSON answer,
        // which has to be UTF-8.
        for (const auto& s : strings)
            if (!text::Utf8Valid(s)) return Fail("bad stringarray value: a string is not UTF-8 text");
        if (!PlayerPrefsX::SetStringArray(prefs, key, strings))
            return Fail("bad stringarray value: a string is longer than 255 characters");
        return stored("stringarray", strings);
    }
    // From here on only the single numbers are left, and blanks around them carry no meaning: " 7
    // " is stored as 7.
    std::string_view number = Trim(value);
    if (type == "int") {
        auto v = text::ParseInt(number);
        if (!v) return Fail("bad int value '" + std::string(number) + "' (a whole number, 32 bits)");
        prefs.SetInt(key, *v);
        return json{{"ok", true}, {"key", key}, {"type", "int"}, {"value", *v}};
    }
    if (type == "float") {
        auto v = text::ParseFloat(number);
        // The finite test is separate from parsing, so infinity or NaN cannot be stored from here
        // even if the parser accepts it. Get still copes with one already in the store.
        if (!v || !std::isfinite(*v)) return Fail("bad float value '" + std::string(number) + "'");
        prefs.SetFloat(key, *v);
        return json{{"ok", true}, {"key", key}, {"type", "float"}, {"value", Number(*v)}};
    }
    return Fail("bad type '" + std::string(type) + "': expected int, float, string, intarray or stringarray");
}

json Pref(Driver& d, std::string_view rest) {
    Prefs* prefs = d.GetRuntime().prefs;
    if (!prefs) return Fail("no preference store in this run");
    std::string_view sub = NextWord(rest);
    // Both take the whole trimmed rest of the line as the key, unlike set, which takes one word.
    // Deletion does not look whether the key was there, so "ok" is no proof that something was
    // removed.
    if (sub == "get" || sub == "del") {
        std::string key(Trim(rest));
        if (key.empty()) return Fail("pref " + std::string(sub) + " needs KEY");
        if (sub == "get") return Get(*prefs, key);
        prefs->Delete(key);
        return json{{"ok", true}, {"key", key}};
    }
    // The rest is handed on untrimmed, since Set must keep the blanks at the end of a string
    // value.
    if (sub == "set") return Set(*prefs, rest);
    if (sub.empty()) return Fail("pref needs get, set or del");
    return Fail("unknown pref command '" + std::string(sub) + "' (get, set, del)");
}

}  // namespace

void AddPrefCommands(DriverCommands& table) {
    // All the forms share one table entry; Pref itself picks the action from the first word, so a
    // new form needs a branch there as well as a usage line here.
    table.Add("pref",
              {"pref get KEY", "pref set KEY int|float|string VALUE", "pref set KEY intarray 1,2,3",
               "pref set KEY stringarray a|b", "pref del KEY"},
              Pref);
}

}  // namespace vestara
