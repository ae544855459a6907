/*
 * Runs one cell of the icon row. Attach stores the cell's index and wires its button; Init hides
 * the picture and loads the icon, and the callback reveals it. A tap goes out as an index on the
 * signal shared by the icons, so the cell needs no pointer to the popup that reacts.
 */
#include "game/social/IconMoreGame.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/core/Log.h"
#include "game/common/SoundController.h"
#include "game/config/DailyRecords.h"
#include "game/content/LoadDataController.h"

namespace vestara {

IconMoreGame* IconMoreGame::Attach(Node& cell, int index) {
    PrefabBinder bind(cell, "IconMoreGame");
    auto* image = bind.Get<UIImage>("icon");
    Node* frame = bind.Node("border");
    Node* marker = bind.Node("loading");
    auto* tap = bind.Get<Button>("");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = cell.Get<IconMoreGame>() ? cell.Get<IconMoreGame>() : cell.Add<IconMoreGame>();
    self->icon = image;
    self->border = frame;
    self->loading = marker;
    self->button = tap;
    self->index_ = index;
    self->click_ = tap->onClick.Connect([self] { self->OnClick(); });
    return self;
}

// The click handler holds a raw pointer to this component, so it must not outlive it.
void IconMoreGame::Destroyed() { click_.Disconnect(); }

void IconMoreGame::Init(const Moregame& game) {
    loading->SetActive(true);
    icon->color = Color{1, 1, 1, 0};  // nothing drawn until the icon is there
    LoadDataController* loader = LoadDataController::instance;
    // The token is tested before any member is used, since the cell can be destroyed while its
    // icon loads. On a null sprite the icon stays transparent under its marker.
    auto arrived = [this, token = GetNode().Token(), name = game.icon](SpritePtr sprite) {
        if (token.expired()) return;
        if (!sprite) {
            Log::Warn("IconMoreGame", "Not Exits: ", name);
            return;
        }
        icon->SetSprite(std::move(sprite));
        icon->color = Color::White();
        loading->SetActive(false);
        if (index_ == 0) border->SetActive(true);
    };
    if (!loader) {
        arrived(nullptr);
        return;
    }
    loader->LoadSprite(game.icon, game.in_local, arrived);
}

void IconMoreGame::OnClick() {
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    OnClickIcon.Emit(index_);
}

void IconMoreGame::SetSelected(bool selected) { border->SetActive(selected); }

}  // namespace vestara
