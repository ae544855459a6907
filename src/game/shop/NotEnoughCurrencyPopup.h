// The hint shown when the player is short of a currency and no ad can make up for it: a title
// and a text saying how else to earn it ("Need more cash?" / "Win more games to earn more cash",
// or the gems' texts). One prefab ("shop/not_enough_currency_popup") nesting the popup shell;
// the shop nests it and opens it when its watch button has no ad behind it.
#pragma once

#include <string>

#include "engine/Component.h"

namespace vestara {

class Button;
class Node;
class UIText;

class NotEnoughCurrencyPopup : public Component {
public:
    static constexpr const char* kPrefab = "shop/not_enough_currency_popup";
    static constexpr const char* kCashTitle = "Need more cash?";
    static constexpr const char* kCashContent = "Win more games to earn more cash";
    static constexpr const char* kGemTitle = "Need more gems?";
    static constexpr const char* kGemContent = "Complete daily tasks to earn more gems!";

    UIText* txtTitle = nullptr;
    UIText* txtContent = nullptr;
    Node* imgCash = nullptr;  // the picture of the currency the hint is about
    Node* imgGem = nullptr;
    Button* btnOk = nullptr;

    // Binds the popup's title, text, pictures and OK button (which closes it, as the back key does); null
    // (logged) when one is missing.
    static NotEnoughCurrencyPopup* Attach(Node& popup);

    // The texts and picture for type "SOFT" (cash); any other type gets the gems'.
    void Init(const std::string& type);
    // Init, then the popup opens (ignored while it is open).
    void Open(const std::string& type);
    // Closes it once (a second tap while it closes does nothing).
    void Close();
    bool IsOpen() const;
};

}  // namespace vestara
