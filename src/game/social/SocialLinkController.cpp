/*
 * Opens an account in its own app, or falls back to a web page when the app does not seem to have
 * opened. Each button builds a pair of links and hands it to OpenLink, which asks the device for
 * the app link and starts a timed routine. Focus records in leftApp that the game's focus changed,
 * and the routine reads that flag after 0.5 s to choose. isCheckTimeOut spans the wait, so one
 * attempt runs at a time.
 */
#include "game/social/SocialLinkController.h"

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/common/SoundController.h"
#include "game/social/StoreLink.h"
#include "game/social/WebViewController.h"
#include "io/Settings.h"

namespace vestara {

namespace {
constexpr const char* kTag = "SocialLinkController";
}  // namespace

SocialLinkController::Link SocialLinkController::FacebookLink(const std::string& id) {
    const std::string e = StoreLink::UrlEncode(id);
    return {"fb://profile/" + e, "https://www.facebook.com/" + e};
}

SocialLinkController::Link SocialLinkController::InstagramLink(const std::string& id) {
    const std::string e = StoreLink::UrlEncode(id);
    return {"instagram://user?username=" + e, "https://www.instagram.com/" + e};
}

SocialLinkController::Link SocialLinkController::TwitterLink(const std::string& id) {
    const std::string e = StoreLink::UrlEncode(id);
    return {"twitter://user?screen_name=" + e, "https://twitter.com/" + e};
}

SocialLinkController* SocialLinkController::Attach(Node& home, WebViewController& webView, const Settings* settings) {
    PrefabBinder bind(home, "SocialLinkController");
    auto* fan = bind.Get<Button>("panelSafe/socialLinks/btnFanPage");
    auto* photo = bind.Get<Button>("panelSafe/socialLinks/btnPhotoPage");
    auto* news = bind.Get<Button>("panelSafe/socialLinks/btnNewsPage");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = home.Get<SocialLinkController>() ? home.Get<SocialLinkController>() : home.Add<SocialLinkController>();
    self->webView = &webView;
    self->webviewPanel = webView.webviewPanel;
    self->btnClose = webView.btnClose;
    self->btnFanPage = fan, self->btnPhotoPage = photo, self->btnNewsPage = news;
    // Without settings the ids keep the values they had, which are empty on a new component.
    if (settings) {
        self->facebookID = settings->Get(kFacebookSetting);
        self->instagramID = settings->Get(kInstagramSetting);
        self->twitterID = settings->Get(kTwitterSetting);
    }
    self->connections_.clear();
    self->connections_.push_back(fan->onClick.Connect([self] { self->Facebook(); }));
    self->connections_.push_back(photo->onClick.Connect([self] { self->Instagram(); }));
    self->connections_.push_back(news->onClick.Connect([self] { self->Twitter(); }));
    return self;
}

void SocialLinkController::Destroyed() { connections_.clear(); }

void SocialLinkController::Facebook() { OpenLink(FacebookLink(facebookID)); }
void SocialLinkController::Instagram() { OpenLink(InstagramLink(instagramID)); }
void SocialLinkController::Twitter() { OpenLink(TwitterLink(twitterID)); }

void SocialLinkController::OpenLink(const Link& link) {
    if (isCheckTimeOut) return;
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    Log::Info(kTag, "open the social app: ", link.app);
    // The desktop has no social apps: their links are not http(s) and are refused, so the web
    // page follows.
    // Only a focus change after this tap says the app opened (one from before would hide the page).
    leftApp = false;
    GetRuntime().GetDevice().OpenUrl(link.app);
    // Blocks further taps until CheckTimeOut clears it on its last line, which both of its
    // branches reach.
    isCheckTimeOut = true;
    StartRoutine(CheckTimeOut(link.web));
}

// The page address is taken by value because the routine outlives the temporary Link made in
// Facebook, Instagram or Twitter; a reference would dangle after the wait.
Routine SocialLinkController::CheckTimeOut(std::string web) {
    co_await Wait(kFallbackSeconds);
    if (leftApp) {
        leftApp = false;  // the social app took the focus
    } else {
        webView->offside = offside;
        // Replaces the web view's earlier close callback at each opening. The token covers a web
        // view that closes after this component is gone.
        webView->onClosed = [this, token = Token()] {
            if (!token.expired()) CloseWebview();
        };
        webView->Open(web, kHeaderMargin);
    }
    isCheckTimeOut = false;
}

void SocialLinkController::CloseWebview() {
    if (webviewPanel) webviewPanel->SetActive(false);
}

void SocialLinkController::Focus(bool) {
    // Losing and regaining focus both count, so the argument is ignored. A loss 0.2 s after the
    // tap sets the flag, and at 0.5 s no page opens.
    leftApp = true;
    if (btnClose) btnClose->interactable = true;
}

}  // namespace vestara
