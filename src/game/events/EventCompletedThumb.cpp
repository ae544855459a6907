/*
 * Wires a list row's widgets and button, then fills the row with one event, which a later Init may
 * replace. Init keeps its own copy of the event and a tap hands that copy to the menu host, so
 * Attach must have succeeded before Init runs. A serial ties each picture request to the Init that
 * made it.
 */
#include "game/events/EventCompletedThumb.h"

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

EventCompletedThumb* EventCompletedThumb::Attach(Node& row) {
    PrefabBinder bind(row, "EventCompletedThumb");
    auto* bg = bind.Get<UIImage>("background");
    auto* name = bind.Get<UIText>("txtName");
    auto* start = bind.Get<UIText>("txtStart");
    auto* end = bind.Get<UIText>("txtEnd");
    auto* tap = row.Get<Button>();
    if (!bind.Ok() || !tap) return nullptr;  // logged
    auto* self = row.Get<EventCompletedThumb>() ? row.Get<EventCompletedThumb>() : row.Add<EventCompletedThumb>();
    self->background = bg;
    self->txtName = name;
    self->txtStart = start;
    self->txtEnd = end;
    tap->onClick.Connect([self, token = self->Token()] {
        if (!token.expired()) self->OnClick();
    }).Release();
    return self;
}

void EventCompletedThumb::Init(const EventModel& event) {
    ++serial_;
    dataEvent = event;
    background->SetSprite(nullptr);
    if (LoadDataController* loader = LoadDataController::instance) {
        // The picture can arrive after the row is gone or shows another event. The token is tested
        // first because serial_ may be read only while the row lives; a request made at serial 1
        // is dropped once a second Init has moved serial_ to 2.
        loader->LoadSprite(event.thumb, 1, [this, token = Token(), serial = serial_](SpritePtr sprite) {
            if (!token.expired() && serial == serial_ && sprite) background->SetSprite(std::move(sprite));
        });
    }
    txtName->SetText(event.name);
    txtStart->SetText("Started: " + EventRanking::Date(event.start_date));
    txtEnd->SetText("Ended: " + EventRanking::Date(event.end_date));
}

void EventCompletedThumb::OnClick() {
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    if (EventMenuController* host = EventMenuController::instance) {
        host->isShowListEventPanel = true;
        host->ShowEventPanel(dataEvent);
    }
}

}  // namespace vestara
