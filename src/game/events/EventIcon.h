// One card of the home screen's event carousel: the event's icon, name and clock ("Not yet
// started.", the remaining days, hours and minutes, or "Ended"), a VIP badge or a level lock,
// and a download marker while the event's pictures are being fetched. A tap opens the event
// panel of a running event and the event-ended popup of an ended one.
#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "game/config/EventRecords.h"
#include "game/events/EventModeController.h"

namespace vestara {

class Button;
class Node;
class UIImage;
class UIText;

class EventIcon : public Behaviour {
public:
    EventModel dataEvent;
    EVENT_STATE state = EVENT_STATE::NOTYET;
    int64_t startDate = 0;
    int64_t endDate = 0;
    UIText* txtClock = nullptr;
    UIText* txtName = nullptr;
    UIImage* icon = nullptr;
    Node* download = nullptr;
    Node* badge = nullptr;
    Node* lock = nullptr;
    Node* loading = nullptr;
    Button* button = nullptr;

    static EventIcon* Attach(Node& card);
    void Init(const EventModel& event);
    void UpdateClock();
    void OnClick();

private:
    uint64_t serial_ = 0;
};

}  // namespace vestara
