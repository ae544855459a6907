/*
 * Pays a list of rewards through one Credit call on the player profile, and only once that has
 * succeeded logs the source records and launches the coins. The single-payment overload wraps its
 * payment in a list, so both take the same path.
 */
#include "game/common/RewardPayout.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ParabolaController.h"

namespace vestara {

namespace {

constexpr const char* kTag = "RewardPayout";

// "500 cash (free_cash_shop_home) and 5 gem (free_cash_shop_home)", for the log.
std::string Describe(const std::vector<RewardPayment>& payments) {
    std::string text;
    for (const RewardPayment& p : payments) {
        if (!text.empty()) text += " and ";
        text += std::to_string(p.amount) + " " + CurrencyRecordName(p.currency) + " (" + p.placement + ")";
    }
    return text.empty() ? "nothing" : text;
}

}  // namespace

bool RewardPayout::Pay(const RewardPayment& payment, Node* from) {
    RewardPayment one = payment;
    // Works on the copy, so the caller's payment keeps its own from.
    if (from) one.from = from;
    return Pay(std::vector<RewardPayment>{std::move(one)});
}

bool RewardPayout::Pay(const std::vector<RewardPayment>& payments) {
    GameManager* profile = GameManager::instance;
    // The whole list is checked before anything is credited: 500 and -1 together pay nothing. An
    // empty list passes.
    const bool negative = std::any_of(payments.begin(), payments.end(), [](const RewardPayment& p) { return p.amount < 0; });
    if (!profile || negative) {
        Log::Warn(kTag, "the reward of ", Describe(payments), " cannot be paid", profile ? "" : ": no player profile");
        return false;
    }
    std::vector<CurrencyAmount> amounts;
    for (const RewardPayment& p : payments) amounts.push_back({p.currency, p.amount});
    // The writes run inside Credit, on the store it hands over; a payment of 0 has its writes made
    // here too.
    const bool credited = profile->Credit(amounts, [&payments](Prefs& store) {
        for (const RewardPayment& p : payments)
            if (p.writes) p.writes(store);
    });
    if (!credited) {
        Log::Error(kTag, "the reward of ", Describe(payments), " was not saved; nothing is paid");
        return false;
    }
    for (const RewardPayment& p : payments) {
        // Its writes are already made, but a payment of 0 gets no record and no coin.
        if (p.amount == 0) continue;
        if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
            analytics->LogSource(CurrencyRecordName(p.currency), p.placement, p.amount);
        if (p.from) ParabolaController::Launch(*p.from, p.currency, p.amount, p.placement);
    }
    return true;
}

}  // namespace vestara
