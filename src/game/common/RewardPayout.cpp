#include "game/common/RewardPayout.h"

#include "engine/core/Log.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ParabolaController.h"

namespace vestara {

namespace {
constexpr const char* kTag = "RewardPayout";
}  // namespace

bool RewardPayout::Pay(const RewardPayment& payment, Node* from) {
    GameManager* profile = GameManager::instance;
    if (!profile || payment.amount < 0) {
        Log::Warn(kTag, "the reward of ", payment.amount, " ", CurrencyRecordName(payment.currency), " (", payment.placement,
                  ") cannot be paid", profile ? "" : ": no player profile");
        return false;
    }
    if (!profile->Credit(payment.currency, payment.amount, payment.writes)) {
        Log::Error(kTag, "the reward of ", payment.amount, " ", CurrencyRecordName(payment.currency), " (", payment.placement,
                   ") was not saved; nothing is paid");
        return false;
    }
    if (payment.amount == 0) return true;
    if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
        analytics->LogSource(CurrencyRecordName(payment.currency), payment.placement, payment.amount);
    if (from) ParabolaController::Launch(*from, payment.currency, payment.amount, payment.placement);
    return true;
}

}  // namespace vestara
