/*
 * Turns the JSON sources into the pictures and records the game reads, and hands them to ctx_.out
 * for the pack and the server tree. The steps share state through the BuildContext: LoadSources
 * fills its documents, RenderItems draws from them and leaves finished records in itemRecords and
 * defaultRecords, and WriteRecords looks those up to fill the catalogues and the model list. They
 * must therefore run in that order; of the loaded documents WriteTexts uses only the settings.
 * Most content mistakes go to ctx_.Problem and the work carries on, so one run can list several.
 */
#include "vestara-content/RecordBuilder.h"

#include <cmath>
#include <set>

namespace vestara::content {

namespace {
constexpr const char* kBlackMarker = "uploads/item/black.png.bytes";
constexpr const char* kHeadMarker = "uploads/item/item_head.png.bytes";

// Positions are centres of whole-pixel crops: whole or half pixels, written without float noise.
Json Pos(double v) {
    // Doubling, rounding and halving snaps to the nearest half: 63.26 becomes 126.52, then 127,
    // then 63.5. A whole result is returned as an integer, so it is written as 63 and not 63.0.
    double r = std::round(v * 2) / 2;
    if (r == std::floor(r)) return static_cast<int64_t>(r);
    return r;
}

std::string Name(int id) { return std::to_string(id); }
}  // namespace

// The result is the state of the whole report, so a problem recorded before this call also makes
// it false. An absent optional file is no problem: its document stays as it was, and the later
// steps test for it with contains() or is_null().
bool RecordBuilder::LoadSources() {
    const fs::path& src = ctx_.source;
    Report& report = *ctx_.report;
    auto load = [&](const char* rel, Json& into, bool required) {
        std::error_code ec;
        // The error_code overload keeps a file system error from throwing; such a path then counts
        // as not there.
        if (!fs::exists(src / rel, ec)) {
            if (required) report.Add(rel, "", "missing");
            return;
        }
        if (auto j = LoadJson(src / rel, report, rel)) into = std::move(*j);
    };
    load("settings.json", ctx_.settings, true);
    load("records/tasks.json", ctx_.tasks, false);
    load("records/topics.json", ctx_.topics, false);
    load("records/items.json", ctx_.items, false);
    load("records/catalogues.json", ctx_.catalogues, false);
    load("records/models.json", ctx_.models, false);
    load("events/events.json", ctx_.events, false);
    ctx_.art.Load(src, report);
    return report.Empty();
}

// Builds the record from the source fields, with a default for each absent one, and from what the
// renderer measured. The paths come in without the .bytes suffix, which is added here, because the
// same paths without it name the files given to Output::Picture.
Json RecordBuilder::ItemRecord(const Json& s, const ItemPictures& pics, const std::string& image, const std::string& back,
                               const std::string& thumb) const {
    Json r = Json::object();
    r["id"] = s.value("id", 0);
    r["image"] = image + ".bytes";
    r["price"] = s.value("price", 0);
    r["price_unit"] = s.value("price_unit", std::string("1"));
    r["pos_x"] = Pos(pics.posX);
    r["pos_y"] = Pos(pics.posY);
    r["styles"] = s.value("styles", Json::array());
    // thumb_top is one slot with two uses: a reserved marker or the path of a back or strap
    // picture. A marker wins, and with neither the field is an empty string.
    std::string marker = s.value("marker", std::string());
    if (marker == "black") r["thumb_top"] = kBlackMarker;
    else if (marker == "head") r["thumb_top"] = kHeadMarker;
    else r["thumb_top"] = back.empty() ? "" : back + ".bytes";
    r["thumb_bottom"] = thumb + ".bytes";
    r["level_unlock"] = s.value("level_unlock", 0);
    r["in_local"] = s.value("in_local", 1);
    r["models"] = s.value("models", Json::array({2}));
    r["vip"] = s.value("vip", 0);
    return r;
}

void RecordBuilder::RenderItems() {
    struct Job {
        std::string key;  // item id, or "model:<id>:<index>"
        Json source;
        ArtRecipe recipe;
        int type = 0;
        bool fullCanvas = false;
        ItemPictures pics;
        std::vector<std::string> errors;
        bool ok = false;
    };
    std::vector<Job> jobs;
    std::map<int, const Json*> byId;
    if (ctx_.items.contains("items")) {
        for (const auto& it : ctx_.items["items"]) {
            int id = static_cast<int>(IntOr(it, "id"));
            // A repeated id is reported but still queued. Jobs are collected in file order, so the
            // last one that renders is the record that stays.
            if (byId.count(id)) ctx_.Problem("records/items.json", "item " + Name(id), "the id is used twice");
            byId[id] = &it;
            ArtRecipe recipe = ArtRecipe::FromJson(it.value("art", Json::object()));
            // A recipe with sameAs set has nothing to draw. It gets its record in the second pass
            // below, once the drawn records exist.
            if (recipe.sameAs) continue;
            Job j;
            j.key = Name(id);
            j.source = it;
            j.recipe = recipe;
            j.type = static_cast<int>(IntOr(it, "type"));
            const Json* cat = ctx_.art.Category(j.type);
            // An item type without a category entry falls back to the normal canvas. Default items
            // of models leave this flag false.
            j.fullCanvas = cat && cat->value("full_canvas", false);
            jobs.push_back(std::move(j));
        }
    }
    if (ctx_.models.contains("models")) {
        for (const auto& m : ctx_.models["models"]) {
            // default_items may also be a string that points to another model. There is nothing to
            // draw for it, and WriteRecords resolves it.
            if (!m.contains("default_items") || !m["default_items"].is_array()) continue;
            int index = 0;
            for (const auto& d : m["default_items"]) {
                Job j;
                // The index counts each entry, including those that later fail, because
                // WriteRecords rebuilds the same key from the position in the list. The second
                // default item of model 3 is "model:3:1".
                j.key = "model:" + Name(static_cast<int>(IntOr(m, "id"))) + ":" + Name(index++);
                j.source = d;
                j.recipe = ArtRecipe::FromJson(d.value("art", Json::object()));
                j.type = static_cast<int>(IntOr(d, "type_id"));
                jobs.push_back(std::move(j));
            }
        }
    }
    // Each worker touches only its own element of jobs, and the vector no longer grows, so no lock
    // is needed. Errors are kept in the job and reported in the serial loop below, which makes
    // their order independent of thread timing.
    ParallelFor(jobs.size(), [&](size_t i) {
        Job& j = jobs[i];
        bool mask = ItemRenderer::CarriesMask(j.type, j.source.value("marker", std::string()));
        j.ok = ItemRenderer(ctx_.art).Render(j.recipe, j.type, j.fullCanvas, j.pics, j.errors, mask);
    }, ctx_.jobs);

    std::map<int, std::tuple<std::string, std::string, std::string>> paths;  // id → image, back, thumb
    for (auto& j : jobs) {
        bool model = StartsWith(j.key, "model:");
        std::string file = model ? "records/models.json" : "records/items.json";
        // Dropping the six characters of "model:" leaves "3:1" for the message.
        std::string record = model ? "default item " + j.key.substr(6) : "item " + j.key;
        // Errors are passed on even when the render succeeded, so a job can both report a problem
        // and produce its record.
        for (const auto& e : j.errors) ctx_.Problem(file, record, "art: " + e);
        if (!j.ok) continue;
        if (model) {
            // An item's paths are built from its id, but a default item must name its own. The
            // picture is stored under the stripped path and the record refers to that path with
            // .bytes added.
            std::string image = StripBytes(j.source.value("image", std::string()));
            if (image.empty()) {
                ctx_.Problem(file, record, "a default item needs an image path");
                continue;
            }
            ctx_.out->Picture(image, j.pics.front, true);
            Json r = Json::object();
            r["type_id"] = j.type;
            r["image"] = image + ".bytes";
            r["pos_x"] = Pos(j.pics.posX);
            r["pos_y"] = Pos(j.pics.posY);
            ctx_.defaultRecords[j.key] = r;
            continue;
        }
        int id = std::stoi(j.key);
        // An absent in_local counts as 1, here and in ItemRecord, so the flag given to Output
        // agrees with the value in the record.
        bool shipped = IntOr(j.source, "in_local", 1) == 1;
        std::string marker = j.source.value("marker", std::string());
        // An item whose art has default_body under "v" uses this fixed model path for its front
        // picture. Its thumbnail is still named after its id.
        std::string image = j.source.value("art", Json::object()).value("v", Json::object()).contains("default_body")
                                ? "uploads/model/model_2.png"
                                : "uploads/item/" + j.key + ".png";
        std::string back;
        // Back and strap pictures compete for the single thumb_top slot, and the strap (top)
        // picture is taken when both exist. If a marker already fills the slot, the conflict is
        // reported, back stays empty and the record is still made with the marker.
        if (!j.pics.back.empty() || !j.pics.top.empty()) {
            if (!marker.empty()) {
                ctx_.Problem(file, record, "an item with a marker in thumb_top cannot also have a back or strap picture");
            } else {
                back = "uploads/item/" + j.key + (j.pics.top.empty() ? "_back.png" : "_top.png");
                ctx_.out->Picture(back, j.pics.top.empty() ? j.pics.back : j.pics.top, shipped);
            }
        }
        std::string thumb = "uploads/item/thumb/" + j.key + ".png";
        ctx_.out->Picture(image, j.pics.front, shipped);
        ctx_.out->Picture(thumb, j.pics.thumb, shipped);
        ctx_.itemRecords[id] = ItemRecord(j.source, j.pics, image, back, thumb);
        ctx_.itemBounds[id] = j.pics.bounds;
        paths[id] = {image, back, thumb};
    }
    // Records that reuse another item's pictures.
    if (ctx_.items.contains("items")) {
        // Running after the drawn items lets same_as point to an item further down the file.
        // Records made here join the same map, so a reference to another reusing item works if
        // that one comes earlier in the file.
        for (const auto& it : ctx_.items["items"]) {
            ArtRecipe recipe = ArtRecipe::FromJson(it.value("art", Json::object()));
            if (!recipe.sameAs) continue;
            int id = static_cast<int>(IntOr(it, "id"));
            auto base = ctx_.itemRecords.find(recipe.sameAs);
            if (base == ctx_.itemRecords.end()) {
                ctx_.Problem("records/items.json", "item " + Name(id), "same_as names no drawn item " + Name(recipe.sameAs));
                continue;
            }
            // Starts from a full copy and replaces just the listed fields that the item states
            // itself. If item 40 reuses item 12 and gives only a price, its record has id 40 and
            // the new price, while pictures, positions, styles and the rest stay those of item 12.
            Json r = base->second;
            for (const char* k : {"id", "price", "price_unit", "styles", "level_unlock", "in_local", "models", "vip"})
                if (it.contains(k)) r[k] = it[k];
            ctx_.itemRecords[id] = r;
        }
    }
    // The two reserved markers: loaded like pictures, so both exist in the pack and on the CDN.
    Canvas black(4, 4), clear(4, 4);
    Raster::Fill(black, {0, 0, 0});
    ctx_.out->Picture("uploads/item/black.png", Raster::EncodePng(black), true);
    ctx_.out->Picture("uploads/item/item_head.png", Raster::EncodePng(clear), true);
}

// Needs the records left by RenderItems. An item or default item that failed to draw has no record
// there and is left out of the lists written here.
void RecordBuilder::WriteRecords() {
    Output& out = *ctx_.out;
    // Category order gives the order of the lists inside a catalogue.
    std::vector<int> typeOrder;
    if (ctx_.tasks.contains("types"))
        for (const auto& t : ctx_.tasks["types"]) typeOrder.push_back(static_cast<int>(IntOr(t, "id")));
    if (ctx_.catalogues.contains("topics")) {
        for (auto it = ctx_.catalogues["topics"].begin(); it != ctx_.catalogues["topics"].end(); ++it) {
            const std::string& topic = it.key();
            const Json& c = it.value();
            Json doc = Json::object();
            doc["version"] = c.value("version", 1);
            doc["types"] = Json::array();
            // The conditional expression yields a temporary, and binding it to a const reference
            // keeps it alive to the end of the loop body.
            const Json& lists = c.contains("types") ? c["types"] : Json::object();
            std::set<std::string> seen;
            // Appends the list of one type, if the topic has it and it was not written before. A
            // type id that occurs twice in tasks therefore does not duplicate its list, and seen
            // later shows which lists no task type asked for.
            auto addList = [&](const std::string& tid) {
                if (!lists.contains(tid) || seen.count(tid)) return;
                seen.insert(tid);
                Json entry = Json::object();
                entry["type"] = std::stoi(tid);
                entry["items"] = Json::array();
                for (const auto& idv : lists[tid]) {
                    int id = idv.get<int>();
                    auto r = ctx_.itemRecords.find(id);
                    // An unknown item is reported and skipped while the rest of the list is kept.
                    // The type entry is written even if no item remains in it.
                    if (r == ctx_.itemRecords.end()) {
                        ctx_.Problem("records/catalogues.json", "topic " + topic, "item " + Name(id) + " is not in the item pool");
                        continue;
                    }
                    entry["items"].push_back(r->second);
                }
                doc["types"].push_back(entry);
            };
            for (int tid : typeOrder) addList(Name(tid));
            // What is still unseen has no matching type in tasks.json, so it is reported and not
            // exported. Without any task types this applies to each list of the topic.
            for (auto l = lists.begin(); l != lists.end(); ++l) {
                if (!seen.count(l.key()))
                    ctx_.Problem("records/catalogues.json", "topic " + topic, "list of unknown type " + l.key());
            }
            std::string name = "topic_" + topic + ".json";
            std::string text = Text(doc);
            // A topic with shipped set to false is left out of the pack and is available from the
            // server export alone; both places get the same text.
            if (c.value("shipped", true)) out.Pack("text/topic_" + topic + ".json", text);
            out.Server("export/" + name, text);
        }
    }
    if (!ctx_.topics.is_null()) {
        out.Pack("text/topics.json", Text(ctx_.topics));
        out.Server("export/topics.json", Text(ctx_.topics));
    }
    if (!ctx_.tasks.is_null()) {
        out.Pack("text/tasks.json", Text(ctx_.tasks));
        out.Server("export/tasks.json", Text(ctx_.tasks));
    }
    if (ctx_.models.contains("models")) {
        Json models = Json::array();
        // Filled as the models are walked, so same_as can reach only models earlier in the file.
        // The resolved list is stored, so a reference to a model that itself uses same_as works
        // too.
        std::map<int, Json> defaultsById;
        for (const auto& m : ctx_.models["models"]) {
            int id = static_cast<int>(IntOr(m, "id"));
            Json r = Json::object();
            r["id"] = id;
            r["name"] = m.value("name", std::string());
            r["image"] = m.value("image", std::string());
            r["thumb"] = m.value("thumb", std::string());
            Json defaults = Json::array();
            if (m.contains("default_items") && m["default_items"].is_array()) {
                for (size_t i = 0; i < m["default_items"].size(); ++i) {
                    // A default item without a record was already reported by RenderItems. It is
                    // dropped here and the later ones move up.
                    auto d = ctx_.defaultRecords.find("model:" + Name(id) + ":" + Name(static_cast<int>(i)));
                    if (d != ctx_.defaultRecords.end()) defaults.push_back(d->second);
                }
            } else if (m.contains("default_items") && m["default_items"].is_string()) {
                // "same_as:<id>": the defaults of an earlier model.
                std::string ref = m["default_items"].get<std::string>();
                // "same_as:4" skips eight characters and gives 4. A string without the prefix
                // gives 0, which is reported unless an earlier model has id 0.
                int other = StartsWith(ref, "same_as:") ? std::atoi(ref.c_str() + 8) : 0;
                if (defaultsById.count(other)) defaults = defaultsById[other];
                else ctx_.Problem("records/models.json", "model " + Name(id), "default_items refers to an unknown model");
            }
            defaultsById[id] = defaults;
            r["default_items"] = defaults;
            r["sort_order"] = m.value("sort_order", 0);
            models.push_back(r);
        }
        out.Pack("text/models.json", Text(models));
    }
}

void RecordBuilder::WriteTexts() {
    Output& out = *ctx_.out;
    const fs::path& src = ctx_.source;
    Report& report = *ctx_.report;
    std::map<std::string, std::string> texts;
    for (const auto& rel : ListFiles(src / "remote", false)) {
        // scalars.json is held back because its values may refer to the other texts, which must be
        // in the map first.
        if (!EndsWith(rel, ".json") || rel == "scalars.json") continue;
        auto j = LoadJson(src / "remote" / rel, report, "remote/" + rel);
        if (!j) continue;
        std::string key = rel.substr(0, rel.size() - 5);
        texts[key] = Text(*j);
        out.Pack("text/" + key + ".json", texts[key]);
    }
    std::error_code ec;
    if (fs::exists(src / "remote/scalars.json", ec)) {
        if (auto scalars = LoadJson(src / "remote/scalars.json", report, "remote/scalars.json")) {
            Json inApp = Json::object(), local = Json::object();
            // Replaces a reference with what it names: "@setting:x" with the string setting x,
            // "@text:shop" with the compact JSON of remote/shop.json. Other values pass unchanged,
            // and a result is not resolved a second time. A broken reference is reported and gives
            // an empty string, so its key still appears in the map.
            auto resolve = [&](const std::string& key, const std::string& v) -> std::string {
                if (StartsWith(v, "@setting:")) {
                    std::string name = v.substr(9);
                    if (!ctx_.settings.contains(name) || !ctx_.settings[name].is_string()) {
                        ctx_.Problem("remote/scalars.json", key, "refers to the missing setting " + name);
                        return "";
                    }
                    return ctx_.settings[name].get<std::string>();
                }
                if (StartsWith(v, "@text:")) {
                    auto t = texts.find(v.substr(6));
                    if (t == texts.end()) {
                        ctx_.Problem("remote/scalars.json", key, "refers to the missing text remote/" + v.substr(6) + ".json");
                        return "";
                    }
                    return t->second;
                }
                return v;
            };
            for (auto it = scalars->begin(); it != scalars->end(); ++it) {
                // The two maps are independent: a key may set in_app, local or both, and goes only
                // into the maps it names. Both values must be JSON strings.
                if (it.value().contains("in_app")) inApp[it.key()] = resolve(it.key(), it.value()["in_app"].get<std::string>());
                if (it.value().contains("local")) local[it.key()] = resolve(it.key(), it.value()["local"].get<std::string>());
            }
            out.Pack("text/remote_defaults_in_app.json", Text(inApp));
            out.Pack("text/remote_defaults_local.json", Text(local));
        }
    }
    // Name lists and tips.
    auto lines = [&](const char* rel) { return ReadLines(src / rel); };
    auto competitors = lines("names/competitors.txt");
    auto extra = lines("names/generator_extra.txt");
    auto asJson = [](const std::vector<std::string>& v) {
        Json a = Json::array();
        for (const auto& s : v) a.push_back(s);
        return a;
    };
    // The extra names are used only if there are competitors to put them after.
    // ServerBuilder::Write joins the two files in the same order for its leaderboards.
    if (!competitors.empty()) {
        out.Pack("text/sample_names.json", Text(asJson(competitors)));
        std::vector<std::string> gen = competitors;
        gen.insert(gen.end(), extra.begin(), extra.end());
        out.Pack("text/generator_names.json", Text(asJson(gen)));
        out.Server("names/generator_names.json", Text(asJson(gen)));
    }
    if (auto tips = lines("names/loading_tips.txt"); !tips.empty()) out.Pack("text/loading_tips.json", Text(asJson(tips)));
    if (auto notes = lines("names/notifications.txt"); !notes.empty())
        out.Pack("text/notifications.json", Text(asJson(notes)));
    // The order of the sorting layers, back to front.
    if (ctx_.settings.contains("sorting_layers") && ctx_.settings["sorting_layers"].is_string()) {
        Json layers = Json::array();
        std::string s = ctx_.settings["sorting_layers"].get<std::string>();
        size_t start = 0;
        // Empty parts are dropped, so "a,,b," gives a and b. The <= allows a last pass with start
        // at the very end after a trailing comma, which finds an empty part and stops.
        while (start <= s.size()) {
            size_t comma = s.find(',', start);
            std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!part.empty()) layers.push_back(part);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        out.Pack("text/sorting_layers.json", Text(layers));
    }
    if (fs::exists(src / "records/profile.json", ec)) {
        if (auto p = LoadJson(src / "records/profile.json", report, "records/profile.json")) out.Pack("text/profile.json", Text(*p));
    }
}

}  // namespace vestara::content
