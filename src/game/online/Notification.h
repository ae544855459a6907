// Local notifications: once remote configuration has read its values it enables this component,
// which asks for permission and, on the first launch with permission, records the install day,
// registers the game's channel and schedules the eight reminders (after 1 to 6, 14 and 30 days).
// The event announcements schedule on the same channel through Schedule. The balances are never
// touched here. One object for the run, kept across scenes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class NotificationService;

class Notification : public Behaviour, public Singleton<Notification> {
public:
    static constexpr const char* firstTimeKey = "FIRST_TIME_PLAY";
    static constexpr const char* FIRST_TIME_JOIN_GAME = "FIRST_TIME_JOIN_GAME";
    static constexpr const char* kTextsFile = "notifications";  // text/notifications.json
    static constexpr const char* kChannelName = "Default Channel";
    static constexpr std::array<int, 8> kDays = {1, 2, 3, 4, 5, 6, 14, 30};
    static constexpr float kScheduleDelay = 3.f;

    explicit Notification(NotificationService* service) : service_(service) {}

    std::string channelId;             // "Mobile" + the application identifier
    std::vector<std::string> messenge;  // the eight reminder texts

    // Enabling (remote configuration's closing step) starts the permission step once a run.
    void Enable();
    // Schedules one notification with the game's title on the channel at a UTC fire time; false
    // (nothing scheduled) without permission or service.
    bool Schedule(const std::string& text, int64_t fireUtc);
    // The channel id of this device.
    std::string ChannelId() const;

    void Created() override;

private:
    Routine PermissionStep();
    Routine InitStart();
    void LoadTexts();

    NotificationService* service_ = nullptr;
    bool enabled_ = false;
};

}  // namespace vestara
