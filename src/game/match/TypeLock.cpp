/*
 * Decides whether a category is locked by trophies and fills the lock panel and the hint. The
 * panel doubles as the store for the hint's texts: ShowLock writes them there and ShowHint copies
 * them out, so ShowLock has to run first. ShowHint then places the hint next to the button and
 * initialises its tooltip.
 */
#include "game/match/TypeLock.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/common/ToolTips.h"
#include "game/config/FirebaseController.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

// A category is open when there is no level table or no row for it. Otherwise the comparison is
// strict: at level 10, 9 trophies keep it locked and 10 open it. Without a preference store the
// player counts as having 0 trophies.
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

// With show false the text is still written, but the node's active state is left alone. That lets
// a label hold words for the hint without appearing on the button.
void TypeLock::SetText(Node& panel, const char* name, const std::string& text, bool show) {
    if (Node* n = panel.FindDeep(name))
        if (auto* t = n->Get<UIText>()) {
            t->text = text;
            if (show) n->SetActive(true);
        }
}

void TypeLock::ShowLock(Node& panel, int32_t level, const std::string& label, const std::string& lockText) {
    panel.SetActive(true);
    SetText(panel, "txtLevel", std::to_string(level));
    // Too long for the button at a size that reads: the hint says them.
    SetText(panel, "txtLabel", label, false);
    SetText(panel, "txtLock", lockText, false);
}

void TypeLock::ShowHint(Node& hint, const Node& button, const Node& panel, HintSide side) {
    auto textOf = [&panel](const char* name) {
        const Node* n = panel.FindDeep(name);
        const UIText* t = n ? n->Get<UIText>() : nullptr;
        return t ? t->text : std::string();
    };
    SetText(hint, "txtTitle", textOf("txtLabel"));
    SetText(hint, "txtToolTip", textOf("txtLock"));
    ToolTips* tips = hint.Get<ToolTips>() ? hint.Get<ToolTips>() : hint.Add<ToolTips>();
    hint.SetAsLastSibling();
    if (hint.IsUI() && button.IsUI()) {
        // Beside the button, in design pixels (y down), then kept inside the parent.
        const Rect b = button.ScreenRect();
        const Vec2 size = hint.Rect().sizeDelta;
        // The target is the hint's centre, hence the half sizes. With the button's left edge at
        // 500, a hint 200 wide and a gap of 10, the centre goes to 500 - 10 - 100 = 390.
        Vec2 target = side == HintSide::Left ? Vec2{b.x - kHintGap - size.x / 2, b.y + b.h / 2}
                                             : Vec2{b.x + b.w / 2, b.y - kHintGap - size.y / 2};
        if (const Node* parent = hint.Parent(); parent && parent->IsUI()) {
            const Rect area = parent->ScreenRect();
            // The range is reversed when the hint is larger than the parent allows, and std::clamp
            // requires lo <= hi. The middle is used then: limits of 120 and 80 give 100.
            auto keep = [](float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) / 2; };
            target.x = keep(target.x, area.x + kHintMargin + size.x / 2, area.x + area.w - kHintMargin - size.x / 2);
            target.y = keep(target.y, area.y + kHintMargin + size.y / 2, area.y + area.h - kHintMargin - size.y / 2);
        }
        const Vec2 centre = hint.ScreenCentre();
        const Vec3 scale = hint.Parent() ? hint.Parent()->WorldScale() : Vec3{1, 1, 1};
        UIRect& r = hint.Rect();
        // The distance is measured on screen but applied in the parent's units, so 30 pixels at a
        // scale of 0.5 become 60. The vertical part is subtracted because screen y runs down while
        // the anchored position runs up. A scale of 0 leaves that axis unmoved.
        r.anchoredPosition.x += scale.x != 0 ? (target.x - centre.x) / scale.x : 0;
        r.anchoredPosition.y -= scale.y != 0 ? (target.y - centre.y) / scale.y : 0;
    }
    // Called last, when the texts and the position are in place.
    tips->Init();
}

}  // namespace vestara
