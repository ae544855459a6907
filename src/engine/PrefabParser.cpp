/*
 * Reads prefab JSON into a PrefabDesc that stores node settings as steps to run on a node later.
 * Parse reads the clips before the root, so component readers can find clips through the context.
 * ParseNode settles a node's name and prefab and ParseNodeBody the rest; they call each other for
 * children, and ParseOverrides sends its values through ParseNodeBody too. They share one
 * PrefabParseContext, which holds the first error and the place shown in messages, and one set
 * gathering the nested prefab names. A false return means the error is already recorded.
 */
#include "engine/PrefabParser.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/PrefabBuildContext.h"
#include "engine/PrefabComponents.h"
#include "engine/core/Log.h"
#include "io/Files.h"
#include "io/Json.h"

namespace vestara {

using nlohmann::json;

namespace {

// The pointer goes into obj, so it is good only while the document lives. A key written with null
// still counts as present: it reaches the typed reader, which fails it as a wrong type.
const json* Find(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

std::string Quote(std::string_view kind, std::string_view name) {
    return std::string(kind) + " '" + std::string(name) + "'";
}

// ---- clips ----

constexpr std::string_view kPropertyNames[] = {"x",     "y",          "anchoredX", "anchoredY", "scale",
                                               "alpha", "groupAlpha", "rotation",  "active"};
// Runs parallel to kPropertyNames: the index Choice finds there picks the entry here, as
// "groupAlpha" at index 6 gives ClipProperty::GroupAlpha. A new property must go at the same place
// in both.
constexpr ClipProperty kProperties[] = {ClipProperty::X,     ClipProperty::Y,          ClipProperty::AnchoredX,
                                        ClipProperty::AnchoredY, ClipProperty::Scale,  ClipProperty::Alpha,
                                        ClipProperty::GroupAlpha, ClipProperty::Rotation, ClipProperty::Active};

// Zero passes. A negative time is already in out when this fails, but callers give up the whole
// clip then.
bool ReadTime(const json& v, PrefabParseContext& ctx, std::string_view key, float& out) {
    if (!ctx.Number(v, key, out)) return false;
    if (out < 0) return ctx.Fail(key, "has a negative time");
    return true;
}

bool ParseTrack(const json& j, PrefabParseContext& ctx, size_t index, ClipTrack& track) {
    std::string key = "tracks[" + std::to_string(index) + "]";
    if (!ctx.Object(j, key)) return false;
    ctx.CheckKeys(j, "track", {"path", "property", "keys"});
    // The path is optional: without it track.path keeps its initial value.
    if (auto* v = Find(j, "path"); v && !ctx.String(*v, key + ".path", track.path)) return false;
    const json* property = Find(j, "property");
    if (!property) return ctx.Fail(key, "has no property");
    size_t p = 0;
    std::vector<std::string_view> names(std::begin(kPropertyNames), std::end(kPropertyNames));
    if (!ctx.Choice(*property, key + ".property", names, p)) return false;
    track.property = kProperties[p];
    const json* keys = Find(j, "keys");
    if (!keys) return ctx.Fail(key, "has no keys");
    if (!ctx.Array(*keys, key + ".keys")) return false;
    // ParseClip calls keys.back() on each finished track, so an empty list has to stop here.
    if (keys->empty()) return ctx.Fail(key + ".keys", "is empty: a track needs at least one key");
    std::string keyLabel = key + ".keys";
    for (auto& k : *keys) {
        // The size is checked before k[0] to k[2] are touched, since indexing a const JSON array
        // past its end is undefined.
        if (!k.is_array() || k.size() < 2 || k.size() > 3)
            return ctx.Fail(keyLabel, "must hold [time, value] or [time, value, \"Ease\"]");
        ClipKey ck;
        if (!ReadTime(k[0], ctx, keyLabel, ck.time)) return false;
        // A boolean is taken only for Active and stored as 1 or 0, so [0.5, true] becomes the
        // value 1 at time 0.5. A number works for Active too, while a boolean on another property
        // goes on to Number and fails there.
        if (k[1].is_boolean() && track.property == ClipProperty::Active) {
            ck.value = k[1].get<bool>() ? 1.f : 0.f;
        } else if (!ctx.Number(k[1], keyLabel, ck.value)) {
            return false;
        }
        // With two items ck.ease keeps the default of ClipKey.
        if (k.size() == 3) {
            std::string ease;
            if (!ctx.String(k[2], keyLabel, ease)) return false;
            if (!ParseEase(ease.c_str(), ck.ease))
                return ctx.Fail(keyLabel, "names the unknown ease '" + ease +
                                              "' (Linear, OutQuad, InQuad, OutBack, InBack, InOutExpo)");
        }
        track.keys.push_back(ck);
    }
    // Keys may be written in any order. The stable sort leaves keys of equal time as written, so
    // [1, 0] followed by [1, 5] stays in that order, and it puts the latest key last for
    // ParseClip.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    return true;
}

// Moves ctx.where along as it reads, so messages name the clip by index until its name is known.
// On failure clip is left half filled, and Parse throws it away.
bool ParseClip(const json& j, PrefabParseContext& ctx, size_t index, Clip& clip) {
    ctx.where = "clips[" + std::to_string(index) + "]";
    if (!ctx.Object(j, "")) return false;
    const json* name = Find(j, "name");
    if (!name) return ctx.Fail("", "has no name");
    if (!ctx.String(*name, "name", clip.name)) return false;
    if (clip.name.empty()) return ctx.Fail("name", "is empty");
    ctx.where = Quote("clip", clip.name);
    ctx.CheckKeys(j, "clip", {"name", "duration", "loop", "tracks", "events"});
    if (auto* v = Find(j, "loop"); v && !ctx.Bool(*v, "loop", clip.loop)) return false;
    // Latest time met in a track or event; it stays 0 for a clip with neither.
    float last = 0;
    if (auto* tracks = Find(j, "tracks")) {
        if (!ctx.Array(*tracks, "tracks")) return false;
        for (size_t i = 0; i < tracks->size(); ++i) {
            ClipTrack track;
            if (!ParseTrack((*tracks)[i], ctx, i, track)) return false;
            last = std::max(last, track.keys.back().time);
            clip.tracks.push_back(std::move(track));
        }
    }
    if (auto* events = Find(j, "events")) {
        if (!ctx.Array(*events, "events")) return false;
        for (auto& e : *events) {
            if (!e.is_array() || e.size() != 2) return ctx.Fail("events", "must hold [time, \"EventName\"]");
            ClipEvent ev;
            if (!ReadTime(e[0], ctx, "events", ev.time)) return false;
            if (!ctx.String(e[1], "events", ev.name)) return false;
            if (ev.name.empty()) return ctx.Fail("events", "has an event with no name");
            last = std::max(last, ev.time);
            clip.events.push_back(std::move(ev));
        }
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    // Without a duration the clip lasts until its last key or event.
    clip.duration = last;
    // A given duration replaces the computed one and may be shorter than the last key, but not
    // than an event. With keys up to 2 and an event at 1.5, a duration of 1.5 passes, because an
    // event exactly at the end is allowed, and 1 fails.
    if (auto* v = Find(j, "duration")) {
        if (!ReadTime(*v, ctx, "duration", clip.duration)) return false;
        for (auto& e : clip.events)
            if (e.time > clip.duration)
                return ctx.Fail("events", "has '" + e.name + "' after the clip's end, where it would never fire");
    }
    return true;
}

// ---- nodes ----

struct Anchor {
    std::string_view name;
    // x runs from 0 at the left to 1 at the right and y from 0 at the bottom to 1 at the top, so
    // top-left is {0, 1}.
    Vec2 anchorMin, anchorMax, pivot;
};
// Edge and corner anchors put the pivot on the same edge, so rect.pos offsets from there.
constexpr Anchor kAnchors[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},  {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},              {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},             {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {"top-left", {0, 1}, {0, 1}, {0, 1}},                  {"top-right", {1, 1}, {1, 1}, {1, 1}},
    {"bottom-left", {0, 0}, {0, 0}, {0, 0}},               {"bottom-right", {1, 0}, {1, 0}, {1, 0}},
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
};

// Checks "anchor" and "rect" now and pushes at most one step for both. With neither key no step is
// pushed, so the node's Rect() is left alone. Since the step writes only what was given, an
// override can change the size and keep the nested prefab's anchors.
bool ParseRect(const json& node, PrefabParseContext& ctx, std::vector<PrefabNodeStep>& steps) {
    const json* anchorValue = Find(node, "anchor");
    const json* rectValue = Find(node, "rect");
    if (!anchorValue && !rectValue) return true;
    std::optional<Anchor> anchor;
    if (anchorValue) {
        // Listed in kAnchors order, so the index Choice returns fits the table.
        std::vector<std::string_view> names;
        for (auto& a : kAnchors) names.push_back(a.name);
        size_t index = 0;
        if (!ctx.Choice(*anchorValue, "anchor", names, index)) return false;
        anchor = kAnchors[index];
    }
    // Optionals keep "not given" apart from a given zero: a size of [0, 0] is still written.
    std::optional<Vec2> anchorMin, anchorMax, pivot, pos, size;
    if (rectValue) {
        if (!ctx.Object(*rectValue, "rect")) return false;
        ctx.CheckKeys(*rectValue, "rect", {"anchorMin", "anchorMax", "pivot", "pos", "size"});
        struct Item {
            const char* key;
            std::optional<Vec2>* out;
        } items[] = {{"anchorMin", &anchorMin}, {"anchorMax", &anchorMax}, {"pivot", &pivot}, {"pos", &pos}, {"size", &size}};
        for (auto& item : items) {
            if (const json* v = Find(*rectValue, item.key)) {
                Vec2 xy;
                if (!ctx.Pair(*v, std::string("rect.") + item.key, xy)) return false;
                *item.out = xy;
            }
        }
    }
    // Captured by value, because the step runs long after these locals are gone; anchor->name
    // views a literal and stays valid. The preset goes first and the rect keys after it, so they
    // win: "anchor": "top" with a pivot of [0.5, 0.5] keeps the anchors at {0.5, 1} but centres
    // the pivot.
    steps.push_back([=](Node& n, const PrefabBuildContext&) {
        UIRect& r = n.Rect();
        if (anchor) {
            r.anchorMin = anchor->anchorMin;
            r.anchorMax = anchor->anchorMax;
            r.pivot = anchor->pivot;
            // Stretched, the size is the inset from the parent's edges: none unless given.
            if (anchor->name == "stretch") r.sizeDelta = {0, 0};
        }
        if (anchorMin) r.anchorMin = *anchorMin;
        if (anchorMax) r.anchorMax = *anchorMax;
        if (pivot) r.pivot = *pivot;
        if (pos) r.anchoredPosition = *pos;
        if (size) r.sizeDelta = *size;
    });
    return true;
}

// The keys CheckKeys accepts on a node, built once on the first call from the fixed settings and
// the component table. A key newly read by ParseNode or ParseNodeBody must be added here too, or
// files using it get an unknown key warning.
const std::vector<std::string_view>& NodeKeys() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> k{"name",   "active", "children", "prefab", "overrides",   "pos",
                                        "scale",  "rotation", "rect",   "anchor", "layer",       "order",
                                        "alpha",  "blocksInput", "interactable"};
        for (auto& e : PrefabComponents::All()) k.push_back(e.key);
        return k;
    }();
    return keys;
}

// Declared ahead because ParseNodeBody calls it for children while ParseNode calls ParseNodeBody.
bool ParseNode(const json& j, PrefabParseContext& ctx, const std::string& parentPath, PrefabNodeDesc& out,
               std::set<std::string>& nested);

// Override paths are split at '/', so a node whose name held one could not be reached by them.
bool ParseName(const json& v, PrefabParseContext& ctx, std::string& out) {
    if (!ctx.String(v, "name", out)) return false;
    if (out.empty()) return ctx.Fail("name", "is empty");
    if (out.find('/') != std::string::npos) return ctx.Fail("name", "'" + out + "' holds a '/', which paths use");
    return true;
}

bool ParsePrefabName(const json& v, PrefabParseContext& ctx, std::string& out) {
    if (!ctx.String(v, "prefab", out)) return false;
    if (out.empty()) return ctx.Fail("prefab", "is empty");
    std::string why;
    // A good name skips Fail. A bad one records why, and the false from Fail becomes the result.
    return PrefabParser::IsPrefabName(out, why) || ctx.Fail("prefab", why);
}

// Everything of a node but its name and prefab: settings, components and children. Override
// values are read with it too.
bool ParseNodeBody(const json& j, PrefabParseContext& ctx, const std::string& path, PrefabNodeDesc& out,
                   std::set<std::string>& nested) {
    // Not a step like the rest: out.active stays unset when the key is absent, which lets the
    // builder keep the nested prefab's own state, and it is applied only after the subtree is
    // built.
    if (auto* v = Find(j, "active")) {
        bool active = true;
        if (!ctx.Bool(*v, "active", active)) return false;
        out.active = active;
    }
    // Steps run in the order they are pushed: node settings first, then components. Each captures
    // copies, as the JSON is gone by then.
    auto& steps = out.steps;
    if (auto* v = Find(j, "pos")) {
        Vec3 p;
        if (!ctx.Position(*v, "pos", p)) return false;
        steps.push_back([p](Node& n, const PrefabBuildContext&) { n.localPosition = p; });
    }
    if (auto* v = Find(j, "scale")) {
        Vec3 s;
        if (!ctx.Scale(*v, "scale", s)) return false;
        steps.push_back([s](Node& n, const PrefabBuildContext&) { n.localScale = s; });
    }
    if (auto* v = Find(j, "rotation")) {
        float r = 0;
        if (!ctx.Number(*v, "rotation", r)) return false;
        steps.push_back([r](Node& n, const PrefabBuildContext&) { n.localRotation = r; });
    }
    if (!ParseRect(j, ctx, steps)) return false;
    if (auto* v = Find(j, "layer")) {
        std::string layer;
        if (!ctx.String(*v, "layer", layer)) return false;
        // Only the name is kept here; the sorting layer comes from the build context, which exists
        // only while building.
        steps.push_back([layer](Node& n, const PrefabBuildContext& b) { n.sortingLayer = b.Layer(layer); });
    }
    if (auto* v = Find(j, "order")) {
        int order = 0;
        if (!ctx.Integer(*v, "order", order)) return false;
        steps.push_back([order](Node& n, const PrefabBuildContext&) { n.sortingOrder = order; });
    }
    if (auto* v = Find(j, "alpha")) {
        float a = 1;
        if (!ctx.Number(*v, "alpha", a)) return false;
        steps.push_back([a](Node& n, const PrefabBuildContext&) { n.groupAlpha = a; });
    }
    if (auto* v = Find(j, "blocksInput")) {
        bool on = true;
        if (!ctx.Bool(*v, "blocksInput", on)) return false;
        steps.push_back([on](Node& n, const PrefabBuildContext&) { n.groupBlocksInput = on; });
    }
    if (auto* v = Find(j, "interactable")) {
        bool on = true;
        if (!ctx.Bool(*v, "interactable", on)) return false;
        steps.push_back([on](Node& n, const PrefabBuildContext&) { n.groupInteractable = on; });
    }
    // Components are read in table order, whatever order the file uses, so their steps always run
    // in the same sequence.
    for (auto& entry : PrefabComponents::All()) {
        auto it = j.find(std::string(entry.key));
        if (it == j.end()) continue;
        PrefabNodeStep step, late;
        if (!entry.read(*it, ctx, step, late)) return false;
        steps.push_back(std::move(step));
        // A reader sets late only when it has work that must wait for the node's children; the
        // builder runs it after them.
        if (late) out.lateSteps.push_back(std::move(late));
    }
    // Children come last because each one moves ctx.where to itself and does not put it back. An
    // error in this node's own settings read after them would name the wrong node.
    if (auto* v = Find(j, "children")) {
        if (!ctx.Array(*v, "children")) return false;
        out.children.reserve(v->size());
        for (auto& child : *v) {
            out.children.emplace_back();
            if (!ParseNode(child, ctx, path, out.children.back(), nested)) return false;
        }
    }
    return true;
}

// "overrides": {"content/header/title": {"text": "Leave?"}, ...} on a node with "prefab".
bool ParseOverrides(const json& j, PrefabParseContext& ctx, const std::string& path, PrefabNodeDesc& out,
                    std::set<std::string>& nested) {
    if (!ctx.Object(j, "overrides")) return false;
    // A copy, since ctx.where is rewritten for each override and again by children read inside
    // one.
    std::string nodeWhere = ctx.where;
    // json keeps object keys sorted, so overrides are stored by path and not in file order: "a"
    // comes before "a/b" even when written after it.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& target = it.key();
        ctx.where = nodeWhere + ", override '" + target + "'";
        // Refuses "", "/a", "a/" and "a//b", so that each step of the path has a name. Whether the
        // path leads to a node is checked when the prefab is resolved, as the nested prefab is not
        // loaded here.
        bool segmentsOk = !target.empty() && target.front() != '/' && target.back() != '/' &&
                          target.find("//") == std::string::npos;
        if (!segmentsOk)
            return ctx.Fail("", "is not a path of node names below the nested root (\"content/header/title\")");
        const json& v = it.value();
        if (!ctx.Object(v, "")) return false;
        // Both keys are in NodeKeys and would pass CheckKeys without a word, so they are refused
        // by hand first.
        if (Find(v, "prefab")) return ctx.Fail("prefab", "cannot be overridden: add a nested prefab as a child instead");
        if (Find(v, "overrides"))
            return ctx.Fail("overrides", "cannot be nested: write the whole path from the node carrying \"prefab\"");
        ctx.CheckKeys(v, "node", NodeKeys());
        PrefabOverride o;
        o.path = target;
        // Without "name" o.node.name stays empty, which later means the target keeps its name.
        if (auto* name = Find(v, "name"); name && !ParseName(*name, ctx, o.node.name)) return false;
        // An override may add children, and these may nest prefabs, so nested is passed on for
        // them as well.
        if (!ParseNodeBody(v, ctx, path + "/" + target, o.node, nested)) return false;
        out.overrides.push_back(std::move(o));
    }
    return true;
}

bool ParseNode(const json& j, PrefabParseContext& ctx, const std::string& parentPath, PrefabNodeDesc& out,
               std::set<std::string>& nested) {
    // The node's name is not read yet, so a child of Menu shows as "node 'Menu/?'" until it is.
    ctx.where = Quote("node", parentPath.empty() ? "root" : parentPath + "/?");
    if (!j.is_object()) return ctx.Object(j, "");
    // Read before the name, because only a node that nests a prefab may go without one.
    if (auto* v = Find(j, "prefab")) {
        if (!ParsePrefabName(*v, ctx, out.prefab)) return false;
        nested.insert(out.prefab);
    }
    if (auto* v = Find(j, "name")) {
        if (!ParseName(*v, ctx, out.name)) return false;
    } else if (out.prefab.empty()) {
        return ctx.Fail("", "has no name");
    }
    // For messages only: a nameless node nesting common/popup_shell shows as
    // "<common/popup_shell>". out.name stays empty, and the builder takes the name from the nested
    // root.
    std::string shownName = out.name.empty() ? "<" + out.prefab + ">" : out.name;
    std::string path = parentPath.empty() ? shownName : parentPath + "/" + shownName;
    ctx.where = Quote("node", path);
    ctx.CheckKeys(j, "node", NodeKeys());
    const json* overrides = Find(j, "overrides");
    if (overrides && out.prefab.empty())
        return ctx.Fail("overrides", "needs \"prefab\": it changes nodes of the nested prefab");
    if (!ParseNodeBody(j, ctx, path, out, nested)) return false;
    if (overrides) {
        // Set again because reading the children has moved it, and ParseOverrides builds its own
        // messages from it.
        ctx.where = Quote("node", path);
        if (!ParseOverrides(*overrides, ctx, path, out, nested)) return false;
    }
    return true;
}

// The first key written twice in one object, if any: JSON keeps only the last, which would hide
// a setting without a word (two "content" overrides, say).
std::optional<std::string> DuplicateKey(std::string_view text) {
    // One set of keys for each object still open. In {"a": {"b": 1}, "b": 2} the inner b goes into
    // the set of the inner object, which is dropped at its end, so the outer b is no duplicate.
    std::vector<std::set<std::string>> open;
    std::optional<std::string> duplicate;
    json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) open.emplace_back();
        else if (event == json::parse_event_t::object_end && !open.empty()) open.pop_back();
        else if (event == json::parse_event_t::key && !open.empty() && !duplicate &&
                 !open.back().insert(parsed.get<std::string>()).second)
            duplicate = parsed.get<std::string>();
        return true;
    };
    // The result is dropped, as only the callback matters. The last argument turns exceptions off;
    // Parse has already put the same text through ParseJson.
    json::parse(text.begin(), text.end(), check, false);
    return duplicate;
}

}  // namespace

bool PrefabParser::IsPrefabName(std::string_view name, std::string& why) {
    // why quotes the name, which comes from content, so it is cut to 200 bytes and its control
    // characters become '?' to keep the message on one short line.
    std::string shown = "'" + std::string(name.substr(0, 200)) + "'";
    // Without the cast, bytes of UTF-8 text would be negative where char is signed and count as
    // below 0x20.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (!Files::IsSafeRelativePath(name)) {
        why = shown + " is not a prefab name: a path below ui/ without '.', '..', '\\' or a leading '/'";
        return false;
    }
    // Load adds ".json" itself, so "menu.json" would look for ui/menu.json.json.
    if (name.size() > 5 && name.substr(name.size() - 5) == ".json") {
        why = shown + " names a file: leave out \".json\"";
        return false;
    }
    return true;
}

std::shared_ptr<const PrefabDesc> PrefabParser::Parse(std::string_view text, std::string_view source,
                                                       PrefabParseContext::WarnedKeys& warnedKeys, std::string& error) {
    json doc;
    if (!ParseJson(text, doc, source)) {
        error = "the file is not valid JSON (or is over the size or depth limits)";
        return nullptr;
    }
    // The parsed doc no longer shows a repeated key, so the text is scanned a second time, after
    // ParseJson has applied its limits.
    if (auto key = DuplicateKey(text)) {
        error = "the key '" + *key + "' is written twice in one object (only the last would count)";
        return nullptr;
    }
    PrefabParseContext ctx(source, warnedKeys);
    ctx.where = "the file";
    if (!doc.is_object()) {
        error = "the file must be a JSON object with \"root\" and \"clips\"";
        return nullptr;
    }
    ctx.CheckKeys(doc, "file", {"root", "clips"});
    auto desc = std::make_shared<PrefabDesc>();
    desc->source = std::string(source);
    if (const json* clips = Find(doc, "clips")) {
        if (!ctx.Array(*clips, "clips")) {
            error = ctx.Error();
            return nullptr;
        }
        for (size_t i = 0; i < clips->size(); ++i) {
            auto clip = std::make_shared<Clip>();
            if (!ParseClip((*clips)[i], ctx, i, *clip)) break;
            // desc->clips holds just the clips accepted so far, so the later of two equal names is
            // the one reported.
            for (auto& other : desc->clips) {
                if (other->name == clip->name) {
                    ctx.Fail("name", "is used by two clips");
                    break;
                }
            }
            // The break above leaves only the inner loop; this one stops reading further clips.
            if (ctx.Failed()) break;
            desc->clips.push_back(std::move(clip));
        }
        if (ctx.Failed()) {
            error = ctx.Error();
            return nullptr;
        }
    }
    const json* root = Find(doc, "root");
    if (!root) {
        error = "the file has no \"root\" node";
        return nullptr;
    }
    // Set once the list is complete, as nodes may name any clip of the file. The pointer stays
    // good because desc outlives the walk.
    ctx.clips = &desc->clips;
    std::set<std::string> nested;
    if (!ParseNode(*root, ctx, "", desc->root, nested)) {
        error = ctx.Error();
        return nullptr;
    }
    // Coming from a set, the names are sorted and each appears once, however many nodes nest it.
    desc->nested.assign(nested.begin(), nested.end());
    return desc;
}

}  // namespace vestara
