/*
 * Wires the social components onto screens that are already built, passing each the services and
 * settings it needs from the shell context. Each screen builder looks up its nodes by path,
 * attaches the controllers and gathers the results in ok, so one failed part does not stop the
 * others from being tried. Some parts depend on earlier ones: the links need the web view, and the
 * rating entry needs the rate-us object. The result is logged and returned at the end.
 */
#include "game/social/SocialScenes.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/common/ButtonBack.h"
#include "game/common/PanelAdjustLayout.h"
#include "game/settings/SettingController.h"
#include "game/social/CustomerCareBridge.h"
#include "game/social/MoreGameController.h"
#include "game/social/NativeCodeBridge.h"
#include "game/social/PopupMoregames.h"
#include "game/social/RateUsController.h"
#include "game/social/SocialLinkController.h"
#include "game/social/SocialShare.h"
#include "game/social/StoreLink.h"
#include "game/social/WebViewController.h"
#include "io/Settings.h"

namespace vestara {

namespace {

constexpr const char* kTag = "social";

// Missing settings read as an empty string, so the callers need no null check of their own.
std::string Setting(const ShellContext& context, const char* name) {
    return context.settings ? context.settings->Get(name) : std::string();
}

}  // namespace

void SocialScenes::BuildBoot(Node& root, const ShellContext& context) {
    NativeCodeBridge::SetBridge(context.services.nativeBridge);
    CustomerCareBridge::Ensure(root.GetRuntime(), context.services.supportDesk, context.prefabs);
}

bool SocialScenes::BuildMainMenu(Node& home, const ShellContext& context) {
    Runtime& runtime = home.GetRuntime();
    // The bridge and customer care are set up here as in BuildBoot, so the menu does not rely on
    // the boot scene having run first.
    NativeCodeBridge::SetBridge(context.services.nativeBridge);
    CustomerCareBridge::Ensure(runtime, context.services.supportDesk, context.prefabs);
    const std::string storeUrl = Setting(context, StoreLink::kStoreUrlSetting);
    bool ok = true;

    // More games.
    Node* moreGames = home.Find("popupMoreGames");
    PopupMoregames* popup = moreGames && context.prefabs ? PopupMoregames::Attach(*moreGames, *context.prefabs, storeUrl) : nullptr;
    // ok stands last in the chain: were it first, an earlier failure would skip the Attach call
    // through short-circuiting. The later parts follow the same pattern.
    ok = popup && MoreGameController::Attach(home, *popup) && ok;

    // Social links and the web-view panel.
    Node* panel = home.Find("webviewPanel");
    WebViewController* web = panel ? WebViewController::Attach(*panel, context.services.webView) : nullptr;
    // A missing panel or a failed web view leaves links null too, which keeps the row of buttons
    // from being shown below.
    SocialLinkController* links = web ? SocialLinkController::Attach(home, *web, context.settings) : nullptr;
    if (web) {
        // Its header keeps clear of the notch (the home screen lays it out with its other panels).
        if (!panel->Get<PanelAdjustLayout>()) panel->Add<PanelAdjustLayout>();
        // This callback serves until a social link opens a page; SocialLinkController then puts
        // its own in its place.
        web->onClosed = [panel] { panel->SetActive(false); };
        if (Button* close = web->btnClose) ButtonBack::Attach(*panel, *close);
    }
    if (Node* row = home.Find("panelSafe/socialLinks"); row && links) row->SetActive(true);
    ok = links && ok;

    // Feedback: the entry shows where there is a support desk to send to.
    if (Node* feedback = home.Find("panelSafe/btnFeedback")) feedback->SetActive(context.services.supportDesk != nullptr);

    // The settings' rating entry opens the home screen's rate-us object at its rating step.
    Node* rateNode = home.Find("rateUs");
    RateUsController* rate = rateNode ? RateUsController::Attach(*rateNode, storeUrl) : nullptr;
    Node* rateEntry = home.Find("settingPanel/content/btnRate");
    Button* rateButton = rateEntry ? rateEntry->Get<Button>() : nullptr;
    // Connect returns a scoped connection that would disconnect at the end of the statement;
    // Release lets it stay for the button's life. The lambda holds a bare rate pointer, which is
    // valid because both go together.
    if (rate && rateButton) {
        // The button and the rate-us object go with the home screen together.
        rateButton->onClick
            .Connect([rate] {
                // The settings panel is told to close before the rating step opens, so the prompt
                // does not start behind an open panel.
                if (SettingController* settings = SettingController::instance) settings->ClosePanel();
                rate->ShowRatingStep();
            })
            .Release();
    }
    ok = rate && rateButton && ok;
    if (!ok) Log::Error(kTag, "a social part of the home screen is missing; it stays hidden");
    return ok;
}

bool SocialScenes::BuildGamePlay(Node& screen, const ShellContext& context) {
    Runtime& runtime = screen.GetRuntime();
    CustomerCareBridge::Ensure(runtime, context.services.supportDesk, context.prefabs);
    // Services that are null are passed on as they are; SocialShare checks for them when a button
    // is tapped, so the screen still binds on a device without a gallery or share sheet.
    SocialShare::Parts parts{context.services.gallery, context.services.share, context.services.screenCapture,
                             Setting(context, SocialShare::kShortLinkSetting)};
    bool ok = SocialShare::Attach(screen, parts) != nullptr;
    Node* rateNode = screen.Find("rayCast/rateUs");
    // The rate-us object is attached even when SocialShare failed, since ok is tested last.
    ok = rateNode && RateUsController::Attach(*rateNode, Setting(context, StoreLink::kStoreUrlSetting)) && ok;
    if (!ok) Log::Error(kTag, "a social part of the match screen is missing");
    return ok;
}

}  // namespace vestara
