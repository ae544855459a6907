// The lock rule shared by both tabs' category buttons: a category is locked while the player's
// trophies ("cur_level") are below the level of its row in the category level table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/content/TaskRecords.h"

namespace vestara {

class Node;
class Runtime;

class TypeLock {
public:
    // The level that opens the category when it is still locked, else nullopt (a category whose
    // level row is missing is open, logged).
    static std::optional<int32_t> LockLevel(Runtime& runtime, const Types& types);
    // Shows the text of the lock panel's child named name, when there is one.
    static void SetText(Node& panel, const char* name, const std::string& text);
};

}  // namespace vestara
