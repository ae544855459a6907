/*
 * Runs the player's profile panel: it shows name, figures and avatar, and takes in name edits.
 * Attach binds the panel, its invalid-name popup, the avatar popup and two top-bar buttons, and
 * leaves both the panel and the invalid-name popup hidden. The buttons lead to OpenPanel, and
 * Shown fills the fields from Prefs and GameManager and starts listening for avatar changes. An
 * ended edit goes to ChangePlayerName, which either stores and announces the cleaned name or
 * raises the invalid-name popup until CloseInvalidName.
 */
#include "game/profile/PlayerInfoController.h"

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/profile/AvatarPopup.h"
#include "game/shell/GameManager.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

namespace {
constexpr const char* kTag = "PlayerInfoController";
}  // namespace

PlayerInfoController* PlayerInfoController::Attach(Node& home) {
    PrefabBinder bind(home, kTag);
    Node* panel = bind.Node("playerInfoPanel");
    auto* field = bind.Get<InputField>("playerInfoPanel/content/nameField");
    auto* wins = bind.Get<UIText>("playerInfoPanel/content/stats/wins/txtValue");
    auto* total = bind.Get<UIText>("playerInfoPanel/content/stats/total/txtValue");
    auto* close = bind.Get<Button>("playerInfoPanel/content/btnClose");
    auto* avatarButton = bind.Get<Button>("playerInfoPanel/content/avatarFrame");
    auto* picture = bind.Get<UIImage>("playerInfoPanel/content/avatarFrame/avatar");
    Node* invalid = bind.Node("playerInfoPanel/invalidNamePopup");
    auto* invalidOk = bind.Get<Button>("playerInfoPanel/invalidNamePopup/content/btnOk");
    Node* avatars = bind.Node("avatarPopup");
    auto* topAvatar = bind.Get<Button>("panelSafe/topBar/avatarFrame");
    auto* topName = bind.Get<Button>("panelSafe/topBar/playerName");
    if (!bind.Ok()) return nullptr;  // logged
    // Attached before the controller is added, so a broken avatar popup stops the whole set-up and
    // no controller is left holding a null avatarPopup.
    AvatarPopup* avatarPopup = AvatarPopup::Attach(*avatars);
    if (!avatarPopup) return nullptr;  // logged

    auto* self = panel->Get<PlayerInfoController>() ? panel->Get<PlayerInfoController>() : panel->Add<PlayerInfoController>();
    self->ClaimInstance(self);
    self->nameInputField = field;
    self->winsText = wins;
    self->totalText = total;
    self->btnClose = close;
    self->avatar = picture;
    self->invalidNamePopup = invalid;
    self->avatarPopup = avatarPopup;
    field->characterLimit = kNameLimit;
    // This handler holds self without a token, so the connection is kept in endEdit_ and cut in
    // Destroyed.
    self->endEdit_ = field->onEndEdit.Connect([self](const std::string& text) { self->ChangePlayerName(text); });
    // Kept, unlike the one for the invalid-name popup, because ChangePlayerName and
    // CloseInvalidName switch it off and on.
    self->buttonBack = ButtonBack::Attach(*panel, *close);
    ButtonBack::Attach(*invalid, *invalidOk);
    // The click connections below are released, so nothing here can cut them later; the token is
    // what stops a click from reaching a destroyed controller.
    LifetimeToken token = self->Token();
    close->onClick.Connect([self, token] {
        if (!token.expired()) self->ClosePanel();
    }).Release();
    invalidOk->onClick.Connect([self, token] {
        if (!token.expired()) self->CloseInvalidName();
    }).Release();
    avatarButton->onClick.Connect([self, token] {
        if (token.expired()) return;
        SoundController::PlaySFX(self->GetRuntime(), "sfx_tap");
        self->avatarPopup->Open();
    }).Release();
    for (Button* entry : {topAvatar, topName}) {
        entry->interactable = true;
        entry->onClick.Connect([self, token] {
            if (!token.expired()) self->OpenPanel();
        }).Release();
    }
    panel->SetActive(false);
    invalid->SetActive(false);
    return self;
}

// Trimming comes before the cut so that leading blanks do not use up the 16 characters: three
// blanks followed by a 16-letter name keep all 16 letters.
std::string PlayerInfoController::CleanName(const std::string& text) {
    return text::Utf8Prefix(text::Utf8Trim(text), kNameLimit);
}

void PlayerInfoController::OpenPanel() {
    Node& panel = GetNode();
    if (panel.ActiveSelf()) return;
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    PopupAnimation::Show(panel);
}

// Values are read afresh here, so matches played since the panel was last shown are counted. The
// wins figure is the kCurLevel preference; without Prefs both figures read 0.
void PlayerInfoController::Shown() {
    Behaviour::Shown();
    const Prefs* prefs = GetRuntime().prefs;
    winsText->SetText(std::to_string(prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0));
    totalText->SetText(std::to_string(prefs ? prefs->GetInt(PrefKeys::kNumberMatchPlayedCount, 0) : 0));
    const GameManager* profile = GameManager::instance;
    nameInputField->SetText(profile ? profile->playerName : "");
    if (profile && profile->playerAvatar) avatar->SetSprite(profile->playerAvatar);
    // The current picture is set above and the signal covers later changes, such as one made while
    // the panel is up. A null sprite is ignored and the old picture stays.
    if (GameManager* p = GameManager::instance)
        avatarShown_ = p->playerAvatarDisplays.Connect([this](const SpritePtr& s) {
            if (s) avatar->SetSprite(s);
        });
}

void PlayerInfoController::Destroyed() {
    endEdit_.Disconnect();
    avatarShown_.Disconnect();
}

void PlayerInfoController::ChangePlayerName(const std::string& text) {
    GameManager* profile = GameManager::instance;
    Prefs* prefs = GetRuntime().prefs;
    const std::string name = CleanName(text);
    if (!name.empty()) {
        if (prefs) prefs->SetString(PrefKeys::kPlayerName, name);
        if (profile) {
            // Updated before the signal, so a listener that reads playerName gets the new name;
            // the field's text below relies on it as well.
            profile->playerName = name;
            profile->playerNameDisplays.Emit(name);
        }
    } else {
        Log::Info(kTag, "a name of only blanks is refused");
        // Switched off before the popup shows, so that the back key acts on the popup and not on
        // the panel beneath it. CloseInvalidName must run to switch it on again.
        if (buttonBack) buttonBack->SetEnabled(false);
        PopupAnimation::Show(*invalidNamePopup);
    }
    // Runs for accepted and refused names alike: the field gets the trimmed and cut form of a good
    // name, or the earlier name in place of blanks.
    nameInputField->SetText(profile ? profile->playerName : (prefs ? prefs->GetString(PrefKeys::kPlayerName) : ""));
}

void PlayerInfoController::CloseInvalidName() {
    PopupAnimation::Close(*invalidNamePopup);
    if (buttonBack) buttonBack->SetEnabled(true);
}

void PlayerInfoController::ClosePanel() { PopupAnimation::Close(GetNode()); }

}  // namespace vestara
