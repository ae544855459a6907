// The home screen's social links. A tap asks the device to open the social app's own link for
// the game's account; if the game has neither lost nor regained the focus 0.5 s later (the app is
// not there, or, on the desktop, its link is refused), the account's web page opens in the
// in-game web view below the panel's header. Taps during that half second are ignored.
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;
class Settings;
class WebViewController;

class SocialLinkController : public Behaviour {
public:
    static constexpr float kFallbackSeconds = 0.5f;
    static constexpr int kHeaderMargin = 94;
    static constexpr const char* kFacebookSetting = "facebook_id";
    static constexpr const char* kInstagramSetting = "instagram_id";
    static constexpr const char* kTwitterSetting = "twitter_id";

    Node* webviewPanel = nullptr;
    Button* btnClose = nullptr;
    WebViewController* webView = nullptr;
    int offside = 0;
    bool leftApp = false;
    bool isCheckTimeOut = false;
    std::string facebookID, instagramID, twitterID;
    Button *btnFanPage = nullptr, *btnPhotoPage = nullptr, *btnNewsPage = nullptr;

    // Binds the three buttons (panelSafe/socialLinks/...) and the web-view panel of the home screen;
    // null (logged) when a part is missing.
    static SocialLinkController* Attach(Node& home, WebViewController& webView, const Settings* settings);

    // The app's link and the web page of each account.
    struct Link {
        std::string app, web;
    };
    static Link FacebookLink(const std::string& id);
    static Link InstagramLink(const std::string& id);
    static Link TwitterLink(const std::string& id);

    void Facebook();
    void Instagram();
    void Twitter();
    void CloseWebview();

    void Focus(bool focused) override;
    void Destroyed() override;

private:
    void OpenLink(const Link& link);
    Routine CheckTimeOut(std::string web);

    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
