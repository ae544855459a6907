// Turns the text of a prefab file into its checked description: the node tree, the prefabs it
// nests and its clips. Any wrong type or value fails the whole file with one message naming the
// node or clip and the key; unknown keys are warned about and ignored.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/PrefabDesc.h"
#include "engine/PrefabParseContext.h"

namespace vestara {

class PrefabParser {
public:
    // The description, or null with the reason in error (the caller logs it).
    static std::shared_ptr<const PrefabDesc> Parse(std::string_view text, std::string_view source,
                                                   PrefabParseContext::WarnedKeys& warnedKeys, std::string& error);
    // A prefab is named by its path below ui/ without ".json" ("common/popup_shell"); names come
    // from content, so one that would leave the folder is refused: false with why set.
    static bool IsPrefabName(std::string_view name, std::string& why);
};

}  // namespace vestara
