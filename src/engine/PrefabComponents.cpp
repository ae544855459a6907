/*
 * Holds the table that turns a prefab's JSON settings into components on nodes and copies
 * components onto clones. Reading checks the JSON and captures typed values in closures; the
 * resulting step applies them later to a node, so one read can serve several builds. Field
 * builders pair a reader with a copier for one key, Make joins them into an entry, and MakeAll
 * gathers the entries on the first call to All. Fields that need child nodes go into a separate
 * late step, which must run once the children exist.
 */
#include "engine/PrefabComponents.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/PagedCarousel.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBuildContext.h"
#include "engine/PrefabParseContext.h"
#include "engine/ProgressBar.h"
#include "engine/RecyclingList.h"
#include "engine/ScrollView.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"

namespace vestara {

using nlohmann::json;
using Entry = PrefabComponents::Entry;

namespace {

// The second half of reading a field: it carries the parsed value and runs when a node is built,
// with the build context at hand for sprite lookups and log lines.
template <class T>
using Setter = std::function<void(T&, const PrefabBuildContext&)>;

// One field of a component: its key, how a JSON value becomes a setter, and how it is copied.
// Late fields name child nodes, so they are set (and copied) once the children exist.
template <class T>
struct Field {
    // A view, not a copy, so it must point at text that outlives the table, as the string literals
    // below do.
    std::string_view key;
    // False means the value was refused, and that ends the read of the whole component; the setter
    // is then left unset.
    std::function<bool(const json&, PrefabParseContext&, std::string_view label, Setter<T>&)> read;
    std::function<void(const T&, T&)> copy;  // empty for actions that are not state
    bool late = false;
};

// The typed readers of the parse context share this shape, which lets Plain serve numbers, flags,
// strings, colours and pairs with one body.
template <class V>
using Reader = bool (PrefabParseContext::*)(const json&, std::string_view, V&);

// A member read with one of the context's typed readers and copied as is.
template <class T, class C, class V>
Field<T> Plain(std::string_view key, V C::*member, Reader<V> reader) {
    // C is the class that declares the member and may be a base of T. A pointer to an inherited
    // member has the base's type, so the two are separate parameters and their relation is checked
    // here.
    static_assert(std::is_base_of_v<C, T>);
    return {key,
            [member, reader](const json& v, PrefabParseContext& ctx, std::string_view label, Setter<T>& out) {
                V value{};
                if (!(ctx.*reader)(v, label, value)) return false;
                // The value is captured by copy, so the setter does not depend on the JSON
                // document still being there when it runs.
                out = [member, value](T& c, const PrefabBuildContext&) { c.*member = value; };
                return true;
            },
            [member](const T& src, T& dst) { dst.*member = src.*member; }};
}

// Each of these short builders ties a member type to its reader, so a mismatch fails to compile:
// Flag does not accept a pointer to an int member. Callers name T and the rest is deduced.
template <class T, class C>
Field<T> Number(std::string_view key, float C::*member) { return Plain<T>(key, member, &PrefabParseContext::Number); }
template <class T, class C>
Field<T> Integer(std::string_view key, int C::*member) { return Plain<T>(key, member, &PrefabParseContext::Integer); }
template <class T, class C>
Field<T> Flag(std::string_view key, bool C::*member) { return Plain<T>(key, member, &PrefabParseContext::Bool); }
template <class T, class C>
Field<T> Text(std::string_view key, std::string C::*member) { return Plain<T>(key, member, &PrefabParseContext::String); }
template <class T, class C>
Field<T> Colour(std::string_view key, Color C::*member) { return Plain<T>(key, member, &PrefabParseContext::Colour); }
template <class T, class C>
Field<T> Pair(std::string_view key, Vec2 C::*member) { return Plain<T>(key, member, &PrefabParseContext::Pair); }

// A sprite by name from the library ("" clears it).
template <class T, class C>
Field<T> SpriteName(std::string_view key, SpritePtr C::*member) {
    return {key,
            [member](const json& v, PrefabParseContext& ctx, std::string_view label, Setter<T>& out) {
                std::string name;
                if (!ctx.String(v, label, name)) return false;
                // Only the name is kept at read time. The sprite is looked up when the setter
                // runs, because the library comes with the build context.
                out = [member, name](T& c, const PrefabBuildContext& b) { c.*member = b.Sprite(name); };
                return true;
            },
            [member](const T& src, T& dst) { dst.*member = src.*member; }};
}

// One of a fixed set of names mapped to an enumeration.
template <class T, class C, class E>
Field<T> Choice(std::string_view key, E C::*member, std::vector<std::pair<std::string_view, E>> options) {
    // The options are split into two lists with matching positions: the context finds the name's
    // index and the same index picks the value. For a list's layout, "grid" is at index 2 and
    // gives ListLayout::Grid. Two names may share one value.
    std::vector<std::string_view> names;
    std::vector<E> values;
    for (auto& o : options) {
        names.push_back(o.first);
        values.push_back(o.second);
    }
    return {key,
            [member, names, values](const json& v, PrefabParseContext& ctx, std::string_view label, Setter<T>& out) {
                size_t index = 0;
                if (!ctx.Choice(v, label, names, index)) return false;
                E value = values[index];
                out = [member, value](T& c, const PrefabBuildContext&) { c.*member = value; };
                return true;
            },
            [member](const T& src, T& dst) { dst.*member = src.*member; }};
}

// The path of node below base ("" for base itself), or nothing when it is not inside base.
std::optional<std::string> PathBelow(const Node& base, const Node& node) {
    // Climbs from node to base and puts each name in front, so an icon under home gives "icon" and
    // then "home/icon". Reaching a null parent first means base is not an ancestor.
    std::string path;
    for (const Node* n = &node; n != &base; n = n->Parent()) {
        if (!n) return std::nullopt;
        path = path.empty() ? n->Name() : n->Name() + "/" + path;
    }
    return path;
}

// A node named by its path below the component's node (a widget's content, fill, template...).
// Set once the children exist; a clone points at its own copy of the node.
template <class T>
Field<T> NodePath(std::string_view key, Node* (T::*get)(), void (T::*set)(Node*)) {
    // Goes through the component's getter and setter instead of a member, since a setter may do
    // more than store the pointer; PagedCarousel::SetContent also lays out its pages.
    return {key,
            [set](const json& v, PrefabParseContext& ctx, std::string_view label, Setter<T>& out) {
                std::string path;
                if (!ctx.String(v, label, path)) return false;
                // Node::Find answers an empty path with the node itself, so without this check a
                // widget would be given its own node as its child.
                if (path.empty()) return ctx.Fail(label, "is empty: name a child node by its path");
                // The label is copied into a string because the view refers to a local of the
                // entry's read function, which has returned by the time the setter runs.
                out = [set, path, label = std::string(label)](T& c, const PrefabBuildContext& b) {
                    Node* target = c.GetNode().Find(path);
                    // A path that leads nowhere does not stop the build: it is logged, and the
                    // setter is still called, with null.
                    if (!target)
                        Log::Warn("prefabs", b.Source(), ": node '", c.GetNode().Path(), "': ", label, " names '", path,
                                  "', which is not below it");
                    (c.*set)(target);
                };
                return true;
            },
            [get, set](const T& src, T& dst) {
                // The getters find their default child on first use, so they are not const.
                Node* target = (const_cast<T&>(src).*get)();
                // A source without a target leaves the clone's setting as it is.
                if (!target) return;
                // A target inside the source is found again by the same relative path in the
                // clone, so "bar/fill" leads to the clone's own fill. A target outside the source
                // was not cloned with it, so both components refer to the same node.
                if (auto path = PathBelow(src.GetNode(), *target)) {
                    if (Node* own = dst.GetNode().Find(*path)) (dst.*set)(own);
                } else {
                    (dst.*set)(target);
                }
            },
            true};
}

// An ease by name ("OutQuad").
template <class T, class C>
Field<T> EaseName(std::string_view key, Ease C::*member) {
    return {key,
            [member](const json& v, PrefabParseContext& ctx, std::string_view label, Setter<T>& out) {
                std::string name;
                if (!ctx.String(v, label, name)) return false;
                Ease ease = Ease::Linear;
                // Checked while reading, so a misspelt ease is refused before a setter for it
                // exists.
                if (!ParseEase(name.c_str(), ease))
                    return ctx.Fail(label, "names the unknown ease '" + name +
                                               "' (Linear, OutQuad, InQuad, OutBack, InBack, InOutExpo)");
                out = [member, ease](T& c, const PrefabBuildContext&) { c.*member = ease; };
                return true;
            },
            [member](const T& src, T& dst) { dst.*member = src.*member; }};
}

// The component on the node (a nesting node's settings apply over the nested prefab's), else a new one.
template <class T>
T& Ensure(Node& node) {
    // Both the normal and the late step come through here, so the late one finds the component the
    // first one added. Get matches with dynamic_cast, so an instance of a class derived from T is
    // reused too.
    if (T* c = node.Get<T>()) return *c;
    return *node.Add<T>();
}

// shorthand: the field a bare string sets instead of an object (none when empty).
template <class T>
Entry Make(std::string_view key, std::string_view typeName, std::vector<Field<T>> list,
           std::string_view shorthand = {}) {
    // The read, copy and copyLate closures all need the field list after Make has returned.
    // Sharing it keeps it alive and makes copies of the entry cheap.
    auto fields = std::make_shared<const std::vector<Field<T>>>(std::move(list));
    Entry e;
    e.key = key;
    e.typeName = typeName;
    e.type = typeid(T);
    e.shorthand = shorthand;
    bool anyLate = false;
    for (auto& f : *fields) {
        e.fields.push_back(f.key);
        anyLate = anyLate || f.late;
    }
    // The known keys are copied from e.fields here, after the loop above has filled it; an earlier
    // capture would hold an empty list.
    e.read = [fields, key, shorthand, known = e.fields](const json& given, PrefabParseContext& ctx,
                                                        PrefabNodeStep& step, PrefabNodeStep& late) {
        json wrapped;
        // A bare string is wrapped into an object and then takes the same path as the long form:
        // "Play" for a text component becomes {"text": "Play"}. Otherwise wrapped stays null and
        // the given value is used.
        if (!shorthand.empty() && given.is_string()) wrapped = json::object({{std::string(shorthand), given}});
        const json& v = wrapped.is_null() ? given : wrapped;
        // Checked apart from the general object test below so that the message can name both
        // accepted forms.
        if (!shorthand.empty() && !v.is_object())
            return ctx.Fail(key, "must be an object or a string (its " + std::string(shorthand) + "), not " +
                                     PrefabParseContext::TypeName(v));
        if (!ctx.Object(v, key)) return false;
        ctx.CheckKeys(v, key, known);
        std::vector<Setter<T>> setters, lateSetters;
        // Table order, not file order: a size taken from the sprite comes after the sprite.
        for (auto& f : *fields) {
            auto it = v.find(std::string(f.key));
            // A key left out produces no setter, so a new component keeps its default and a
            // component that came from a nested prefab keeps the value it had there.
            if (it == v.end()) continue;
            // Names the field in messages by component and key, such as "image.fillAmount".
            std::string label = std::string(key) + "." + std::string(f.key);
            Setter<T> s;
            if (!f.read(*it, ctx, label, s)) return false;
            (f.late ? lateSetters : setters).push_back(std::move(s));
        }
        // Set even when there are no setters, because Ensure alone has an effect: an empty object
        // for "button" still puts a Button on the node.
        step = [setters = std::move(setters)](Node& node, const PrefabBuildContext& b) {
            T& c = Ensure<T>(node);
            for (auto& s : setters) s(c, b);
        };
        // Left untouched when the JSON gives no late key, so the caller's step keeps whatever it
        // held.
        if (!lateSetters.empty()) {
            late = [setters = std::move(lateSetters)](Node& node, const PrefabBuildContext& b) {
                T& c = Ensure<T>(node);
                for (auto& s : setters) s(c, b);
            };
        }
        return true;
    };
    // The cast is unchecked, so src must really be a T; picking the entry with ForType ensures
    // that. Unlike the build step, this adds a component without looking for one that the node
    // already has.
    e.copy = [fields](const Component& src, Node& dst) -> Component* {
        const T& s = static_cast<const T&>(src);
        T* d = dst.Add<T>();
        // Fields without a copier, such as the image's "native", are passed over, and late ones
        // wait for copyLate because the clone's children may not exist yet.
        for (auto& f : *fields)
            if (f.copy && !f.late) f.copy(s, *d);
        d->SetEnabled(s.Enabled());
        return d;
    };
    // Stays unset for an entry without late fields, so a caller has to test it before the call.
    if (anyLate) {
        e.copyLate = [fields](const Component& src, Component& dst) {
            for (auto& f : *fields)
                if (f.copy && f.late) f.copy(static_cast<const T&>(src), static_cast<T&>(dst));
        };
    }
    return e;
}

Entry MakeImage() {
    // An action rather than a setting: true calls SetNativeSize once during the build, while false
    // does nothing and undoes nothing. In the list below it has to stay behind "sprite", since
    // setters run in list order.
    Field<UIImage> native{"native",
                          [](const json& v, PrefabParseContext& ctx, std::string_view label, Setter<UIImage>& out) {
                              bool on = false;
                              if (!ctx.Bool(v, label, on)) return false;
                              out = [on](UIImage& c, const PrefabBuildContext&) {
                                  if (on) c.SetNativeSize();
                              };
                              return true;
                          },
                          {}};
    return Make<UIImage>("image", "UIImage",
                         {SpriteName<UIImage>("sprite", &UIImage::sprite),
                          Colour<UIImage>("color", &UIImage::color),
                          Flag<UIImage>("raycast", &UIImage::raycastTarget),
                          Choice<UIImage>("fill", &UIImage::fillMethod,
                                          {{"none", ImageFill::None},
                                           {"horizontal", ImageFill::Horizontal},
                                           {"vertical", ImageFill::Vertical},
                                           {"radial", ImageFill::Radial}}),
                          Number<UIImage>("fillAmount", &UIImage::fillAmount),
                          Number<UIImage>("alphaHit", &UIImage::alphaHitThreshold),
                          Flag<UIImage>("preserveAspect", &UIImage::preserveAspect),
                          native});
}

// Written by hand instead of through Make because its keys depend on each other and on the file:
// the clip names must be defined in the file, and the default must be among the chosen clips.
Entry MakeAnimator() {
    Entry e;
    e.key = "animator";
    e.typeName = "Animator";
    e.type = typeid(Animator);
    e.fields = {"clips", "default", "speed"};
    e.read = [known = e.fields](const json& v, PrefabParseContext& ctx, PrefabNodeStep& step, PrefabNodeStep&) {
        if (!ctx.Object(v, "animator")) return false;
        ctx.CheckKeys(v, "animator", known);
        // Stands in when the context carries no clip list, so the code below can use one reference
        // in both cases; naming any clip then fails.
        static const std::vector<std::shared_ptr<const Clip>> kNoClips;
        const auto& fileClips = ctx.clips ? *ctx.clips : kNoClips;
        auto findClip = [&](const std::string& name) -> std::shared_ptr<const Clip> {
            for (auto& c : fileClips)
                if (c->name == name) return c;
            return nullptr;
        };
        // Without a list the animator gets every clip of the file.
        std::vector<std::shared_ptr<const Clip>> clips;
        // A list that is present but empty differs from a missing one: it gives the animator no
        // clips from the file.
        if (auto it = v.find("clips"); it != v.end()) {
            if (!ctx.Array(*it, "animator.clips")) return false;
            for (auto& item : *it) {
                std::string name;
                if (!ctx.String(item, "animator.clips", name)) return false;
                auto clip = findClip(name);
                if (!clip) return ctx.Fail("animator.clips", "names clip '" + name + "', which this file does not define");
                clips.push_back(std::move(clip));
            }
        } else {
            clips = fileClips;
        }
        // The optional tells a missing key from an empty name. Missing leaves the animator's
        // default clip alone, while "" overwrites it with an empty name.
        std::optional<std::string> defaultClip;
        if (auto it = v.find("default"); it != v.end()) {
            std::string name;
            if (!ctx.String(*it, "animator.default", name)) return false;
            // An empty name passes without a search. Other names are looked for among the chosen
            // clips, not the whole file: with clips limited to "idle", a default of "run" is
            // refused even if the file defines it.
            bool known = name.empty();
            for (auto& c : clips) known = known || c->name == name;
            if (!known) return ctx.Fail("animator.default", "names clip '" + name + "', which the animator does not have");
            defaultClip = std::move(name);
        }
        // Optional for the same reason: without the key, a reused animator keeps its own speed.
        std::optional<float> speed;
        if (auto it = v.find("speed"); it != v.end()) {
            float s = 1;
            if (!ctx.Number(*it, "animator.speed", s)) return false;
            speed = s;
        }
        step = [clips = std::move(clips), defaultClip, speed](Node& node, const PrefabBuildContext&) {
            Animator& a = Ensure<Animator>(node);
            // The shared pointers are copied and not moved out, so the step can run again for
            // another node, with the animators sharing the clips.
            for (auto& c : clips) a.AddClip(c);
            if (defaultClip) a.defaultClip = *defaultClip;
            if (speed) a.speed = *speed;
        };
        return true;
    };
    e.copy = [](const Component& src, Node& dst) -> Component* {
        const auto& s = static_cast<const Animator&>(src);
        auto* d = dst.Add<Animator>();
        // The animator does not hand out its shared clips, so the copy holds its own.
        for (auto& name : s.ClipNames())
            if (const Clip* clip = s.FindClip(name)) d->AddClip(std::make_shared<const Clip>(*clip));
        d->defaultClip = s.defaultClip;
        d->speed = s.speed;
        d->SetEnabled(s.Enabled());
        return d;
    };
    return e;
}

// Accepts either one number for all four sides or an object with single sides, which the plain
// builders cannot express.
Field<RecyclingList> ListPaddingField() {
    return {"padding",
            [](const json& v, PrefabParseContext& ctx, std::string_view label, Setter<RecyclingList>& out) {
                // Sides that the object leaves out keep the values a new ListPadding has. The
                // setter replaces the whole padding, so giving only "left" over a nested prefab
                // does not preserve that prefab's other three sides.
                ListPadding p;
                if (v.is_number()) {
                    float all = 0;
                    if (!ctx.Number(v, label, all)) return false;
                    p = {all, all, all, all};
                } else {
                    if (!ctx.Object(v, label)) return false;
                    ctx.CheckKeys(v, label, {"left", "right", "top", "bottom"});
                    // Pairs each key with the address of its side in p, so the loop reads numbers
                    // straight into place and labels an error with the side, such as
                    // "list.padding.left".
                    struct Side {
                        const char* key;
                        float* out;
                    } sides[] = {{"left", &p.left}, {"right", &p.right}, {"top", &p.top}, {"bottom", &p.bottom}};
                    for (auto& side : sides) {
                        auto it = v.find(side.key);
                        if (it != v.end() && !ctx.Number(*it, std::string(label) + "." + side.key, *side.out)) return false;
                    }
                }
                out = [p](RecyclingList& c, const PrefabBuildContext&) { c.padding = p; };
                return true;
            },
            [](const RecyclingList& src, RecyclingList& dst) { dst.padding = src.padding; }};
}

// Each entry added here has at least one field that names a child node, and so has copyLate set;
// the entries that MakeAll adds itself have none.
void AddWidgets(std::vector<Entry>& all) {
    all.push_back(Make<ScrollView>("scroll", "ScrollView",
                                   {Flag<ScrollView>("horizontal", &ScrollView::horizontal),
                                    Flag<ScrollView>("vertical", &ScrollView::vertical),
                                    Flag<ScrollView>("scrolling", &ScrollView::scrollingEnabled),
                                    Flag<ScrollView>("inertia", &ScrollView::inertia),
                                    Number<ScrollView>("deceleration", &ScrollView::decelerationRate),
                                    NodePath<ScrollView>("content", &ScrollView::Content, &ScrollView::SetContent)}));
    using L = RecyclingList;
    all.push_back(Make<L>("list", "RecyclingList",
                          {Choice<L>("layout", &L::layout,
                                     {{"vertical", ListLayout::Vertical},
                                      {"horizontal", ListLayout::Horizontal},
                                      {"grid", ListLayout::Grid}}),
                           Integer<L>("columns", &L::columns),
                           Integer<L>("rows", &L::rows),
                           Pair<L>("cellSize", &L::cellSize),
                           Pair<L>("spacing", &L::spacing),
                           ListPaddingField(),
                           Flag<L>("reverse", &L::reverse),
                           Flag<L>("scrolling", &L::scrollingEnabled),
                           NodePath<L>("template", &L::CellTemplate, &L::SetCellTemplate)}));
    using PC = PagedCarousel;
    // Content is a late field, so spacing is already in place when SetContent runs its layout, and
    // the pages exist to be collected. Without the key, the carousel looks for a child named
    // "content" by itself.
    all.push_back(Make<PC>("carousel", "PagedCarousel",
                           {Number<PC>("spacing", &PC::spacing),
                            Number<PC>("snapDuration", &PC::snapDuration),
                            EaseName<PC>("snapEase", &PC::snapEase),
                            Flag<PC>("scrolling", &PC::scrollingEnabled),
                            NodePath<PC>("content", &PC::Content, &PC::SetContent)}));
    // Late, and last in the list below, so SetText runs after the text view and placeholder have
    // been bound, both in a build and in a clone. Copying also goes through SetText instead of
    // writing a member.
    Field<InputField> inputText{"text",
                                [](const json& v, PrefabParseContext& ctx, std::string_view label, Setter<InputField>& out) {
                                    std::string text;
                                    if (!ctx.String(v, label, text)) return false;
                                    out = [text](InputField& c, const PrefabBuildContext&) { c.SetText(text); };
                                    return true;
                                },
                                [](const InputField& src, InputField& dst) { dst.SetText(src.Text()); },
                                true};
    all.push_back(Make<InputField>("input", "InputField",
                                   {Integer<InputField>("characterLimit", &InputField::characterLimit),
                                    Flag<InputField>("interactable", &InputField::interactable),
                                    Flag<InputField>("multiLine", &InputField::multiLine),
                                    NodePath<InputField>("textView", &InputField::TextView, &InputField::SetTextView),
                                    NodePath<InputField>("placeholder", &InputField::Placeholder,
                                                         &InputField::SetPlaceholder),
                                    inputText}));
    // The value is applied once the fill child exists, so the bar shows it from the start.
    Field<ProgressBar> progressValue{"value",
                                     [](const json& v, PrefabParseContext& ctx, std::string_view label,
                                        Setter<ProgressBar>& out) {
                                         float value = 0;
                                         if (!ctx.Number(v, label, value)) return false;
                                         out = [value](ProgressBar& c, const PrefabBuildContext&) { c.SetValue(value); };
                                         return true;
                                     },
                                     [](const ProgressBar& src, ProgressBar& dst) { dst.SetValue(src.Value()); },
                                     true};
    // Both fields are late, so their order here decides: the fill is bound first and the value is
    // applied to it afterwards.
    all.push_back(Make<ProgressBar>("progress", "ProgressBar",
                                    {NodePath<ProgressBar>("fill", &ProgressBar::Fill, &ProgressBar::SetFill),
                                     progressValue}));
}

// A component type becomes available to prefabs by adding its entry here. Component keys must be
// unique, because ForKey stops at the first match; field keys are separate, so "sprite" can be a
// component and also a field of several.
std::vector<Entry> MakeAll() {
    std::vector<Entry> all;
    all.push_back(Make<Canvas>("canvas", "Canvas",
                               {Flag<Canvas>("overlay", &Canvas::overlay),
                                Flag<Canvas>("overrideSorting", &Canvas::overrideSorting),
                                Flag<Canvas>("raycast", &Canvas::raycastEnabled)}));
    all.push_back(Make<Camera>("camera", "Camera",
                               {Number<Camera>("size", &Camera::orthographicSize),
                                Number<Camera>("extraAbove", &Camera::extraAbove)}));
    all.push_back(MakeImage());
    // The last argument lets a prefab write just a string for the whole component. Both spellings
    // of centre give the same alignment.
    all.push_back(Make<UIText>("text", "UIText",
                               {Text<UIText>("text", &UIText::text),
                                Number<UIText>("size", &UIText::fontSize),
                                Colour<UIText>("color", &UIText::color),
                                Choice<UIText>("align", &UIText::align,
                                               {{"left", TextAlign::Left},
                                                {"centre", TextAlign::Centre},
                                                {"center", TextAlign::Centre},
                                                {"right", TextAlign::Right}}),
                                Flag<UIText>("wrap", &UIText::wrap),
                                Flag<UIText>("bold", &UIText::bold),
                                Flag<UIText>("raycast", &UIText::raycastTarget)},
                               "text"));
    all.push_back(Make<SpriteRenderer>("sprite", "SpriteRenderer",
                                       {SpriteName<SpriteRenderer>("sprite", &SpriteRenderer::sprite),
                                        Colour<SpriteRenderer>("color", &SpriteRenderer::color),
                                        Choice<SpriteRenderer>("mask", &SpriteRenderer::maskInteraction,
                                                               {{"none", MaskInteraction::None},
                                                                {"inside", MaskInteraction::VisibleInside},
                                                                {"outside", MaskInteraction::VisibleOutside}}),
                                        Flag<SpriteRenderer>("flipX", &SpriteRenderer::flipX)}));
    all.push_back(Make<SpriteMask>("mask", "SpriteMask",
                                   {SpriteName<SpriteMask>("sprite", &SpriteMask::sprite),
                                    Number<SpriteMask>("cutoff", &SpriteMask::alphaCutoff),
                                    Integer<SpriteMask>("front", &SpriteMask::frontOrder),
                                    Integer<SpriteMask>("back", &SpriteMask::backOrder)}));
    all.push_back(Make<Button>("button", "Button", {Flag<Button>("interactable", &Button::interactable)}));
    all.push_back(MakeAnimator());
    using P = ParticleEffect;
    // Only settings are listed, so a clone takes over neither live particles nor the elapsed time,
    // playing state and play counts of its source.
    all.push_back(Make<P>("particles", "ParticleEffect",
                          {SpriteName<P>("sprite", &P::sprite),
                           Number<P>("duration", &P::duration),
                           Flag<P>("loop", &P::loop),
                           Number<P>("rate", &P::rate),
                           Integer<P>("burst", &P::burst),
                           Integer<P>("maxParticles", &P::maxParticles),
                           Number<P>("startSpeed", &P::startSpeed),
                           Number<P>("startSpeedScale", &P::startSpeedScale),
                           Number<P>("lifetime", &P::lifetime),
                           Number<P>("startSize", &P::startSize),
                           Number<P>("endSizeFactor", &P::endSizeFactor),
                           Colour<P>("startColor", &P::startColor),
                           Colour<P>("endColor", &P::endColor),
                           Number<P>("gravity", &P::gravity),
                           Pair<P>("emitterSize", &P::emitterSize),
                           Number<P>("spread", &P::spread),
                           Flag<P>("playWhenShown", &P::playWhenShown)}));
    AddWidgets(all);
    return all;
}

}  // namespace

// The table is built on the first call and never changes afterwards, so the entry pointers that
// ForKey and ForType return stay valid and may be kept.
const std::vector<Entry>& PrefabComponents::All() {
    static const std::vector<Entry> all = MakeAll();
    return all;
}

const Entry* PrefabComponents::ForKey(std::string_view key) {
    for (auto& e : All())
        if (e.key == key) return &e;
    return nullptr;
}

// Compares exact types, unlike Node::Get: a component of a derived class does not find the entry
// of its base, and the result is null.
const Entry* PrefabComponents::ForType(const std::type_info& type) {
    std::type_index index(type);
    for (auto& e : All())
        if (e.type == index) return &e;
    return nullptr;
}

// Registered types answer with the name in the table. Others fall back to the compiler's name made
// readable, so messages can also name types that prefabs cannot create.
std::string PrefabComponents::TypeName(const std::type_info& type) {
    for (auto& e : All())
        if (e.type == std::type_index(type)) return std::string(e.typeName);
    int status = 0;
    // The returned buffer is allocated with malloc and belongs to the caller, hence the free
    // below. On failure it is null, the raw type name is used instead, and freeing null does
    // nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    constexpr std::string_view kPrefix = "vestara::";
    // Only a leading prefix is cut, so "vestara::Component" becomes "Component" while names from
    // other namespaces stay whole.
    if (name.compare(0, kPrefix.size(), kPrefix) == 0) name.erase(0, kPrefix.size());
    return name;
}

}  // namespace vestara
