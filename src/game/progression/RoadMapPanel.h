// The road-map screen: every road-map entry as a row of a recycling list, highest level first,
// scrolled on opening to the row just above the highest level reached; "Open" and "Close" clips,
// the close button and the back key (the menu goes back to its home state). While a claim's
// coins fly, the close button slides away and the panel's balance bars slide in, for 2 s.
// Prefab "progression/roadmap_panel", nested at the end of the home screen.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/core/Signal.h"
#include "game/config/RoadMapRecords.h"

namespace vestara {

class Animator;
class Button;
class Node;
class Prefabs;
class RecyclingList;

class RoadMapPanel : public Behaviour, public Singleton<RoadMapPanel> {
public:
    static constexpr float kScrollSeconds = 0.3f;
    static constexpr float kScrollAnchor = 0.25f;  // the reached row sits a quarter down the view
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kClaimingSeconds = 2.f;
    // The close button's centre from the left edge, and the bars' left edge from the right edge.
    static constexpr float kCloseShownX = 64, kCloseHiddenX = -64;
    static constexpr float kBarsHiddenX = 20, kBarsShownX = -336;

    Button* btnClose = nullptr;
    Node* ObjCurrency = nullptr;
    Animator* animator = nullptr;
    RecyclingList* roadMapView = nullptr;
    bool isShowHandTut = false;
    bool isClaiming = false;
    // The tutorial hand of this opening: the box it was placed on (level, free).
    std::optional<std::pair<int32_t, bool>> handBox;
    // The panel closes: each visible row hides its marker effect.
    static Signal<> OnCloseRoadmap;

    static RoadMapPanel* Attach(Node& panel);

    // The rows, highest level first.
    const std::vector<RoadMapPrize>& Rows() const { return rows_; }
    // The row the opening scrolls to: the one just above the first reached row from the top (row
    // 0 when that is the top row), the bottom row when none is reached.
    static int ScrollRow(const std::vector<RoadMapPrize>& rows, int32_t playerLevel);

    void Open();
    void ClosePanel();
    bool IsOpen() const;
    // A claim started: the close button away and the bars in, back after 2 s.
    void StartClaiming();

    void Created() override;
    void Destroyed() override;

private:
    void Fill();
    Node* MakeCell(Node& parent);
    void BindCell(int index, Node& cell);
    Routine Claiming();

    std::vector<RoadMapPrize> rows_;
    std::unique_ptr<Prefabs> prefabs_;
    bool closing_ = false;
    int claims_ = 0;  // claims whose 2 s have not ended
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
