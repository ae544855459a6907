// The lock rule shared by both tabs' category buttons: a category is locked while the player's
// trophies ("cur_level") are below the level of its row in the category level table. A locked
// button shows a lock badge and the trophies it needs; a tap on it opens the lock hint with the
// category's label and the lock text.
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
    // Where the hint opens beside its button.
    enum class HintSide { Left, Above };
    static constexpr float kHintGap = 10, kHintMargin = 8;

    // The level that opens the category when it is still locked, else nullopt (a category whose
    // level row is missing is open, logged).
    static std::optional<int32_t> LockLevel(Runtime& runtime, const Types& types);
    // Sets the text of the node named name below panel, when there is one, and shows the node
    // when show is set.
    static void SetText(Node& panel, const char* name, const std::string& text, bool show = true);
    // Shows the lock panel of a category opening at level: the trophies it needs ("txtLevel") on
    // the button, and the label ("txtLabel") and lock text ("txtLock") kept on the panel for the hint.
    static void ShowLock(Node& panel, int32_t level, const std::string& label, const std::string& lockText);
    // Opens the hint beside the button (kept inside its parent's rectangle), titled with the
    // panel's label and saying its lock text; it closes at the next touch.
    static void ShowHint(Node& hint, const Node& button, const Node& panel, HintSide side);
};

}  // namespace vestara
