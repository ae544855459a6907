// A Completed row of the event list: a joined event that has ended, with its thumb, name and
// its start and end dates; a tap opens its panel on the final standings.
#pragma once

#include "engine/Behaviour.h"
#include "game/config/EventRecords.h"

namespace vestara {

class Node;
class UIImage;
class UIText;

class EventCompletedThumb : public Behaviour {
public:
    EventModel dataEvent;
    UIImage* background = nullptr;
    UIText* txtName = nullptr;
    UIText* txtStart = nullptr;
    UIText* txtEnd = nullptr;

    static EventCompletedThumb* Attach(Node& row);
    void Init(const EventModel& event);
    void OnClick();

private:
    uint64_t serial_ = 0;
};

}  // namespace vestara
