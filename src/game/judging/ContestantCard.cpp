/*
 * Shows the player or the competitor on a match card, reading both from the shared GameManager
 * profile. Fill draws a missing competitor through EnsureCompetitor before it reads the fields.
 * Because the draw is written back to the profile, later cards find it there and do not draw
 * again.
 */
#include "game/judging/ContestantCard.h"

#include <vector>

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/common/SampleNames.h"
#include "game/shell/GameManager.h"

namespace vestara {

namespace {

constexpr const char* kTag = "judging";

}  // namespace

ContestantCard* ContestantCard::Attach(Node& card, bool isPlayer) {
    PrefabBinder bind(card, "ContestantCard");
    auto* image = bind.Get<UIImage>("avatar");
    auto* text = bind.Get<UIText>("name");
    if (!bind.Ok()) return nullptr;  // logged
    auto* c = card.Get<ContestantCard>() ? card.Get<ContestantCard>() : card.Add<ContestantCard>();
    c->avatar = image;
    c->name = text;
    c->isPlayer = isPlayer;
    return c;
}

void ContestantCard::Fill() {
    GameManager* profile = GameManager::instance;
    if (!profile) {
        Log::Warn(kTag, "no player profile; the contestant card keeps its layout");
        return;
    }
    if (!isPlayer) EnsureCompetitor(GetRuntime());
    const std::string& shown = isPlayer ? profile->playerName : profile->competitorName;
    const SpritePtr& picture = isPlayer ? profile->playerAvatar : profile->competitorAvatar;
    if (name) name->SetText(shown);
    // With no picture in the profile, the image keeps the sprite it has.
    if (avatar && picture) avatar->SetSprite(picture);
}

void ContestantCard::EnsureCompetitor(Runtime& runtime) {
    GameManager* profile = GameManager::instance;
    if (!profile) return;
    Rng& rng = runtime.Random().cosmetic;
    // Name and avatar are checked separately, so a competitor who has just one of them keeps it
    // and only the other is drawn.
    if (profile->competitorName.empty()) {
        const std::vector<std::string> names = SampleNames::Load(runtime);
        profile->competitorName = names[static_cast<size_t>(rng.Range(0, static_cast<int>(names.size())))];
        Log::Info(kTag, "no opponent search named the competitor; drawn as ", profile->competitorName);
    }
    if (!profile->competitorAvatar) {
        std::vector<SpritePtr> others;
        // Leaves out empty entries and the player's own sprite, so the two contestants look
        // different where the samples allow it.
        for (const SpritePtr& sprite : profile->sampleAvatars)
            if (sprite && sprite != profile->playerAvatar) others.push_back(sprite);
        // The player's picture is the last resort. If that is missing too, the competitor's avatar
        // stays empty and a later call tries again.
        if (others.empty() && profile->playerAvatar) others.push_back(profile->playerAvatar);
        if (!others.empty()) profile->competitorAvatar = others[static_cast<size_t>(rng.Range(0, static_cast<int>(others.size())))];
    }
}

}  // namespace vestara
