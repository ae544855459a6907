// The in-game web page: the web-view panel (a header with its close button above the page) shows
// and the view opens below the header's margin. An http(s) address is loaded with its spaces as
// "%20"; any other address names a page shipped with the game, whose ".jpg", ".js" and ".html"
// files are copied to the same place in the data folder before the ".html" one is loaded from
// there. On the desktop the page opens in the default browser. SocialLinkController uses it for
// the social pages' web fallback, with its own margin.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;
class UIText;
class WebViewService;

class WebViewController : public Behaviour {
public:
    static constexpr const char* kOpeningText = "Opening the page...";
    static constexpr const char* kOpenText = "The page is open.";
    static constexpr const char* kFailedText = "The page could not be opened.";
    // The header above the page, on the 1334-high design screen.
    static constexpr int kHeaderMargin = 100;
    static constexpr int kDesignHeight = 1334;
    static constexpr const char* kShippedExtensions[] = {".jpg", ".js", ".html"};

    Node* webviewPanel = nullptr;
    Button* btnClose = nullptr;
    UIText* txtStatus = nullptr;
    UIText* txtUrl = nullptr;
    int offside = 0;
    // Closes the panel too (the social pages' variant); the page's own close leaves it to its owner.
    std::function<void()> onClosed;

    // Binds the panel (its header's close button and its status lines); null (logged) when a part
    // is missing. webView may be null: pages then report that they cannot open.
    static WebViewController* Attach(Node& panel, WebViewService* webView);

    // A page with the header margin of web pages.
    void ShowWebview(const std::string& url);
    // The same with a given header margin (design units on the 1334-high screen).
    void Open(const std::string& url, int headerMargin);
    void CloseWebview();

    // An http(s) address with its spaces as "%20".
    static std::string Escaped(const std::string& url);
    // The top margin in screen pixels for a header margin in design units: (offside + margin) of
    // the 1334 design units of a 9:16 screen, below the notch, and of a taller canvas's height on a
    // taller screen.
    int TopMarginPixels(int headerMargin) const;
    // Copies a shipped page (its .jpg, .js and .html) to the data folder; the file:// address of
    // the copied .html, or empty (logged) when the page cannot be had.
    std::string CopyShippedPage(const std::string& page);

    void Destroyed() override;

private:
    WebViewService* webView_ = nullptr;
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
