// The first attribution service's controller: starts it during boot (production, or sandbox when
// is_adjust_sandbox is 1 at that moment), sends the named marketing events with their tokens from
// the build settings ("attribution_event_token_<name>") and partner parameters, gated by
// is_adjust_event, and forwards every ad impression's revenue (never gated). One object for the
// run, kept across scene changes; a later copy removes itself.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Lifetime.h"
#include "game/attribution/AdjustEventName.h"
#include "services/AttributionService.h"
#include "services/Services.h"

namespace vestara {

class Settings;

struct AdjustCustomEvent {
    AdjustEventName adjustEventName = AdjustEventName::session_start;
    std::string token;
};

class AdjustManager : public Behaviour, public Singleton<AdjustManager> {
public:
    static constexpr const char* kTokenPrefix = "attribution_event_token_";
    static constexpr const char* kMediationSource = "ironsource_sdk";

    // services.attribution may be null (events are dropped); settings supply the app token
    // ("attribution_app_token") and the event tokens.
    AdjustManager(const Services& services, const Settings* settings);

    std::string AppToken;
    std::vector<AdjustCustomEvent> adjustEventTokens;
    bool IsPushFirstOpenEvent = false;

    void InitSdk();
    void PushEvent(AdjustEventName eventName, const std::optional<OrderedParams>& parameters = std::nullopt);

    void PushEvent_Ad_reward_impression(const std::string& placement);
    void PushEvent_Normal_buy_item_cash(const std::string& topic_value, const std::string& item);
    void PushEvent_Normal_buy_item_gem(const std::string& topic_value, const std::string& item);
    void PushEvent_Normal_buy_item_ad(const std::string& topic_value, const std::string& item);
    void PushEvent_Event_buy_item_cash(const std::string& topic_value, const std::string& item);
    void PushEvent_Event_buy_item_gem(const std::string& topic_value, const std::string& item);
    void PushEvent_Event_buy_item_ad(const std::string& topic_value, const std::string& item);
    void PushEvent_Change_topic(const std::string& topic_value);
    void PushEvent_Normal_x3_cash(const std::string& topic_value);
    void PushEvent_Event_x3_cash(const std::string& topic_value);
    void PushEvent_Normal_win_match(const std::string& level);
    void PushEvent_Normal_lose_match(const std::string& level);
    void PushEvent_Event_win_match(const std::string& level);
    void PushEvent_Event_lose_match(const std::string& level);
    void PushEvent_Session_Start();
    void PushEvent_First_Open();

    void OnImpression(const std::string& network, double event_revenue, const std::string& ad_type,
                      const std::string& placement, const std::string& country);

    // The token sent for a name: the last entry's, empty when none.
    std::string TokenOf(AdjustEventName eventName) const;
    bool Started() const { return started_; }

    void Created() override;
    void Destroyed() override;

private:
    void AttributionChanged();

    Services services_;
    bool started_ = false;
    Lifetime lifetime_;
};

}  // namespace vestara
