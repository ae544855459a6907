// Builds node trees from prefab files (content/ui/<name>.json, where a name may hold area folders:
// "common/popup_shell"; the format is described in docs/prefabs.md) and clones existing subtrees.
// Each file is parsed and checked once and its description cached; a prefab that fails (missing,
// malformed, a wrong-typed key, a nesting cycle, nesting too deep, an override naming no node) is
// logged and builds nothing, so no half-built tree is ever left behind.
// Trees are built hidden and shown once whole, so components start with their settings in place.
// Build hooks let the game add components of its own to every tree built or cloned here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace vestara {

class Assets;
class Node;
class Runtime;
class SpriteLibrary;
class PrefabBuildContext;
struct PrefabDesc;
struct PrefabNodeDesc;

class Prefabs {
public:
    // Prefabs nested inside prefabs go at most this many levels below the one instantiated.
    static constexpr int kMaxNesting = 16;
    // A prefab whose nesting would build more nodes than this is refused.
    static constexpr size_t kMaxNodes = 50000;

    // assets and sprites may be null: the runtime's (runtime.assets, runtime.sprites) are used
    // when set at the time of the call.
    Prefabs(Runtime& runtime, const Assets* assets, SpriteLibrary* sprites);
    ~Prefabs();
    Prefabs(const Prefabs&) = delete;
    Prefabs& operator=(const Prefabs&) = delete;

    // Builds the prefab under parent (null: where Runtime::CreateNode puts a parentless node) and
    // returns its root, or null with a Log::Error saying why.
    Node* Instantiate(std::string_view name, Node* parent);
    // The same from text (tests, prefabs made in code); sourceName names it in log lines and in
    // cycle checks. The text itself is not cached; the prefabs it nests are.
    Node* InstantiateText(std::string_view json, std::string_view sourceName, Node* parent);
    // A copy of source and its subtree with the same settings and components (those the prefab
    // format knows; others are skipped with a warning). Nodes being destroyed are not copied.
    Node* Clone(const Node& source, Node* parent);

    // Runs hook on the root of every tree built (Instantiate, InstantiateText) or cloned here, before
    // the tree is shown, with the prefab's name ("" for a clone). Components of type `adds` are the
    // hook's: a clone leaves them out without a warning, and the hook gives the copy its own.
    using BuildHook = std::function<void(Node& root, std::string_view prefab)>;
    void AddBuildHook(std::type_index adds, BuildHook hook);

    // The parsed description of ui/<name>.json (cached), or null with a Log::Error.
    std::shared_ptr<const PrefabDesc> Describe(std::string_view name);
    // Parses every prefab of the pack into the cache, so that building a screen later reads none
    // (the game does it while its window opens). One that does not parse is left out silently:
    // building it says why.
    void Preload();
    size_t CachedCount() const { return cache_.size(); }
    void ClearCache();

private:
    using Resolved = std::map<std::string, std::shared_ptr<const PrefabDesc>, std::less<>>;
    struct Check;

    std::shared_ptr<const PrefabDesc> Load(std::string_view name, std::string& error);
    bool Resolve(const PrefabDesc& top, std::string_view topName, Resolved& resolved, std::string& error);
    Node* Build(const PrefabDesc& desc, const Resolved& resolved, Node* parent, std::string_view name);
    void RunBuildHooks(Node& root, std::string_view name);
    void BuildInto(Node& node, const PrefabNodeDesc& desc, const PrefabBuildContext& context, const Resolved& resolved,
                   bool& active);
    // The overrides of a node nesting a prefab, over the nested tree just built into node.
    void ApplyOverrides(Node& node, const PrefabNodeDesc& desc, const PrefabBuildContext& context,
                        const Resolved& resolved);
    const std::string& NameOf(const PrefabNodeDesc& desc, const Resolved& resolved) const;
    void CopyInto(const Node& source, Node& target, const Node& cloneRoot);
    SpriteLibrary* Sprites() const;

    Runtime& runtime_;
    const Assets* assets_;
    SpriteLibrary* sprites_;
    std::map<std::string, std::shared_ptr<const PrefabDesc>, std::less<>> cache_;
    std::set<std::string, std::less<>> warnedKeys_;
    std::set<std::string, std::less<>> warnedTypes_;
    struct Hook {
        std::type_index adds;
        BuildHook run;
    };
    std::vector<Hook> hooks_;
};

}  // namespace vestara
