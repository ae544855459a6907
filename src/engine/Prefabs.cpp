/*
 * Loads prefabs by name, checks everything they nest before a node is created, builds node trees
 * from them and clones existing trees. Instantiate gets a description through Load and its cache,
 * Resolve lets Check fill a Resolved map, and Build then looks names up in that map without
 * testing, so it may run only after Resolve has succeeded. Building and cloning both work on a
 * hidden root, run the build hooks and set the active state last. The cache and the sets of things
 * already warned about belong to the Prefabs object and last between calls.
 */
#include "engine/Prefabs.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/PrefabBuildContext.h"
#include "engine/PrefabComponents.h"
#include "engine/PrefabDesc.h"
#include "engine/PrefabParser.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "io/Assets.h"

namespace vestara {

namespace {
constexpr std::string_view kTag = "prefabs";

// Joins the names for messages: a, b and a give "a -> b -> a".
std::string Chain(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) {
        if (!out.empty()) out += " -> ";
        out += n;
    }
    return out;
}

// The names of a prefab's tree as it builds (nested prefabs, overrides and renames applied), to
// check override paths before anything is built.
struct Shape {
    std::string name;
    std::vector<Shape> children;
};
}  // namespace

// Walks the prefabs a description nests: loads each once, refuses cycles, nesting deeper than
// kMaxNesting, trees over kMaxNodes and overrides naming no node. Each prefab's node count,
// nesting height and shape are kept, so a prefab nested from many places is walked once.
struct Prefabs::Check {
    // What is remembered of a prefab once its visit is complete.
    struct Seen {
        // Counts nested prefabs in full, so it can be far above the number of nodes in the file.
        size_t nodes = 0;
        int height = 0;  // levels of nesting below it
        std::shared_ptr<const Shape> shape;
    };
    Prefabs& self;
    // The caller's map. Its shared pointers keep the nested descriptions alive through the build,
    // even if the cache is cleared meanwhile.
    Resolved& resolved;
    std::string& error;
    // The names from the top prefab down to the one being visited. After an error it is left as it
    // is, because the walk ends there.
    std::vector<std::string> chain;
    std::map<std::string, Seen, std::less<>> seen;

    // Deals with the nested prefabs before desc itself, because Count and ShapeOf look each of
    // them up in seen.
    bool Visit(const PrefabDesc& desc, Seen& out) {
        out.height = 0;
        for (auto& name : desc.nested) {
            // Tested before seen, since a prefab enters seen only when its visit is over. If a
            // nests b and b nests a, the chain is a, b when a turns up again; without this test
            // the walk would not end.
            if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
                chain.push_back(name);
                error = "nested prefabs form a cycle: " + Chain(chain);
                return false;
            }
            // Nested here, name sits chain.size() levels below the top.
            int level = int(chain.size());
            auto it = seen.find(name);
            if (it == seen.end()) {
                // Tested before loading, so a chain that is too deep stops without reading another
                // file.
                if (level > kMaxNesting) return TooDeep(name);
                std::string loadError;
                auto nestedDesc = self.Load(name, loadError);
                if (!nestedDesc) {
                    error = "nested prefab '" + name + "' (in " + desc.source + ") cannot be used: " + loadError;
                    return false;
                }
                resolved[name] = nestedDesc;
                chain.push_back(name);
                Seen nested;
                if (!Visit(*nestedDesc, nested)) return false;
                chain.pop_back();
                it = seen.emplace(name, nested).first;
            }
            // A prefab seen before may now sit deeper. If the limit were 3, one with height 2
            // would pass at level 1 and be refused at level 2.
            if (level + it->second.height > kMaxNesting) return TooDeep(name);
            out.height = std::max(out.height, 1 + it->second.height);
        }
        // Counted before the shape is made, so the limit also bounds how much ShapeOf copies.
        out.nodes = Count(desc.root);
        if (out.nodes > kMaxNodes) {
            error = desc.source + " would build more than " + std::to_string(kMaxNodes) + " nodes";
            return false;
        }
        auto shape = std::make_shared<Shape>();
        if (!ShapeOf(desc.root, desc.source, "", *shape)) return false;
        out.shape = std::move(shape);
        return true;
    }

    // Adds the refused name to the chain so the message ends with it, and returns false for the
    // caller to pass on.
    bool TooDeep(const std::string& name) {
        chain.push_back(name);
        error = "prefabs nest more than " + std::to_string(kMaxNesting) + " levels deep: " + Chain(chain) + " ...";
        return false;
    }

    // A nesting node is the same node as the nested root, so it adds nothing of its own: a prefab
    // of 5 nodes, one child added by an override and one direct child make 7. Sums stop at
    // kMaxNodes + 1, which still shows as too many but cannot overflow when nesting multiplies the
    // counts.
    size_t Count(const PrefabNodeDesc& node) const {
        size_t n = node.prefab.empty() ? 1 : seen.at(node.prefab).nodes;
        for (auto& o : node.overrides)
            for (auto& c : o.node.children) n = std::min(n + Count(c), kMaxNodes + 1);
        for (auto& c : node.children) n = std::min(n + Count(c), kMaxNodes + 1);
        return n;
    }

    // The shape node desc builds, with every override path checked against its nested prefab.
    bool ShapeOf(const PrefabNodeDesc& desc, const std::string& source, const std::string& parentPath, Shape& out) {
        // A copy, because the overrides below change it while the shape in seen serves other
        // places.
        if (!desc.prefab.empty()) out = *seen.at(desc.prefab).shape;
        if (!desc.name.empty()) out.name = desc.name;
        std::string path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
        // Every path is looked up before any override applies, so a rename does not move another.
        std::vector<std::vector<size_t>> targets;
        // The node's own children are not in out yet, so an override reaches only nodes of the
        // nested prefab. The builder keeps the same order.
        for (auto& o : desc.overrides) {
            std::vector<size_t> at;
            std::string missing;
            if (!Locate(out, o.path, at, missing)) {
                error = source + ": node '" + path + "': override '" + o.path + "' names no node of prefab '" +
                        desc.prefab + "': " + missing;
                return false;
            }
            targets.push_back(std::move(at));
        }
        // Targets are index paths and not pointers, because adding children can move the vectors.
        // Children are only ever appended, so the indices stay right.
        for (size_t i = 0; i < targets.size(); ++i) {
            const PrefabOverride& o = desc.overrides[i];
            Shape* target = &out;
            for (size_t index : targets[i]) target = &target->children[index];
            if (!o.node.name.empty()) target->name = o.node.name;
            for (auto& child : o.node.children) {
                target->children.emplace_back();
                if (!ShapeOf(child, source, path + "/" + o.path, target->children.back())) return false;
            }
        }
        for (auto& child : desc.children) {
            out.children.emplace_back();
            if (!ShapeOf(child, source, path, out.children.back())) return false;
        }
        return true;
    }

    // The child indices along path below root (the first child of each name, as Node::Find), or
    // false with the step that has no such child.
    static bool Locate(const Shape& root, std::string_view path, std::vector<size_t>& at, std::string& missing) {
        // For "content/title" the first turn takes "content" and leaves "title", the second takes
        // "title" and leaves nothing. If "title" is absent, missing reads "'content' has no child
        // 'title'".
        const Shape* node = &root;
        std::string walked;
        while (!path.empty()) {
            size_t slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            size_t i = 0;
            while (i < node->children.size() && node->children[i].name != part) ++i;
            if (i == node->children.size()) {
                missing = (walked.empty() ? "its root" : "'" + walked + "'") + " has no child '" + std::string(part) + "'";
                return false;
            }
            at.push_back(i);
            node = &node->children[i];
            walked += walked.empty() ? std::string(part) : "/" + std::string(part);
        }
        return true;
    }
};

Prefabs::Prefabs(Runtime& runtime, const Assets* assets, SpriteLibrary* sprites)
    : runtime_(runtime), assets_(assets), sprites_(sprites) {}

Prefabs::~Prefabs() = default;

// The library given to the constructor wins; otherwise the runtime's is looked up at each call, so
// a later change there is seen.
SpriteLibrary* Prefabs::Sprites() const { return sprites_ ? sprites_ : runtime_.sprites; }

// Descriptions held elsewhere live on through their shared pointers. warnedKeys_ is kept, so files
// read again do not repeat warnings about the same keys.
void Prefabs::ClearCache() { cache_.clear(); }

std::shared_ptr<const PrefabDesc> Prefabs::Load(std::string_view name, std::string& error) {
    // Only descriptions that passed both IsPrefabName and Parse are stored, so a hit needs no
    // further check.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    if (!PrefabParser::IsPrefabName(name, error)) return nullptr;
    const Assets* assets = assets_ ? assets_ : runtime_.assets;
    if (!assets) {
        error = "there is no content pack to read ui/" + std::string(name) + ".json from";
        return nullptr;
    }
    auto text = assets->ReadPrefab(name);
    if (!text) {
        error = "ui/" + std::string(name) + ".json is not in the content pack";
        return nullptr;
    }
    auto desc = PrefabParser::Parse(*text, "ui/" + std::string(name) + ".json", warnedKeys_, error);
    if (!desc) return nullptr;
    // Failures are not cached: each attempt logs again, which keeps a broken screen visible.
    cache_.emplace(std::string(name), desc);
    return desc;
}

// Fills the cache ahead of use. The errors from Load are dropped here; a file that fails is not
// cached, so it fails again, with a message, when it is asked for.
void Prefabs::Preload() {
    const Assets* assets = assets_ ? assets_ : runtime_.assets;
    if (!assets) return;
    namespace fs = std::filesystem;
    const fs::path ui = assets->Root() / "ui";
    std::error_code ec;
    // The error codes keep the walk from throwing: a missing ui folder simply ends the loop.
    for (fs::recursive_directory_iterator it(ui, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || it->path().extension() != ".json") continue;
        // ui/common/popup_shell.json becomes "common/popup_shell". generic_string gives forward
        // slashes on Windows too, so the cache key matches the name content uses.
        std::string name = it->path().lexically_relative(ui).replace_extension().generic_string();
        std::string error;
        Load(name, error);
    }
}

// Checks this one file only; the prefabs it nests are not loaded or resolved.
std::shared_ptr<const PrefabDesc> Prefabs::Describe(std::string_view name) {
    std::string error;
    auto desc = Load(name, error);
    if (!desc) Log::Error(kTag, "prefab '", name, "': ", error);
    return desc;
}

bool Prefabs::Resolve(const PrefabDesc& top, std::string_view topName, Resolved& resolved, std::string& error) {
    Check check{*this, resolved, error, {}, {}};
    // The top name starts the chain, so a prefab that nests itself is caught at once and its
    // direct nested prefabs count as level 1.
    check.chain.emplace_back(topName);
    Check::Seen seen;
    return check.Visit(top, seen);
}

Node* Prefabs::Instantiate(std::string_view name, Node* parent) {
    std::string error;
    auto desc = Load(name, error);
    Resolved resolved;
    // No node is created unless both steps succeed, so a failure leaves nothing under parent.
    if (desc && Resolve(*desc, name, resolved, error)) return Build(*desc, resolved, parent, name);
    Log::Error(kTag, "cannot build prefab '", name, "': ", error);
    return nullptr;
}

// The text is parsed on each call and not cached. sourceName stands in for the prefab name in
// messages, in the cycle check and for the hooks.
Node* Prefabs::InstantiateText(std::string_view json, std::string_view sourceName, Node* parent) {
    std::string error;
    auto desc = PrefabParser::Parse(json, sourceName, warnedKeys_, error);
    Resolved resolved;
    if (desc && Resolve(*desc, sourceName, resolved, error)) return Build(*desc, resolved, parent, sourceName);
    Log::Error(kTag, "cannot build prefab '", sourceName, "': ", error);
    return nullptr;
}

// The reference points into desc or resolved, so it must not outlive them. A nameless node nesting
// a, whose nameless root nests b, gets the name of b's root; the parser demands a name where no
// prefab is nested, which ends the loop.
const std::string& Prefabs::NameOf(const PrefabNodeDesc& desc, const Resolved& resolved) const {
    const PrefabNodeDesc* d = &desc;
    // Checked when resolved: every nested prefab is present and the chain ends.
    while (d->name.empty()) d = &resolved.find(d->prefab)->second->root;
    return d->name;
}

Node* Prefabs::Build(const PrefabDesc& desc, const Resolved& resolved, Node* parent, std::string_view name) {
    Node* root = runtime_.CreateNode(NameOf(desc.root, resolved), parent);
    // Built hidden: components see Shown and Start only once the whole tree is in place.
    root->SetActive(false);
    PrefabBuildContext context(runtime_, Sprites(), desc.source);
    // BuildInto only reports the state the root should have; it is set after the hooks, once the
    // tree is complete.
    bool active = true;
    BuildInto(*root, desc.root, context, resolved, active);
    RunBuildHooks(*root, name);
    root->SetActive(active);
    return root;
}

// adds is the component type the hook puts on nodes. CopyInto uses it to tell which uncopied
// components need no warning, as hooks also run on clones.
void Prefabs::AddBuildHook(std::type_index adds, BuildHook hook) {
    if (hook) hooks_.push_back({adds, std::move(hook)});
}

void Prefabs::RunBuildHooks(Node& root, std::string_view name) {
    // Hooks run in the order they were added. One must not add another from here, since that could
    // move the vector under the loop.
    for (const Hook& hook : hooks_) hook.run(root, name);
}

// Applies desc to an existing node, from the inside out: nested root, overrides, then the node's
// own settings, so the outermost value wins. active is passed through the layers and changed only
// where one sets it, and the caller applies it.
void Prefabs::BuildInto(Node& node, const PrefabNodeDesc& desc, const PrefabBuildContext& context,
                        const Resolved& resolved, bool& active) {
    if (!desc.prefab.empty()) {
        const PrefabDesc& nested = *resolved.find(desc.prefab)->second;
        // Steps of the nested file get a context with that file's source, while the overrides use
        // the outer one, where they are written.
        PrefabBuildContext nestedContext(runtime_, context.Sprites(), nested.source);
        BuildInto(node, nested.root, nestedContext, resolved, active);
        ApplyOverrides(node, desc, context, resolved);
    }
    if (desc.active) active = *desc.active;
    for (auto& step : desc.steps) step(node, context);
    for (auto& childDesc : desc.children) {
        Node* child = node.CreateChild(NameOf(childDesc, resolved));
        // Fresh for each child, and applied only when the child's whole subtree is done.
        bool childActive = true;
        BuildInto(*child, childDesc, context, resolved, childActive);
        if (!childActive) child->SetActive(false);
    }
    // These can count on the children being there. A nested prefab's late steps have already run
    // by now, before the overrides.
    for (auto& step : desc.lateSteps) step(node, context);
}

void Prefabs::ApplyOverrides(Node& node, const PrefabNodeDesc& desc, const PrefabBuildContext& context,
                             const Resolved& resolved) {
    // Looked up before any applies, as when checked: a rename does not move another target.
    std::vector<Node*> targets;
    targets.reserve(desc.overrides.size());
    for (auto& o : desc.overrides) targets.push_back(node.Find(o.path));
    for (size_t i = 0; i < targets.size(); ++i) {
        Node* target = targets[i];
        if (!target) continue;  // refused when resolved; never met
        const PrefabNodeDesc& o = desc.overrides[i].node;
        if (!o.name.empty()) target->SetName(o.name);
        // Starts from the target's present state, so an override without "active" leaves it
        // unchanged.
        bool active = target->ActiveSelf();
        BuildInto(*target, o, context, resolved, active);
        target->SetActive(active);
    }
}

Node* Prefabs::Clone(const Node& source, Node* parent) {
    Node* root = runtime_.CreateNode(source.Name(), parent);
    root->SetActive(false);
    // The new root is passed along so the copy can skip it if parent lies inside source.
    CopyInto(source, *root, *root);
    RunBuildHooks(*root, "");
    root->SetActive(source.ActiveSelf());
    return root;
}

void Prefabs::CopyInto(const Node& source, Node& target, const Node& cloneRoot) {
    target.localPosition = source.localPosition;
    target.localScale = source.localScale;
    target.localRotation = source.localRotation;
    // Rect() is called on the copy only if the source has a rect, so other nodes are left without
    // that call.
    if (source.RectIfUI()) target.Rect() = *source.RectIfUI();
    target.groupAlpha = source.groupAlpha;
    target.groupBlocksInput = source.groupBlocksInput;
    target.groupInteractable = source.groupInteractable;
    target.sortingLayer = source.sortingLayer;
    target.sortingOrder = source.sortingOrder;
    struct Late {
        const PrefabComponents::Entry* entry;
        const Component* source;
        Component* copy;
    };
    std::vector<Late> late;
    for (auto& component : source.Components()) {
        // typeid on a reference gives the component's real class, which is what the table and the
        // hooks are matched against.
        const Component& c = *component;
        if (const auto* entry = PrefabComponents::ForType(typeid(c))) {
            Component* copy = entry->copy(c, target);
            if (entry->copyLate) late.push_back({entry, &c, copy});
        } else if (std::none_of(hooks_.begin(), hooks_.end(), [&c](const Hook& h) { return h.adds == typeid(c); })) {
            // Reached only for types that neither the table nor a hook covers; warned about once
            // per type for the life of this object.
            std::string type = PrefabComponents::TypeName(typeid(c));
            if (warnedTypes_.insert(type).second)
                Log::Warn(kTag, "cloning '", source.Path(), "': ", type, " is not a prefab component and is not copied");
        }
    }
    for (size_t i = 0; i < source.ChildCount(); ++i) {
        const Node* child = source.Child(i);
        // The clone may be placed inside its own source; it is not part of what is copied.
        if (child == &cloneRoot || child->PendingDestroy()) continue;
        Node* copy = target.CreateChild(child->Name());
        CopyInto(*child, *copy, cloneRoot);
        if (!child->ActiveSelf()) copy->SetActive(false);
    }
    // Runs once everything below this node is copied, but parents and later siblings may still be
    // unfinished, so a late copy can rely only on its own subtree.
    for (auto& l : late) l.entry->copyLate(*l.source, *l.copy);
}

}  // namespace vestara
