// A Live or Upcoming row of the event list: the event's thumb, name, entry fee and clock ("Start
// in: ..." before the start, "Ends in: ..." while it runs, "This event has ended." after), a VIP
// badge and a view button; a tap on a running event opens its panel.
#pragma once

#include "engine/Behaviour.h"
#include "game/config/EventRecords.h"
#include "game/events/EventModeController.h"

namespace vestara {

class Button;
class Node;
class UIImage;
class UIText;

class EventActiveThumb : public Behaviour {
public:
    EventModel dataEvent;
    EVENT_STATE state = EVENT_STATE::NOTYET;
    UIImage* background = nullptr;
    UIText* txtName = nullptr;
    UIText* txtPrice = nullptr;
    UIText* txtTime = nullptr;
    Button* btnView = nullptr;
    Node* badge = nullptr;
    Node* loading = nullptr;

    static EventActiveThumb* Attach(Node& row);
    void Init(const EventModel& event, bool isUpcoming);
    void UpdateClock();
    void OnClick();

private:
    uint64_t serial_ = 0;
};

}  // namespace vestara
