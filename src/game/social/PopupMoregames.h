// The more-games popup: a carousel of banner pages, one game a page, with next and previous
// arrows, a row of icons under it (it scrolls when wider than its view, anchored at its left;
// otherwise it is centred and still) that follows the carousel, and a download button that opens
// the store page of the game shown (its package name's app page, or its link when it has none).
// Built from the games once, the first time it opens. Prefab "social/popup_moregames", nested
// hidden as `popupMoreGames` in the home screen.
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"
#include "game/config/DailyRecords.h"

namespace vestara {

class BannerMoreGame;
class Button;
class IconMoreGame;
class Node;
class PagedCarousel;
class Prefabs;
class ScrollView;

class PopupMoregames : public Behaviour {
public:
    // The icon row: each icon's width, the space between two, the row's margins at each end.
    static constexpr float kIconWidth = 120, kIconSpacing = 36, kRowMargin = 24;
    static constexpr float kRowScrollSeconds = 0.5f;

    PagedCarousel* bannerView = nullptr;
    ScrollView* iconRow = nullptr;
    Node* bannerTemplate = nullptr;
    Node* iconTemplate = nullptr;
    Button* btnNext = nullptr;
    Button* btnPrev = nullptr;
    Button* btnDownload = nullptr;
    Button* btnClose = nullptr;
    // The width the icon row is measured against (its view).
    float screenWidth = 0;
    std::vector<BannerMoreGame*> banners;
    std::vector<IconMoreGame*> icons;
    std::vector<Moregame> games;
    std::string storeUrlTemplate;

    static PopupMoregames* Attach(Node& popup, Prefabs& prefabs, std::string storeUrlTemplate);

    // Builds the pages and icons for the games (once).
    void SetUp(const std::vector<Moregame>& list);
    bool IsSetUp() const { return setUp_; }
    void GotoPanel(int index);
    void OnDownload();
    int CurrentPage() const;
    // What the download button opens for a game (empty when it has neither package nor link).
    static std::string DownloadUrl(const Moregame& game, const std::string& storeUrlTemplate);
    // The icon row's width for n icons.
    static float RowWidth(size_t n);

    void Destroyed() override;

private:
    void OnPageChanged(int page);

    Prefabs* prefabs_ = nullptr;
    bool setUp_ = false;
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
