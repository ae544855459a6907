/*
 * Shows a web page in a panel and keeps its status line up to date. Open picks the address: web
 * addresses go to the view with their spaces escaped, while other names pass through
 * CopyShippedPage, which turns them into a file address. One callback reports success and failure
 * alike, so the early exits and the view's own answer end in the same texts. Attach must have
 * bound the panel before a page is opened, since Open uses the bound nodes unchecked.
 */
#include "game/social/WebViewController.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "io/Assets.h"
#include "io/Files.h"
#include "services/DeviceServices.h"

namespace vestara {

namespace {
constexpr const char* kTag = "WebViewController";

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again. The searched text must not be empty, or the loop would not end.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}
}  // namespace

WebViewController* WebViewController::Attach(Node& panel, WebViewService* webView) {
    PrefabBinder bind(panel, "WebViewController");
    auto* close = bind.Get<Button>("header/btnClose");
    auto* status = bind.Get<UIText>("page/txtStatus");
    auto* url = bind.Get<UIText>("page/txtUrl");
    if (!bind.Ok()) return nullptr;  // logged
    // An existing component is reused, so attaching twice to one panel does not add a second
    // controller.
    auto* self = panel.Get<WebViewController>() ? panel.Get<WebViewController>() : panel.Add<WebViewController>();
    self->webviewPanel = &panel;
    self->btnClose = close;
    self->txtStatus = status;
    self->txtUrl = url;
    self->webView_ = webView;
    // Dropping the old connections first keeps one tap from closing the page twice after a
    // repeated Attach.
    self->connections_.clear();
    self->connections_.push_back(close->onClick.Connect([self] { self->CloseWebview(); }));
    return self;
}

void WebViewController::Destroyed() { connections_.clear(); }

std::string WebViewController::Escaped(const std::string& url) { return Replace(url, " ", "%20"); }

int WebViewController::TopMarginPixels(int headerMargin) const {
    // The header sits below the notch, on a canvas as tall as the screen makes it (1334 at 9:16).
    const Device& device = GetRuntime().GetDevice();
    // The design height stands in when the canvas reports no height, which also avoids dividing by
    // zero.
    const float canvasHeight = device.CanvasHeight() > 0 ? device.CanvasHeight() : static_cast<float>(kDesignHeight);
    const float units = static_cast<float>(offside + headerMargin) + device.NotchHeight();
    // With margin 100, no offside and no notch, a 1334-high canvas on a 1920-pixel screen gives
    // 100 / 1334 * 1920 = 143.9, rounded to 144.
    return static_cast<int>(std::lround(units / canvasHeight * device.screenSize.y));
}

void WebViewController::ShowWebview(const std::string& url) { Open(url, kHeaderMargin); }

void WebViewController::Open(const std::string& url, int headerMargin) {
    webviewPanel->SetActive(true);
    txtStatus->SetText(kOpeningText);
    txtUrl->SetText(url);
    // Four letters cover both http and https, and the comparison ignores case.
    const std::string lower = text::ToLower(url.substr(0, 4));
    const std::string address = lower == "http" ? Escaped(url) : CopyShippedPage(url);
    // The view may answer after this component is gone, so the token is tested before any member
    // is touched.
    auto loaded = [this, token = Token()](bool ok) {
        if (token.expired()) return;
        txtStatus->SetText(ok ? kOpenText : kFailedText);
        // The page's script bridge reports the user agent; it is only logged.
        if (ok && webView_) Log::Debug(kTag, "the page's user agent: ", webView_->UserAgent());
    };
    // An empty address means the copy was refused or failed. Calling the callback here replaces
    // the opening text with the failure text.
    if (address.empty() || !webView_) {
        if (!webView_) Log::Warn(kTag, "no web view on this device");
        loaded(false);
        return;
    }
    webView_->Open(address, TopMarginPixels(headerMargin), loaded);
}

std::string WebViewController::CopyShippedPage(const std::string& page) {
    Runtime& runtime = GetRuntime();
    if (!Files::IsSafeRelativePath(page) || !runtime.assets || !runtime.files) {
        Log::Warn(kTag, "refused the page '", page, "' (not a shipped page's path)");
        return {};
    }
    const size_t at = page.rfind(".html");
    // The extension must end the name: "a.html" has it at 1 and 1 + 5 is its length 6, while
    // "a.html?x" is refused.
    if (at == std::string::npos || at + 5 != page.size()) {
        Log::Warn(kTag, "the page '", page, "' is not an .html page");
        return {};
    }
    const std::string stem = page.substr(0, at);
    // The .html file comes last in the list, so it is written only after the files beside it were
    // copied or found absent.
    for (const char* extension : kShippedExtensions) {
        const std::string file = stem + extension;
        auto bytes = runtime.assets->ReadFile(file);
        if (!bytes) {
            // The picture and the script are optional; the page itself is not.
            if (std::string(extension) == ".html") {
                Log::Warn(kTag, "the game ships no page ", file);
                return {};
            }
            continue;
        }
        if (!runtime.files->WriteAtomic(FileRoot::Persistent, file, *bytes)) return {};  // logged
    }
    auto copied = runtime.files->Resolve(FileRoot::Persistent, page);
    return copied ? Escaped("file://" + copied->string()) : std::string();
}

void WebViewController::CloseWebview() {
    if (webView_) webView_->Close();
    if (onClosed) onClosed();
}

}  // namespace vestara
