/*
 * Asks once a run for permission to notify, then on a first set-up queues a series of local
 * reminders. Control passes from Enable to PermissionStep and on to InitStart, each a routine that
 * can wait across frames without blocking. The preference under firstTimeKey ends the chain early
 * on later launches. Schedule stands apart from that chain and fills in channelId itself, because
 * InitStart may not have run in this session.
 */
#include "game/online/Notification.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Assets.h"
#include "io/Json.h"
#include "io/Prefs.h"
#include "services/DeviceServices.h"

namespace vestara {

namespace {

constexpr const char* kTag = "notification";

// The reminders when the shipped texts cannot be read.
const std::vector<std::string> kBuiltInTexts = {
    "Can you make perfect outfit with new bonus items?\xF0\x9F\x92\x8E\xF0\x9F\x92\x95",
    "Dress, shoes, styling, makeup - all you need for a perfect look!\xF0\x9F\x92\x8B",
    "Look! There is new bonus set of clothes!\xF0\x9F\x91\x9A\xF0\x9F\x91\x96",
    "Find the best hairstyle for a supermodel!\xF0\x9F\x92\x87\xE2\x9C\xA8",
    "OMG!\xF0\x9F\x98\xAF Get 100 bonus gems!\xE2\x9C\xA8",
    "Check our bonus items today! \xF0\x9F\x98\x89",
    "More new items added, welcome back!\xF0\x9F\x91\x9A\xF0\x9F\x91\x96",
    "Hey, we miss you! Check out our new dresses and enjoy a day of relax.",
};

}  // namespace

void Notification::Created() {
    keepRoutinesWhenHidden = true;
    if (!ClaimInstance(this)) {
        Log::Warn(kTag, "a second Notification was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
    }
}

std::string Notification::ChannelId() const { return "Mobile" + GetRuntime().GetDevice().appIdentifier; }

// The enabled flag is set before the service check, so repeated calls do nothing even when there
// is no service. The instance test keeps a duplicate, which is about to be destroyed, from asking
// for permission as well.
void Notification::Enable() {
    if (enabled_ || instance != this) return;
    enabled_ = true;
    if (!service_) {
        Log::Info(kTag, "no notification service; no reminders");
        return;
    }
    StartRoutine(PermissionStep());
}

Routine Notification::PermissionStep() {
    // The outcome sits in shared memory because the callback may write it after this routine has
    // been stopped; a plain local would be gone by then. An empty optional means no reply has come
    // yet.
    auto outcome = std::make_shared<std::optional<NotificationPermission>>();
    service_->RequestPermission([outcome](NotificationPermission p) { *outcome = p; });
    while (!outcome->has_value()) co_await NextFrame();
    if (**outcome != NotificationPermission::Granted) {
        Log::Info(kTag, "notifications are not allowed; no reminders");
        co_return;
    }
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs || PlayerPrefsX::GetBool(*prefs, firstTimeKey, false)) co_return;
    if (prefs->GetInt(FIRST_TIME_JOIN_GAME, 0) == 0) {
        const int64_t now = GetRuntime().GetClock().DeviceUtcUnix();
        // Dividing and multiplying by 86400 drops the time of day and leaves midnight UTC:
        // 1700000000 becomes 1699920000. A day already stored is not overwritten.
        prefs->SetInt(FIRST_TIME_JOIN_GAME, static_cast<int32_t>(now / 86400 * 86400));
    }
    StartRoutine(InitStart());
}

// Relies on PermissionStep having checked prefs for null and permission for Granted. The flag is
// saved before the wait, so the next launch does not queue a second set of reminders.
Routine Notification::InitStart() {
    Prefs* prefs = GetRuntime().prefs;
    channelId = ChannelId();
    // The set-up may run on a later launch, after the player earned and spent: the balances are
    // the profile's, never reset here.
    PlayerPrefsX::SetBool(*prefs, firstTimeKey, true);
    service_->RegisterChannel(channelId, kChannelName);
    LoadTexts();
    co_await Wait(kScheduleDelay);
    const Device& device = GetRuntime().GetDevice();
    const int64_t localNow = GetRuntime().GetClock().LocalReadAsUtc();
    for (size_t i = 0; i < messenge.size() && i < kDays.size(); ++i) {
        ScheduledNotification n;
        n.title = device.displayName;
        n.text = messenge[i];
        // Counts whole days from the device's local reading, so a reminder comes at the same
        // wall-clock hour as the set-up: at 18:00 today, the entry 3 gives 18:00 three days on.
        n.fireLocalUnix = localNow + int64_t{kDays[i]} * 86400;
        n.channel = channelId;
        service_->Schedule(n);
    }
    Log::Info(kTag, messenge.size(), " reminders scheduled");
}

// The built-in texts go in first, so each early return below leaves a full list. The file's texts
// gather in a separate list and replace the built-in ones together, so one bad entry rejects the
// whole file and the two sources do not mix. The file must hold as many texts as kDays has
// entries, since InitStart pairs them by index.
void Notification::LoadTexts() {
    messenge = kBuiltInTexts;
    const Assets* assets = GetRuntime().assets;
    auto text = assets ? assets->ReadText(kTextsFile) : std::nullopt;
    nlohmann::json doc;
    if (!text || !ParseJson(*text, doc, "text/notifications.json") || !doc.is_array() || doc.size() != kDays.size()) {
        Log::Warn(kTag, "text/notifications.json is not a list of ", kDays.size(), " texts; the built-in texts are used");
        return;
    }
    std::vector<std::string> read;
    for (const auto& t : doc) {
        if (!t.is_string() || t.get<std::string>().empty()) {
            Log::Warn(kTag, "text/notifications.json holds a non-text entry; the built-in texts are used");
            return;
        }
        read.push_back(t.get<std::string>());
    }
    messenge = std::move(read);
}

bool Notification::Schedule(const std::string& text, int64_t fireUtc) {
    if (!service_ || service_->Permission() != NotificationPermission::Granted) return false;
    const Clock& clock = GetRuntime().GetClock();
    if (channelId.empty()) channelId = ChannelId();
    ScheduledNotification n;
    n.title = GetRuntime().GetDevice().displayName;
    n.text = text;
    // Local wall-clock time of the UTC moment.
    n.fireLocalUnix = fireUtc + (clock.LocalReadAsUtc() - clock.DeviceUtcUnix());
    n.channel = channelId;
    service_->Schedule(n);
    return true;
}

}  // namespace vestara
