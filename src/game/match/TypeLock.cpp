#include "game/match/TypeLock.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/config/FirebaseController.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

std::optional<int32_t> TypeLock::LockLevel(Runtime& runtime, const Types& types) {
    auto* remote = FirebaseController::instance;
    if (!remote) return std::nullopt;
    auto it = remote->groupTypeLevelData.find(types.lv_unlock_id);
    if (it == remote->groupTypeLevelData.end()) {
        Log::Warn("TypeController", "category ", types.id, " names level row ", types.lv_unlock_id,
                  ", which the category level table lacks; it is open");
        return std::nullopt;
    }
    const int32_t trophies = runtime.prefs ? runtime.prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    if (trophies < it->second.level) return it->second.level;
    return std::nullopt;
}

void TypeLock::SetText(Node& panel, const char* name, const std::string& text) {
    if (Node* n = panel.FindDeep(name))
        if (auto* t = n->Get<UIText>()) {
            t->text = text;
            n->SetActive(true);
        }
}

}  // namespace vestara
