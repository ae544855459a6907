// The once-a-day gift of the home screen: "+N cash" and "+N gems" from the remote gift record.
// Collect pays both and records the server day the gift was for, in one store transaction, so a
// kill before the collect leaves the gift to be offered again and a collect never pays twice; the
// collect button (and the back key, which collects) acts once. Prefab "daily/popup_daily_gift".
#pragma once

#include <cstdint>

#include "engine/Behaviour.h"

namespace vestara {

class Button;
class Node;
class UIText;

class PopupDailyGift : public Behaviour {
public:
    static constexpr const char* kPrefab = "daily/popup_daily_gift";
    static constexpr const char* kPlacement = "daily_gift";

    UIText* txtCash = nullptr;
    UIText* txtGem = nullptr;
    Button* btnCollect = nullptr;

    static PopupDailyGift* Attach(Node& popup);

    // Opens the gift of the server day starting at dayStart ("LAST_DAY_JOIN_GAME" is written at
    // the collect).
    void Open(int64_t dayStart);
    void OnCollect();

    void Shown() override;

private:
    int64_t dayStart_ = 0;
    bool collected_ = false;
};

}  // namespace vestara
