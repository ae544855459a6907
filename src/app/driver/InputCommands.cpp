// Driver commands that touch the game as a finger and the phone would: a tap, a drag, typing into
// a field, the back key and the application's focus. A touch is made only where a finger could
// make it: on a shown node whose centre is on the canvas, while touches are on, when what would
// receive it is that node, one of its ancestors (a button whose label was named) or one of its
// descendants.
#include <cmath>
#include <optional>

#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Text.h"

namespace vestara {

using namespace driver;

namespace {

constexpr int kDragMoves = 10;            // a drag's finger moves, one a frame
constexpr double kMaxDragDistance = 2000;  // design px on either axis

// Where a finger at the centre of a node would land.
struct Touch {
    Node* node = nullptr;
    Vec2 p;
    Node* target = nullptr;  // what would receive it (null: nothing)
};

// The error of a touch that cannot be made, carrying which node was asked for ("path") and which
// would have received the touch ("target").
json TouchFailure(const Touch& touch, std::string error) {
    json answer = Fail(std::move(error));
    answer["path"] = touch.node->Path();
    answer["target"] = touch.target ? json(touch.target->Path()) : json(nullptr);
    return answer;
}

// Finds the node and checks that a finger can touch its centre; the error answer otherwise.
std::optional<json> CheckTouch(Driver& d, std::string_view ref, Touch& touch) {
    touch.node = d.Resolve(ref);
    if (!touch.node) return Fail("unknown node " + Describe(ref));
    Input& input = d.GetRuntime().GetInput();
    touch.p = touch.node->ScreenCentre();
    const bool onCanvas = d.OnCanvas(touch.p);
    touch.target = onCanvas ? input.TapTarget(touch.p) : nullptr;
    const std::string path = touch.node->Path();
    if (!touch.node->ActiveInHierarchy()) {
        return TouchFailure(touch, path + " is not shown" +
                                       (touch.target ? "; a tap at its centre would reach " + touch.target->Path() : std::string()));
    }
    if (!onCanvas)
        return TouchFailure(touch, path + " is off the screen: its centre " + Point(touch.p) +
                                       " is outside the " + d.CanvasText() + " canvas");
    if (!input.enabled) return TouchFailure(touch, "input is switched off");
    Node* target = touch.target;
    bool related = target && (target == touch.node || touch.node->IsDescendantOf(target) || target->IsDescendantOf(touch.node));
    if (!related) {
        return TouchFailure(touch, target ? path + " is covered: a tap at " + Point(touch.p) + " reaches " + target->Path()
                                          : "nothing takes a tap at the centre of " + path + " " + Point(touch.p));
    }
    return std::nullopt;
}

json Tap(Driver& d, std::string_view rest) {
    std::string_view ref = Trim(rest);
    if (ref.empty()) return Fail("tap needs NODE");
    Touch touch;
    if (auto error = CheckTouch(d, ref, touch)) return *error;
    std::string targetPath = touch.target->Path(), path = touch.node->Path();
    Input& input = d.GetRuntime().GetInput();
    input.QueuePointerDown(touch.p);
    input.QueuePointerUp(touch.p);
    d.RunFrames(1);
    return json{{"ok", true},           {"path", path},          {"target", targetPath},
                {"x", Number(touch.p.x)}, {"y", Number(touch.p.y)}, {"time", Seconds(d.GameTime())}};
}

// A press at the node's centre, kDragMoves moves of one frame each along (DX, DY), and a release
// at the end point one frame later.
json Drag(Driver& d, std::string_view rest) {
    static const std::string kUsage = "drag needs NODE DX DY (design pixels, each from -2000 to 2000)";
    std::string_view ref = rest;
    std::string_view dyText = LastWord(ref);
    std::string_view dxText = LastWord(ref);
    auto dx = text::ParseDouble(dxText), dy = text::ParseDouble(dyText);
    if (ref.empty() || !dx || !dy || !std::isfinite(*dx) || !std::isfinite(*dy) || std::fabs(*dx) > kMaxDragDistance ||
        std::fabs(*dy) > kMaxDragDistance)
        return Fail(kUsage);
    Touch touch;
    if (auto error = CheckTouch(d, ref, touch)) return *error;
    const Vec2 move{static_cast<float>(*dx), static_cast<float>(*dy)};
    const Vec2 end = touch.p + move;
    if (!d.OnCanvas(end))
        return TouchFailure(touch, "the drag would end at " + Point(end) + ", outside the " + d.CanvasText() + " canvas");
    std::string targetPath = touch.target->Path(), path = touch.node->Path();
    Input& input = d.GetRuntime().GetInput();
    int64_t frames = 0;
    input.QueuePointerDown(touch.p);
    frames += d.RunFrames(1);
    for (int i = 1; i <= kDragMoves; ++i) {
        input.QueuePointerMove(touch.p + move * (static_cast<float>(i) / kDragMoves));
        frames += d.RunFrames(1);
    }
    input.QueuePointerUp(end);
    frames += d.RunFrames(1);
    return json{{"ok", true},
                {"path", path},
                {"target", targetPath},
                {"x", Number(touch.p.x)},
                {"y", Number(touch.p.y)},
                {"dx", Number(move.x)},
                {"dy", Number(move.y)},
                {"frames", frames},
                {"time", Seconds(d.GameTime())}};
}

// As the keyboard would: the field is focused, VALUE replaces its text and the done key ends the
// edit (the field's limits apply; its end-of-edit listeners run), then one frame.
json Text(Driver& d, std::string_view rest) {
    std::string_view ref = NextWord(rest);
    if (ref.empty()) return Fail("text needs NODE VALUE");
    Node* node = d.Resolve(ref);
    if (!node) return Fail("unknown node " + Describe(ref));
    auto* field = node->Get<InputField>();
    if (!field) return Fail(node->Path() + " has no input field");
    Touch touch;
    if (auto error = CheckTouch(d, ref, touch)) return *error;
    if (!field->IsInteractable()) return TouchFailure(touch, node->Path() + " is not interactable");
    std::string path = node->Path();
    if (!field->SubmitText(rest)) return TouchFailure(touch, path + " did not take the text");
    d.RunFrames(1);
    return json{{"ok", true}, {"path", path}, {"text", field->Text()}, {"time", Seconds(d.GameTime())}};
}

json Back(Driver& d, std::string_view) {
    d.GetRuntime().GetInput().QueueBack();
    d.RunFrames(1);
    return json{{"ok", true}, {"time", Seconds(d.GameTime())}};
}

// The application goes to the background (off) or comes back (on); the game's objects hear it
// at the next frame's input step.
json Focus(Driver& d, std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg != "on" && arg != "off") return Fail("focus needs on or off");
    Input& input = d.GetRuntime().GetInput();
    input.QueueFocus(arg == "on");
    d.RunFrames(1);
    return json{{"ok", true}, {"focused", input.Focused()}, {"time", Seconds(d.GameTime())}};
}

}  // namespace

void AddInputCommands(DriverCommands& table) {
    table.Add("tap", {"tap NODE"}, Tap);
    table.Add("back", {"back"}, Back);
    table.Add("drag", {"drag NODE DX DY"}, Drag);
    table.Add("text", {"text NODE VALUE"}, Text);
    table.Add("focus", {"focus on|off"}, Focus);
}

}  // namespace vestara
