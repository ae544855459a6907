// A full-screen canvas in a real runtime, with touch helpers, for the widget tests.
#pragma once

#include <string>

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"

namespace vestara::testing {

struct WidgetScreen {
    static constexpr double kFrame = 1.0 / 60.0;
    Runtime rt;
    Node* canvas;

    explicit WidgetScreen(uint64_t seed = 1) : rt(RuntimeConfig{seed}) {
        canvas = rt.CreateNode("UI");
        canvas->Add<Canvas>();
        canvas->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    }

    // A centred UI node of the given size with a clear image that takes touches.
    Node* Panel(Node* parent, std::string name, Vec2 size) {
        Node* n = parent->CreateChild(std::move(name));
        n->Rect().sizeDelta = size;
        n->Add<UIImage>()->color = Color::Clear();
        return n;
    }

    void Tick() { rt.Tick(kFrame); }

    // Press, move in even steps (one frame each), release: a drag as a finger makes it.
    void Drag(Vec2 from, Vec2 to, int steps = 4) {
        auto& in = rt.GetInput();
        in.QueuePointerDown(from);
        Tick();
        for (int i = 1; i <= steps; ++i) {
            float t = float(i) / float(steps);
            in.QueuePointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Tick();
        }
        in.QueuePointerUp(to);
        Tick();
    }

    void Tap(Vec2 p) {
        rt.GetInput().QueuePointerDown(p);
        rt.GetInput().QueuePointerUp(p);
        Tick();
    }
};

}  // namespace vestara::testing
