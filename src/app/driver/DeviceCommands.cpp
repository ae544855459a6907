// Driver commands on the phone around the game: the device clock and time zone, reachability,
// and what the game asked of the device and its services (links, haptics, gallery, share sheet,
// web view, notifications, support desk), with the player's answers to the permission requests.
#include <cstdio>

#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Device.h"
#include "engine/Runtime.h"
#include "engine/core/Clock.h"
#include "engine/core/Text.h"
#include "io/Http.h"
#include "services/LocalDeviceServices.h"

namespace vestara {

using namespace driver;

namespace {

// The bare form, set and offset all end at the same answer, which is read from the clock after any
// change, so a script sees the new time at once. A refused argument returns before the clock is
// touched.
json ClockCommand(Driver& d, std::string_view rest) {
    Clock& clock = d.GetRuntime().GetClock();
    std::string_view sub = NextWord(rest);
    std::string_view arg = Trim(rest);
    if (sub == "set") {
        if (arg.empty()) return Fail("clock set needs UNIX seconds");
        auto v = ParseUnix(arg);
        if (!v) return BadUnix("UNIX seconds", arg);
        // The cast to double is exact: ParseUnix stops at the end of year 9999, about 2.5e11
        // seconds, and a double holds every whole number up to about 9e15.
        clock.SetDeviceUtc(static_cast<double>(*v));
    } else if (sub == "offset") {
        if (arg.empty()) return Fail("clock offset needs SECONDS");
        auto v = text::ParseInt(arg);
        // Both ends are included: 25200 (seven hours ahead) and 64800 pass, while 64801 and text
        // that is not an integer are refused.
        if (!v || *v < -18 * 3600 || *v > 18 * 3600)
            return Fail("bad offset '" + std::string(arg) + "': expected seconds between -64800 and 64800");
        clock.SetUtcOffset(*v);
    } else if (!sub.empty()) {
        return Fail("unknown clock command '" + std::string(sub) + "' (clock, clock set UNIX, clock offset SECONDS)");
    }
    CivilTime local = clock.DeviceLocal();
    // A date with a four-digit year takes 19 characters and the terminator; snprintf would cut a
    // longer one rather than write past the buffer.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", local.year, local.month, local.day, local.hour,
                  local.minute, local.second);
    return json{{"ok", true}, {"utc", clock.DeviceUtcUnix()}, {"local", buf}, {"offset", clock.UtcOffsetSeconds()}};
}

// The whole argument has to be on or off, so a bare net is an error and not a query. Reachability
// is set in two places, to keep the HTTP object and the device's own field in agreement; a run
// without an HTTP object still gets the second.
json Net(Driver& d, std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg != "on" && arg != "off") return Fail("net needs on or off");
    bool on = arg == "on";
    Runtime& runtime = d.GetRuntime();
    if (runtime.http) runtime.http->SetReachable(on);
    runtime.GetDevice().reachability = on ? Reachability::Reachable : Reachability::None;
    return json{{"ok", true}, {"reachable", on}};
}

// There is no default case, so a compiler can warn about an enumerator left without a name; the
// return after the switch answers for a value outside the enumeration.
const char* GalleryName(GalleryPermission p) {
    switch (p) {
        case GalleryPermission::Granted: return "granted";
        case GalleryPermission::Denied: return "denied";
        case GalleryPermission::DeniedDontAskAgain: return "denied_dont_ask_again";
    }
    return "denied";
}

const char* NotificationName(NotificationPermission p) {
    switch (p) {
        case NotificationPermission::NotDetermined: return "not_determined";
        case NotificationPermission::Granted: return "granted";
        case NotificationPermission::Denied: return "denied";
    }
    return "denied";
}

// What the game asked of the device and the local services, read-only.
json DeviceState(Driver& d) {
    const Device& device = d.GetRuntime().GetDevice();
    // The service keys start as null and are filled further down. They are present either way, and
    // a script can tell a run without local services (null) from services that have not been used
    // yet (empty lists).
    json a{{"ok", true},
           {"urls", device.openedUrls},
           {"app_settings", device.appSettingsOpened},
           {"haptics", device.haptics},
           {"gallery", nullptr},
           {"shares", nullptr},
           {"webview", nullptr},
           {"notifications", nullptr},
           {"support", nullptr}};
    const LocalDeviceServices* services = d.deviceServices;
    if (!services) return a;
    a["gallery"] = {{"permission", GalleryName(services->gallery.permission)}, {"saved", services->gallery.saved}};
    if (!services->gallery.albumRoot.empty()) a["gallery"]["folder"] = services->gallery.albumRoot.string();
    // Made an array explicitly: a default json is null, which would read as "no services" when
    // nothing has been shared.
    json shares = json::array();
    for (const LocalShare::Shared& s : services->share.shared)
        shares.push_back({{"file", s.filePath}, {"subject", s.subject}, {"text", s.text}});
    a["shares"] = std::move(shares);
    if (!services->share.copies.empty()) a["share_copies"] = services->share.copies;
    a["webview"] = {{"open", services->webView.IsOpen()}, {"url", services->webView.lastUrl}};
    if (services->webView.IsOpen()) a["webview_top_margin"] = services->webView.lastTopMargin;
    json scheduled = json::array();
    for (const ScheduledNotification& n : services->notifications.scheduled)
        scheduled.push_back({{"title", n.title}, {"text", n.text}, {"fire", n.fireLocalUnix}, {"channel", n.channel}});
    a["notifications"] = {{"permission", NotificationName(services->notifications.Permission())},
                          {"answer", NotificationName(services->notifications.answer)},
                          {"channels", services->notifications.channels},
                          {"scheduled", std::move(scheduled)}};
    json requests = json::array();
    for (const std::string& r : services->supportDesk.requests) {
        // The first line of a request is its subject and the rest its details: "Lost coins\nLevel
        // 3" has cut 10 and splits into "Lost coins" and "Level 3". Without a line break cut is
        // npos, so the subject is the whole text. The details then need their own case, because
        // npos + 1 wraps to 0 and would repeat that text.
        size_t cut = r.find('\n');
        requests.push_back({{"subject", r.substr(0, cut)}, {"details", cut == std::string::npos ? "" : r.substr(cut + 1)}});
    }
    a["support"] = {{"help_center", services->supportDesk.helpCenterShown}, {"requests", std::move(requests)}};
    // Has to come after the assignment of "support" above, which replaces the whole object and
    // would drop an outbox set earlier.
    if (!services->supportDesk.outbox.empty()) a["support"]["outbox"] = services->supportDesk.outbox;
    return a;
}

// The subcommand, the answer and the services are checked in that order before a permission is
// set, so a refused command changes nothing.
json DeviceCommand(Driver& d, std::string_view rest) {
    std::string_view sub = NextWord(rest);
    if (sub.empty()) return DeviceState(d);
    std::string_view answer = Trim(rest);
    if (sub != "gallery" && sub != "notify")
        return Fail("unknown device command '" + std::string(sub) + "' (device, device gallery|notify granted|denied)");
    // "never": refused for good (only the app's settings can grant it now).
    const bool never = sub == "gallery" && answer == "never";
    // "never" passes for gallery alone, so "device notify never" fails here, as does an answer
    // with more words, such as "granted now".
    if (answer != "granted" && answer != "denied" && !never)
        return Fail("device " + std::string(sub) + (sub == "gallery" ? " needs granted, denied or never" : " needs granted or denied"));
    LocalDeviceServices* services = d.deviceServices;
    if (!services) return Fail("no local device services in this run");
    const bool granted = answer == "granted";
    if (sub == "gallery") {
        services->gallery.permission = granted ? GalleryPermission::Granted
                                       : never ? GalleryPermission::DeniedDontAskAgain
                                               : GalleryPermission::Denied;
    } else {
        services->notifications.SetPlayerChoice(granted ? NotificationPermission::Granted : NotificationPermission::Denied);
    }
    return DeviceState(d);
}

}  // namespace

void AddDeviceCommands(DriverCommands& table) {
    table.Add("clock", {"clock", "clock set UNIX", "clock offset SECONDS"}, ClockCommand);
    table.Add("net", {"net on|off"}, Net);
    table.Add("device", {"device", "device gallery granted|denied", "device gallery never", "device notify granted|denied"}, DeviceCommand);
}

}  // namespace vestara
