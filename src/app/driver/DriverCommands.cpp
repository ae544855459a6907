/*
 * Keeps the commands in a plain list in the order added; Add asks Find whether a name is free
 * before it appends, and Usages joins the forms in that same order.
 */
#include "app/driver/DriverCommands.h"

#include "engine/core/Log.h"

namespace vestara {

void DriverCommands::Add(std::string name, std::vector<std::string> usages, DriverHandler handler) {
    if (name.empty() || !handler || Find(name)) {
        Log::Error("driver", "command '", name, "' is not added: empty, without a handler or already taken");
        return;
    }
    commands_.push_back({std::move(name), std::move(usages), std::move(handler)});
}

// The pointer leads into the vector, so it holds only until the next Add, which may move the
// elements.
const DriverCommand* DriverCommands::Find(std::string_view name) const {
    for (const DriverCommand& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::string> DriverCommands::Usages() const {
    std::vector<std::string> all;
    for (const DriverCommand& c : commands_) all.insert(all.end(), c.usages.begin(), c.usages.end());
    return all;
}

}  // namespace vestara
