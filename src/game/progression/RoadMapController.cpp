/*
 * Runs the road map from the home screen: it wires the entry button, the panel and the level bar,
 * keeps the dot up to date and pays out boxes. Start works out the reached and the highest entry
 * level, which the rows read later. Claim is called by a box after a tap; it checks, pays, then
 * gives the sound and confetti and refreshes the dot. Prize data comes from the GameManager
 * profile, the player's level from the prefs at each call.
 */
#include "game/progression/RoadMapController.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/RewardPayout.h"
#include "game/common/SoundController.h"
#include "game/menu/UIMenuController.h"
#include "game/progression/RoadMapBanner.h"
#include "game/progression/RoadMapBarController.h"
#include "game/progression/RoadMapPanel.h"
#include "game/shell/GameManager.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "game/tutorial/FeatureTUT.h"
#include "io/Prefs.h"

namespace vestara {

namespace {
constexpr const char* kTag = "RoadMapController";
}  // namespace

RoadMapController* RoadMapController::Attach(Node& home) {
    PrefabBinder bind(home, kTag);
    auto* entry = bind.Get<Button>("panelSafe/bottomBar/btnRoadmap");
    Node* dot = bind.Node("panelSafe/bottomBar/btnRoadmap/roadmapDot");
    Node* panelNode = bind.Node(kPanel);
    auto* confetti = bind.Get<ParticleEffect>(std::string(kPanel) + "/confetiParticle");
    Node* bar = bind.Node("panelSafe/levelBar");
    if (!bind.Ok()) return nullptr;  // logged
    RoadMapPanel* roadMap = RoadMapPanel::Attach(*panelNode);
    RoadMapBarController* levels = RoadMapBarController::Attach(*bar);
    // Both children are attached before the controller is added, so a failure in either does not
    // leave a new controller on home.
    if (!roadMap || !levels) return nullptr;  // logged
    auto* self = home.Get<RoadMapController>() ? home.Get<RoadMapController>() : home.Add<RoadMapController>();
    self->btnRoadmap = entry;
    self->roadmapDot = dot;
    self->roadMapPanel = panelNode;
    self->panel = roadMap;
    self->confetiParticle = confetti;
    self->levelBar = levels;
    entry->GetNode().SetActive(true);
    panelNode->SetActive(false);
    entry->onClick.Connect([self, token = self->Token()] {
        if (token.expired()) return;
        SoundController::PlaySFX(self->GetRuntime(), "sfx_tap");
        self->OpenRoadmapPanel();
    }).Release();
    return self;
}

void RoadMapController::Created() { ClaimInstance(this); }

// The pointer leads into the profile's own storage, so callers test it for null and use it at once
// rather than keep it.
const RoadMapPrizeData* RoadMapController::Data() {
    const GameManager* profile = GameManager::instance;
    return profile && profile->roadMapData ? &*profile->roadMapData : nullptr;
}

int32_t RoadMapController::PlayerLevel() const {
    const Prefs* prefs = GetRuntime().prefs;
    return prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
}

void RoadMapController::Start() {
    const int32_t level = PlayerLevel();
    currentLevelRoadmap = 0;
    maxLevel = 0;
    if (const RoadMapPrizeData* data = Data()) {
        for (const RoadMapPrize& p : data->roadMapPrizes) {
            // Each entry not above the player overwrites the one before, so this yields the
            // highest reached level only when entries ascend. Entries 5, 10 and 20 at level 12
            // give 10 here and 20 for maxLevel.
            if (p.level <= level) currentLevelRoadmap = p.level;
            maxLevel = std::max(maxLevel, p.level);
        }
    }
    SetDotRoadmap();
}

void RoadMapController::SetDotRoadmap() {
    const RoadMapPrizeData* data = Data();
    const Prefs* prefs = GetRuntime().prefs;
    const bool lit = data && prefs && RoadMapBanner::AnyClaimable(*data, PlayerLevel(), *prefs);
    if (roadmapDot) roadmapDot->SetActive(lit);
}

void RoadMapController::OpenRoadmapPanel() {
    if (!panel) return;
    if (UIMenuController* ui = UIMenuController::instance) ui->stateMenu = STATE_MENU::Roadmap;
    panel->Open();
}

bool RoadMapController::Claim(const RoadMapPrize& prize, bool isFree, Node* from) {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) return false;
    // Checked again at payment time, since the box's own state dates from when its row was last
    // bound.
    if (!RoadMapBanner::Claimable(prize, isFree, PlayerLevel(), *prefs)) {
        Log::Info(kTag, "the ", isFree ? "free" : "premium", " box of level ", prize.level, " cannot be claimed now; nothing paid");
        return false;
    }
    const std::string key = RoadMapBanner::ClaimKey(isFree, prize.level);
    std::vector<RewardPayment> payments;
    for (const CurrencyAmount& pay : RoadMapBanner::Payable(isFree ? prize.free : prize.premium))
        payments.push_back({pay.currency, pay.amount, kPlacement, {}, from});
    // The claim key rides on the first payment, which puts it in the same commit as the money.
    // front() needs a payment to exist, so Claimable has to refuse boxes whose Payable list is
    // empty. The key is captured by value, so the callback owns its copy.
    payments.front().writes = [key](Prefs& store) { PlayerPrefsX::SetBool(store, key, true); };
    if (!RewardPayout::Pay(payments)) {
        Log::Error(kTag, "the box of level ", prize.level, " was not paid (the store refused); it stays to claim");
        return false;
    }
    Runtime& runtime = GetRuntime();
    // Runs once per payment: a box with two payments plays the sound twice and logs two events.
    for (const RewardPayment& p : payments) {
        SoundController::PlaySFX(runtime, kClaimSound);
        if (LogTrackingEvent* log = LogTrackingEvent::instance)
            log->LogEvent("roadmap_claim", {{"reward_type", p.currency == Currency::Hard ? "gem" : "cash"}});
    }
    if (confetiParticle) {
        confetiParticle->GetNode().SetActive(true);
        confetiParticle->Play();
    }
    // Must follow the payment, because the dot is worked out from what the prefs hold now.
    SetDotRoadmap();
    // With no hint object to tell, the tutorial flag is written here directly, so the claim still
    // marks the hint as done.
    if (FeatureTUT* hints = FeatureTUT::instance)
        hints->OnClaimed();
    else
        PlayerPrefsX::SetBool(*prefs, FeatureTUT::kRoadMapTutDone, true);
    return true;
}

}  // namespace vestara
