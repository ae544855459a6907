/*
 * Produces rival score lines from a random stream and renders them as JSON in two shapes. ForEvent
 * seeds a fresh generator from the event id and passes it to Generate, so a board is recomputed
 * for each call and nothing is stored. ReadNames turns a file into the list that the constructor
 * takes.
 */
#include "vestara-server/LeaderboardGenerator.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/Text.h"
#include "io/Files.h"
#include "io/Json.h"

namespace vestara::server {

namespace {
constexpr const char* kTag = "leaderboard";
constexpr uint64_t kEventStream = 0x6c62u;  // "lb": keeps event boards apart from other draws
constexpr size_t kMaxNames = 100000;

// ordered_json keeps the keys as inserted; plain json would sort them to avatar, name, scores.
nlohmann::ordered_json LineJson(const GenUserModel& line) {
    nlohmann::ordered_json j;
    j["name"] = line.name;
    j["avatar"] = line.avatar;
    j["scores"] = line.scores;
    return j;
}
}  // namespace

const std::vector<std::string>& LeaderboardGenerator::Avatars() {
    static const std::vector<std::string> kAvatars = {"blank-picture-holder", "Layer-1", "Layer-3",
                                                      "Layer-4",              "Layer-5", "Layer-6",
                                                      "Layer-8",              "Layer-9", "Layer-10"};
    return kAvatars;
}

LeaderboardGenerator::LeaderboardGenerator(std::vector<std::string> names) : names_(std::move(names)) {
    // Generate takes a remainder by the number of names, so the list must not stay empty.
    if (names_.empty()) {
        Log::Warn(kTag, "no rival names given; using numbered stand-ins");
        for (int i = 1; i <= 213; ++i) names_.push_back("Rival " + std::to_string(i));
    }
}

std::vector<GenUserModel> LeaderboardGenerator::Generate(int numDay, int maxScoreInDay, Rng& rng) const {
    numDay = std::clamp(numDay, 0, kMaxDays);
    const auto& avatars = Avatars();
    int count = static_cast<int>(names_.size());
    // The draws run in a fixed order: the start, then for each rival its daily gains followed by
    // its avatar. Reordering them, or adding one, changes the boards that existing seeds give.
    int start = rng.Range(0, count);
    std::vector<GenUserModel> lines;
    lines.reserve(kRivals);
    for (int i = 0; i < kRivals; ++i) {
        GenUserModel line;
        // With 213 names and a start of 200, rival 13 wraps to index 0. A list shorter than
        // kRivals repeats names: with 30 names, rival 30 is called the same as rival 0.
        line.name = names_[static_cast<size_t>((start + i) % count)];
        line.scores.reserve(static_cast<size_t>(numDay));
        int total = 0;
        for (int day = 0; day < numDay; ++day) {
            // Gains of 300 and 250 are stored as 300 and 550, so a rival's scores never fall with
            // the default range.
            total += rng.Range(kMinScoreInDay, maxScoreInDay);
            line.scores.push_back(total);
        }
        line.avatar = avatars[static_cast<size_t>(rng.Range(0, static_cast<int>(avatars.size())))];
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<GenUserModel> LeaderboardGenerator::ForEvent(std::string_view eventId, int numDay) const {
    // The board depends on the names and on numDay as well as the id: another day count shifts the
    // draws of the rivals after the first.
    Rng rng(SeedFor(eventId), kEventStream);
    return Generate(numDay, kMaxScoreInDay, rng);
}

int LeaderboardGenerator::DaysForEvent(int64_t startDate, int64_t endDate) {
    // An end before the start counts as length zero, which gives 1 day and is then raised to
    // kMinDays. An event of 7.5 days (648000 s) rounds up to 8 and yields 9; one of 3 days gives
    // 4, raised to 7.
    int64_t length = std::max<int64_t>(0, endDate - startDate);
    int64_t days = (length + 86399) / 86400 + 1;
    return static_cast<int>(std::clamp<int64_t>(days, kMinDays, kMaxDays));
}

uint64_t LeaderboardGenerator::SeedFor(std::string_view eventId) {
    // FNV-1a: stable across platforms and standard libraries, unlike std::hash.
    uint64_t h = 0xcbf29ce484222325ULL;
    // Reading bytes as unsigned char keeps values above 127 from being sign-extended into the
    // hash. The product wraps modulo 2^64, which is well defined for unsigned types.
    for (unsigned char c : eventId) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string LeaderboardGenerator::GenJson(const std::vector<GenUserModel>& lines) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& line : lines) list.push_back(LineJson(line));
    nlohmann::ordered_json doc;
    doc["leaderboards"] = std::move(list);
    return DumpJson(doc);
}

std::string LeaderboardGenerator::ServedJson(const std::vector<GenUserModel>& lines) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& line : lines) {
        auto j = LineJson(line);
        j["isPlayer"] = false;
        list.push_back(std::move(j));
    }
    nlohmann::ordered_json doc;
    doc["success"] = "true";
    doc["code"] = 200;
    doc["data"]["leader_boards"] = std::move(list);
    return DumpJson(doc);
}

std::optional<std::vector<std::string>> LeaderboardGenerator::ReadNames(const std::filesystem::path& file) {
    auto text = Files::ReadWholeFile(file);
    if (!text) {
        Log::Warn(kTag, "cannot read the names file ", file.string());
        return std::nullopt;
    }
    std::vector<std::string> names;
    // Shared by both file formats: trims, drops blanks and silently ignores names past kMaxNames.
    // Duplicates are kept.
    auto add = [&](std::string name) {
        name = text::Utf8Trim(name);
        if (!name.empty() && names.size() < kMaxNames) names.push_back(std::move(name));
    };
    if (file.extension() == ".json") {
        nlohmann::json doc;
        if (!ParseJson(*text, doc, file.string())) return std::nullopt;
        const nlohmann::json* list = &doc;
        // An object without "names" leaves list on the object itself, which the array check then
        // refuses.
        if (doc.is_object() && doc.contains("names")) list = &doc["names"];
        if (!list->is_array()) {
            Log::Warn(kTag, file.string(), ": expected an array of names");
            return std::nullopt;
        }
        for (const auto& item : *list) {
            if (item.is_string()) {
                add(item.get<std::string>());
            } else {
                Log::Warn(kTag, file.string(), ": skipping a name that is not text");
            }
        }
    } else {
        for (const auto& line : text::Split(*text, '\n')) {
            std::string trimmed = text::Utf8Trim(line);
            // Tested after trimming, so an indented '#' line is skipped too. In the JSON form a
            // name may start with '#'.
            if (trimmed.empty() || trimmed[0] == '#') continue;
            add(trimmed);
        }
    }
    if (names.empty()) {
        Log::Warn(kTag, file.string(), " holds no names");
        return std::nullopt;
    }
    return names;
}

}  // namespace vestara::server
