/*
 * Fills one carousel page with a game's banner. Attach binds the page's parts and reuses a
 * component already on it; Init then puts the page in its waiting state and asks
 * LoadDataController for the sprite. A single callback ends the wait, so picture, description and
 * marker change together.
 */
#include "game/social/BannerMoreGame.h"

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/config/DailyRecords.h"
#include "game/content/LoadDataController.h"

namespace vestara {

BannerMoreGame* BannerMoreGame::Attach(Node& page) {
    PrefabBinder bind(page, "BannerMoreGame");
    auto* image = bind.Get<UIImage>("banner");
    auto* description = bind.Get<UIText>("txtDescription");
    Node* marker = bind.Node("loading");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = page.Get<BannerMoreGame>() ? page.Get<BannerMoreGame>() : page.Add<BannerMoreGame>();
    self->banner = image;
    self->txtDescription = description;
    self->loading = marker;
    return self;
}

void BannerMoreGame::Init(const Moregame& game) {
    txtDescription->SetText(game.description);
    txtDescription->GetNode().SetActive(false);
    loading->SetActive(true);
    LoadDataController* loader = LoadDataController::instance;
    // The sprite may come after the page is destroyed, so the token is tested before any member is
    // touched. The name is captured for the log line.
    auto arrived = [this, token = GetNode().Token(), name = game.banner](SpritePtr sprite) {
        if (token.expired()) return;
        if (!sprite) {
            Log::Warn("BannerMoreGame", "Not Exits: ", name);
            return;
        }
        banner->SetSprite(std::move(sprite));
        banner->color = Color::White();
        txtDescription->GetNode().SetActive(true);
        loading->SetActive(false);
    };
    // No loader is handled as a failed load: the same callback gets null.
    if (!loader) {
        arrived(nullptr);
        return;
    }
    loader->LoadSprite(game.banner, game.in_local, arrived);
}

}  // namespace vestara
