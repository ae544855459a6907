/*
 * Flies reward coins to their currency bar and keeps the total that the bars must hold back
 * meanwhile. Launch creates the coin, SetStartPointEndPoint fixes the control points, and
 * FollowParabola samples the path and enters the coin in the shared flying list. Update moves it
 * by elapsed time until Arrive removes it from the list, bounces the bar and destroys the node.
 * Pending adds the flying values to the amounts set by HoldBack, and pendingChanged tells the bars
 * to read it again.
 */
#include "game/common/ParabolaController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/core/Log.h"
#include "game/common/CurrencyBar.h"
#include "game/common/HapticManager.h"

namespace vestara {

namespace {

constexpr const char* kTag = "RewardFly";
constexpr int kSamples = 48;

// Every coin in the air, in launch order.
std::vector<ParabolaController*>& Flying() {
    static std::vector<ParabolaController*> flying;
    return flying;
}

// Amounts held back by currency (see HoldBack).
std::map<Currency, int64_t>& Held() {
    static std::map<Currency, int64_t> held;
    return held;
}

float Distance(Vec2 a, Vec2 b) { return (b - a).Length(); }

// The root-most UI node above node: the canvas a coin is drawn on.
Node* TopCanvas(Node& node) {
    // The walk continues to the root even past nodes that are not UI, so the last UI node met
    // wins; null means there is none.
    Node* top = node.IsUI() ? &node : nullptr;
    for (Node* n = node.Parent(); n; n = n->Parent())
        if (n->IsUI()) top = n;
    return top;
}

}  // namespace

Signal<Currency> ParabolaController::pendingChanged;

ParabolaController* ParabolaController::Launch(Node& from, Currency currency, int32_t value, const std::string& placement) {
    Runtime& runtime = from.GetRuntime();
    if (value <= 0) return nullptr;
    CurrencyBar* bar = CurrencyBar::Target(runtime, currency);
    Node* layer = TopCanvas(from);
    if (!bar || !layer) {
        Log::Warn(kTag, "no ", CurrencyRecordName(currency), " bar on screen for the reward of ", value, " (", placement,
                  "); the balance is shown without a flight");
        return nullptr;
    }
    Node* coin = layer->CreateChild("rewardFly");
    UIRect& r = coin->Rect();
    // Anchored to the parent's top-left corner, which is the origin Place measures its offsets
    // from.
    r.anchorMin = r.anchorMax = {0, 1};
    r.pivot = {0.5f, 0.5f};
    r.sizeDelta = {kCoinSize, kCoinSize};
    auto* image = coin->Add<UIImage>();
    image->raycastTarget = false;
    image->preserveAspect = true;
    if (runtime.sprites) image->SetSprite(runtime.sprites->Get(currency == Currency::Soft ? "currency/cash" : "currency/gem"));
    auto* fly = coin->Add<ParabolaController>();
    // The control points must be set before FollowParabola, which builds the path from them.
    fly->SetStartPointEndPoint(from.ScreenCentre(), bar->icon->ScreenCentre(), bar->arrival);
    fly->FollowParabola(placement, CurrencyTypeName(currency), value);
    return fly;
}

void ParabolaController::SetStartPointEndPoint(Vec2 startPoint, Vec2 endPoint, ParticleEffect* particleEndPoint) {
    curParticleSystem = particleEndPoint;
    Vec2 end = particleEndPoint ? particleEndPoint->GetNode().ScreenCentre() : endPoint;
    // A start of (300, 800) gives a middle point of (250, 700), which is higher on screen because
    // y runs down.
    ParabolaRoot = {startPoint, startPoint + kRiseOffset, end};
    GetNode().SetActive(false);
    Place(startPoint);
    GetNode().SetActive(true);
}

void ParabolaController::FollowParabola(const std::string& placementName, const std::string& type, int32_t value) {
    placement = placementName;
    typeCurrency = type;
    valueCurrency = value;
    BuildPath();
    animationTime = 0;
    Place(ParabolaRoot[0]);
    Animation = true;
    // Starting a flight again on the same coin must not list it twice, or Pending would add its
    // value twice.
    if (!counted_) {
        counted_ = true;
        Flying().push_back(this);
    }
    // Sent after the coin is listed, so bars that refresh on it already subtract the new value.
    if (auto currency = CurrencyFromName(typeCurrency)) pendingChanged.Emit(*currency);
}

void ParabolaController::BuildPath() {
    // A quadratic through the three points, each at its share of the chord length.
    const Vec2 p0 = ParabolaRoot[0], p1 = ParabolaRoot[1], p2 = ParabolaRoot[2];
    float a = Distance(p0, p1), b = Distance(p1, p2);
    // With legs of 100 and 300 the middle point is reached at t = 0.25. The clamp below keeps t1
    // off 0 and 1, where the weights would divide by zero.
    float t1 = a + b > 0 ? a / (a + b) : 0.5f;
    t1 = std::clamp(t1, 0.05f, 0.95f);
    auto at = [&](float t) {
        // Each weight is 1 at its own point's parameter (0, t1 or 1) and 0 at the other two, so
        // the curve passes through all three points.
        float l0 = (t - t1) * (t - 1) / t1;
        float l1 = t * (t - 1) / (t1 * (t1 - 1));
        float l2 = t * (t - t1) / (1 - t1);
        return p0 * l0 + p1 * l1 + p2 * l2;
    };
    samples_.clear();
    lengths_.clear();
    float total = 0;
    // Takes 49 samples for 48 spans; lengths_ starts at 0 and keeps the same indices as samples_.
    for (int i = 0; i <= kSamples; ++i) {
        Vec2 p = at(static_cast<float>(i) / kSamples);
        if (!samples_.empty()) total += Distance(samples_.back(), p);
        samples_.push_back(p);
        lengths_.push_back(total);
    }
}

float ParabolaController::PathLength() const { return lengths_.empty() ? 0 : lengths_.back(); }

Vec2 ParabolaController::PointAt(float distance) const {
    if (samples_.empty()) return ParabolaRoot[0];
    if (distance <= 0) return samples_.front();
    if (distance >= lengths_.back()) return samples_.back();
    // Finds the first sample beyond distance; the checks above keep i between 1 and the last
    // index, so i - 1 is valid. With lengths 0, 30, 70 and a distance of 40, i is 2 and f is 10 /
    // 40 = 0.25. Looking up by length rather than by t is what keeps the speed constant.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
    size_t i = static_cast<size_t>(it - lengths_.begin());
    float span = lengths_[i] - lengths_[i - 1];
    float f = span > 0 ? (distance - lengths_[i - 1]) / span : 0;
    return samples_[i - 1] + (samples_[i] - samples_[i - 1]) * f;
}

void ParabolaController::Place(Vec2 point) {
    Node& coin = GetNode();
    Node* parent = coin.Parent();
    const Vec2 canvas = coin.GetRuntime().GetDevice().CanvasSize();
    vestara::Rect pr = parent && parent->IsUI() ? parent->ScreenRect() : vestara::Rect{0, 0, canvas.x, canvas.y};
    Vec3 ps = parent ? parent->WorldScale() : Vec3{1, 1, 1};
    // A parent scaled to zero would divide by zero, so 1 is used in its place.
    float sx = ps.x != 0 ? ps.x : 1, sy = ps.y != 0 ? ps.y : 1;
    // Turns a canvas point into the parent's own units: with the parent's left edge at 100 and a
    // scale of 2, x = 300 becomes 100. The y is negated because anchored positions run up while
    // canvas points run down.
    coin.Rect().anchoredPosition = {(point.x - pr.x) / sx, -(point.y - pr.y) / sy};
}

void ParabolaController::Update() {
    if (!Animation) return;
    float duration = Duration();
    // A 700 px path at speed 1400 lasts 0.5 seconds. The frame that passes the end still draws the
    // coin on the end point, since PointAt clamps, and Arrive runs on the next update.
    if (animationTime < duration) {
        animationTime += GetRuntime().GetClock().DeltaTime();
        Place(PointAt(animationTime * Speed));
        return;
    }
    Arrive();
}

void ParabolaController::Arrive() {
    Animation = false;
    Runtime& runtime = GetRuntime();
    HapticManager::SelectionHaptic(runtime);
    std::optional<Currency> currency = CurrencyFromName(typeCurrency);
    // The coin leaves the list before the signal below, so the bars then show its value. Clearing
    // counted_ also makes Destroyed return early when the node goes.
    if (counted_) {
        counted_ = false;
        auto& flying = Flying();
        flying.erase(std::remove(flying.begin(), flying.end(), this), flying.end());
    }
    if (currency) {
        if (CurrencyBar* bar = CurrencyBar::Target(runtime, *currency)) bar->CoinLanded();
        pendingChanged.Emit(*currency);
    }
    runtime.Destroy(&GetNode());
}

void ParabolaController::Destroyed() {
    // Past this point the coin was taken away in mid-flight, so its value must be given back to
    // the bars here.
    if (!counted_) return;
    counted_ = false;
    auto& flying = Flying();
    flying.erase(std::remove(flying.begin(), flying.end(), this), flying.end());
    if (auto currency = CurrencyFromName(typeCurrency)) pendingChanged.Emit(*currency);
}

std::vector<ParabolaController::Flight> ParabolaController::InFlight() {
    std::vector<Flight> flights;
    for (const ParabolaController* fly : Flying()) {
        auto currency = CurrencyFromName(fly->typeCurrency);
        if (!currency) continue;
        // The last flying frame can overshoot the duration, so the remaining time is floored at 0.
        flights.push_back({*currency, fly->valueCurrency, fly->placement, std::max(0.f, fly->Duration() - fly->animationTime)});
    }
    return flights;
}

void ParabolaController::HoldBack(Currency currency, int64_t amount) {
    if (amount <= 0) return;
    Held()[currency] += amount;
    pendingChanged.Emit(currency);
}

void ParabolaController::Release(Currency currency, int64_t amount) {
    auto it = Held().find(currency);
    if (amount <= 0 || it == Held().end()) return;
    // Releasing more than is held stops at zero: 80 from a held 50 leaves nothing, and the entry
    // is erased.
    it->second = std::max<int64_t>(0, it->second - amount);
    if (it->second == 0) Held().erase(it);
    pendingChanged.Emit(currency);
}

int64_t ParabolaController::Pending(Currency currency) {
    auto held = Held().find(currency);
    int64_t sum = held == Held().end() ? 0 : held->second;
    // A type name that maps to no currency compares unequal here, so such a coin is held back from
    // no bar. With 200 held and coins of 50 and 30 flying, the sum is 280.
    for (const ParabolaController* fly : Flying())
        if (CurrencyFromName(fly->typeCurrency) == currency) sum += fly->valueCurrency;
    return sum;
}

}  // namespace vestara
