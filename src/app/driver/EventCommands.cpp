// Driver command that reads the analytics events logged since it was last asked.
#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"

namespace vestara {

using namespace driver;

namespace {

json Events(Driver& d, std::string_view) {
    json events = json::array();
    if (d.drainEvents) d.drainEvents(events);
    if (!events.is_array()) events = json::array({events});
    return json{{"ok", true}, {"events", std::move(events)}};
}

}  // namespace

void AddEventCommands(DriverCommands& table) { table.Add("events", {"events"}, Events); }

}  // namespace vestara
