// Where the shop was opened from. It decides the analytics placement of the shop's rewarded ad
// and the source placement of what the ad pays (ShopController::AdPlacement, SourcePlacement).
#pragma once

namespace vestara {

enum class PlacementOpenShop : int {
    AddGemGameplay = 0,         // the match screen's add-gems button
    AddCashGameplay = 1,        // the match screen's add-cash button
    ShopHome = 2,               // the main menu's shop button
    AddGemHome = 3,             // the main menu's add-gems button
    AddCashHome = 4,            // the main menu's add-cash button
    BuyItemGem = 5,             // too few gems to buy an item in a match
    NotEnoughGemJoinEvent = 6,  // too few gems to join an event
};

}  // namespace vestara
