/*
 * Writes what the development backend serves beyond the plain export: scenarios, the changed
 * export files that belong to them, and event leaderboards. Write walks the scenario files and
 * passes each to WriteScenario, which turns events into records with EventRecord and builds
 * changed files with Overlay. Overlay reads most base files back from the server's export folder,
 * so those exports must be on disk before Write runs. Leaderboards come from a generator seeded by
 * the event id, so the same sources give the same boards.
 */
#include "vestara-content/ServerBuilder.h"

#include <algorithm>

namespace vestara::content {

namespace {
// Leaderboard picks from these with Below(9), so that number must change together with the list.
const char* const kAvatars[] = {"blank-picture-holder", "Layer-1", "Layer-3", "Layer-4", "Layer-5",
                                "Layer-6", "Layer-8", "Layer-9", "Layer-10"};

// splitmix64: small, fast and the same everywhere.
struct Rng {
    uint64_t s;
    uint64_t Next() {
        uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be above zero because it is the divisor; Leaderboard checks for an
    // empty name list before it asks.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};
}  // namespace

// Writes the sign itself and then the bare size: 86400 gives "${T0+86400}", -3600 gives
// "${T0-3600}" and 0 gives "${T0}".
std::string ServerBuilder::Token(int64_t offset) {
    if (offset == 0) return "${T0}";
    return offset > 0 ? "${T0+" + std::to_string(offset) + "}" : "${T0-" + std::to_string(-offset) + "}";
}

Json ServerBuilder::EventRecord(const Json& e) const {
    Json r = Json::object();
    std::string set = e.value("art", std::string());
    // An event names its art set by key. With an unknown or absent set, banner, icon and thumb
    // become empty strings and nothing is reported.
    Json art = ctx_.events.contains("art_sets") && ctx_.events["art_sets"].contains(set) ? ctx_.events["art_sets"][set] : Json::object();
    r["event_id"] = e.value("event_id", 0);
    r["name"] = e.value("name", std::string());
    r["description"] = e.value("description", std::string());
    r["topic_id"] = e.value("topic_id", 0);
    r["min_score"] = e.value("min_score", 0);
    r["max_score"] = e.value("max_score", 0);
    r["banner"] = art.value("banner", std::string());
    r["icon"] = art.value("icon", std::string());
    r["thumb"] = art.value("thumb", std::string());
    r["bg_color"] = e.value("bg_color", std::string("#FFFFFF"));
    r["level_unlock"] = e.value("level_unlock", 0);
    r["unlock_by_gem"] = e.value("unlock_by_gem", 0);
    r["unlock_by_ticket"] = e.value("unlock_by_ticket", 0);
    r["entry_fee_gem"] = e.value("entry_fee_gem", 0);
    r["countries"] = e.value("countries", Json::array({"ALL"}));
    // start and end are offsets in seconds, not dates. An absent one counts as 0 and so falls on
    // the epoch itself.
    r["start_date"] = Token(e.value("start", int64_t{0}));
    r["end_date"] = Token(e.value("end", int64_t{0}));
    r["vip"] = e.value("vip", 0);
    r["rewards"] = e.value("rewards", Json::array());
    return r;
}

Json ServerBuilder::Leaderboard(int eventId, int64_t lengthSeconds, const std::vector<std::string>& names) {
    // The draws are taken in a fixed order: the first name, then for each line its avatar and its
    // daily scores. Adding or moving a draw changes the boards of all events.
    Rng rng{static_cast<uint64_t>(eventId) * 0x2545f4914f6cdd1dull + 17};
    // Rounds the length up to whole days and adds one, with at least seven. Ten days give 11
    // totals, ten days and one second give 12, and three days give 4, raised to 7. A negative
    // length counts as zero.
    int days = static_cast<int>((std::max<int64_t>(lengthSeconds, 0) + 86399) / 86400) + 1;
    days = std::max(days, 7);
    Json lines = Json::array();
    int count = static_cast<int>(names.size());
    int start = count > 0 ? rng.Below(count) : 0;
    for (int i = 0; i < 100 && count > 0; ++i) {
        Json line = Json::object();
        // Walks the names in order from the seeded start and wraps round, so with fewer than 100
        // names some appear more than once. Without names the board is empty.
        line["name"] = names[(start + i) % count];
        line["avatar"] = kAvatars[rng.Below(9)];
        Json scores = Json::array();
        int total = 0;
        for (int d = 0; d < days; ++d) {
            // A day adds 240 to 499 points to the running total, so scores never fall; after seven
            // days a rival has between 1680 and 3493.
            total += 240 + rng.Below(260);
            scores.push_back(total);
        }
        line["scores"] = scores;
        line["isPlayer"] = false;
        lines.push_back(line);
    }
    Json doc = Json::object();
    doc["success"] = "true";
    doc["code"] = 200;
    doc["data"] = Json::object({{"leader_boards", lines}});
    return doc;
}

Json ServerBuilder::Overlay(const std::string& file, const Json& change) const {
    // A newer copy of an export file: the base text with a new version, records replaced by id
    // (fields merged) and records added.
    Json base;
    // Topics and tasks are taken from the loaded sources. Other names, such as the topic
    // catalogues, exist only as exported files and are read back from there.
    if (file == "topics.json") base = ctx_.topics;
    else if (file == "tasks.json") base = ctx_.tasks;
    else {
        auto out = ctx_.out->ServerDir() / "export" / file;
        if (auto text = ReadFile(out)) {
            // Text that does not parse leaves base null, so it is reported below in the same way
            // as a missing file. WriteScenario skips a null result.
            try {
                base = Json::parse(*text);
            } catch (...) {
            }
        }
    }
    if (base.is_null()) {
        ctx_.Problem("server/scenarios", file, "an overlay names a file that is not exported");
        return base;
    }
    if (change.contains("version")) base["version"] = change["version"];
    if (change.contains("replace")) {
        for (auto list = change["replace"].begin(); list != change["replace"].end(); ++list) {
            for (const auto& rec : list.value()) {
                for (auto& target : base[list.key()]) {
                    // The two different defaults keep records without an id from matching each
                    // other. Each target with the same id is changed, and a replacement that
                    // matches none has no effect.
                    if (target.value("id", -1) != rec.value("id", -2)) continue;
                    // The merge is one level deep: fields not named in the change stay, but a
                    // nested list or object is replaced whole.
                    for (auto f = rec.begin(); f != rec.end(); ++f) target[f.key()] = f.value();
                }
            }
        }
    }
    // Comes after the replacements, so records added here are not altered by the same change.
    if (change.contains("add")) {
        for (auto list = change["add"].begin(); list != change["add"].end(); ++list)
            for (const auto& rec : list.value()) base[list.key()].push_back(rec);
    }
    return base;
}

void ServerBuilder::WriteScenario(const std::string& name, const Json& s) {
    Json values = Json::object();
    // Parameters are published as text: a string is used as it is, and other values become their
    // JSON text, so the number 5 turns into "5".
    if (s.contains("values")) {
        for (auto it = s["values"].begin(); it != s["values"].end(); ++it)
            values[it.key()] = it.value().is_string() ? it.value().get<std::string>() : Dump(it.value());
    }
    if (s.contains("events")) {
        std::map<int, const Json*> byId;
        if (ctx_.events.contains("events"))
            for (const auto& e : ctx_.events["events"]) byId[e.value("event_id", 0)] = &e;
        // Both lists are present from the start, so the published value has "current" and "next"
        // even if the scenario fills only one.
        Json mode = Json::object({{"current", Json::array()}, {"next", Json::array()}});
        for (const char* list : {"current", "next"}) {
            if (!s["events"].contains(list)) continue;
            for (const auto& idv : s["events"][list]) {
                int id = idv.get<int>();
                if (!byId.count(id)) {
                    ctx_.Problem("server/scenarios/" + name + ".json", list, "event " + std::to_string(id) + " is not in events/events.json");
                    continue;
                }
                mode[list].push_back(EventRecord(*byId[id]));
            }
        }
        // Set after the plain values, so the generated event list replaces an event_mode_ver3
        // given by hand.
        values["event_mode_ver3"] = Dump(mode);
    }
    Json doc = Json::object();
    doc["name"] = name;
    doc["description"] = s.value("description", std::string());
    doc["parameters"] = values;
    if (s.contains("export")) {
        Json files = Json::array();
        for (auto it = s["export"].begin(); it != s["export"].end(); ++it) {
            Json text = Overlay(it.key(), it.value());
            if (text.is_null()) continue;
            ctx_.out->Server("scenarios/" + name + "/export/" + it.key(), Dump(text));
            // Listed only after the file was written, so the export list names no overlay that
            // failed.
            files.push_back(it.key());
        }
        doc["export"] = files;
    }
    ctx_.out->Server("scenarios/" + name + ".json", DumpPretty(doc));
}

void ServerBuilder::Write() {
    fs::path dir = ctx_.source / "server/scenarios";
    for (const auto& rel : ListFiles(dir, false)) {
        if (!EndsWith(rel, ".json")) continue;
        auto s = LoadJson(dir / rel, *ctx_.report, "server/scenarios/" + rel);
        if (!s) continue;
        std::string name = rel.substr(0, rel.size() - 5);
        WriteScenario(name, *s);
    }

    // Joined in the same order as generator_names.json in RecordBuilder::WriteTexts, so the rivals
    // come from that same list.
    std::vector<std::string> names = ReadLines(ctx_.source / "names/competitors.txt");
    auto extra = ReadLines(ctx_.source / "names/generator_extra.txt");
    names.insert(names.end(), extra.begin(), extra.end());
    if (ctx_.events.contains("events")) {
        for (const auto& e : ctx_.events["events"]) {
            int id = e.value("event_id", 0);
            int64_t length = e.value("end", int64_t{0}) - e.value("start", int64_t{0});
            ctx_.out->Server("api/event/" + std::to_string(id), Dump(Leaderboard(id, length, names)));
        }
    }
}

}  // namespace vestara::content
