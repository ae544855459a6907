/*
 * Checks a built content pack, and the server tree beside it when there is one, against the rules
 * the game's data must meet, and adds each breach to a Report. Run lists the files once, then
 * calls one method per subject in a fixed order with a shared Ctx. Earlier steps fill tables in
 * that Ctx (categories, topics, catalogues, items, levels) which later steps read, so the order
 * matters. Texts and picture headers are cached there too. An exception ends only the step that
 * threw it, and the rest still run.
 */
#include "vestara-content/Validator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <functional>
#include <regex>

#include "vestara-content/Raster.h"
#include "vestara-content/VorbisCodec.h"

namespace vestara::content {

namespace {
constexpr int64_t kT0 = 1740823200;  // any epoch will do: event dates are offsets from it
// Upper end of the trophy counts for which TopicsAndTasks demands playable tasks.
constexpr int kMaxTrophies = 100000;

// Box kinds that Progression treats as known. A road-map box of another kind must hold no
// currency, because it would be hidden and its reward could not be claimed.
const std::set<std::string> kBoxKinds = {"REWARD_CASH", "REWARD_GEM", "REWARD_GEM_AND_CASH", "UNLOCK_AVATAR", "UNLOCK_BAG",
                                         "UNLOCK_BLUSH", "UNLOCK_DAILYSPIN", "UNLOCK_EARRINGS", "UNLOCK_EYEBROWS",
                                         "UNLOCK_GLASS", "UNLOCK_ITEMS", "UNLOCK_NECKLACE", "UNLOCK_TATTOO"};
const std::set<std::string> kMissionKinds = {"COMPLETE_XXX_MATCHES", "WIN_XXX_MATCHES", "WIN_XXX_MATCHES_IN_A_ROW",
                                             "COLLECT_XXX_POINTS", "EARN_XXX_SOFT_CURRENCY", "EARN_XXX_HARD_CURRENCY",
                                             "BUY_XXX_ITEM_SOFT_CURRENCY", "BUY_XXX_ITEM_HARD_CURRENCY", "BUY_XXX_ITEM_AD",
                                             "SHARE_XXX_TIME", "TAKE_XXX_PHOTO"};
// Used in two places that must agree: RequiredSprites demands avatars/<name> for each, and Events
// accepts only these names in rival lines.
const std::set<std::string> kRivalAvatars = {"blank-picture-holder", "Layer-1", "Layer-3", "Layer-4", "Layer-5",
                                             "Layer-6", "Layer-8", "Layer-9", "Layer-10"};
// These two paths are markers when they stand in thumb_top, not back pictures. Items limits which
// types may carry them, and Masks uses them to find the pictures that act as masks.
const char* const kBlack = "uploads/item/black.png.bytes";
const char* const kHead = "uploads/item/item_head.png.bytes";

std::string S(int64_t v) { return std::to_string(v); }
bool IsArr(const Json& j, const char* k) { return j.is_object() && j.contains(k) && j[k].is_array(); }
const Json& Arr(const Json& j, const char* k) {
    // A missing key, a wrong type and an empty list all look the same to callers, which can loop
    // without a check. The result is a reference into j or to this shared empty array, so j must
    // outlive its use.
    static const Json empty = Json::array();
    return IsArr(j, k) ? j[k] : empty;
}
// Entries that are not integers are dropped without a message: [1, "2", 3.5] gives only 1.
std::vector<int64_t> Ints(const Json& j) {
    std::vector<int64_t> out;
    if (!j.is_array()) return out;
    for (const auto& v : j)
        if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}
std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values,
    // such as UTF-8 bytes where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Working state of one Run, handed to every step. The tables start empty and stay so when the step
// that fills them stops early, so later steps look entries up with count or find before they rely
// on them.
struct Validator::Ctx {
    Report* report = nullptr;
    fs::path pack, server;
    bool hasServer = false;
    // An entry without a value means the text was asked for and could not be read or parsed.
    std::map<std::string, std::optional<Json>> texts;
    // Paths relative to the pack and server roots, with forward slashes, such as "bytes/..." or
    // "cdn/...". Existence checks go through these sets and not the disk.
    std::set<std::string> packFiles, serverFiles;
    std::map<std::string, std::optional<Raster::Info>> probes;

    // Derived tables.
    Json types = Json::array();
    // Type id to position in types, which is also the slot index of CategoryNames. Reading with []
    // would insert index 0 for an unknown id, hence the count checks before it.
    std::map<int64_t, int> indexOfTid;
    std::map<int64_t, int64_t> typeLevelRows;  // group_type_level_data id → level
    std::map<int64_t, int64_t> topicLevelRows;
    // Whole rows are kept because later checks need their from, to and currency fields.
    std::map<int64_t, Json> taskRows;
    std::map<int64_t, Json> topics;
    std::map<int64_t, Json> catalogues;       // shipped, by topic id
    std::map<int64_t, Json> served;           // server export catalogues
    std::map<int64_t, Json> items;            // first record seen of each id
    // Type of the list in which the item was first seen, as an item's type comes from its list.
    std::map<int64_t, int64_t> itemType;
    // Filled by Progression from the comma-separated avatar_level_unlock setting.
    std::vector<int64_t> avatarLevels;
    // Levels above 0 at which some item unlocks, gathered by Items and compared with the road map
    // in Progression.
    std::set<int64_t> itemsLevels;
    // Filled by Model, then read by Progression and Pictures.
    Json profile = Json::object();
    // Filled by TopicsAndTasks, then read by Items, Progression and Daily.
    Json inApp = Json::object();

    void Add(const std::string& file, const std::string& record, const std::string& message) {
        report->Add(file, record, message);
    }

    // text/<name>.json of the pack; absent or malformed texts are reported once.
    const Json* Text(const std::string& name, bool required = true) {
        // The required flag matters only on the first request for a name, since later requests are
        // answered from the cache. The steps that pass false for "tasks" run after Categories has
        // already asked for it as required.
        auto it = texts.find(name);
        if (it == texts.end()) {
            std::optional<Json> value;
            std::string rel = "text/" + name + ".json";
            if (auto bytes = ReadFile(pack / rel)) {
                try {
                    value = Json::parse(*bytes);
                } catch (const std::exception& e) {
                    Add(rel, "", std::string("not valid JSON: ") + e.what());
                }
            } else if (required) {
                Add(rel, "", "missing from the pack");
            }
            // A failure is stored as well, which is what keeps its message from being repeated.
            it = texts.emplace(name, std::move(value)).first;
        }
        // The pointer stays valid for the whole run, because std::map does not move its nodes when
        // others are added. The task pointers kept in TopicsAndTasks and Events depend on this.
        return it->second ? &*it->second : nullptr;
    }

    std::optional<Raster::Info> Probe(const fs::path& path) {
        std::string key = path.generic_string();
        auto it = probes.find(key);
        if (it != probes.end()) return it->second;
        std::optional<Raster::Info> info;
        // The size and format are in the first bytes; whole files are not needed.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string head(256 * 1024, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            // For a file shorter than the buffer the read stops early, and gcount tells how much
            // arrived. Cutting to that length keeps the zero padding out of the probe.
            head.resize(static_cast<size_t>(in.gcount()));
            info = Raster::Probe(head);
        }
        // Unreadable pictures are cached too, so each path is opened at most once.
        probes[key] = info;
        return info;
    }

    // A picture reference of a record: ends in ".bytes"; shipped ones are in the pack; every one
    // is on the CDN when a server tree is present; optionally of a given size and format.
    void Picture(const std::string& file, const std::string& record, const std::string& field, const std::string& ref,
                 bool shipped, int w = 0, int h = 0, bool jpeg = false) {
        // Each early return leaves one message for a bad reference, since the later checks would
        // only fail for the same cause.
        if (ref.empty()) {
            Add(file, record, field + " is empty");
            return;
        }
        if (!EndsWith(ref, ".bytes")) {
            Add(file, record, field + " \"" + ref + "\" does not end in .bytes");
            return;
        }
        std::string path = StripBytes(ref);
        fs::path where;
        if (shipped) {
            if (!packFiles.count("bytes/" + path)) {
                Add(file, record, field + " \"" + ref + "\" is not shipped (pack bytes/" + path + " missing)");
                return;
            }
            where = pack / "bytes" / path;
        }
        // With a server tree, a shipped picture must be on the CDN as well as in the pack.
        if (hasServer) {
            if (!serverFiles.count("cdn/" + path)) {
                Add(file, record, field + " \"" + ref + "\" is not on the CDN (server cdn/" + path + " missing)");
                return;
            }
            // The pack copy is the one measured when there is one; the CDN copy is opened only for
            // pictures that are not shipped.
            if (where.empty()) where = server / "cdn" / path;
        }
        // A picture that is not shipped cannot be looked up without a server tree, so only the
        // form of its reference has been checked.
        if (where.empty()) return;
        auto info = Probe(where);
        if (!info) {
            Add(file, record, field + " \"" + ref + "\" is not a PNG or JPEG picture");
            return;
        }
        // A width of 0 means any size is accepted, so a caller that wants a size passes both
        // numbers.
        if (w > 0 && (info->width != w || info->height != h))
            Add(file, record, field + " \"" + ref + "\" is " + S(info->width) + "x" + S(info->height) + ", expected " + S(w) + "x" + S(h));
        if (jpeg && !info->jpeg) Add(file, record, field + " \"" + ref + "\" should be a JPEG");
    }

    bool Sprite(const std::string& name) { return packFiles.count("sprites/" + name + ".png") > 0; }
};

const std::vector<std::string>& Validator::CategoryNames() {
    // The position in this list is the slot index, and Categories compares the pack's types with
    // it one by one. Other checks use bare indexes, such as 3 for Shoes, 9 for Hair, 11 for Lips
    // and 32 for Accessory, so a change of order here must be followed there.
    static const std::vector<std::string> names = {
        "Dress", "Top", "Bottom", "Shoes", "Earrings", "Bag", "Necklace", "Blush", "Eyebrows", "Hair", "Lens",
        "Lips", "Flowers", "Facemask", "Glass", "Socks", "Tattoo", "Jacket", "Specials", "Scarf", "Belt", "Hat",
        "Bracelet", "Stolecape", "Gloves", "Wings", "Pin", "Mask", "Eyes", "Skin", "Ballon", "Veil", "Accessory"};
    return names;
}

const std::vector<std::string>& Validator::SoundClips() {
    // Each name needs a decodable sounds/<name>.ogg in the pack; Sounds walks this list.
    static const std::vector<std::string> clips = {
        "bgm_home", "appear_model", "bgm_open_chest", "bullet_fly", "camera1", "claim_gem", "claim_key",
        "close_loading", "close_popup", "confetti", "display_text_winner", "drumroll", "find_opponent_done",
        "find_opponent_start", "got_best_reward", "move_model", "open_chest_result", "open_loading", "open_one_chest",
        "open_popup", "open_popup_find", "open_popup_result", "random_topic_done", "random_topic_start", "sfx_tap",
        "item_deselect", "spin", "spin_wheel", "tap_category", "tap_item", "tool_end", "tool_select", "you_lose",
        "you_win", "zoom_item", "collect_trophy", "open_gift_box", "unlock_new_city", "sfx_roadmap_bar_moving",
        "increase_currency"};
    return clips;
}

const std::vector<std::string>& Validator::RequiredSprites() {
    // Built once, on the first call: the fixed names, then the numbered and avatar sprites. Names
    // are paths below sprites/ without ".png", the form that Ctx::Sprite expects.
    static const std::vector<std::string> sprites = [] {
        std::vector<std::string> v = {
            "currency/cash", "currency/gem", "currency/cash_big", "currency/gem_big", "currency/trophy", "currency/bar",
            "loading/model", "loading/model_id", "loading/bg", "loading/logo", "loading/glow", "loading/stage",
            "loading/bar_bg", "loading/bar_fill", "loading/knob", "menu/bg", "share/watermark", "share/flash",
            "model/dress_set_default", "model/top_default", "model/bottom_default",
            "match/versus", "match/contestant_card", "match/winner_banner",
            "result/banner_win", "result/banner_lose", "result/gift_box", "result/gift_box_open", "result/cash",
            "result/gem", "result/both", "result/btn_x3", "result/btn_x3_disabled",
            "leaderboard/1st", "leaderboard/2nd", "leaderboard/3rd", "leaderboard/plain",
            "roadmap/frame", "roadmap/frame_claimed", "roadmap/lock", "roadmap/tick", "roadmap/claim", "roadmap/progress_bg",
            "roadmap/progress_fill", "roadmap/marker", "roadmap/top", "levelbar/point", "levelbar/point_green",
            "login/cash", "login/gem_small", "login/gem_large", "login/frame", "login/frame_current", "login/frame_claimed",
            "login/claimed", "login/ad", "login/last_day",
            "spin/wheel", "spin/jackpot", "spin/pointer", "spin/button", "spin/center",
            "sale/title", "sale/frame", "sale/rope",
            "topic/frame_normal", "topic/frame_select", "topic/mask", "topic/lock",
            "unlock/bag", "unlock/blush", "unlock/earrings", "unlock/eyebrows", "unlock/glass", "unlock/necklace", "unlock/tattoo",
            "ui/btn_pink", "ui/btn_purple", "ui/btn_green", "ui/btn_yellow", "ui/btn_grey", "ui/btn_blue", "ui/btn_small_pink",
            "ui/btn_small_green", "ui/btn_round", "ui/btn_close", "ui/btn_back", "ui/btn_ad", "ui/btn_claim", "ui/btn_settings",
            "ui/btn_camera", "ui/btn_share", "ui/btn_home", "ui/btn_preview", "ui/btn_makeup", "ui/panel", "ui/panel_small",
            "ui/popup_header", "ui/white",
            "ui/rounded", "ui/shadow", "ui/badge_vip", "ui/badge_new", "ui/badge_free_spin", "ui/dot_red", "ui/icon_lock", "ui/lock_chip",
            "ui/lock_big", "ui/tick", "ui/tick_big", "ui/icon_download", "ui/loading_spinner", "ui/icon_no_network",
            "ui/icon_no_connection", "ui/icon_no_wifi", "ui/discount_tag", "ui/icon_ad", "ui/hand", "ui/switch_on",
            "ui/switch_off", "ui/switch_knob", "ui/cell_normal", "ui/cell_selected", "ui/cat_btn", "ui/cat_btn_selected",
            "ui/makeup_selected", "ads/card", "ads/sponsor", "ads/timer", "ads/skip"};
        // Gives banner_0 to banner_12; the next loop gives marker_0 to marker_6.
        for (int i = 0; i < 13; ++i) v.push_back("roadmap/banner_" + std::to_string(i));
        for (int i = 0; i < 7; ++i) v.push_back("levelbar/marker_" + std::to_string(i));
        for (const auto& a : kRivalAvatars) v.push_back("avatars/" + a);
        return v;
    }();
    return sprites;
}

Validator::Validator(fs::path dir) {
    std::error_code ec;
    // Accepts either the folder that holds pack/ and server/ or the pack folder itself, whose
    // server tree is then its sibling. Both "out" and "out/pack" lead to out/pack and out/server.
    // The error_code overload makes a missing folder a plain false, not an exception.
    if (fs::is_directory(dir / "pack", ec)) {
        pack_ = dir / "pack";
        server_ = dir / "server";
    } else {
        pack_ = dir;
        server_ = dir.parent_path() / "server";
    }
    // The export folder decides whether a server tree counts as present. Without it the CDN,
    // served catalogue and event checks are skipped.
    hasServer_ = fs::is_directory(server_ / "export", ec);
}

void Validator::Run(Report& report) {
    Ctx c;
    c.report = &report;
    c.pack = pack_;
    c.server = server_;
    c.hasServer = hasServer_;
    // The listings are taken once here, so the steps see the files as they were at the start.
    for (const auto& f : ListFiles(pack_)) c.packFiles.insert(f);
    if (hasServer_)
        for (const auto& f : ListFiles(server_)) c.serverFiles.insert(f);
    using Step = void (Validator::*)(Ctx&);
    // The order carries data. Categories fills the types that most later steps use, TopicsAndTasks
    // the catalogues for Items, and Items the records for Masks, Model and Progression. Model
    // loads the profile for Progression and Pictures. A step moved ahead of its source would find
    // empty tables.
    const std::pair<const char*, Step> steps[] = {
        {"settings", &Validator::Settings}, {"categories", &Validator::Categories},
        {"topics and tasks", &Validator::TopicsAndTasks}, {"items", &Validator::Items}, {"masks", &Validator::Masks},
        {"model", &Validator::Model},
        {"progression", &Validator::Progression}, {"events", &Validator::Events}, {"daily", &Validator::Daily},
        {"names", &Validator::Names}, {"pictures", &Validator::Pictures}, {"sounds", &Validator::Sounds},
        {"UI prefabs", &Validator::UiPrefabs}};
    for (const auto& [name, step] : steps) {
        // Json access throws on a wrong type, so a badly shaped record ends up here. The step's
        // remaining checks are lost, but its findings so far and the later steps are kept.
        try {
            auto t0 = std::chrono::steady_clock::now();
            (this->*step)(c);
            // Setting this environment variable, to anything, prints the time of each step to
            // stderr.
            if (std::getenv("VESTARA_VALIDATE_TIMES"))
                std::fprintf(stderr, "%s %.0f ms\n", name, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        } catch (const std::exception& e) {
            report.Add("(pack)", name, std::string("records of an unexpected shape: ") + e.what());
        }
    }
    summary_ = std::to_string(c.packFiles.size()) + " pack files" +
               (hasServer_ ? ", " + std::to_string(c.serverFiles.size()) + " server files" : ", no server tree");
}

// ------------------------------------------------------------------------------------------ settings

void Validator::Settings(Ctx& c) {
    // Read directly because the file sits in the pack's root, while Ctx::Text looks only under
    // text/.
    auto text = ReadFile(pack_ / "settings.json");
    if (!text) {
        c.Add("settings.json", "", "missing from the pack");
        return;
    }
    Json s;
    try {
        s = Json::parse(*text);
    } catch (const std::exception& e) {
        c.Add("settings.json", "", std::string("not valid JSON: ") + e.what());
        return;
    }
    for (const char* key : {"app_version", "app_identifier", "display_name", "server_api_url", "server_resource_url",
                            "time_api_url", "time_api_url_backup", "remote_time_api_url", "remote_time_api_url_backup",
                            "ad_app_key", "store_url", "store_short_link", "privacy_url", "sorting_layers"}) {
        // These keys must hold non-empty strings, so a number fails here even though the flatness
        // check below allows numbers.
        if (!s.contains(key) || !s[key].is_string() || s[key].get<std::string>().empty())
            c.Add("settings.json", key, "missing or empty");
    }
    for (const char* key : {"server_api_url", "server_resource_url"}) {
        std::string v = StrOr(s, key);
        // An empty value was already reported above, and the test also keeps back() off an empty
        // string.
        if (!v.empty() && v.back() != '/') c.Add("settings.json", key, "a base URL must end in \"/\"");
    }
    for (auto it = s.begin(); it != s.end(); ++it)
        if (!it.value().is_string() && !it.value().is_number())
            c.Add("settings.json", it.key(), "settings are flat: strings and numbers only");
    if (const Json* layers = c.Text("sorting_layers")) {
        std::vector<std::string> want = {"Default", "PlayerLose", "Bot Competitor", "DressUp", "UI"};
        std::vector<std::string> got;
        for (const auto& v : *layers)
            if (v.is_string()) got.push_back(v.get<std::string>());
        // Only presence is checked: extra layers and a different order pass.
        for (const auto& w : want)
            if (std::find(got.begin(), got.end(), w) == got.end())
                c.Add("text/sorting_layers.json", w, "the sorting layer is missing");
    }
}

// ------------------------------------------------------------------------------------------ UI prefabs

namespace {

// A prefab is named by its path below ui/ without ".json" ("common/popup_shell"); the name comes
// from content, so it may not leave the folder.
bool IsPrefabName(const std::string& name) {
    if (name.empty() || name.front() == '/' || EndsWith(name, ".json")) return false;
    size_t start = 0;
    // The <= matters for a trailing slash. For "a/" the first round takes "a" and sets start to 2,
    // which equals the size, so a second round finds an empty part and refuses the name. For "a"
    // start also becomes 2, but the size is 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    // The cast keeps UTF-8 bytes from 0x80 up out of the control-character test where char is
    // signed. Backslashes are refused because they separate folders on Windows.
    for (char ch : name)
        if (ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
    return true;
}

}  // namespace

void Validator::UiPrefabs(Ctx& c) {
    for (const auto& f : c.packFiles) {
        if (!StartsWith(f, "ui/")) continue;
        auto t = ReadFile(pack_ / f);
        if (!t) continue;
        if (!EndsWith(f, ".json")) {
            c.Add(f, "", "the ui folder holds prefabs only (.json)");
            continue;
        }
        // Tested without exceptions, so one malformed prefab is reported and the remaining ones
        // are still checked.
        if (!Json::accept(*t)) {
            c.Add(f, "", "the prefab is not valid JSON");
            continue;
        }
        // Every nested prefab (in children, and in children added by overrides) is in the pack.
        std::function<void(const Json&, const std::string&)> walk = [&](const Json& node, const std::string& parent) {
            // The walk carries the names from the root down, so a message can point to a node as
            // "root/Panel/Button". Nodes without a name show as "?".
            if (!node.is_object()) return;
            std::string path = parent.empty() ? StrOr(node, "name", "root") : parent + "/" + StrOr(node, "name", "?");
            // The name is checked for form first and only then looked up. The walk does not enter
            // the named prefab, which is a pack file and gets its own turn in the outer loop.
            if (node.contains("prefab")) {
                std::string name = StrOr(node, "prefab");
                if (!IsPrefabName(name))
                    c.Add(f, "node " + path, "prefab '" + name + "' is not a prefab name (a path below ui/ without '..', '.' or a leading '/')");
                else if (!c.packFiles.count("ui/" + name + ".json"))
                    c.Add(f, "node " + path, "prefab '" + name + "' names no prefab: ui/" + name + ".json is not in the pack");
            }
            if (node.contains("children") && node["children"].is_array())
                for (const auto& child : node["children"]) walk(child, path);
            // An override may add children of its own, which can name prefabs too. Their path
            // shows the override's key in place of a node name.
            if (node.contains("overrides") && node["overrides"].is_object())
                for (auto it = node["overrides"].begin(); it != node["overrides"].end(); ++it)
                    if (it.value().is_object() && it.value().contains("children") && it.value()["children"].is_array())
                        for (const auto& child : it.value()["children"]) walk(child, path + "/" + it.key());
        };
        Json doc = Json::parse(*t);
        if (doc.is_object() && doc.contains("root")) walk(doc["root"], "");
        else c.Add(f, "", "a prefab is an object with a \"root\" node");
    }
}

// ------------------------------------------------------------------------------------------ categories

void Validator::Categories(Ctx& c) {
    const std::string file = "text/tasks.json";
    const Json* tasks = c.Text("tasks");
    if (!tasks) return;
    // Copied into the context because later steps index types through indexOfTid.
    c.types = Arr(*tasks, "types");
    const auto& names = CategoryNames();
    // A wrong count is reported but the loop below still checks each entry there is; only the
    // checks that need fixed positions are skipped.
    if (c.types.size() != names.size())
        c.Add(file, "types", "holds " + S(c.types.size()) + " categories; the rig has exactly " + S(names.size()) + " slots");
    if (const Json* rows = c.Text("group_type_level_data"))
        for (const auto& r : *rows) c.typeLevelRows[IntOr(r, "id", -1)] = IntOr(r, "level");
    std::set<int64_t> tids;
    int accessoryNamed = 0;
    for (size_t i = 0; i < c.types.size(); ++i) {
        const Json& t = c.types[i];
        int64_t tid = IntOr(t, "id");
        std::string rec = "types[" + S(i) + "] " + StrOr(t, "name") + " (id " + S(tid) + ")";
        // Compared without regard to case, so "dress" passes for Dress.
        if (i < names.size() && Upper(StrOr(t, "name")) != Upper(names[i]))
            c.Add(file, rec, "category index " + S(i) + " must be " + names[i]);
        if (tid <= 0) c.Add(file, rec, "type id must be above 0");
        if (!tids.insert(tid).second) c.Add(file, rec, "type id used twice");
        c.indexOfTid[tid] = static_cast<int>(i);
        std::string cat = StrOr(t, "category");
        if (cat != "dress_up" && cat != "make_up") c.Add(file, rec, "category must be \"dress_up\" or \"make_up\"");
        // Slots 18 to 27 (Specials to Mask), 30 (Ballon) and 31 (Veil) are the accessory
        // sub-categories. Their parent is type id 45, the Accessory entry at slot 32; the other
        // slots must have parent 0.
        bool sub = (i >= 18 && i <= 27) || i == 30 || i == 31;
        int64_t parent = IntOr(t, "parent_id");
        if (sub && parent != 45) c.Add(file, rec, "an accessory sub-category needs parent_id 45");
        if (!sub && parent != 0) c.Add(file, rec, "only accessory sub-categories have a parent_id");
        if (!c.typeLevelRows.count(IntOr(t, "lv_unlock_id", -1)))
            c.Add(file, rec, "lv_unlock_id " + S(IntOr(t, "lv_unlock_id")) + " names no group_type_level_data row");
        if (StrOr(t, "name") == "Accessory") ++accessoryNamed;
        c.Picture(file, rec, "icon", StrOr(t, "icon"), true, 96, 96);
        c.Picture(file, rec, "icon_selected", StrOr(t, "icon_selected"), true, 96, 96);
    }
    // The checks below read fixed positions up to 32, so a shorter list must stop here.
    if (c.types.size() < names.size()) return;
    auto tidAt = [&](int i) { return IntOr(c.types[i], "id"); };
    auto catAt = [&](int i) { return StrOr(c.types[i], "category"); };
    auto orderAt = [&](int i) { return IntOr(c.types[i], "order_layer"); };
    if (tidAt(29) != 41) c.Add(file, "types[29] Skin", "the skin category must have type id 41");
    if (tidAt(32) != 45) c.Add(file, "types[32] Accessory", "the accessory category must have type id 45");
    // The count test comes first, so that [] cannot add type 32 to the table and point it at slot
    // 0.
    if (!c.indexOfTid.count(32) || IntOr(c.types[c.indexOfTid[32]], "parent_id") != 45)
        c.Add(file, "types", "type id 32 (head-wear that masks the hair) must be an accessory sub-category");
    if (StrOr(c.types[32], "name") != "Accessory") c.Add(file, "types[32]", "the accessory category's name must be exactly \"Accessory\"");
    if (accessoryNamed > 1) c.Add(file, "types", "only one category may be named \"Accessory\"");
    if (catAt(3) != "dress_up") c.Add(file, "types[3] Shoes", "shoes must be a dress-up button (tutorial)");
    if (catAt(9) != "dress_up") c.Add(file, "types[9] Hair", "hair must be a dress-up button (tutorial)");
    if (catAt(10) != "make_up") c.Add(file, "types[10] Lens", "lens must be a make-up button (tutorial)");
    // Finds the make-up type with the lowest order_num; on a tie the earlier one wins. It stays -1
    // when there is none, which fails the test below as well.
    int firstMakeUp = -1;
    for (size_t i = 0; i < c.types.size(); ++i) {
        if (StrOr(c.types[i], "category") != "make_up") continue;
        if (firstMakeUp < 0 || IntOr(c.types[i], "order_num") < IntOr(c.types[firstMakeUp], "order_num")) firstMakeUp = static_cast<int>(i);
    }
    if (firstMakeUp != 11) c.Add(file, "types", "the first make-up button by order_num must be Lips (index 11)");
    if (orderAt(2) >= orderAt(0)) c.Add(file, "types", "the bottom must be drawn below the dress (order_layer)");
    int64_t hair = orderAt(9);
    std::set<int64_t> orders;
    for (size_t i = 0; i < c.types.size(); ++i) {
        int64_t o = orderAt(static_cast<int>(i));
        // Slot 32 takes no part in the layer checks, as Accessory is only the parent of its
        // sub-categories.
        if (i == 32) continue;
        // The hair's own order goes into the set too, so another slot with the same number is
        // caught here.
        if (!orders.insert(o).second) c.Add(file, "types[" + S(i) + "]", "order_layer " + S(o) + " is shared with another slot");
        if (i == 9) continue;
        // With the hair at layer 10, the front range takes in 10 and 11. The next line tests the
        // back layer, which is the negated order: it must stay out of -10 and -9, so orders 9 and
        // 10 are refused there. Together 9, 10 and 11 are closed to the other slots.
        if (o > hair - 1 && o <= hair + 1) c.Add(file, "types[" + S(i) + "]", "order_layer falls inside the hat mask range around the hair");
        if (-o > -hair - 1 && -o <= 1 - hair) c.Add(file, "types[" + S(i) + "]", "its back layer falls inside the inner hat mask range");
    }
}

// ------------------------------------------------------------------------------------------ topics and tasks

void Validator::TopicsAndTasks(Ctx& c) {
    const Json* topics = c.Text("topics");
    const Json* tasks = c.Text("tasks");
    // The level rows are loaded before the early return, so that taskRows is filled for Daily even
    // when topics or tasks are missing.
    if (const Json* rows = c.Text("group_level_topic"))
        for (const auto& r : *rows) c.topicLevelRows[IntOr(r, "id", -1)] = IntOr(r, "level");
    if (const Json* rows = c.Text("group_level_task"))
        for (const auto& r : *rows) c.taskRows[IntOr(r, "id", -1)] = r;
    if (!topics || !tasks) return;
    const size_t ntypes = c.types.size();
    for (const auto& t : Arr(*topics, "topics")) {
        int64_t id = IntOr(t, "id");
        std::string rec = "topic " + S(id) + " " + StrOr(t, "name");
        // A repeated id is reported, and the later topic then replaces the earlier one in the
        // table.
        if (c.topics.count(id)) c.Add("text/topics.json", rec, "topic id used twice");
        c.topics[id] = t;
        if (!c.topicLevelRows.count(IntOr(t, "group_level_id", -1)))
            c.Add("text/topics.json", rec, "group_level_id names no group_level_topic row");
        if (Arr(t, "countries").empty()) c.Add("text/topics.json", rec, "countries is empty");
        std::set<int64_t> factors;
        for (const auto& f : Arr(t, "factor_types")) factors.insert(IntOr(f, "id"));
        for (const auto& ty : c.types)
            if (!factors.count(IntOr(ty, "id")))
                c.Add("text/topics.json", rec, "factor_types lacks type " + S(IntOr(ty, "id")) + " (every topic needs all)");
        bool shipped = IntOr(t, "in_local") == 1;
        c.Picture("text/topics.json", rec, "image", StrOr(t, "image"), shipped, 220, 220);
        // Either a plain locale text or a locale object with a filled "en" passes.
        if (StrOr(t, "locale").empty() && (!t.contains("locale") || StrOr(t["locale"], "en").empty()))
            c.Add("text/topics.json", rec, "locale.en is empty");
    }
    for (const auto& rel : c.packFiles) {
        static const std::regex re("text/topic_(\\d+)\\.json");
        std::smatch m;
        // The whole path must match, so text/topic_12.json gives catalogue 12 while
        // text/topics.json is left alone.
        if (std::regex_match(rel, m, re)) {
            if (const Json* cat = c.Text("topic_" + m[1].str())) c.catalogues[std::stoll(m[1].str())] = *cat;
        }
    }
    if (c.hasServer) {
        for (const auto& rel : c.serverFiles) {
            static const std::regex re("export/topic_(\\d+)\\.json");
            std::smatch m;
            if (!std::regex_match(rel, m, re)) continue;
            if (auto text = ReadFile(server_ / rel)) {
                try {
                    // Assigned only after a successful parse, so a broken export is reported and
                    // then treated as not served.
                    c.served[std::stoll(m[1].str())] = Json::parse(*text);
                } catch (const std::exception& e) {
                    c.Add("server/" + rel, "", std::string("not valid JSON: ") + e.what());
                }
            }
        }
    }
    // Holds pointers into the cached tasks text, which stays in place for the whole run.
    std::map<int64_t, std::vector<const Json*>> tasksOfTopic;
    std::set<int64_t> taskIds;
    for (const auto& t : Arr(*tasks, "tasks")) {
        int64_t id = IntOr(t, "id");
        std::string rec = "task " + S(id);
        if (!taskIds.insert(id).second) c.Add("text/tasks.json", rec, "task id used twice");
        int64_t topic = IntOr(t, "require_topic");
        // Filed under its topic even when that topic is unknown, which is reported just below.
        tasksOfTopic[topic].push_back(&t);
        int64_t cat = IntOr(t, "category_id");
        if (cat != 1 && cat != 2) c.Add("text/tasks.json", rec, "category_id must be 1 (normal) or 2 (event)");
        if (!c.topics.count(topic)) c.Add("text/tasks.json", rec, "require_topic " + S(topic) + " is not in topics.json");
        if (!c.taskRows.count(IntOr(t, "group_level_id", -1)))
            c.Add("text/tasks.json", rec, "group_level_id names no group_level_task row");
        for (int64_t ft : Ints(t.value("filter_types", Json::array())))
            if (!c.indexOfTid.count(ft)) c.Add("text/tasks.json", rec, "filter_types holds unknown type " + S(ft));
        bool hasMakeUp = false;
        // The count test guards both lookups; unknown types were reported in the loop above.
        for (int64_t ft : Ints(t.value("filter_types", Json::array())))
            if (c.indexOfTid.count(ft) && StrOr(c.types[c.indexOfTid[ft]], "category") == "make_up") hasMakeUp = true;
        if (!hasMakeUp) c.Add("text/tasks.json", rec, "a task needs make-up categories");
        bool shipped = IntOr(t, "in_local") == 1;
        c.Picture("text/tasks.json", rec, "cover", StrOr(t, "cover"), shipped, 520, 320);
        c.Picture("text/tasks.json", rec, "background", StrOr(t, "background"), shipped, 1000, 1700, true);
        // Only category 1 tasks need a shipped catalogue. Event tasks, category 2, may have theirs
        // on the server alone.
        if (cat == 1 && !c.catalogues.count(topic))
            c.Add("text/tasks.json", rec, "a normal task's topic must ship topic_" + S(topic) + ".json, or start-up removes it");
    }
    for (const auto& [id, t] : c.topics) {
        std::string rec = "topic " + S(id);
        bool hasNormal = false, hasEvent = false;
        for (const Json* task : tasksOfTopic[id]) {
            hasNormal |= IntOr(*task, "category_id") == 1;
            hasEvent |= IntOr(*task, "category_id") == 2;
        }
        // Looks at the same rule from the topic's side: a topic without a shipped catalogue may
        // have event tasks only.
        if (!c.catalogues.count(id) && hasNormal)
            c.Add("text/tasks.json", rec, "an event-only topic must have no normal tasks");
        (void)hasEvent;
    }
    // Level-0 play, the tutorial topic and the first game's topic.
    auto levelOf = [&](const Json& topic) {
        // A topic whose level row is unknown gets a level far above any real one (2 to the 40th),
        // so it can never pass as playable at level 0.
        auto it = c.topicLevelRows.find(IntOr(topic, "group_level_id", -1));
        return it == c.topicLevelRows.end() ? int64_t{1} << 40 : it->second;
    };
    auto firstCountry = [&](const Json& topic) {
        // Only the first entry is read, so "ALL" must come first for a topic to count as open
        // everywhere.
        const Json& cs = Arr(topic, "countries");
        return cs.empty() || !cs[0].is_string() ? std::string() : cs[0].get<std::string>();
    };
    bool levelZero = false;
    for (const auto& [id, t] : c.topics) {
        if (firstCountry(t) != "ALL" || levelOf(t) != 0) continue;
        // One shipped normal task in one open level-0 topic is enough for the whole pack.
        for (const Json* task : tasksOfTopic[id])
            if (IntOr(*task, "category_id") == 1 && IntOr(*task, "in_local") == 1) levelZero = true;
    }
    if (!levelZero) c.Add("text/topics.json", "", "no topic is playable at level 0 everywhere");
    c.inApp = c.Text("remote_defaults_in_app") ? *c.Text("remote_defaults_in_app") : Json::object();
    // The setting is a text, hence atoll, with 238 when it is not given. Items computes the same
    // id for its own tutorial checks, so the two must stay alike.
    int64_t tutorial = std::atoll(StrOr(c.inApp, "topic_tutorial", "238").c_str());
    if (!c.topics.count(tutorial)) {
        c.Add("text/topics.json", "topic " + S(tutorial), "the tutorial topic is missing");
    } else {
        const Json& t = c.topics[tutorial];
        if (levelOf(t) != 0 || firstCountry(t) != "ALL")
            c.Add("text/topics.json", "topic " + S(tutorial), "the tutorial topic must be playable at level 0 everywhere");
        bool any = false;
        for (const Json* task : tasksOfTopic[tutorial]) {
            std::string rec = "task " + S(IntOr(*task, "id"));
            if (IntOr(*task, "category_id") == 1 && IntOr(*task, "in_local") == 1) any = true;
            auto ft = Ints(task->value("filter_types", Json::array()));
            // Type ids, not slot indexes. Every task of the tutorial topic needs all five, and
            // none may unlock above level 0. A type without a level row is passed over here, since
            // Categories has reported it.
            for (int64_t need : {1, 4, 10, 12, 11}) {
                if (std::find(ft.begin(), ft.end(), need) == ft.end())
                    c.Add("text/tasks.json", rec, "a tutorial task needs category " + S(need));
                else if (c.indexOfTid.count(need)) {
                    const Json& ty = c.types[c.indexOfTid[need]];
                    auto row = c.typeLevelRows.find(IntOr(ty, "lv_unlock_id", -1));
                    if (row != c.typeLevelRows.end() && row->second > 0)
                        c.Add("text/tasks.json", rec, "tutorial category " + S(need) + " is locked at level 0");
                }
            }
        }
        if (!any) c.Add("text/tasks.json", "topic " + S(tutorial), "the tutorial topic needs shipped normal tasks");
    }
    // Topic 2 covers every trophy count; normal play finds tasks of two topics at every count.
    std::vector<int64_t> cuts = {0, kMaxTrophies};
    // Coverage can change only where a row starts or just after it ends, so testing those counts
    // settles the whole range. Rows 0..99 and 100..500 give the cuts 0, 100 and 501, and with the
    // upper bound 100000; the test at 501 shows that nothing covers what follows.
    for (const auto& [id, r] : c.taskRows) {
        cuts.push_back(IntOr(r, "from"));
        cuts.push_back(IntOr(r, "to") + 1);
    }
    std::sort(cuts.begin(), cuts.end());
    // unique removes only neighbouring repeats, so the sort must come first.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    auto rowCovers = [&](const Json& task, int64_t level) {
        auto r = c.taskRows.find(IntOr(task, "group_level_id", -1));
        // Both ends of the range are included, which is why a cut is placed at to + 1.
        return r != c.taskRows.end() && IntOr(r->second, "from") <= level && level <= IntOr(r->second, "to");
    };
    for (int64_t level : cuts) {
        if (level < 0 || level > kMaxTrophies) continue;
        bool first = false;
        // For topic 2 a normal task with a fitting row is enough; whether it is shipped is not
        // asked here.
        for (const Json* task : tasksOfTopic[2])
            if (IntOr(*task, "category_id") == 1 && rowCovers(*task, level)) first = true;
        if (!first) c.Add("text/tasks.json", "topic 2", "no task for the first game at " + S(level) + " trophies");
        // A set of topics, so several tasks of one topic count once. A topic counts only when it
        // is open everywhere, ships its catalogue and has a shipped normal task for this trophy
        // count.
        std::set<int64_t> topicsHere;
        for (const auto& [id, t] : c.topics) {
            if (firstCountry(t) != "ALL" || !c.catalogues.count(id)) continue;
            for (const Json* task : tasksOfTopic[id])
                if (IntOr(*task, "category_id") == 1 && IntOr(*task, "in_local") == 1 && rowCovers(*task, level)) topicsHere.insert(id);
        }
        if (topicsHere.size() < 2)
            c.Add("text/tasks.json", "level rows", "at " + S(level) + " trophies fewer than two topics have normal tasks");
    }
    // Catalogue structure.
    auto checkCatalogue = [&](const std::string& file, const Json& cat) {
        for (const auto& list : Arr(cat, "types")) {
            int64_t tid = IntOr(list, "type");
            if (!c.indexOfTid.count(tid)) c.Add(file, "type " + S(tid), "unknown category");
            // Type 45 may appear in a task's filter_types but not as a list in a catalogue.
            if (tid == 45) c.Add(file, "type 45", "no stored accessory list: the game merges the sub-categories");
        }
    };
    for (const auto& [id, cat] : c.catalogues) checkCatalogue("text/topic_" + S(id) + ".json", cat);
    for (const auto& [id, cat] : c.served) checkCatalogue("server/export/topic_" + S(id) + ".json", cat);
    (void)ntypes;
}

// ------------------------------------------------------------------------------------------ items

void Validator::Items(Ctx& c) {
    std::map<int64_t, std::string> recordText;  // id → compact record, for sameness across files
    // Counts shipped items only, for the rule that some level unlocks more than 20 at once.
    std::map<int64_t, int> perLevel;
    auto scan = [&](const std::string& file, const Json& cat, bool shipped) {
        // Finds repeats within one catalogue. The same id in several catalogues is allowed as long
        // as the record and type are equal, which recordText checks.
        std::set<int64_t> seen;
        for (const auto& list : Arr(cat, "types")) {
            int64_t tid = IntOr(list, "type");
            for (const auto& it : Arr(list, "items")) {
                int64_t id = IntOr(it, "id");
                std::string rec = "item " + S(id);
                if (!seen.insert(id).second) c.Add(file, rec, "the id appears twice in the catalogue");
                std::string text = Dump(it);
                auto prev = recordText.find(id);
                // The first record seen becomes the reference and is not replaced. Shipped
                // catalogues are scanned before served ones, so a shipped item is represented by
                // its shipped record.
                if (prev == recordText.end()) {
                    recordText[id] = text;
                    c.items[id] = it;
                    c.itemType[id] = tid;
                    if (IntOr(it, "level_unlock") > 0) c.itemsLevels.insert(IntOr(it, "level_unlock"));
                    // Counted only at first sight, so an item shared by several topics adds one to
                    // its level, not one per topic.
                    if (IntOr(it, "level_unlock") > 0 && shipped) ++perLevel[IntOr(it, "level_unlock")];
                } else if (prev->second != text || c.itemType[id] != tid) {
                    c.Add(file, rec, "the same id carries a different record in another catalogue");
                }
                // A number is not accepted even when it is 1 or 2: anything but a text becomes "?"
                // and is reported.
                std::string unit = it.contains("price_unit") && it["price_unit"].is_string() ? it["price_unit"].get<std::string>() : "?";
                if (unit != "1" && unit != "2") c.Add(file, rec, "price_unit must be the string \"1\" or \"2\"");
                std::string top = StrOr(it, "thumb_top");
                bool local = IntOr(it, "in_local") == 1;
                if (top == kBlack && tid != 1 && tid != 3 && tid != 4)
                    c.Add(file, rec, "the shoe-mask marker belongs to dresses, bottoms and shoes");
                if (top == kHead && tid != 32) c.Add(file, rec, "the head marker belongs to head-wear (type 32)");
                // A thumb_top that is neither empty nor a marker is a real back picture, and only
                // these types may have one.
                if (!top.empty() && top != kBlack && top != kHead) {
                    static const std::set<int64_t> backs = {1, 3, 4, 10, 32, 29, 30, 31, 34};
                    if (!backs.count(tid)) c.Add(file, rec, "only dresses, bottoms, hair, hats, shoe straps and types 29, 30, 31, 34 have back pictures");
                    c.Picture(file, rec, "thumb_top", top, local);
                }
                // The marker pictures must be in the pack as 4x4 images even when the item itself
                // is not shipped.
                if (top == kBlack || top == kHead) c.Picture(file, rec, "thumb_top", top, true, 4, 4);
                c.Picture(file, rec, "image", StrOr(it, "image"), local);
                c.Picture(file, rec, "thumb_bottom", StrOr(it, "thumb_bottom"), local, 160, 160);
                if (IntOr(it, "price") < 0) c.Add(file, rec, "negative price");
                auto models = Ints(it.value("models", Json::array()));
                if (models.empty()) c.Add(file, rec, "models is empty");
            }
        }
    };
    // Shipped catalogues go first so that their records are the reference; a served copy that
    // differs is then reported against the server file.
    for (const auto& [id, cat] : c.catalogues) scan("text/topic_" + S(id) + ".json", cat, true);
    for (const auto& [id, cat] : c.served) scan("server/export/topic_" + S(id) + ".json", cat, false);
    // Shipped catalogues must equal their server copies.
    for (const auto& [id, cat] : c.catalogues)
        if (c.hasServer && c.served.count(id) && Dump(c.served[id]) != Dump(cat))
            c.Add("server/export/topic_" + S(id) + ".json", "", "differs from the shipped topic_" + S(id) + ".json");
    auto fits = [&](const Json& it) {
        // Model 2 is the dressed model, so an item made only for other models does not help the
        // counts below.
        auto m = Ints(it.value("models", Json::array()));
        return std::find(m.begin(), m.end(), 2) != m.end();
    };
    // Per topic: the skin default, free items for the forced shuffle, tutorial list lengths.
    int64_t tutorial = std::atoll(StrOr(c.inApp, "topic_tutorial", "238").c_str());
    // Set by any topic and tested after the loop, so one matching item in the whole pack is enough
    // for each.
    bool exact10 = false, over1000 = false;
    for (const auto& [topic, cat] : c.catalogues) {
        std::string file = "text/topic_" + S(topic) + ".json";
        // Gathers a topic's items by type, since the checks below count within one list. The
        // pointers lead into the catalogue held by the context.
        std::map<int64_t, std::vector<const Json*>> lists;
        for (const auto& list : Arr(cat, "types"))
            for (const auto& it : Arr(list, "items")) lists[IntOr(list, "type")].push_back(&it);
        bool skin5 = false;
        for (const Json* it : lists[41])
            if (IntOr(*it, "id") == 5 && IntOr(*it, "price") == 0 && IntOr(*it, "level_unlock") == 0 && fits(*it)) skin5 = true;
        if (!skin5) c.Add(file, "type 41", "the skin list needs item 5, free, level 0, for model 2 (the default skin)");
        // A type with no list at all gets an empty one through [], so it is reported with a count
        // of 0.
        for (int64_t tid : {1, 2, 3, 4, 10, 12, 11, 33}) {
            int free = 0;
            for (const Json* it : lists[tid])
                if (IntOr(*it, "price") == 0 && IntOr(*it, "level_unlock") == 0 && fits(*it)) ++free;
            if (free < 4) c.Add(file, "type " + S(tid), "needs at least 4 free level-0 items for the forced shuffle (has " + S(free) + ")");
        }
        for (const auto& [tid, items] : lists)
            for (const Json* it : items) {
                if (IntOr(*it, "level_unlock") != 0 || !fits(*it)) continue;
                // Unit "2" is gems and "1" is cash. The gem price must match 10 exactly, while the
                // cash price must be above 1000, so 1000 itself does not count.
                if (StrOr(*it, "price_unit") == "2" && IntOr(*it, "price") == 10) exact10 = true;
                if (StrOr(*it, "price_unit") == "1" && IntOr(*it, "price") > 1000) over1000 = true;
            }
        if (topic == tutorial) {
            bool sixMakeUp = false, sixClothes = false;
            // Each of the eight lists needs 5 level-0 items for model 2, paid ones included. On
            // top of that, one make-up list and one clothes list need 6 or more.
            for (int64_t tid : {1, 2, 10, 3, 4, 12, 11, 33}) {
                int n = 0;
                for (const Json* it : lists[tid])
                    if (IntOr(*it, "level_unlock") == 0 && fits(*it)) ++n;
                if (n < 5) c.Add(file, "type " + S(tid), "a tutorial category needs at least 5 level-0 items (has " + S(n) + ")");
                bool makeUp = c.indexOfTid.count(tid) && StrOr(c.types[c.indexOfTid[tid]], "category") == "make_up";
                int idx = c.indexOfTid.count(tid) ? c.indexOfTid[tid] : -1;
                if (n >= 6 && makeUp) sixMakeUp = true;
                // Dress, Shoes, Hair and Lips (slots 0, 3, 9 and 11) do not count as the clothes
                // list with 6 items.
                if (n >= 6 && !makeUp && idx != 0 && idx != 3 && idx != 9 && idx != 11) sixClothes = true;
            }
            if (!sixMakeUp || !sixClothes)
                c.Add(file, "", "the tutorial topic needs 6 or more items in some make-up list and some cut clothes list");
        }
    }
    if (!exact10) c.Add("(catalogues)", "", "no level-0 gem item priced exactly 10 (the starting gems)");
    if (!over1000) c.Add("(catalogues)", "", "no level-0 cash item priced above 1000 (the starting cash)");
    bool over20 = false;
    // The count must be above 20, so a level with exactly 20 items is not enough.
    for (const auto& [level, n] : perLevel) over20 |= n > 20;
    if (!over20) c.Add("(catalogues)", "", "no level unlocks more than 20 items at once");
    // Topics' tasks only use categories whose lists exist in their catalogue.
    if (const Json* tasks = c.Text("tasks", false)) {
        for (const auto& t : Arr(*tasks, "tasks")) {
            int64_t topic = IntOr(t, "require_topic");
            // The shipped catalogue is preferred and the served one is the fallback. A topic with
            // neither is skipped, as there is nothing to compare with.
            const Json* cat = c.catalogues.count(topic) ? &c.catalogues[topic] : (c.served.count(topic) ? &c.served[topic] : nullptr);
            if (!cat) continue;
            // Empty lists are left out, so a category that is listed but holds no items counts as
            // missing.
            std::set<int64_t> have;
            for (const auto& list : Arr(*cat, "types"))
                if (!Arr(list, "items").empty()) have.insert(IntOr(list, "type"));
            for (int64_t ft : Ints(t.value("filter_types", Json::array()))) {
                // The accessory parent has no stored list, so it cannot be looked up in the
                // catalogue.
                if (ft == 45) continue;
                if (!have.count(ft)) c.Add("text/tasks.json", "task " + S(IntOr(t, "id")), "category " + S(ft) + " has no items in topic_" + S(topic) + ".json");
            }
            auto ft = Ints(t.value("filter_types", Json::array()));
            bool hasAcc = std::find(ft.begin(), ft.end(), 45) != ft.end();
            for (int64_t f : ft) {
                if (!c.indexOfTid.count(f)) continue;
                // The accessory items are reached through parent 45, so a task that names a
                // sub-category must name 45 too.
                if (IntOr(c.types[c.indexOfTid[f]], "parent_id") == 45 && !hasAcc)
                    c.Add("text/tasks.json", "task " + S(IntOr(t, "id")), "sub-category " + S(f) + " without the accessory parent 45");
            }
        }
    }
}

// ------------------------------------------------------------------------------------------ masks

namespace {
// Alpha bytes up to this are a mask region: near-invisible pixels that widen a picture's
// silhouette for the game's masks (which take any alpha from 1 up). Above it is the drawing.
constexpr int kFaintAlpha = 4;

// Bounding box that grows with each Add. It starts inside out, so the first box added sets all
// four edges, and a span that got nothing reports Empty.
struct Span {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    bool Empty() const { return x1 < x0; }
    void Add(double ax, double ay, double bx, double by) {
        x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
    }
};

}  // namespace

// Pictures the game uses as masks must carry the region where the masked layer shows: a hat
// without the head marker shows the hair only inside its picture, marked shoes show a marked
// dress or bottom only inside theirs. The drawing alone would cut those layers away.
void Validator::Masks(Ctx& c) {
    // Finds the file behind a picture field: the pack copy for a shipped item, else the CDN copy.
    // Without either the item is left out of the mask checks.
    auto where = [&](const Json& it, const std::string& field) -> std::optional<fs::path> {
        std::string path = StripBytes(StrOr(it, field.c_str()));
        if (IntOr(it, "in_local") == 1 && c.packFiles.count("bytes/" + path)) return c.pack / "bytes" / path;
        if (c.hasServer && c.serverFiles.count("cdn/" + path)) return c.server / "cdn" / path;
        return std::nullopt;
    };
    // The reach of the masked layers in design px: hair pictures are drawn at 4x (the rig scales
    // the hair slot by 0.25), dresses and bottoms at 1x.
    Span hair, garments;
    // This first pass must finish before the second, as the masks are compared with the combined
    // reach of every hair picture and every marked dress or bottom.
    for (const auto& [id, it] : c.items) {
        int64_t tid = c.itemType[id];
        bool marked = (tid == 1 || tid == 3) && StrOr(it, "thumb_top") == kBlack;
        if (tid != 10 && !marked) continue;
        auto path = where(it, "image");
        auto info = path ? c.Probe(*path) : std::nullopt;
        if (!info) continue;
        double k = tid == 10 ? 4.0 : 1.0;
        // pos_x and pos_y give the picture's centre. A hair picture 800 wide at pos_x 40 has its
        // centre at 10 and a half width of 100, so it reaches from -90 to 110.
        double x = it.value("pos_x", 0.0) / k, y = it.value("pos_y", 0.0) / k, hw = info->width / k / 2, hh = info->height / k / 2;
        (tid == 10 ? hair : garments).Add(x - hw, y - hh, x + hw, y + hh);
    }
    for (const auto& [id, it] : c.items) {
        int64_t tid = c.itemType[id];
        std::string top = StrOr(it, "thumb_top");
        // Two kinds of picture act as masks: head-wear without the head marker, and shoes with the
        // black marker. Items of other kinds need no mask pixels.
        bool hat = tid == 32 && top != kHead, shoes = tid == 4 && top == kBlack;
        if (!hat && !shoes) continue;
        auto path = where(it, "image");
        auto bytes = path ? ReadFile(*path) : std::nullopt;
        auto canvas = bytes ? Raster::Decode(*bytes) : std::nullopt;
        if (!canvas) continue;  // a missing or broken picture is reported with the catalogue
        // Where the picture lies on the model canvas, in design px, and its alpha.
        const int w = canvas->W(), h = canvas->H();
        // Moves from the centre to the top left corner, so that pixel (0, 0) lies at picLeft,
        // picTop: a picture 300 wide at pos_x 10 starts at -140. Rows run downwards.
        const double picLeft = it.value("pos_x", 0.0) - w / 2.0, picTop = it.value("pos_y", 0.0) - h / 2.0;
        std::vector<uint8_t> rgba = Raster::Straight(*canvas);
        // Four bytes per pixel with alpha last. The cast to size_t comes before the
        // multiplication, so the index is not computed in int.
        auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
        // First and last row with a visible pixel. The start values are impossible rows, so a
        // picture with no drawing keeps drawBottom at -1 and is skipped below.
        int drawTop = h, drawBottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (alpha(x, y) > kFaintAlpha) drawTop = std::min(drawTop, y), drawBottom = std::max(drawBottom, y);
        if (drawBottom < 0) continue;
        // The mask region beyond the drawing: below it for a hat, above it for shoes.
        int from = hat ? drawBottom + 1 : 0, to = hat ? h : drawTop;
        // Collects only alpha 1 to 4 in the rows beyond the drawing. Adding 1 to x and y takes in
        // the far edge of each pixel, so one pixel makes a box of 1 by 1.
        Span faint;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < w; ++x)
                if (alpha(x, y) > 0 && alpha(x, y) <= kFaintAlpha) faint.Add(picLeft + x, picTop + y, picLeft + x + 1, picTop + y + 1);
        // A hat is held against the hair, marked shoes against the marked dresses and bottoms.
        const Span& reach = hat ? hair : garments;
        // The region must join the drawing and cover the masked layer's whole reach beyond it.
        bool joined = !faint.Empty() && (hat ? faint.y0 <= picTop + drawBottom + 1 : faint.y1 >= picTop + drawTop);
        // The boxes are compared with 1 px of slack at each edge. With a hair reach of -90..110,
        // the faint region must start at -89 or further left and end at 109 or further right.
        // Vertically only the far side counts: down to the hair's lowest point for a hat, up to
        // the garments' top for shoes. With no masked layer in the pack, joining the drawing is
        // enough.
        bool covers = reach.Empty() || (faint.x0 <= reach.x0 + 1 && faint.x1 >= reach.x1 - 1 &&
                                        (hat ? faint.y1 >= reach.y1 - 1 : faint.y0 <= reach.y0 + 1));
        if (joined && covers) continue;
        char want[96];
        std::snprintf(want, sizeof want, "x %.0f..%.0f, y %s %.0f", reach.x0, reach.x1, hat ? "down to" : "up to", hat ? reach.y1 : reach.y0);
        std::string what = hat ? "head-wear without the head marker needs near-invisible mask pixels under its drawing over the hair's reach ("
                               : "marked shoes need near-invisible mask pixels above their drawing over the marked garments' reach (";
        c.Add("(catalogues)", "item " + S(id), what + (reach.Empty() ? std::string("any") : std::string(want)) +
                                                   "), as the game shows that layer only inside this picture");
    }
}

// ------------------------------------------------------------------------------------------ model

void Validator::Model(Ctx& c) {
    const Json* models = c.Text("models");
    if (!models) return;
    // An object would also be walked by the loop below, as its values, so the shape is checked
    // first.
    if (!models->is_array()) {
        c.Add("text/models.json", "", "the model catalogue is a bare array");
        return;
    }
    bool two = false;
    for (const auto& m : *models) {
        int64_t id = IntOr(m, "id");
        std::string rec = "model " + S(id);
        if (id == 2) two = true;
        c.Picture("text/models.json", rec, "image", StrOr(m, "image"), true, 750, 1334);
        c.Picture("text/models.json", rec, "thumb", StrOr(m, "thumb"), true, 200, 200);
        // Default items are checked only on model 2; other models need just their two pictures.
        if (id != 2) continue;
        std::set<int64_t> allowed;
        // Slot indexes for Eyebrows, Hair, Lens and Lips, turned into type ids through the pack's
        // own types. The size test matters when the list is short, which Categories reports
        // without stopping the run.
        for (int idx : {8, 9, 10, 11})
            if (idx < static_cast<int>(c.types.size())) allowed.insert(IntOr(c.types[idx], "id"));
        for (const auto& d : Arr(m, "default_items")) {
            int64_t tid = IntOr(d, "type_id");
            if (!allowed.count(tid)) c.Add("text/models.json", rec, "default item for type " + S(tid) + ": defaults belong only to hair, eyebrows, lens and lips");
            c.Picture("text/models.json", rec, "default_items image", StrOr(d, "image"), true);
        }
    }
    if (!two) c.Add("text/models.json", "", "model 2 (the dressed model) is missing");
    // Item 5 shows the model's own body picture.
    if (c.items.count(5) && two)
        for (const auto& m : *models)
            if (IntOr(m, "id") == 2 && StrOr(c.items[5], "image") != StrOr(m, "image"))
                c.Add("(catalogues)", "item 5", "the default skin's image must be model 2's body picture");
    // Body covers sit at fixed centres; their pictures must be centred there (even margins).
    const Json* profile = c.Text("profile");
    // Kept in the context because Progression and Pictures read it after this step.
    if (profile) c.profile = *profile;
    for (const char* key : {"dressSetDefault", "topDefault", "bottomDefault", "softCurrencySprite", "hardCurrencySprite",
                            "loadingModel", "loadingModelAlternative"}) {
        std::string name = StrOr(c.profile, key);
        // A missing key and a name without a sprite file give the same message, with an empty name
        // in the first case.
        if (name.empty() || !c.Sprite(name)) c.Add("text/profile.json", key, "the sprite \"" + name + "\" is missing");
    }
}

// ------------------------------------------------------------------------------------------ level tables, road map, avatars

void Validator::Progression(Ctx& c) {
    const std::string file = "text/road_map_json.json";
    const Json* road = c.Text("road_map_json");
    std::string avatars = StrOr(c.inApp, "avatar_level_unlock");
    size_t pos = 0;
    // Splits the setting at its commas: "3,7,12" gives 3, 7 and 12. An empty setting gives no
    // entries, while a trailing comma, as in "3,", adds a 0.
    while (!avatars.empty() && pos <= avatars.size()) {
        size_t comma = avatars.find(',', pos);
        c.avatarLevels.push_back(std::atoll(avatars.substr(pos, comma - pos).c_str()));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    const Json& sample = Arr(c.profile, "sampleAvatars");
    // The avatars and their unlock levels are two separate lists that must have equal length.
    if (sample.size() != c.avatarLevels.size())
        c.Add("text/profile.json", "sampleAvatars", "holds " + S(sample.size()) + " avatars; avatar_level_unlock has " + S(c.avatarLevels.size()) + " entries");
    for (const auto& a : sample)
        if (!a.is_string() || !c.Sprite(a.get<std::string>()))
            c.Add("text/profile.json", "sampleAvatars", "sprite " + (a.is_string() ? a.get<std::string>() : "?") + " is missing");
    if (!road) return;
    int64_t last = -1;
    bool spin = false;
    for (const auto& p : Arr(*road, "roadMapPrizes")) {
        int64_t level = IntOr(p, "level");
        std::string rec = "level " + S(level);
        // Levels must rise strictly, so a repeated level is reported as well. Starting from -1
        // lets the first entry be level 0.
        if (level <= last) c.Add(file, rec, "entries must ascend by level");
        last = level;
        for (const char* side : {"free", "premium"}) {
            std::string kind = StrOr(p, (std::string("banner_") + side).c_str());
            const Json& subs = Arr(p, side);
            // An unknown kind is not an error by itself, only when the box holds currency.
            bool known = kBoxKinds.count(kind) > 0;
            for (const auto& s : subs) {
                std::string type = StrOr(s, "type");
                if (type != "GEM" && type != "CASH") c.Add(file, rec, std::string(side) + " reward type must be GEM or CASH");
            }
            if (!known && !subs.empty()) c.Add(file, rec, std::string(side) + " box of kind " + kind + " is hidden: its currency could never be claimed");
            if (StartsWith(kind, "REWARD_") && subs.empty()) c.Add(file, rec, std::string(side) + " reward box holds no currency");
            if (StartsWith(kind, "UNLOCK_") && !subs.empty()) c.Add(file, rec, std::string(side) + " unlock box must hold no currency");
            if (std::string(side) == "premium" && StartsWith(kind, "UNLOCK_"))
                c.Add(file, rec, "unlocks are announced from the free box only");
            // What follows concerns unlock boxes on the free side; other boxes are done at this
            // point.
            if (std::string(side) != "free" || !StartsWith(kind, "UNLOCK_")) continue;
            // Low means level 5 or below. If the entry appears more than once, the last one
            // decides.
            if (kind == "UNLOCK_DAILYSPIN") spin = level <= 5;
            if (kind == "UNLOCK_AVATAR" && std::find(c.avatarLevels.begin(), c.avatarLevels.end(), level) == c.avatarLevels.end())
                c.Add(file, rec, "UNLOCK_AVATAR at a level with no avatar in avatar_level_unlock");
            if (kind == "UNLOCK_ITEMS" && !c.itemsLevels.count(level)) c.Add(file, rec, "UNLOCK_ITEMS at a level where no item unlocks");
            if (known && kind != "UNLOCK_AVATAR" && kind != "UNLOCK_ITEMS" && kind != "UNLOCK_DAILYSPIN") {
                // Drops the 7 characters of "UNLOCK_", leaving the category's name in capitals,
                // such as "EARRINGS".
                std::string want = kind.substr(7);
                bool found = false;
                for (const auto& t : c.types) {
                    std::string n = Upper(StrOr(t, "name"));
                    // A difference of one final S is allowed either way, so "EARRINGS" would also
                    // match a category called Earring.
                    if (n != want && n + "S" != want && n != want + "S") continue;
                    found = true;
                    // The road map only announces the unlock, so its level must equal the one in
                    // the category's own level row.
                    auto row = c.typeLevelRows.find(IntOr(t, "lv_unlock_id", -1));
                    if (row == c.typeLevelRows.end() || row->second != level)
                        c.Add(file, rec, kind + " must sit at the level that unlocks that category");
                }
                if (!found) c.Add(file, rec, kind + " names no category");
            }
        }
    }
    if (!spin) c.Add(file, "", "UNLOCK_DAILYSPIN must exist at a low level (it is the only way to unlock the spin)");
    // Level-locked items sit at road-map item unlocks.
    std::set<int64_t> itemUnlocks;
    // The reverse of the UNLOCK_ITEMS check above: there each announcement needs an item, here
    // each item level needs an announcement.
    for (const auto& p : Arr(*road, "roadMapPrizes"))
        if (StrOr(p, "banner_free") == "UNLOCK_ITEMS") itemUnlocks.insert(IntOr(p, "level"));
    for (int64_t level : c.itemsLevels)
        if (!itemUnlocks.count(level)) c.Add("(catalogues)", "level_unlock " + S(level), "items unlock at a level without an UNLOCK_ITEMS road-map entry");
}

// ------------------------------------------------------------------------------------------ events and leaderboards

void Validator::Events(Ctx& c) {
    // Scenarios, served versions and leaderboards exist only in the server tree.
    if (!c.hasServer) return;
    std::map<std::string, int64_t> changeLog;
    if (const Json* log = c.Text("data_change_log"))
        for (const auto& e : Arr(*log, "changeLogs_android")) {
            std::string f = StrOr(e, "file");
            // Keeps what follows the last slash, so entries are found by bare file name, such as
            // "topic_3.json".
            std::string name = f.substr(f.find_last_of('/') == std::string::npos ? 0 : f.find_last_of('/') + 1);
            if (changeLog.count(name)) c.Add("text/data_change_log.json", name, "the file is listed twice");
            changeLog[name] = IntOr(e, "version");
        }
    for (const char* f : {"topics.json", "tasks.json"})
        if (!changeLog.count(f)) c.Add("text/data_change_log.json", f, "the change log must list it");
    std::map<int64_t, std::vector<const Json*>> tasksOfTopic;
    const Json* tasks = c.Text("tasks", false);
    if (tasks)
        for (const auto& t : Arr(*tasks, "tasks")) tasksOfTopic[IntOr(t, "require_topic")].push_back(&t);
    // Matches a quoted date such as "${T0}" or "${T0+86400}". The quotes belong to the match, so
    // the number put in its place is a JSON number and not a text.
    static const std::regex token("\"\\$\\{T0([+-]\\d+)?\\}\"");
    for (const auto& rel : c.serverFiles) {
        // "scenarios/" is 10 characters long, so a further slash from there on means a file inside
        // a scenario's own folder, which is not a scenario itself.
        if (!StartsWith(rel, "scenarios/") || !EndsWith(rel, ".json") || rel.find('/', 10) != std::string::npos)
            continue;
        std::string file = "server/" + rel;
        Json scen;
        try {
            scen = Json::parse(*ReadFile(server_ / rel));
        } catch (const std::exception& e) {
            c.Add(file, "", std::string("not valid JSON: ") + e.what());
            continue;
        }
        const Json& values = scen.contains("parameters") ? scen["parameters"] : Json::object();
        // A copy per scenario, so the versions one scenario publishes do not carry over to the
        // next.
        std::map<std::string, int64_t> log = changeLog;
        if (values.contains("data_change_log")) {
            try {
                // The published value is a text that holds JSON, so it is parsed a second time.
                // Its entries override the pack's versions for the files they name; the others
                // keep theirs.
                Json pub = Json::parse(values["data_change_log"].get<std::string>());
                for (const auto& e : Arr(pub, "changeLogs_android")) {
                    std::string f = StrOr(e, "file");
                    log[f.substr(f.find_last_of('/') == std::string::npos ? 0 : f.find_last_of('/') + 1)] = IntOr(e, "version");
                }
            } catch (const std::exception& e) {
                c.Add(file, "data_change_log", std::string("not valid JSON: ") + e.what());
            }
        }
        for (auto it = values.begin(); it != values.end(); ++it)
            if (!it.value().is_string()) c.Add(file, it.key(), "published values are texts");
        if (!values.contains("event_mode_ver3")) continue;
        std::string text = std::regex_replace(values["event_mode_ver3"].get<std::string>(), token, "0$1");
        // "0+N" is not JSON: evaluate the offsets by hand.
        std::string expanded;
        {
            // Copies the text between matches and writes kT0 plus the offset for each:
            // "${T0-3600}" becomes 1740819600. A date without an offset has no second group and
            // uses 0.
            std::string src = values["event_mode_ver3"].get<std::string>();
            std::sregex_iterator it(src.begin(), src.end(), token), end;
            size_t at = 0;
            for (; it != end; ++it) {
                expanded += src.substr(at, it->position() - at);
                int64_t off = (*it)[1].matched ? std::atoll((*it)[1].str().c_str()) : 0;
                expanded += S(kT0 + off);
                at = it->position() + it->length();
            }
            expanded += src.substr(at);
        }
        (void)text;
        Json mode;
        try {
            mode = Json::parse(expanded);
        } catch (const std::exception& e) {
            c.Add(file, "event_mode_ver3", std::string("not valid JSON after the dates are filled in: ") + e.what());
            continue;
        }
        for (const char* list : {"current", "next"}) {
            for (const auto& e : Arr(mode, list)) {
                int64_t id = IntOr(e, "event_id");
                std::string rec = std::string(list) + " event " + S(id);
                int64_t topic = IntOr(e, "topic_id");
                if (!c.topics.count(topic)) c.Add(file, rec, "topic " + S(topic) + " is not in topics.json");
                bool eventTask = false;
                for (const Json* t : tasksOfTopic[topic]) eventTask |= IntOr(*t, "category_id") == 2;
                if (!eventTask) c.Add(file, rec, "topic " + S(topic) + " has no event task (category_id 2)");
                std::string catFile = "topic_" + S(topic) + ".json";
                // A scenario may bring its own copy of the catalogue, which is preferred to the
                // common export.
                fs::path overlay = server_ / "scenarios" / StrOr(scen, "name") / "export" / catFile;
                int64_t served = -1;
                if (auto t = ReadFile(overlay)) {
                    // A copy that does not parse leaves the version at -1, which is reported as
                    // not served.
                    try { served = IntOr(Json::parse(*t), "version", -1); } catch (...) {}
                } else if (c.served.count(topic)) {
                    served = IntOr(c.served[topic], "version", -1);
                }
                if (served < 0) c.Add(file, rec, "server/export/" + catFile + " is not served");
                if (!log.count(catFile)) c.Add(file, rec, catFile + " needs a change-log entry, or \"Download Assets\" never shows");
                else if (served >= 0 && log[catFile] != served)
                    c.Add(file, rec, catFile + " is served at version " + S(served) + " but the change log says " + S(log[catFile]));
                if (Arr(e, "countries").empty()) c.Add(file, rec, "countries is empty");
                if (IntOr(e, "end_date") <= IntOr(e, "start_date")) c.Add(file, rec, "ends before it starts");
                const Json& tiers = Arr(e, "rewards");
                if (tiers.size() < 3) c.Add(file, rec, "needs at least three reward tiers");
                // next is the rank the coming tier must start at. Tiers 1..1, 2..10 and 11..100
                // move it to 2, 11 and 101; a value of 100 or less at the end means that rank 100
                // is not covered.
                int64_t next = 1;
                for (const auto& t : tiers) {
                    if (IntOr(t, "from") != next) c.Add(file, rec, "reward tiers must run best first and cover ranks from 1 without gaps");
                    next = IntOr(t, "to") + 1;
                }
                if (next <= 100) c.Add(file, rec, "reward tiers must cover ranks 1 to 100");
                for (const char* art : {"banner", "icon", "thumb"}) c.Picture(file, rec, art, StrOr(e, art), false);
                // The leaderboard the backend serves for it.
                std::string lb = "api/event/" + S(id);
                // Without a leaderboard the remaining checks have nothing to read, so the loop
                // goes on to the next event.
                if (!c.serverFiles.count(lb)) {
                    c.Add(file, rec, "no leaderboard at server/" + lb);
                    continue;
                }
                Json board;
                try {
                    board = Json::parse(*ReadFile(server_ / lb));
                } catch (const std::exception& ex) {
                    c.Add("server/" + lb, "", std::string("not valid JSON: ") + ex.what());
                    continue;
                }
                // A reply without "data" gives an empty list, which is then reported as 0 rivals.
                const Json& lines = board.contains("data") ? Arr(board["data"], "leader_boards") : Arr(Json::object(), "x");
                if (lines.size() != 100) c.Add("server/" + lb, "", "holds " + S(lines.size()) + " rivals instead of 100");
                // Whole days, rounded up, plus one. An event of exactly 3 days gives (259200 +
                // 86399) / 86400 + 1 = 4, and one second more gives 5, so each rival needs at
                // least that many scores.
                int64_t days = (IntOr(e, "end_date") - IntOr(e, "start_date") + 86399) / 86400 + 1;
                size_t length = 0;
                for (size_t i = 0; i < lines.size(); ++i) {
                    const Json& l = lines[i];
                    std::string lrec = "rival " + S(i);
                    if (!kRivalAvatars.count(StrOr(l, "avatar"))) c.Add("server/" + lb, lrec, "unknown avatar \"" + StrOr(l, "avatar") + "\"");
                    auto scores = Ints(l.value("scores", Json::array()));
                    // The first rival sets the length that the others must share.
                    if (i == 0) length = scores.size();
                    if (scores.size() != length) c.Add("server/" + lb, lrec, "scores of unequal length");
                    if (static_cast<int64_t>(scores.size()) < days) c.Add("server/" + lb, lrec, "fewer scores than the event has days");
                    // Scores are running totals, so equal neighbours pass and only a drop is
                    // reported.
                    for (size_t k = 1; k < scores.size(); ++k)
                        if (scores[k] < scores[k - 1]) c.Add("server/" + lb, lrec, "scores must not decrease");
                    if (l.value("isPlayer", false)) c.Add("server/" + lb, lrec, "rival lines are not the player");
                }
            }
        }
    }
}

// ------------------------------------------------------------------------------------------ daily features and shop

void Validator::Daily(Ctx& c) {
    if (const Json* spin = c.Text("daily_spin_values")) {
        const Json& s = Arr(*spin, "dailySpinRewardData");
        if (s.size() != 8) c.Add("text/daily_spin_values.json", "", "the wheel has exactly 8 sectors");
        int64_t sum = 0;
        for (const auto& r : s) {
            sum += IntOr(r, "ratio");
            std::string t = StrOr(r, "reward_type");
            if (t != "SOFT" && t != "HARD") c.Add("text/daily_spin_values.json", "", "reward_type must be SOFT or HARD");
        }
        // The ratios are read as percentages over all sectors, so their sum must be exactly 100.
        if (sum != 100) c.Add("text/daily_spin_values.json", "", "ratios add up to " + S(sum) + ", not 100");
    }
    if (const Json* m = c.Text("daily_mission_json")) {
        // Gathered first, because each mission below must also appear in typeOfMissions, besides
        // being a known kind.
        std::set<std::string> listed;
        for (const auto& t : Arr(*m, "typeOfMissions"))
            if (t.is_string()) listed.insert(t.get<std::string>());
        bool hardNeeded = false;
        for (const auto& day : Arr(*m, "listMissionByDay")) {
            std::string rec = "day " + S(IntOr(day, "day"));
            int rows = 0;
            std::string rt = StrOr(day, "rewardType");
            if (rt != "SOFT" && rt != "HARD") c.Add("text/daily_mission_json.json", rec, "rewardType must be SOFT or HARD");
            for (const auto& mi : Arr(day, "missions")) {
                std::string kind = StrOr(mi, "missionType");
                if (!kMissionKinds.count(kind)) c.Add("text/daily_mission_json.json", rec, "unknown missionType " + kind);
                if (!listed.count(kind)) c.Add("text/daily_mission_json.json", rec, kind + " is not in typeOfMissions, so it never resets");
                // Counted per day, as the limit of one win-in-a-row mission holds within a day and
                // not over the calendar.
                if (kind == "WIN_XXX_MATCHES_IN_A_ROW") ++rows;
                if (kind == "EARN_XXX_HARD_CURRENCY") hardNeeded = true;
                std::string t = StrOr(mi, "rewardType");
                if (t != "SOFT" && t != "HARD") c.Add("text/daily_mission_json.json", rec, "rewardType must be SOFT or HARD");
                if (IntOr(mi, "require") <= 0) c.Add("text/daily_mission_json.json", rec, "require must be above 0");
            }
            if (rows > 1) c.Add("text/daily_mission_json.json", rec, "at most one win-in-a-row mission per day");
        }
        if (hardNeeded) {
            // Looks for a normal task whose level row pays something other than currency 1. The
            // rows come from TopicsAndTasks; a task without a known row does not count.
            bool gemTask = false;
            if (const Json* tasks = c.Text("tasks", false))
                for (const auto& t : Arr(*tasks, "tasks")) {
                    auto r = c.taskRows.find(IntOr(t, "group_level_id", -1));
                    if (IntOr(t, "category_id") == 1 && r != c.taskRows.end() && IntOr(r->second, "currency") != 1) gemTask = true;
                }
            if (!gemTask) c.Add("text/daily_mission_json.json", "", "an earn-gems mission needs normal tasks that pay gems");
        }
    }
    if (const Json* login = c.Text("daily_login")) {
        const Json& r = Arr(*login, "rewards");
        if (r.size() != 7) c.Add("text/daily_login.json", "", "the calendar shows 7 days");
        for (const auto& d : r) {
            std::string t = StrOr(d, "type");
            if (t != "SOFT" && t != "HARD") c.Add("text/daily_login.json", "", "type must be SOFT or HARD");
        }
    }
    if (const Json* p = c.Text("package_detail")) {
        const Json& free = Arr(*p, "free_data");
        // The size is tested before free[0] is read below, as the list may be empty.
        if (free.empty() || free.size() > 2) c.Add("text/package_detail.json", "free_data", "one or two free offers");
        if (!free.empty() && StrOr(free[0], "name") != "CASH") c.Add("text/package_detail.json", "free_data", "the first offer is the free cash");
        for (const auto& f : free) {
            std::string n = StrOr(f, "name");
            if (n != "CASH" && n != "GEM") c.Add("text/package_detail.json", "free_data", "offer name must be CASH or GEM");
        }
    }
    if (const Json* g = c.Text("gift_box"))
        if (IntOr(*g, "scoreGift") <= 0) c.Add("text/gift_box.json", "", "scoreGift must be above 0");
    // Asked for only so that a missing or malformed file is reported; its contents are not
    // checked.
    c.Text("reward_daily_vip");
    if (const Json* more = c.Text("more_game")) {
        for (const auto& g : Arr(*more, "list_game")) {
            // The start of the description serves as the label in messages, cut to 24 bytes.
            std::string rec = StrOr(g, "description").substr(0, 24);
            bool local = IntOr(g, "in_local") == 1;
            c.Picture("text/more_game.json", rec, "icon", StrOr(g, "icon"), local, 120, 120);
            c.Picture("text/more_game.json", rec, "banner", StrOr(g, "banner"), local, 600, 340);
            // One of the two is enough: the link is needed only when the package name is empty.
            if (StrOr(g, "package_name_anddroid").empty() && StrOr(g, "one_link_android").empty())
                c.Add("text/more_game.json", rec, "without a package name the link is needed");
        }
    }
    if (const Json* sale = c.Text("sale_off")) {
        for (const char* k : {"url_title", "url_frame", "url_rope"}) c.Picture("text/sale_off.json", "", k, StrOr(*sale, k), false);
        // Compared with a small tolerance because the ratio is a floating-point number.
        if (std::fabs(NumOr(*sale, "discount_ratio") - 0.5) > 1e-9)
            c.Add("text/sale_off.json", "discount_ratio", "the badge text agrees with prices only at 0.5");
    }
    // Reads the defaults that TopicsAndTasks stored. Only the presence of each key is checked, not
    // its value.
    for (const char* key : {"level_win", "value_exceeds", "topic_tutorial", "avatar_level_unlock", "sort_item", "road_map_json",
                            "daily_mission_json", "group_level_task", "server_api_url", "server_resource_url", "time_api_url"}) {
        if (!c.inApp.contains(key)) c.Add("text/remote_defaults_in_app.json", key, "missing");
    }
    if (const Json* local = c.Text("remote_defaults_local"))
        if (!local->contains("data_change_log")) c.Add("text/remote_defaults_local.json", "data_change_log", "missing");
}

// ------------------------------------------------------------------------------------------ names

void Validator::Names(Ctx& c) {
    if (const Json* n = c.Text("sample_names")) {
        if (n->size() != 200) c.Add("text/sample_names.json", "", "holds " + S(n->size()) + " names; competitors need exactly 200");
        std::set<std::string> seen;
        for (const auto& v : *n) {
            // An entry that is not a text becomes an empty name, so the length check reports it.
            std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s.empty() || s.size() > 16) c.Add("text/sample_names.json", s, "names are 1 to 16 characters");
            if (!seen.insert(s).second) c.Add("text/sample_names.json", s, "name listed twice");
        }
    }
    // Only the count is checked for this list; repeated names pass.
    if (const Json* g = c.Text("generator_names"))
        if (g->size() != 213) c.Add("text/generator_names.json", "", "holds " + S(g->size()) + " names; the generator uses 213");
    if (const Json* tips = c.Text("loading_tips"))
        if (tips->empty()) c.Add("text/loading_tips.json", "", "at least one tip");
    if (const Json* notes = c.Text("notifications"))
        if (notes->size() != 8) c.Add("text/notifications.json", "", "the schedule has 8 texts");
}

// ------------------------------------------------------------------------------------------ sprites

void Validator::Pictures(Ctx& c) {
    for (const auto& name : RequiredSprites())
        if (!c.Sprite(name)) c.Add("sprites/" + name + ".png", "", "the scene sprite is missing");
    // The profile was stored by Model, so this step has to come after it.
    for (const char* key : {"softShopSprite", "hardShopSprite"})
        for (const auto& s : Arr(c.profile, key))
            if (!s.is_string() || !c.Sprite(s.get<std::string>())) c.Add("text/profile.json", key, "shop sprite missing");
    // Covers every file below sprites/, including those no list asks for, and goes by the file's
    // content rather than its extension.
    for (const auto& f : c.packFiles) {
        if (!StartsWith(f, "sprites/")) continue;
        auto info = c.Probe(pack_ / f);
        if (!info || !info->png) c.Add(f, "", "a sprite must be a PNG");
    }
}

// ------------------------------------------------------------------------------------------ sounds

void Validator::Sounds(Ctx& c) {
    // Goes by the required list, so further files under sounds/ are not looked at.
    for (const auto& clip : SoundClips()) {
        std::string rel = "sounds/" + clip + ".ogg";
        if (!c.packFiles.count(rel)) {
            c.Add(rel, "", "the sound clip is missing");
            continue;
        }
        auto bytes = ReadFile(pack_ / rel);
        // The clip is really decoded, not just recognised by its header. A stream that decodes but
        // holds no frames is reported separately below.
        auto decoded = bytes ? VorbisCodec::Decode(*bytes) : std::nullopt;
        if (!decoded) c.Add(rel, "", "not an Ogg Vorbis file");
        else if (decoded->Frames() == 0) c.Add(rel, "", "the sound clip is silent");
    }
}

}  // namespace vestara::content
