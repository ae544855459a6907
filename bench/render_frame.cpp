// The drawn frame, offscreen: update and render of a dress-up scene with two fully dressed models
// (33 sprite slots each, 3 of them cut by sprite masks) and a list of 30 item cells with images
// and texts, at the desktop window's default size. Reports milliseconds per frame (median, p99).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "front/FrontEnd.h"
#include "front/Renderer.h"

namespace vestara {
namespace {

constexpr int kSlots = 33;
constexpr int kMasksPerModel = 3;
constexpr int kCells = 30;

// A soft-edged ellipse picture in a colour, like a piece of clothing art.
SpritePtr Piece(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            float d = dx * dx + dy * dy;
            uint8_t* p = img.rgba.data() + (size_t(y) * w + x) * 4;
            p[0] = r;
            p[1] = uint8_t(std::min(255, g + (y * 40) / h));
            p[2] = b;
            p[3] = d < 0.9f ? 255 : d < 1 ? uint8_t((1 - d) * 2550) : 0;
        }
    return Sprite::FromImage(std::move(img));
}

// A model: body, skin, face and make-up, hair and clothes in 33 ordered slots; three masks (skin,
// face, top) cut the slots whose orders fall in their ranges.
void BuildModel(Runtime& rt, const std::string& name, float x, int seed) {
    Node* model = rt.CreateNode(name);
    model->localPosition = {x, 2.f, 0};
    model->localScale = {0.8f, 0.8f, 1};
    model->sortingLayer = 0;
    for (int i = 0; i < kSlots; ++i) {
        Node* slot = model->CreateChild("slot" + std::to_string(i));
        int w = i == 0 ? 360 : 120 + (i * 37 + seed) % 220;
        int h = i == 0 ? 900 : 120 + (i * 53 + seed) % 380;
        slot->localPosition = {float((i * 13 + seed) % 100) / 100.f - 0.5f, float(i % 11) * 0.35f - 1.5f, 0};
        slot->sortingOrder = i * 10;
        auto* r = slot->Add<SpriteRenderer>();
        r->SetSprite(Piece(w, h, uint8_t(40 + i * 6), uint8_t((seed * 30 + i * 20) % 200), uint8_t(200 - i * 5)));
        if (i % 11 == 5) r->maskInteraction = MaskInteraction::VisibleInside;
    }
    for (int m = 0; m < kMasksPerModel; ++m) {
        Node* node = model->CreateChild("mask" + std::to_string(m));
        node->localPosition = {0, float(m) * 1.2f - 1, 0};
        auto* mask = node->Add<SpriteMask>();
        mask->sprite = Piece(300, 400, 255, 255, 255);
        mask->backOrder = m * 110;
        mask->frontOrder = m * 110 + 100;
    }
}

// A scrolling grid of item cells: a card, an item picture, a name and a price each.
void BuildList(Runtime& rt, std::vector<UIText*>& timers) {
    Node* canvas = rt.CreateNode("canvas");
    canvas->Add<Canvas>();
    canvas->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Node* viewport = canvas->CreateChild("itemList");
    viewport->Rect() = {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 600}};
    viewport->Add<UIImage>()->color = {1, 1, 1, 0.6f};
    viewport->Add<ScrollView>();
    Node* content = viewport->CreateChild("content");
    content->Rect() = {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 900}};
    auto card = Piece(128, 128, 250, 220, 235);
    for (int i = 0; i < kCells; ++i) {
        Node* cell = content->CreateChild("cell" + std::to_string(i));
        cell->Rect() = {{0, 1}, {0, 1}, {0, 1}, {10.f + (i % 5) * 140, -10.f - (i / 5) * 150}, {130, 140}};
        cell->Add<UIImage>()->SetSprite(card);
        Node* icon = cell->CreateChild("icon");
        icon->Rect() = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 15}, {90, 90}};
        icon->Add<UIImage>()->SetSprite(Piece(96, 96, uint8_t(i * 8), 120, uint8_t(255 - i * 8)));
        Node* label = cell->CreateChild("name");
        label->Rect() = {{0, 0}, {1, 0}, {0.5f, 0}, {0, 22}, {0, 26}};
        auto* t = label->Add<UIText>();
        t->text = "Item " + std::to_string(i + 1);
        t->fontSize = 20;
        Node* price = cell->CreateChild("price");
        price->Rect() = {{0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, 20}};
        auto* p = price->Add<UIText>();
        p->text = std::to_string(100 + i * 25);
        p->fontSize = 18;
        p->bold = true;
    }
    Node* timer = canvas->CreateChild("txtTimer");
    timer->Rect() = {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -60}, {300, 60}};
    auto* t = timer->Add<UIText>();
    t->fontSize = 44;
    t->color = Color::White();
    t->text = "00:30";
    timers.push_back(t);
}

void BM_RenderFrameDressUp(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warn);
    static std::unique_ptr<FrontEnd> front;
    if (!front) {
        FrontOptions options;
        options.offscreen = true;
        options.driven = true;
        options.audio = false;
        std::string error;
        front = FrontEnd::Open(options, error);
        if (!front) {
            state.SkipWithError(("no offscreen GL: " + error).c_str());
            return;
        }
    }
    Runtime rt;
    BuildModel(rt, "Player", -1.6f, 1);
    BuildModel(rt, "Bot", 1.6f, 7);
    std::vector<UIText*> timers;
    BuildList(rt, timers);
    Node* sparkles = rt.CreateNode("sparkles");
    auto* fx = sparkles->Add<ParticleEffect>();
    fx->loop = true;
    fx->rate = 40;
    fx->lifetime = 1.5f;
    fx->emitterSize = {6, 2};
    fx->Play();
    rt.drawHook = [&] {
        front->Draw(rt);
        front->Finish();  // count the GPU's work (software GL renders on Finish)
    };
    for (int i = 0; i < 30; ++i) rt.Tick(1 / 60.0);  // warm textures, text and particles
    if (const char* shot = std::getenv("VESTARA_BENCH_SHOT")) {  // to look at the scene measured
        std::string error;
        if (!front->Screenshot(shot, error)) Log::Warn("bench", "screenshot: ", error);
    }

    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0) timers[0]->text = "00:" + std::to_string(30 - (frame / 60) % 30);
        auto t0 = std::chrono::steady_clock::now();
        rt.Tick(1 / 60.0);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    rt.drawHook = nullptr;
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    const RenderStats& s = front->Stats();
    state.counters["sprites"] = s.sprites;
    state.counters["masks"] = s.masks;
    state.counters["texts"] = s.texts;
    state.counters["draws"] = s.batch.drawCalls;
}
BENCHMARK(BM_RenderFrameDressUp)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace vestara
