// The local reminders: permission, the install day, the eight reminders once per install, and
// balances that the set-up never touches, on the real store with the local notification service.
#include "game/online/Notification.h"

#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Assets.h"
#include "io/Prefs.h"
#include "services/LocalDeviceServices.h"

namespace vestara {
namespace {

// 2023-11-14 23:30:00 UTC.
constexpr int64_t kLateEvening = 1700004600;
// Midnight UTC of the same day: 23:30 is 84600 seconds into it, and 1700004600 - 84600 =
// 1699920000.
constexpr int64_t kDayStart = 1699920000;

// One run of the app with its own runtime and notification service. Passing in a store lets
// several worlds share it one after another, which is how a later launch of the same install is
// played; without one, the world owns a fresh store in memory.
class NotificationWorld {
public:
    explicit NotificationWorld(Prefs* store = nullptr) : runtime(Config()), assets(VESTARA_CONTENT) {
        if (!store) {
            owned = Prefs::Open(":memory:");
            store = owned.get();
        }
        prefs = store;
        runtime.prefs = prefs;
        runtime.assets = &assets;
    }
    // Static because the constructor calls it to initialise runtime, before the object is
    // complete.
    static RuntimeConfig Config() {
        RuntimeConfig c;
        c.seed = 1;
        c.deviceUtc = kLateEvening;
        return c;
    }
    // A launch: the component made, enabled by the remote values, run for a few seconds.
    void Launch(NotificationPermission answer) {
        // The answer has to be in place before the component can ask for permission.
        service.answer = answer;
        Node* node = runtime.CreateNode("Notification");
        notification = node->Add<Notification>(&service);
        runtime.Tick(1.0 / 60);
        notification->Enable();
        // The second call is deliberate: enabling twice must still give eight reminders and one
        // channel, not double the number.
        notification->Enable();
        // 300 frames of 1/60 s are 5 seconds, enough to get past the wait of 3 seconds before the
        // reminders are scheduled.
        for (int i = 0; i < 300; ++i) runtime.Tick(1.0 / 60);
    }

    std::unique_ptr<Prefs> owned;
    Prefs* prefs = nullptr;
    Runtime runtime;
    Assets assets;
    // Declared after runtime, since members are built in that order and the service takes a
    // reference to it.
    LocalNotifications service{runtime};
    Notification* notification = nullptr;
};

TEST(NotificationTest, TheFirstLaunchWithPermissionRecordsTheDayAndSchedulesEightRemindersLeavingBalances) {
    NotificationWorld w;
    w.prefs->SetInt("cur_gem", 3);
    w.prefs->SetInt("cur_cash", 777);
    w.Launch(NotificationPermission::Granted);
    EXPECT_EQ(w.prefs->GetInt("FIRST_TIME_JOIN_GAME"), kDayStart);
    EXPECT_TRUE(PlayerPrefsX::GetBool(*w.prefs, "FIRST_TIME_PLAY"));
    EXPECT_EQ(w.prefs->GetInt("cur_gem"), 3) << "the balances are the player's";
    EXPECT_EQ(w.prefs->GetInt("cur_cash"), 777);
    ASSERT_EQ(w.service.scheduled.size(), 8u);
    // Read about 2 seconds after the reminders were scheduled, so each difference below falls
    // short of whole days by about that much; the tolerance of 3 seconds covers it.
    const int64_t local = w.runtime.GetClock().LocalReadAsUtc();
    const int days[] = {1, 2, 3, 4, 5, 6, 14, 30};
    for (size_t i = 0; i < 8; ++i) {
        const ScheduledNotification& n = w.service.scheduled[i];
        EXPECT_EQ(n.title, w.runtime.GetDevice().displayName);
        EXPECT_EQ(n.channel, "Mobile" + w.runtime.GetDevice().appIdentifier);
        // Scheduled 3 s after the set-up began; local time now is 5 s on.
        EXPECT_NEAR(double(n.fireLocalUnix - local), days[i] * 86400.0, 3.0) << i;
        EXPECT_FALSE(n.text.empty());
    }
    EXPECT_EQ(w.service.scheduled[7].text, "Hey, we miss you! Check out our new dresses and enjoy a day of relax.");
    EXPECT_EQ(w.service.channels, (std::vector<std::string>{"Mobile" + w.runtime.GetDevice().appIdentifier}));
}

TEST(NotificationTest, ALaterLaunchNeverSchedulesTheRemindersAgain) {
    // The store outlives both worlds, and the inner block ends the first one before the second
    // starts, so only what was saved carries over.
    auto store = Prefs::Open(":memory:");
    {
        NotificationWorld first(store.get());
        first.Launch(NotificationPermission::Granted);
        ASSERT_EQ(first.service.scheduled.size(), 8u);
    }
    NotificationWorld second(store.get());
    second.Launch(NotificationPermission::Granted);
    EXPECT_TRUE(second.service.scheduled.empty());
}

TEST(NotificationTest, WithoutPermissionNothingIsSetUpAndTheInstallDayStaysUnset) {
    auto store = Prefs::Open(":memory:");
    {
        NotificationWorld w(store.get());
        w.Launch(NotificationPermission::Denied);
        EXPECT_TRUE(w.service.scheduled.empty());
        // A refusal must leave no trace in the store. If the day or the first-play flag were
        // written here, the launch with permission below would no longer count as the first.
        EXPECT_EQ(store->GetInt("FIRST_TIME_JOIN_GAME"), 0);
        EXPECT_FALSE(store->Has("FIRST_TIME_PLAY"));
    }
    // Granted on a later launch: the set-up runs then.
    NotificationWorld later(store.get());
    later.Launch(NotificationPermission::Granted);
    EXPECT_EQ(later.service.scheduled.size(), 8u);
    EXPECT_EQ(store->GetInt("FIRST_TIME_JOIN_GAME"), kDayStart);
}

}  // namespace
}  // namespace vestara
