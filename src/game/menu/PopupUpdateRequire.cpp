/*
 * Decides whether the running app is out of date and shows the matching notice. Open passes the
 * published text and the app's version to Decide, which parses the record and compares versions
 * through CompareVersions, and the resulting offer sets the text and the close button. The offer
 * is kept as a member because the close button and the back key consult it later. Data that is
 * absent or cannot be read leads to the milder outcome, so a bad published value cannot lock
 * players out.
 */
#include "game/menu/PopupUpdateRequire.h"

#include <algorithm>
#include <cstdint>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/config/ContentRecords.h"
#include "game/config/FirebaseController.h"
#include "game/menu/UIMenuController.h"
#include "game/shell/GameManager.h"
#include "io/JsonRecord.h"

namespace vestara {

namespace {

constexpr const char* kTag = "version";
// The largest part is 999999999, below the int32 limit of 2147483647; a tenth digit could pass it.
constexpr size_t kMaxPartDigits = 9;  // every part fits an int32

// The whole-number parts of a version, or nullopt.
std::optional<std::vector<int64_t>> Parts(std::string_view v) {
    if (v.empty()) return std::nullopt;
    std::vector<int64_t> parts;
    size_t start = 0;
    // Takes one part per turn: "1.10.2" gives 1, 10 and 2. The text after the last dot is a part
    // too, so "1." ends in an empty part and is refused, as are "1..2" and "1.2b".
    while (true) {
        size_t dot = v.find('.', start);
        std::string_view part = v.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || part.size() > kMaxPartDigits) return std::nullopt;
        int64_t n = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        parts.push_back(n);
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

std::optional<int> PopupUpdateRequire::CompareVersions(std::string_view a, std::string_view b) {
    auto pa = Parts(a), pb = Parts(b);
    if (!pa || !pb) return std::nullopt;
    // Runs over the longer list and reads missing parts as 0: for "1.2" against "1.2.1" the first
    // two parts are equal, then 0 meets 1 and the answer is -1.
    for (size_t i = 0; i < std::max(pa->size(), pb->size()); ++i) {
        int64_t x = i < pa->size() ? (*pa)[i] : 0, y = i < pb->size() ? (*pb)[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// With newest 2.0 and oldest allowed 1.5, an app at 1.4 gets Required, one at 1.5 gets Optional
// and one at 2.0 gets None.
PopupUpdateRequire::Offer PopupUpdateRequire::Decide(const std::string& versionControl, const std::string& appVersion) {
    if (versionControl.empty()) return Offer::None;
    VersionControl record;
    if (!ParseRecord(versionControl, record, "version_control")) return Offer::None;  // logged
    if (record.lastestVersion.empty()) return Offer::None;
    std::optional<int> toLatest = CompareVersions(appVersion, record.lastestVersion);
    if (!toLatest) {
        Log::Warn(kTag, "cannot compare the app's version '", appVersion, "' with the newest '", record.lastestVersion,
                  "'; no update is offered");
        return Offer::None;
    }
    // An app that is at least the newest version leaves here, so the oldest allowed version is not
    // looked at and cannot force an update on it.
    if (*toLatest >= 0) return Offer::None;
    if (record.minVersion.empty()) return Offer::Optional;
    std::optional<int> toMin = CompareVersions(appVersion, record.minVersion);
    if (!toMin) {
        // Never block the game on a value that does not read: the update is only offered.
        Log::Warn(kTag, "the oldest allowed version '", record.minVersion, "' is not a version; the update is offered");
        return Offer::Optional;
    }
    return *toMin < 0 ? Offer::Required : Offer::Optional;
}

std::string PopupUpdateRequire::StoreUrl(const std::string& storeUrlTemplate, const std::string& appIdentifier) {
    std::string url = storeUrlTemplate;
    const std::string key = "{id}";
    // Only the first "{id}" is replaced; a template without one is returned unchanged.
    if (size_t at = url.find(key); at != std::string::npos) url.replace(at, key.size(), appIdentifier);
    return url;
}

PopupUpdateRequire* PopupUpdateRequire::Attach(Node& popup, std::string storeUrlTemplate) {
    PrefabBinder bind(popup, "PopupUpdateRequire");
    auto* content = bind.Get<UIText>("content/txtContent");
    auto* update = bind.Get<Button>("content/btnUpdate");
    auto* close = bind.Get<Button>("content/btnClose");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<PopupUpdateRequire>() ? popup.Get<PopupUpdateRequire>() : popup.Add<PopupUpdateRequire>();
    self->txtContent = content;
    self->btnUpdate = update;
    self->btnClose = close;
    self->storeUrl = std::move(storeUrlTemplate);
    // Cleared before wiring, so a repeated Attach does not leave each handler connected twice, the
    // version check included.
    self->connections_.clear();
    self->connections_.push_back(update->onClick.Connect([self] { self->OnClickUpdate(); }));
    self->connections_.push_back(close->onClick.Connect([self] { self->OnClickClose(); }));
    ButtonBack::Attach(popup, [self] { self->OnBack(); });
    // The profile asks for the check when it starts, once the first-match tutorial is done.
    if (GameManager* profile = GameManager::instance)
        self->connections_.push_back(profile->openVersionCheck.Connect([self] { self->Open(); }));
    return self;
}

void PopupUpdateRequire::Open() {
    const FirebaseController* remote = FirebaseController::instance;
    // Without a FirebaseController the text counts as unpublished and the answer is None.
    offer = Decide(remote ? remote->versionControl : std::string(), GetRuntime().GetDevice().appVersion);
    Node& popup = GetNode();
    if (offer == Offer::None) {
        popup.SetActive(false);
        return;
    }
    const bool required = offer == Offer::Required;
    txtContent->SetText(required ? kRequiredText : kNewsText);
    // Set on every opening in both directions, because the same popup may have been shown before
    // with the other offer.
    btnClose->GetNode().SetActive(!required);
    btnClose->interactable = !required;
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ShowPanel(popup);
    else
        PopupAnimation::Show(popup);
}

void PopupUpdateRequire::OnClickUpdate() {
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    const std::string url = StoreUrl(storeUrl, GetRuntime().GetDevice().appIdentifier);
    if (url.empty() || !GetRuntime().GetDevice().OpenUrl(url)) Log::Warn(kTag, "the store page cannot be opened");
}

void PopupUpdateRequire::OnClickClose() {
    // The close button is hidden for a required update, but this method is public, so the rule is
    // held here as well.
    if (offer == Offer::Required) return;  // nothing goes on without the update
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ClosePanel(GetNode());
    else
        PopupAnimation::Close(GetNode());
}

void PopupUpdateRequire::OnBack() {
    if (offer != Offer::Required) {
        OnClickClose();
        return;
    }
    // A required update cannot be closed: the back key offers to leave the game instead.
    UIMenuController* ui = UIMenuController::instance;
    // The exit question is opened only while it is not active, so repeated back presses do not
    // show it again.
    if (ui && ui->popupExitGame && !ui->popupExitGame->ActiveSelf()) ui->ShowPanel(*ui->popupExitGame);
}

}  // namespace vestara
