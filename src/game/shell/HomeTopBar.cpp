/*
 * Attach looks up the widgets and adds the component only when every one is found, which is why
 * Start uses its pointers without null checks. Start shows the name, avatar and trophies once,
 * then connects to the profile's signals for later changes. The handlers capture this bar, so the
 * connections are kept in scoped members that end with it.
 */
#include "game/shell/HomeTopBar.h"

#include <string>

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/shell/GameManager.h"

namespace vestara {

HomeTopBar* HomeTopBar::Attach(Node& root) {
    PrefabBinder bind(root, "HomeTopBar");
    auto* name = bind.Get<UIText>("topBar/playerName");
    auto* avatar = bind.Get<UIImage>("topBar/avatarFrame/playerAvatar");
    auto* cash = bind.Get<UIText>("topBar/softCurrencyBar/txtSoftCurrency");
    auto* gems = bind.Get<UIText>("topBar/hardCurrencyBar/txtHardCurrency");
    auto* trophies = bind.Get<UIText>("topBar/trophyBar/txtTrophies");
    if (!bind.Ok()) return nullptr;  // logged
    auto* bar = root.Add<HomeTopBar>();
    bar->playerName = name;
    bar->playerAvatar = avatar;
    bar->txtSoftCurrency = cash;
    bar->txtHardCurrency = gems;
    bar->txtTrophies = trophies;
    return bar;
}

void HomeTopBar::Start() {
    GameManager* profile = GameManager::instance;
    if (!profile) {
        Log::Warn("menu", "no player profile; the top bar stays empty");
        return;
    }
    auto showName = [this](const std::string& name) { playerName->SetText(name); };
    auto showAvatar = [this](const SpritePtr& sprite) {
        // The profile sends null when it has no sample avatars; the layout's picture and tint then
        // stay.
        if (!sprite) return;
        playerAvatar->SetSprite(sprite);
        playerAvatar->color = Color::White();  // the layout's placeholder tint
    };
    // The signals report only later emissions, so the current values are shown first.
    showName(profile->playerName);
    showAvatar(profile->playerAvatar);
    // The balances are currency bars of the home screen's panels (UIMenuController).
    txtTrophies->SetText(std::to_string(profile->trophies));
    name_ = profile->playerNameDisplays.Connect(showName);
    avatar_ = profile->playerAvatarDisplays.Connect(showAvatar);
    trophies_ = profile->trophiesDisplays.Connect([this](int32_t v) { txtTrophies->SetText(std::to_string(v)); });
}

}  // namespace vestara
