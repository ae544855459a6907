// The home screen's flash-sale button: shown while a sale is open (status 1 or 2), it reads
// "Flash Sale" with the part taken off on its chip ("50% OFF"), and the chip counts the
// discount's time left down while it runs ("00:29:05"). It follows the sale's one status, checked a few times a second, so it appears
// when the server time arrives and goes when the sale or the discount ends. A tap opens the sale
// popup.
#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class Button;
class Node;
class UIText;

class ButtonSaleoff : public Behaviour, public Singleton<ButtonSaleoff> {
public:
    static constexpr const char* kFlashSaleText = "Flash Sale";
    static constexpr float kRefreshSeconds = 0.25f;

    Node* button = nullptr;
    Node* saleTime = nullptr;       // the chip
    UIText* txtSaleTime = nullptr;  // the chip's "50% OFF" or countdown
    UIText* txtLabel = nullptr;     // "Flash Sale"
    bool isRun = false;             // the discount's countdown runs
    int64_t curTime = 0;            // its seconds left

    // Binds panelSafe/btnFlashSale below the home screen; onClick opens the popup. Null (logged)
    // when a part is missing.
    static ButtonSaleoff* Attach(Node& home, std::function<void()> onClick);

    // Reads the sale's status now and shows the button for it.
    void Init();

    void Created() override;
    void Start() override;
    void Update() override;

private:
    float sinceRefresh_ = 0;
};

}  // namespace vestara
