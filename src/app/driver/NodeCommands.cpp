// Driver commands that read the node tree: what one node looks like now, and the paths that
// match a pattern.
#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace vestara {

using namespace driver;

namespace {

// The answer's keys depend on what the node carries: "text", "sprite" and "interactable" appear
// only when the matching component (and, for a sprite, a picture in it) is there, so a reader must
// test for the key first.
json NodeInfo(Driver& d, std::string_view rest) {
    std::string_view ref = Trim(rest);
    if (ref.empty()) return Fail("node needs NODE");
    Node* n = d.Resolve(ref);
    if (!n) return Fail("unknown node " + Describe(ref));
    json a{{"ok", true}, {"path", n->Path()}, {"shown", n->ActiveInHierarchy()}, {"active", n->ActiveSelf()}};
    if (auto* t = n->Get<UIText>()) a["text"] = t->text;
    // An image with a sprite wins; the sprite renderer is asked only when there is no image or the
    // image is empty.
    if (auto* img = n->Get<UIImage>(); img && img->sprite) {
        a["sprite"] = img->sprite->Name();
    } else if (auto* sr = n->Get<SpriteRenderer>(); sr && sr->sprite) {
        a["sprite"] = sr->sprite->Name();
    }
    // A UI node gives its screen centre, any other node its world position, so the x and y of the
    // two kinds cannot be compared. The "on_canvas" test below takes the screen centre for both.
    if (n->IsUI()) {
        Vec2 c = n->ScreenCentre();
        a["x"] = Number(c.x);
        a["y"] = Number(c.y);
    } else {
        Vec3 w = n->WorldPosition();
        a["x"] = Number(w.x);
        a["y"] = Number(w.y);
    }
    a["on_canvas"] = d.OnCanvas(n->ScreenCentre());
    a["scale"] = Number(n->localScale.x);
    a["alpha"] = Number(n->EffectiveAlpha());
    a["layer"] = d.GetRuntime().Layers().Name(n->sortingLayer);
    a["order"] = n->sortingOrder;
    if (auto* b = n->Get<Button>()) a["interactable"] = b->IsInteractable();
    return a;
}

// The answer is "ok" whatever the search returns; only an empty pattern is refused.
json FindCommand(Driver& d, std::string_view rest) {
    std::string_view pattern = Trim(rest);
    if (pattern.empty()) return Fail("find needs PATTERN");
    return json{{"ok", true}, {"paths", d.Find(pattern)}};
}

}  // namespace

void AddNodeCommands(DriverCommands& table) {
    table.Add("node", {"node NODE"}, NodeInfo);
    table.Add("find", {"find PATTERN"}, FindCommand);
}

}  // namespace vestara
