// The prize wheel: eight weighted sectors paying cash or gems, one free spin a day and one more
// for each rewarded ad. The day is the server's: the free spin comes back once the server date is
// past the day after the last opening ("LAST_SPIN", written from the server date), and without the
// server time the wheel only shows (no spin, no ad). A spin draws its sector and pays it at once,
// marking the free spin used in the same store transaction; the wheel then turns five circles
// plus the sector's angle over 4 s (smootherstep) and shows the prize, whose coin flies as it
// stops. The spin button acts once. Prefab "daily/popup_daily_spin".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "game/config/DailyRecords.h"
#include "game/shell/Currency.h"

namespace vestara {

class Button;
class Node;
class Runtime;
class UIImage;
class UIText;

class PopupDailySpin : public Behaviour {
public:
    static constexpr const char* kPrefab = "daily/popup_daily_spin";
    static constexpr const char* kIsSpinKey = "isSpin";          // bool, default true: the free spin is used
    static constexpr const char* kIsSpinAdsKey = "isSpinAds";    // bool, default true
    static constexpr const char* kLastSpinKey = "LAST_SPIN";     // "dd-MM-yyyy" of the server's UTC date
    static constexpr const char* kLastSpinDefault = "01-01-1999";
    static constexpr const char* kPlacement = "spin";
    static constexpr int kSectors = 8;
    static constexpr float kSectorAngle = 45;
    static constexpr float maxLerpRotationTime = 4;
    static constexpr int fullCircles = 5;
    static constexpr int kFirstResult = 1;  // resultIndex before any draw
    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr float kGrowSeconds = 0.5f;

    struct Sector {
        Node* node = nullptr;
        UIImage* icon = nullptr;
        UIText* txtValue = nullptr;
        Vec2 restPosition{};  // its place on the wheel at rest (angle 0)
    };

    // State.
    bool isSpin = true;
    bool isSpinAds = true;
    bool isMoreSpin = false;
    bool isStarted = false;
    float currentLerpRotationTime = 0;
    float startAngle = 0;
    float finalAngle = 0;
    float angle = 0;
    int resultIndex = kFirstResult;
    std::vector<DailySpinRewardData> data;

    // Widgets.
    Node* wheel = nullptr;
    Node* jackpot = nullptr;
    std::array<Sector, kSectors> sectors{};
    Button* btnSpin = nullptr;
    Button* btnSpinAds = nullptr;
    Button* btnSpinAdsDisable = nullptr;
    Button* btnClose = nullptr;
    Node* title = nullptr;
    UIText* txtGuide = nullptr;
    UIText* txtComeBack = nullptr;
    Node* congratulation = nullptr;
    UIImage* rewardIcon = nullptr;
    UIText* txtReward = nullptr;

    static PopupDailySpin* Attach(Node& popup);

    // The sector a draw a from [0, 100) lands on: the first whose running sum of weights exceeds
    // a, so a weight of 0 never wins; previous when the weights add up to a or less.
    static int TurnWheel(const std::vector<int32_t>& ratios, int a, int previous);
    // The wheel's angle at t seconds of a turn from start to final (smootherstep over 4 s).
    static float AngleAt(float start, float final, float t);
    // A new free spin of the day: when the server time is known and its date is past the day after
    // "LAST_SPIN", "isSpin" and "isSpinAds" become false. True when it granted one.
    static bool GrantDailySpin(Runtime& runtime);
    // "dd-MM-yyyy" of a Unix time's UTC date.
    static std::string DateText(int64_t unix);

    void Open();
    void StartWheel();
    void WatchAdSpin();
    void Get1MoreSpin();
    void PopupClose();

    void Shown() override;
    void Hidden() override;
    void Update() override;
    void Destroyed() override;

private:
    // Turns the wheel to degrees: the picture and every sector's place on it.
    void ApplyAngle(float degrees);
    void SpinAdsShow();
    void ShowCongratulationPanel();
    void SetBadge(bool shown);
    bool Online() const;

    bool adPending_ = false;
    bool closing_ = false;
    float lastTick_ = 0;  // the angle of the last spin sound
    // The prize, paid at the start, that the bars hold back until its coin takes off.
    int64_t held_ = 0;
    Currency heldCurrency_ = Currency::Soft;
    void ReleaseHeld();
    ScopedConnection rewardLoaded_;
};

}  // namespace vestara
