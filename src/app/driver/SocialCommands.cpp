// Driver command on the social parts of the screen showing: the rate-us prompt (which step is
// open), the more-games entry and popup (its page and arrows), the web-view panel, the support
// request form, and the match screen's photo and share buttons with the photo and share counters.
#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "game/shell/PrefKeys.h"
#include "game/social/CustomerCareBridge.h"
#include "game/social/MoreGameController.h"
#include "game/social/PopupMoregames.h"
#include "game/social/RateUsController.h"
#include "game/social/SocialShare.h"
#include "io/Prefs.h"

namespace vestara {

using namespace driver;

namespace {

// A null node counts as not shown, which lets the callers below pass fields and lookups without
// testing them first. An active node under an inactive parent is not shown either.
bool Shown(const Node* node) { return node && node->ActiveInHierarchy(); }

json RateUsState() {
    const RateUsController* rate = RateUsController::instance;
    if (!rate) return nullptr;
    // The loop does not stop at the first match: if several steps were active at once, the last in
    // the list would win. With none active, step stays null.
    json step = nullptr;
    for (const Node* popup : {rate->popupRateStep1, rate->popupRateStep2, rate->popupFeedback})
        if (Shown(popup)) step = popup->Name();
    return {{"path", rate->GetNode().Path()}, {"shown", Shown(&rate->GetNode())}, {"step", step},
            {"store_page", rate->storePage}};
}

json MoreGamesState() {
    const MoreGameController* more = MoreGameController::instance;
    if (!more) return nullptr;
    const PopupMoregames* popup = more->popupMoregames;
    // Without a popup, the page and page count are 0 and both arrows are false; the && tests popup
    // before its buttons are reached.
    return {{"button", Shown(more->btnMoreGame)},
            {"games", more->numberMoregames},
            {"shown", Shown(more->popup)},
            {"page", popup ? popup->CurrentPage() : 0},
            {"pages", popup ? popup->banners.size() : 0},
            {"next", popup && Shown(&popup->btnNext->GetNode())},
            {"previous", popup && Shown(&popup->btnPrev->GetNode())}};
}

json PhotoState(Driver& d) {
    Runtime& runtime = d.GetRuntime();
    // The counters come from the saved prefs, so they are answered on every screen, with 0 when
    // there are no prefs. The button and popup states need the match screen.
    json a{{"photos", runtime.prefs ? runtime.prefs->GetInt(PrefKeys::kTakeXxxPhoto, 0) : 0},
           {"shares", runtime.prefs ? runtime.prefs->GetInt(PrefKeys::kShareXxxTime, 0) : 0},
           {"camera", nullptr}};
    Node* scene = runtime.GetScenes().ActiveRoot();
    Node* screen = scene ? scene->Find("gameplay") : nullptr;
    const SocialShare* share = screen ? screen->Get<SocialShare>() : nullptr;
    // Off the match screen the answer ends here: camera is null, and the keys result, attention
    // and watermark are absent rather than false.
    if (!share) return a;
    // Tells whether the button can be pressed, not whether it is visible.
    a["camera"] = share->btnCamera->interactable;
    // The text is given only while its popup is up, so text left from an earlier result is not
    // reported as current.
    a["result"] = Shown(share->popupResult) ? json(share->txtResult->text) : json(nullptr);
    a["attention"] = Shown(share->popupAttention);
    a["watermark"] = Shown(share->waterMark);
    return a;
}

json SocialCommand(Driver& d, std::string_view rest) {
    if (!Trim(rest).empty()) return Fail("social takes no arguments");
    const CustomerCareBridge* care = CustomerCareBridge::instance;
    // The path starts with the active scene's name: a scene called main gives
    // main/home/webviewPanel.
    Node* webview = d.GetRuntime().FindPath(std::string(d.GetRuntime().GetScenes().ActiveName()) + "/home/webviewPanel");
    return json{{"ok", true},
                {"rate_us", RateUsState()},
                {"more_games", MoreGamesState()},
                {"webview_panel", Shown(webview)},
                {"support_form", care && care->Form() != nullptr},
                {"photo", PhotoState(d)}};
}

}  // namespace

void AddSocialCommands(DriverCommands& table) { table.Add("social", {"social"}, SocialCommand); }

}  // namespace vestara
