/*
 * Binds a card's widgets, fills them from one event and re-reads the clock once a minute. Attach
 * comes first, then Init, which may run again to give the card another event; a serial and the
 * topic id keep late answers for the earlier event off the card. UpdateClock derives the state
 * from server time, and OnClick acts on the state the last tick left.
 */
#include "game/events/EventIcon.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/common/SoundController.h"
#include "game/content/LoadDataController.h"
#include "game/events/EventMenuController.h"
#include "game/events/EventRanking.h"
#include "game/online/DownloadItemController.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

}  // namespace

EventIcon* EventIcon::Attach(Node& card) {
    PrefabBinder bind(card, "EventIcon");
    auto* image = bind.Get<UIImage>("icon");
    auto* name = bind.Get<UIText>("nameBar/txtName");
    auto* clock = bind.Get<UIText>("txtClock");
    Node* downloadMarker = bind.Node("download");
    Node* vip = bind.Node("badge");
    Node* lockMarker = bind.Node("lock");
    Node* spinner = bind.Node("loading");
    auto* tap = card.Get<Button>();
    if (!bind.Ok() || !tap) return nullptr;  // logged
    auto* self = card.Get<EventIcon>() ? card.Get<EventIcon>() : card.Add<EventIcon>();
    self->icon = image;
    self->txtName = name;
    self->txtClock = clock;
    self->download = downloadMarker;
    self->badge = vip;
    self->lock = lockMarker;
    self->loading = spinner;
    self->button = tap;
    tap->onClick.Connect([self, token = self->Token()] {
        if (!token.expired()) self->OnClick();
    }).Release();
    return self;
}

void EventIcon::Init(const EventModel& event) {
    // Raised before the early return below, so a picture still on its way for the previous event
    // is ignored even when the card is only hidden.
    ++serial_;
    StopAllRoutines();
    if (!EventModeController::ServerNow()) {
        GetNode().SetActive(false);
        return;
    }
    dataEvent = event;
    Show(download, false);
    if (DownloadItemController* downloads = DownloadItemController::instance) {
        if (TopicDownloader* d = downloads->GetTopicDownloadingData(event.topic_id)) {
            // Looks the downloader up again by topic on each call, so the marker also goes off
            // when the download no longer exists. The topic test drops calls meant for an event
            // this card no longer shows. It runs once right away to set the first state.
            auto refresh = [this, token = Token(), topic = event.topic_id] {
                if (token.expired() || dataEvent.topic_id != topic) return;
                DownloadItemController* c = DownloadItemController::instance;
                TopicDownloader* now = c ? c->GetTopicDownloadingData(topic) : nullptr;
                Show(download, now && now->stateChange() == TopicDownloader::State::DownloadItem);
            };
            d->OnIconUIChange = refresh;
            refresh();
        }
    }
    Show(&txtClock->GetNode(), true);
    icon->SetSprite(nullptr);
    Show(loading, true);
    if (LoadDataController* loader = LoadDataController::instance) {
        loader->LoadSprite(event.icon, 1, [this, token = Token(), serial = serial_](SpritePtr sprite) {
            if (token.expired() || serial != serial_ || !sprite) return;
            icon->SetSprite(std::move(sprite));
            Show(loading, false);
        });
    }
    txtName->SetText(event.name);
    startDate = event.start_date;
    endDate = event.end_date;
    InvokeRepeating(0, 60, [this] { UpdateClock(); });
    const Prefs* prefs = GetRuntime().prefs;
    const int32_t level = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    Show(badge, event.vip == 1);
    // A VIP event shows the badge and no lock, whatever the level. For the rest, level 4 with
    // level_unlock 5 shows the lock and level 5 does not.
    Show(lock, event.vip != 1 && level < event.level_unlock);
}

void EventIcon::UpdateClock() {
    EventModeController* events = EventModeController::instance;
    if (!events) return;
    const int64_t remain = events->GetRemainTime(endDate);
    // More time left than the event lasts means it has not begun. With start 1000 and end 5000 the
    // length is 4000: at 400 the remainder 4600 gives NOTYET, at 1000 it is 4000 and gives ACTIVE,
    // at 5000 it is 0 and still ACTIVE, at 5001 it is -1 and ENDED.
    if (remain > endDate - startDate) {
        state = EVENT_STATE::NOTYET;
        txtClock->SetText("Not yet started.");
    } else if (remain >= 0) {
        state = EVENT_STATE::ACTIVE;
        txtClock->SetText(EventRanking::DaysHoursMinutes(remain));
    } else {
        state = EVENT_STATE::ENDED;
        txtClock->SetText("Ended");
        events->DelayCheckDone();
    }
}

void EventIcon::OnClick() {
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    EventMenuController* host = EventMenuController::instance;
    if (!host) return;
    if (state == EVENT_STATE::ENDED)
        host->ShowEventEnded();
    else if (state == EVENT_STATE::ACTIVE)
        host->ShowEventPanel(dataEvent);
}

}  // namespace vestara
