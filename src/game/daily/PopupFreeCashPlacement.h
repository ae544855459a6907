// Why the free-cash popup was opened: too little cash to buy an item, to join an event or to play
// an event match. It decides the popup's ad placement and the source placement of its payment
// (PopupFreeCash::AdPlacement, SourcePlacement).
#pragma once

namespace vestara {

enum class PopupFreeCashPlacement : int { BuyItem = 0, JoinEvent = 1, PlayEvent = 2 };

}  // namespace vestara
