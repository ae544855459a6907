// The home screen's carousel of running events: one card per event (two events are shown twice,
// A B A B), turning to the next card every few seconds unless the player drags it; markers for
// no running event and for loading.
#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "game/config/EventRecords.h"

namespace vestara {

class Node;
class Prefabs;
class RecyclingList;

class ListEventMenu : public Behaviour {
public:
    static constexpr float kStepSeconds = 1.f;

    int count = 0;
    float timeAutoScroll = 4.f;
    bool isAutoScroll = true;
    bool isDrag = false;
    float tempTime = 0;
    Node* noLiveEvent = nullptr;
    Node* loading = nullptr;
    RecyclingList* eventIcons = nullptr;
    std::vector<EventModel> cards;

    static ListEventMenu* Attach(Node& carousel);
    ~ListEventMenu() override;

    // The number of cards for n running events.
    static int CardCount(int n);
    void FetchMoreItemsFromDataSourceAndUpdate(const std::vector<EventModel>& current);
    void SetAutoScroll(bool isAuto) { isAutoScroll = isAuto; }
    // One automatic step: the card after the one in the middle of the view (or the first).
    void Step();

    void Update() override;

private:
    std::unique_ptr<Prefabs> prefabs_;
};

}  // namespace vestara
