/*
 * Fills one row of the event list and keeps its time label and state current. Init puts an event
 * into the row and starts a repeating clock; the clock sets the state, and the state decides
 * whether a tap opens the event's panel through EventMenuController. A row can be given another
 * event by a further Init, which keeps the former event's clock and late picture out of it.
 */
#include "game/events/EventActiveThumb.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/common/SoundController.h"
#include "game/content/LoadDataController.h"
#include "game/events/EventMenuController.h"
#include "game/events/EventRanking.h"

namespace vestara {

EventActiveThumb* EventActiveThumb::Attach(Node& row) {
    PrefabBinder bind(row, "EventActiveThumb");
    auto* bg = bind.Get<UIImage>("background");
    auto* name = bind.Get<UIText>("txtName");
    auto* price = bind.Get<UIText>("priceBox/txtPrice");
    auto* time = bind.Get<UIText>("txtTime");
    auto* view = bind.Get<Button>("btnView");
    Node* vip = bind.Node("badge");
    Node* spinner = bind.Node("loading");
    auto* tap = row.Get<Button>();
    // The row node itself must carry a Button, besides the nodes bound by path.
    if (!bind.Ok() || !tap) return nullptr;  // logged
    auto* self = row.Get<EventActiveThumb>() ? row.Get<EventActiveThumb>() : row.Add<EventActiveThumb>();
    self->background = bg;
    self->txtName = name;
    self->txtPrice = price;
    self->txtTime = time;
    self->btnView = view;
    self->badge = vip;
    self->loading = spinner;
    // A tap anywhere on the row and one on the view button do the same.
    for (Button* b : {tap, view})
        b->onClick.Connect([self, token = self->Token()] {
            if (!token.expired()) self->OnClick();
        }).Release();
    return self;
}

void EventActiveThumb::Init(const EventModel& event, bool isUpcoming) {
    // A picture requested by an earlier Init carries the old number and is dropped when it
    // arrives.
    ++serial_;
    // Without this, each reuse of the row would leave one more clock running.
    StopAllRoutines();
    dataEvent = event;
    // Taps stay dead until UpdateClock finds the event running.
    state = EVENT_STATE::NOTYET;
    background->SetSprite(nullptr);
    loading->SetActive(true);
    if (LoadDataController* loader = LoadDataController::instance) {
        loader->LoadSprite(event.thumb, 1, [this, token = Token(), serial = serial_](SpritePtr sprite) {
            if (token.expired() || serial != serial_ || !sprite) return;
            background->SetSprite(std::move(sprite));
            loading->SetActive(false);
        });
    }
    const auto now = EventModeController::ServerNow();
    // An unknown server time hides the view button, as an upcoming event does.
    btnView->GetNode().SetActive(!isUpcoming && now && *now >= event.start_date);
    badge->SetActive(event.vip == 1);
    txtName->SetText(event.name);
    txtPrice->SetText(std::to_string(event.entry_fee_gem));
    InvokeRepeating(0, 60, [this] { UpdateClock(); });
}

void EventActiveThumb::UpdateClock() {
    const EventModeController* events = EventModeController::instance;
    const auto now = EventModeController::ServerNow();
    // The label and the state keep their last values until the time is known.
    if (!events || !now) return;
    if (*now < dataEvent.start_date) {
        state = EVENT_STATE::NOTYET;
        txtTime->SetText("Start in: " + EventRanking::ShortSpan(events->GetRemainTime(dataEvent.start_date)));
        return;
    }
    const int64_t remain = events->GetRemainTime(dataEvent.end_date);
    // A remainder of 0 still counts as active.
    if (remain < 0) {
        state = EVENT_STATE::ENDED;
        txtTime->SetText("This event has ended.");
    } else {
        state = EVENT_STATE::ACTIVE;
        txtTime->SetText("Ends in: " + EventRanking::ShortSpan(remain));
    }
}

void EventActiveThumb::OnClick() {
    if (state != EVENT_STATE::ACTIVE) return;
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    if (EventMenuController* host = EventMenuController::instance) {
        host->isShowListEventPanel = true;
        host->ShowEventPanel(dataEvent);
    }
}

}  // namespace vestara
