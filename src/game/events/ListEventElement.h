// The tab strip and the rows of the event list: Live (the running events), Upcoming (the
// announced ones) and Completed (joined events that have ended, gathered when the list is made).
// The rows are recycled; each row holds a live/upcoming layout and a completed one.
#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "game/config/EventRecords.h"

namespace vestara {

class Node;
class Prefabs;
class RecyclingList;
class UIText;

class ListEventElement : public Behaviour {
public:
    enum class Tab { Live = 0, Upcoming = 1, Completed = 2 };
    static constexpr float kMarkerSeconds = 0.3f;
    static constexpr float kMarkerX[] = {-170.f, 0.f, 170.f};

    std::vector<EventModel> listEventsCompleteJoin;
    std::vector<EventModel> rows;
    Tab tab = Tab::Live;
    RecyclingList* list = nullptr;
    Node* marker = nullptr;
    UIText* markerText = nullptr;
    Node* noLiveEvent = nullptr;

    static ListEventElement* Attach(Node& element, Node& noLiveMarker);
    ~ListEventElement() override;

    // The joined events that have ended (from their saved copies), in joining order.
    void GatherCompleted();
    void InitLive();
    void InitUpcoming();
    void InitCompleted();

private:
    void Fill(Tab shown, std::vector<EventModel> events);
    std::unique_ptr<Prefabs> prefabs_;
};

}  // namespace vestara
