// The reward fly: a coin that travels from where a reward was won to the balance bar of its
// currency, along a parabola through three control points at constant speed, then plays the
// bar's arrival effect with a haptic tick. It only animates: the reward was credited when it was
// claimed, and the bar's number waits for the coin (CurrencyBar). Each payment flies its own coin,
// so two flights never share a value; a coin whose screen goes away takes its wait with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "game/shell/Currency.h"

namespace vestara {

class Node;
class ParticleEffect;
class Runtime;

class ParabolaController : public Behaviour {
public:
    static constexpr float kDefaultSpeed = 1400;    // design px per second
    static constexpr Vec2 kRiseOffset{-50, -100};   // the middle control point, from the start (y down)
    static constexpr float kCoinSize = 72;

    float Speed = kDefaultSpeed;
    std::array<Vec2, 3> ParabolaRoot{};  // the control points, design canvas (top-left origin, y down)
    bool Animation = false;              // flying
    float animationTime = 0;
    ParticleEffect* curParticleSystem = nullptr;  // arrival effect (the bar's)
    std::string typeCurrency;            // "SOFT" or "HARD"
    int32_t valueCurrency = 0;
    std::string placement;

    // A coin of the currency from the centre of `from` to the bar of that currency on the current
    // screen; null (logged) when no bar is shown or value is not above 0. The coin is drawn on the
    // topmost canvas above `from`.
    static ParabolaController* Launch(Node& from, Currency currency, int32_t value, const std::string& placement);

    // Start at startPoint's centre, end at the arrival effect's node (or endPoint when there is no
    // effect); the middle point rises from the start by kRiseOffset. The coin moves to the start.
    void SetStartPointEndPoint(Vec2 startPoint, Vec2 endPoint, ParticleEffect* particleEndPoint);
    // Starts the flight of value in type ("SOFT"/"HARD").
    void FollowParabola(const std::string& placementName, const std::string& type, int32_t value);

    // Length of the path and the point at a distance along it.
    float PathLength() const;
    Vec2 PointAt(float distance) const;
    float Duration() const { return Speed > 0 ? PathLength() / Speed : 0; }

    struct Flight {
        Currency currency;
        int32_t value;
        std::string placement;
        float remaining;  // seconds until it lands
    };
    // Coins in the air now, oldest first, and their total for a currency.
    static std::vector<Flight> InFlight();
    static int64_t Pending(Currency currency);
    // An amount already paid whose coin takes off later (a wheel still turning): the bars hold it
    // back like a coin in the air until it is released, just before its coin is launched.
    static void HoldBack(Currency currency, int64_t amount);
    static void Release(Currency currency, int64_t amount);
    // A coin took off, landed or was taken away with its screen: bars of that currency refresh.
    static Signal<Currency> pendingChanged;

    void Update() override;
    void Destroyed() override;

private:
    void BuildPath();
    void Arrive();
    void Place(Vec2 point);

    std::vector<float> lengths_;  // cumulative length at each sample
    std::vector<Vec2> samples_;
    bool counted_ = false;        // holds its value back from the bar
};

}  // namespace vestara
