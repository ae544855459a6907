// The recycled list of an event leaderboard's rows: the lines ordered for the day shown (the
// player's own line among them), drawn by RankElement rows as they scroll into view, and centred
// on the player's row when they arrive.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "game/config/EventRecords.h"
#include "game/content/ApiRecords.h"

namespace vestara {

class Node;
class Prefabs;
class RecyclingList;

struct LeaderboardListItemModel {
    EventUserModel userModel;
};

class LeaderboardEventListAdapter : public Behaviour {
public:
    static constexpr float kShowDelay = 0.2f;

    EventModel topicEventModel;
    int32_t day = 0;
    std::vector<LeaderboardListItemModel> items;
    RecyclingList* list = nullptr;

    // The list node holds a RecyclingList whose template is a leaderboard row.
    static LeaderboardEventListAdapter* Attach(Node& listNode);
    ~LeaderboardEventListAdapter() override;

    void RetrieveDataAndUpdate(std::vector<EventUserModel> lines, const EventModel& event, int32_t day);
    // The row index of the player's line (-1 when absent).
    int PlayerIndex() const;
    void Clear();

private:
    Routine ShowAfterDelay(std::vector<LeaderboardListItemModel> rows);
    std::unique_ptr<Prefabs> prefabs_;
};

}  // namespace vestara
