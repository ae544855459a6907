/*
 * Starts the attribution service and sends it marketing events and ad revenue. The constructor
 * reads the app token and event tokens from the settings, and InitSdk later hands over the
 * configuration and installs the callbacks. The named push methods only shape their parameters;
 * PushEvent applies the remote switch, looks up the token and sends. Ad revenue goes straight to
 * the service and needs neither the switch nor a token.
 */
#include "game/attribution/AdjustManager.h"

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/config/FirebaseController.h"
#include "io/Settings.h"

namespace vestara {

namespace {
constexpr const char* kTag = "attribution";
}

// Without settings the app token and the token list stay empty.
AdjustManager::AdjustManager(const Services& services, const Settings* settings) : services_(services) {
    keepRoutinesWhenHidden = true;
    if (!settings) return;
    AppToken = settings->Get("attribution_app_token");
    for (int i = 0; i < static_cast<int>(AdjustEventName::kCount); ++i) {
        auto name = static_cast<AdjustEventName>(i);
        // For first_open the key is "attribution_event_token_first_open". A name without a setting
        // gets no entry, and TokenOf then gives empty text for it.
        std::string key = kTokenPrefix + AdjustEventNameText(name);
        if (settings->Has(key)) adjustEventTokens.push_back({name, settings->Get(key)});
    }
}

void AdjustManager::Created() {
    if (!ClaimInstance(this)) {
        Log::Info(kTag, "a second AdjustManager was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
        return;
    }
    GetRuntime().KeepAlive(&GetNode());
}

// Ends the lifetime that the attribution handler given to the service in InitSdk is bound to; that
// handler captures this object.
void AdjustManager::Destroyed() { lifetime_.End(); }

void AdjustManager::InitSdk() {
    AttributionService* service = services_.attribution;
    if (!service) {
        Log::Warn(kTag, "no attribution service; its events are dropped");
        return;
    }
    // Tested after the service check, so a call made without a service does not use up the single
    // start.
    if (started_) {
        Log::Warn(kTag, "attribution is started once per launch");
        return;
    }
    started_ = true;
    const FirebaseController* remote = FirebaseController::instance;
    AttributionConfig config;
    config.appToken = AppToken;
    // The sandbox needs the remote controller to exist and its value to be 1 now; otherwise
    // production is used. The value is read once, so a later change does not affect the running
    // service.
    config.environment = remote && remote->is_adjust_sandbox == 1 ? "sandbox" : "production";
    config.logLevel = "verbose";
    // Installed before Start, so that an attribution change reported while the service starts is
    // not missed.
    service->SetAttributionChangedHandler(lifetime_.Bind<>([this] { AttributionChanged(); }));
    service->SetEventHandlers([] {}, [] {}, [] {}, [] {});
    service->Start(config);
    // If the handler has already run by now, it has sent session_start itself and set the flag, so
    // the event is not sent again here.
    if (!IsPushFirstOpenEvent) PushEvent_Session_Start();
}

// Both events pass through PushEvent and its switch. The flag is set even when the switch holds
// them back.
void AdjustManager::AttributionChanged() {
    PushEvent_First_Open();
    PushEvent_Session_Start();
    IsPushFirstOpenEvent = true;
}

std::string AdjustManager::TokenOf(AdjustEventName eventName) const {
    std::string token;
    // The loop runs to the end without stopping, so a later entry replaces an earlier one: tokens
    // "a" then "b" for one name give "b". The constructor adds at most one entry per name, so
    // duplicates can only come from outside through the public list.
    for (const auto& entry : adjustEventTokens)
        if (entry.adjustEventName == eventName) token = entry.token;
    return token;
}

void AdjustManager::PushEvent(AdjustEventName eventName, const std::optional<OrderedParams>& parameters) {
    const FirebaseController* remote = FirebaseController::instance;
    // Read on each call, so a changed remote value applies from the next event on. Without a
    // remote controller nothing is sent.
    if (!remote || remote->is_adjust_event != 1) return;
    AttributionService* service = services_.attribution;
    if (!service) return;
    AttributionEvent event;
    event.token = TokenOf(eventName);
    if (event.token.empty()) Log::Debug(kTag, AdjustEventNameText(eventName), " has no token; sent with an empty one");
    if (parameters) event.partnerParameters = *parameters;
    service->TrackEvent(event);
}

// This and the following wrappers fix the event name and the partner parameter keys, so callers
// supply only values. Whether the event goes out is decided in PushEvent.
void AdjustManager::PushEvent_Ad_reward_impression(const std::string& placement) {
    PushEvent(AdjustEventName::ad_reward_impression, OrderedParams{{"placement", placement}});
}
void AdjustManager::PushEvent_Normal_buy_item_cash(const std::string& topic_value, const std::string& item) {
    PushEvent(AdjustEventName::normal_buy_item_cash, OrderedParams{{"topic_value", topic_value}, {"item", item}});
}
void AdjustManager::PushEvent_Normal_buy_item_gem(const std::string& topic_value, const std::string& item) {
    PushEvent(AdjustEventName::normal_buy_item_gem, OrderedParams{{"topic_value", topic_value}, {"item", item}});
}
void AdjustManager::PushEvent_Normal_buy_item_ad(const std::string& topic_value, const std::string& item) {
    PushEvent(AdjustEventName::normal_buy_item_ad, OrderedParams{{"topic_value", topic_value}, {"item", item}});
}
void AdjustManager::PushEvent_Event_buy_item_cash(const std::string& topic_value, const std::string& item) {
    PushEvent(AdjustEventName::event_buy_item_cash, OrderedParams{{"topic_value", topic_value}, {"item", item}});
}
void AdjustManager::PushEvent_Event_buy_item_gem(const std::string& topic_value, const std::string& item) {
    PushEvent(AdjustEventName::event_buy_item_gem, OrderedParams{{"topic_value", topic_value}, {"item", item}});
}
void AdjustManager::PushEvent_Event_buy_item_ad(const std::string& topic_value, const std::string& item) {
    PushEvent(AdjustEventName::event_buy_item_ad, OrderedParams{{"topic_value", topic_value}, {"item", item}});
}
void AdjustManager::PushEvent_Change_topic(const std::string& topic_value) {
    PushEvent(AdjustEventName::change_topic, OrderedParams{{"topic_value", topic_value}});
}
void AdjustManager::PushEvent_Normal_x3_cash(const std::string& topic_value) {
    PushEvent(AdjustEventName::normal_x3_cash, OrderedParams{{"topic_value", topic_value}});
}
void AdjustManager::PushEvent_Event_x3_cash(const std::string& topic_value) {
    PushEvent(AdjustEventName::event_x3_cash, OrderedParams{{"topic_value", topic_value}});
}
void AdjustManager::PushEvent_Normal_win_match(const std::string& level) {
    PushEvent(AdjustEventName::normal_win_match, OrderedParams{{"level", level}});
}
void AdjustManager::PushEvent_Normal_lose_match(const std::string& level) {
    PushEvent(AdjustEventName::normal_lose_match, OrderedParams{{"level", level}});
}
void AdjustManager::PushEvent_Event_win_match(const std::string& level) {
    PushEvent(AdjustEventName::event_win_match, OrderedParams{{"level", level}});
}
void AdjustManager::PushEvent_Event_lose_match(const std::string& level) {
    PushEvent(AdjustEventName::event_lose_match, OrderedParams{{"level", level}});
}
void AdjustManager::PushEvent_Session_Start() { PushEvent(AdjustEventName::session_start); }
void AdjustManager::PushEvent_First_Open() { PushEvent(AdjustEventName::first_open); }

// The currency is fixed, so event_revenue must already be in US dollars. The country is accepted
// but not forwarded.
void AdjustManager::OnImpression(const std::string& network, double event_revenue, const std::string& ad_type,
                                 const std::string& placement, const std::string& /*country*/) {
    AttributionService* service = services_.attribution;
    if (!service) return;
    AttributionAdRevenue revenue;
    revenue.source = kMediationSource;
    revenue.revenue = event_revenue;
    revenue.currency = "USD";
    revenue.adRevenueNetwork = network;
    revenue.adRevenueUnit = ad_type;
    revenue.adRevenuePlacement = placement;
    service->TrackAdRevenue(revenue);
}

}  // namespace vestara
