// The headless frame: a scene of 2,000 UI and world nodes with behaviours, 100 running tweens and
// the drawing-order rebuild that input and the renderer use.
#include <benchmark/benchmark.h>

#include "engine/Behaviour.h"
#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace vestara {
namespace {

// Builds one fixed scene and times a runtime tick together with a request for the draw list.
// BuildScene fills a fresh Runtime, the benchmark starts tweens on its first 100 world slots, and
// each iteration advances a sixtieth of a second. Spinner turns its node on every update, so the
// scene keeps changing between frames.
struct Spinner : Behaviour {
    void Update() override { GetNode().localRotation += 0.1f; }
};

void BuildScene(Runtime& rt) {
    Node* canvas = rt.CreateNode("canvas");
    canvas->Add<Canvas>();
    canvas->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Node* world = rt.CreateNode("world");
    for (int i = 0; i < 1000; ++i) {
        Node* cell = canvas->CreateChild("cell" + std::to_string(i));
        cell->Rect().sizeDelta = {60, 60};
        cell->Rect().anchoredPosition = {float(i % 10) * 70 - 315, float(i / 10) * 12 - 600};
        if (i % 2) {
            cell->Add<UIImage>();
        } else {
            cell->Add<UIText>()->text = "item";
        }
        // Multiples of ten are even, so all 100 spinners sit on text cells.
        if (i % 10 == 0) cell->Add<Spinner>();
    }
    for (int i = 0; i < 1000; ++i) {
        Node* s = world->CreateChild("slot" + std::to_string(i));
        s->localPosition = {float(i % 30) * 0.2f - 3, float(i / 30) * 0.3f - 5, 0};
        // Orders repeat every 33 slots: slots 0 and 33 tie at 0.
        s->sortingOrder = i % 33;
        s->Add<SpriteRenderer>();
    }
}

void BM_FrameUpdate2000Nodes100Tweens(benchmark::State& state) {
    Runtime rt;
    BuildScene(rt);
    Node* world = rt.FindPath("world");
    auto restartTweens = [&] {
        for (int i = 0; i < 100; ++i) {
            Node* n = world->Child(i);
            // The target is relative to the current x, so a restart continues from where the slot
            // stands.
            MoveX(n, n->localPosition.x + 1, 1000.f);
        }
    };
    restartTweens();
    // Ticked once untimed, which keeps first-frame work out of the figures.
    rt.Tick(1 / 60.0);
    for (auto _ : state) {
        rt.Tick(1 / 60.0);
        rt.CurrentDrawList();  // what input and drawing need each frame
        if (rt.GetTweens().Count() < 100) restartTweens();
    }
    state.counters["tweens"] = double(rt.GetTweens().Count());
}
BENCHMARK(BM_FrameUpdate2000Nodes100Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vestara
