/*
 * Builds the more-games popup and keeps its carousel, arrows and icon row in step. Attach binds
 * the parts and must come first; SetUp then clones one page and one icon cell per game from the
 * templates. Arrows and icon taps go through GotoPanel, which moves the carousel, and the
 * carousel's page signal leads to OnPageChanged, where arrows, borders and row position are set
 * from the page number. The vectors games, banners and icons share one index, which is also the
 * page number.
 */
#include "game/social/PopupMoregames.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PagedCarousel.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/ScrollView.h"
#include "engine/Tween.h"
#include "engine/core/Log.h"
#include "game/common/SoundController.h"
#include "game/common/UrlOpener.h"
#include "game/social/BannerMoreGame.h"
#include "game/social/IconMoreGame.h"
#include "game/social/StoreLink.h"

namespace vestara {

namespace {
constexpr const char* kTag = "PopupMoregames";
}  // namespace

PopupMoregames* PopupMoregames::Attach(Node& popup, Prefabs& prefabs, std::string storeUrlTemplate) {
    PrefabBinder bind(popup, "PopupMoregames");
    auto* carousel = bind.Get<PagedCarousel>("content/bannerView");
    auto* row = bind.Get<ScrollView>("content/iconRow");
    Node* bannerPage = bind.Node("content/bannerView/content/bannerTemplate");
    Node* iconCell = bind.Node("content/iconRow/content/iconTemplate");
    auto* next = bind.Get<Button>("content/btnNext");
    auto* prev = bind.Get<Button>("content/btnPrev");
    auto* download = bind.Get<Button>("content/btnDownload");
    auto* close = bind.Get<Button>("content/btnClose");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<PopupMoregames>() ? popup.Get<PopupMoregames>() : popup.Add<PopupMoregames>();
    self->bannerView = carousel;
    self->iconRow = row;
    self->bannerTemplate = bannerPage;
    self->iconTemplate = iconCell;
    self->btnNext = next;
    self->btnPrev = prev;
    self->btnDownload = download;
    self->btnClose = close;
    self->prefabs_ = &prefabs;
    self->storeUrlTemplate = std::move(storeUrlTemplate);
    // A row that is not a UI node measures 0, which makes SetUp treat any row as too wide and let
    // it scroll.
    self->screenWidth = row->GetNode().IsUI() ? row->GetNode().Rect().sizeDelta.x : 0;
    auto& c = self->connections_;
    c.clear();
    c.push_back(next->onClick.Connect([self] {
        SoundController::PlaySFX(self->GetRuntime(), "sfx_tap");
        self->GotoPanel(self->CurrentPage() + 1);
    }));
    c.push_back(prev->onClick.Connect([self] {
        SoundController::PlaySFX(self->GetRuntime(), "sfx_tap");
        self->GotoPanel(self->CurrentPage() - 1);
    }));
    c.push_back(download->onClick.Connect([self] { self->OnDownload(); }));
    c.push_back(carousel->onPageChanged.Connect([self](int page) { self->OnPageChanged(page); }));
    c.push_back(IconMoreGame::OnClickIcon.Connect([self](int index) {
        // The border moves at the tap itself, before the carousel reports its new page.
        for (IconMoreGame* icon : self->icons) icon->SetSelected(false);
        if (index >= 0 && static_cast<size_t>(index) < self->icons.size()) self->icons[index]->SetSelected(true);
        self->GotoPanel(index);
    }));
    return self;
}

// OnClickIcon is static and outlives this popup, so its handler, which holds a raw pointer, has to
// be dropped here.
void PopupMoregames::Destroyed() { connections_.clear(); }

float PopupMoregames::RowWidth(size_t n) {
    // Handled apart because n - 1 would wrap around for an unsigned zero.
    if (n == 0) return 2 * kRowMargin;
    // Five icons give 5 * 120 + 4 * 36 + 2 * 24 = 792.
    return kIconWidth * n + kIconSpacing * (n - 1) + 2 * kRowMargin;
}

void PopupMoregames::SetUp(const std::vector<Moregame>& list) {
    if (setUp_) return;
    // Set before building, so even an empty or cut-short list counts as set up and later calls do
    // nothing.
    setUp_ = true;
    games = list;
    // The icon row: scrolls from its left edge when wider than its view, else centred and still.
    Node* rowContent = iconRow->Content();
    const float width = RowWidth(games.size());
    const bool scrolls = width > screenWidth;
    if (rowContent && rowContent->IsUI()) {
        UIRect& rect = rowContent->Rect();
        // Anchor and pivot switch together: both at the left edge for a scrolling row, both in the
        // middle for a still one, so that position 0 is right in either case.
        rect.anchorMin = rect.anchorMax = scrolls ? Vec2{0, 0.5f} : Vec2{0.5f, 0.5f};
        rect.pivot = scrolls ? Vec2{0, 0.5f} : Vec2{0.5f, 0.5f};
        rect.anchoredPosition = {0, 0};
        rect.sizeDelta.x = width;
    }
    iconRow->scrollingEnabled = scrolls;
    Node* pages = bannerTemplate->Parent();
    for (size_t i = 0; i < games.size(); ++i) {
        Node* page = prefabs_->Clone(*bannerTemplate, pages);
        Node* cell = rowContent ? prefabs_->Clone(*iconTemplate, rowContent) : nullptr;
        BannerMoreGame* banner = page ? BannerMoreGame::Attach(*page) : nullptr;
        IconMoreGame* icon = cell ? IconMoreGame::Attach(*cell, static_cast<int>(i)) : nullptr;
        if (!banner || !icon) {
            Log::Error(kTag, "the page of game ", i, " cannot be built; the list stops there");
            if (page) GetRuntime().Destroy(page);
            if (cell) GetRuntime().Destroy(cell);
            // Cuts the list to what was built, keeping the three vectors equally long. A failure
            // at index 2 leaves games 0 and 1.
            games.resize(i);
            break;
        }
        page->SetName("banner" + std::to_string(i));
        cell->SetName("icon" + std::to_string(i));
        // Cells start at 24, 180, 336 and so on, a step of 156; RowWidth must use the same
        // constants for the last one to fit.
        cell->Rect().anchoredPosition.x = kRowMargin + static_cast<float>(i) * (kIconWidth + kIconSpacing);
        page->SetActive(true);
        cell->SetActive(true);
        banners.push_back(banner);
        icons.push_back(icon);
        banner->Init(games[i]);
        icon->Init(games[i]);
    }
    bannerView->Layout();
    bannerView->GoTo(0, false);
    // Sets the arrows, border and row for the first page directly, whether or not the carousel
    // reports a change.
    OnPageChanged(0);
}

int PopupMoregames::CurrentPage() const { return bannerView ? bannerView->CurrentPage() : 0; }

void PopupMoregames::GotoPanel(int index) {
    // An empty list must leave here, since the clamp below would get an upper bound of -1, under
    // its lower one.
    if (games.empty()) return;
    // Lets the arrows ask for one page too many: with five games, 5 becomes 4 and -1 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(games.size()) - 1);
    bannerView->GoTo(index);
    // The carousel tells a change; a tap on the page already shown still settles the row.
    if (index == bannerView->CurrentPage()) OnPageChanged(index);
}

void PopupMoregames::OnPageChanged(int page) {
    // With no games this is -1, and page 0 then hides both arrows.
    const int last = static_cast<int>(games.size()) - 1;
    btnNext->GetNode().SetActive(page < last);
    btnPrev->GetNode().SetActive(page > 0);
    for (IconMoreGame* icon : icons) icon->SetSelected(icon->index_ == page);
    // Turns the page into a 0 to 1 scroll position: page 1 of five games gives 1 / 4 = 0.25. A
    // single game gives 0 instead of dividing by zero.
    const float x = last > 0 ? static_cast<float>(page) / static_cast<float>(last) : 0.f;
    if (iconRow->scrollingEnabled) ScrollTo(iconRow, {x, 0.5f}, kRowScrollSeconds);
}

std::string PopupMoregames::DownloadUrl(const Moregame& game, const std::string& storeUrlTemplate) {
    // The package name wins when a game has both it and a link.
    if (!game.package_name_anddroid.empty()) return StoreLink::AppPage(storeUrlTemplate, game.package_name_anddroid);
    return game.one_link_android;
}

void PopupMoregames::OnDownload() {
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    const int page = CurrentPage();
    if (page < 0 || static_cast<size_t>(page) >= games.size()) return;
    const std::string url = DownloadUrl(games[static_cast<size_t>(page)], storeUrlTemplate);
    if (url.empty()) {
        Log::Warn(kTag, "game ", page, " has neither a package name nor a link");
        return;
    }
    UrlOpener::OpenURL(GetRuntime(), url);
}

}  // namespace vestara
