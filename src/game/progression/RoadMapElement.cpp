/*
 * Fills one recycled row of the road map and its two boxes. Init resets the row and then
 * initialises the boxes; a free box that is passed or claimable calls back MarkProgress, which
 * fills the track and may show the position marker. The panel's close signal switches the marker's
 * effect off.
 */
#include "game/progression/RoadMapElement.h"

#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBinder.h"
#include "engine/ProgressBar.h"
#include "engine/UIText.h"
#include "game/progression/RoadMapController.h"
#include "game/progression/RoadMapElementPart.h"
#include "game/progression/RoadMapPanel.h"

namespace vestara {

RoadMapElement* RoadMapElement::Attach(Node& row, RoadMapPanel& panel) {
    PrefabBinder bind(row, "RoadMapElement");
    auto* level = bind.Get<UIText>("levelBadge/textTrophy");
    auto* track = bind.Get<ProgressBar>("progressBar");
    Node* point = bind.Node("objPoint");
    Node* free = bind.Node("partFree");
    Node* premium = bind.Node("partPremium");
    Node* top = bind.Node("maxLine");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = row.Get<RoadMapElement>() ? row.Get<RoadMapElement>() : row.Add<RoadMapElement>();
    self->textTrophy = level;
    self->progressBar = track;
    self->objPoint = point;
    self->maxLine = top;
    self->panel = &panel;
    self->partFree = RoadMapElementPart::Attach(*free, true, *self);
    self->partPremium = RoadMapElementPart::Attach(*premium, false, *self);
    if (!self->partFree || !self->partPremium) return nullptr;  // logged
    // The signal is static and can outlive the row, while the lambda holds a bare self. The
    // connection is therefore kept in closed_ and cut in Destroyed.
    self->closed_ = RoadMapPanel::OnCloseRoadmap.Connect([self] {
        if (Node* effect = self->objPoint->Child(0)) effect->SetActive(false);
    });
    return self;
}

void RoadMapElement::Destroyed() { closed_.Disconnect(); }

void RoadMapElement::Init(const RoadMapPrize& data) {
    roadMapPrize = data;
    // Marker and track are cleared before the boxes are initialised, because MarkProgress can run
    // inside partFree->Init. Clearing later would wipe its result, and roadMapPrize must already
    // hold this row's level by then.
    objPoint->SetActive(false);
    progressBar->SetValue(0);
    // A box hides its whole node for a banner kind without a picture, so both are shown again
    // before the next prize is filled in.
    partFree->GetNode().SetActive(true);
    partPremium->GetNode().SetActive(true);
    textTrophy->SetText(std::to_string(data.level));
    const RoadMapController* roadMap = RoadMapController::instance;
    maxLine->SetActive(roadMap && data.level >= roadMap->maxLevel);
    partFree->Init(data, data.banner_free, data.text_free, data.free);
    partPremium->Init(data, data.banner_premium, data.text_premium, data.premium);
    StartRoutine(ShowMarkerEffect());
}

void RoadMapElement::MarkProgress() {
    progressBar->SetValue(1);
    const RoadMapController* roadMap = RoadMapController::instance;
    if (roadMap && roadMapPrize.level == roadMap->currentLevelRoadmap) objPoint->SetActive(true);
}

Routine RoadMapElement::ShowMarkerEffect() {
    if (Node* effect = objPoint->Child(0)) effect->SetActive(false);
    co_await Wait(kMarkerEffectDelay);
    if (Node* effect = objPoint->Child(0)) {
        effect->SetActive(true);
        if (auto* particles = effect->Get<ParticleEffect>()) particles->Play();
    }
}

}  // namespace vestara
