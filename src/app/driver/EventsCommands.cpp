// Driver commands of the timed events: the catalogue as the game holds it with the player's state
// of each event (joined, score, results waiting), and the event topics' downloads in progress.
#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Runtime.h"
#include "game/events/EventModeController.h"
#include "game/online/DownloadItemController.h"
#include "io/Prefs.h"

namespace vestara {

using namespace driver;

namespace {

using EMC = EventModeController;

// The return after the switch covers a value outside the enumeration, which then reads as a failed
// download.
const char* StateName(TopicDownloader::State s) {
    switch (s) {
        case TopicDownloader::State::FetchingData: return "fetching";
        case TopicDownloader::State::DownloadItem: return "downloading";
        case TopicDownloader::State::Success: return "success";
        case TopicDownloader::State::Fail: return "fail";
    }
    return "fail";
}

// The score is not part of the event model: it is read from the preferences under a key built from
// kScoreEvent and the event's id. It is 0 when the run has no preferences or none is stored for
// this event.
json EventLine(const EventModel& e, const EMC& events, const Prefs* prefs) {
    return json{{"id", e.event_id},
                {"name", e.name},
                {"topic", e.topic_id},
                {"start", e.start_date},
                {"end", e.end_date},
                {"joined", events.IsJoined(e.event_id)},
                {"score", prefs ? prefs->GetInt(EMC::Key(EMC::kScoreEvent, e.event_id), 0) : 0}};
}

json EventModeState(Driver& d, std::string_view rest) {
    if (!Trim(rest).empty()) return Fail("eventmode takes nothing more");
    const EMC* events = EMC::instance;
    if (!events) return Fail("no event controller in this run");
    const Prefs* prefs = d.GetRuntime().prefs;
    json current = json::array(), next = json::array(), results = json::array();
    // Without a catalogue both lists stay empty; the "catalogue" flag in the answer tells that
    // apart from a catalogue that holds no events.
    if (const EventMode* catalogue = EMC::Catalogue()) {
        for (const EventModel& e : catalogue->current) current.push_back(EventLine(e, *events, prefs));
        for (const EventModel& e : catalogue->next) next.push_back(EventLine(e, *events, prefs));
    }
    // Read from the controller and not from the catalogue, so waiting results are listed even when
    // there is no catalogue. The keys differ from the fields: "cash" carries reward_gem and "gems"
    // carries reward_ticket.
    for (const EventResult& r : events->pendingResults)
        results.push_back(json{{"id", r.event.event_id}, {"rank", r.rank}, {"cash", r.tier.reward_gem}, {"gems", r.tier.reward_ticket}});
    // Server time may be unknown; it is then answered as null, so that a script does not take it
    // for a real instant such as 0.
    const auto now = EMC::ServerNow();
    return json{{"ok", true},
                {"catalogue", EMC::Catalogue() != nullptr},
                {"servertime", now ? json(*now) : json(nullptr)},
                {"initialized", events->isInitialized},
                {"joined", events->eventJoinList},
                {"current", current},
                {"next", next},
                {"playing", events->currentEvent ? json(events->currentEvent->event_id) : json(nullptr)},
                {"results", results}};
}

// Unlike eventmode, a run without its controller is not an error here: the answer is ok with an
// empty list, the same as when nothing is downloading.
json Downloads(Driver&, std::string_view rest) {
    if (!Trim(rest).empty()) return Fail("downloads takes nothing more");
    json list = json::array();
    if (DownloadItemController* downloads = DownloadItemController::instance)
        for (const auto& t : downloads->currentTopicsDownloading)
            list.push_back(json{{"topic", t->topicID},
                                {"state", StateName(t->stateChange())},
                                {"done", t->currentDownloaded},
                                {"failed", t->currentFailed},
                                {"total", t->listItemNeedDownload.size()},
                                {"text", t->ProgressText()}});
    return json{{"ok", true}, {"downloads", list}};
}

}  // namespace

// The names must differ from "events", which EventCommands.cpp adds for analytics, because the
// table refuses a name already taken. Both handlers keep nothing between calls, so asking twice
// without running frames in between has no cursor to advance, unlike the audio command.
void AddEventsCommands(DriverCommands& table) {
    table.Add("eventmode", {"eventmode"}, EventModeState);
    table.Add("downloads", {"downloads"}, Downloads);
}

}  // namespace vestara
