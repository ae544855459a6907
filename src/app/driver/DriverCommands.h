// The driver's command table: each command's name, the forms its usage takes (the help answer
// lists them in the order added) and its handler. The area files (DriverAreas.h) fill it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vestara {

class Driver;

// A handler gets the words after the command (the separating blank removed, the line end kept
// out) and answers a JSON object with "ok".
using DriverHandler = std::function<nlohmann::json(Driver& driver, std::string_view rest)>;

struct DriverCommand {
    std::string name;
    std::vector<std::string> usages;
    DriverHandler handler;
};

class DriverCommands {
public:
    // Adds a command; a second command of a name already taken is refused (logged).
    void Add(std::string name, std::vector<std::string> usages, DriverHandler handler);
    // The command of that name (exact, case-sensitive), or null.
    const DriverCommand* Find(std::string_view name) const;
    // Every usage form of every command, in the order added.
    std::vector<std::string> Usages() const;
    const std::vector<DriverCommand>& All() const { return commands_; }

private:
    std::vector<DriverCommand> commands_;
};

}  // namespace vestara
