#include "game/judging/ContestantCard.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/shell/GameManager.h"
#include "io/Assets.h"
#include "io/Json.h"

namespace vestara {

namespace {

constexpr const char* kTag = "judging";
constexpr size_t kMaxNameLength = 40;

// The pack's competitor names (a JSON array of texts); empty, logged, when unreadable.
std::vector<std::string> CompetitorNames(const Runtime& runtime) {
    std::vector<std::string> names;
    std::optional<std::string> text = runtime.assets ? runtime.assets->ReadText("sample_names") : std::nullopt;
    nlohmann::json doc;
    if (!text || !ParseJson(*text, doc, "sample_names") || !doc.is_array()) {
        Log::Warn(kTag, "the pack has no readable competitor names");
        return names;
    }
    for (const nlohmann::json& entry : doc)
        if (entry.is_string() && !entry.get_ref<const std::string&>().empty() &&
            entry.get_ref<const std::string&>().size() <= kMaxNameLength)
            names.push_back(entry.get<std::string>());
    return names;
}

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
    if (avatar && picture) avatar->SetSprite(picture);
}

void ContestantCard::EnsureCompetitor(Runtime& runtime) {
    GameManager* profile = GameManager::instance;
    if (!profile) return;
    Rng& rng = runtime.Random().cosmetic;
    if (profile->competitorName.empty()) {
        const std::vector<std::string> names = CompetitorNames(runtime);
        profile->competitorName = names.empty() ? kFallbackName : names[static_cast<size_t>(rng.Range(0, static_cast<int>(names.size())))];
        Log::Info(kTag, "no opponent search named the competitor; drawn as ", profile->competitorName);
    }
    if (!profile->competitorAvatar) {
        std::vector<SpritePtr> others;
        for (const SpritePtr& sprite : profile->sampleAvatars)
            if (sprite && sprite != profile->playerAvatar) others.push_back(sprite);
        if (others.empty() && profile->playerAvatar) others.push_back(profile->playerAvatar);
        if (!others.empty()) profile->competitorAvatar = others[static_cast<size_t>(rng.Range(0, static_cast<int>(others.size())))];
    }
}

}  // namespace vestara
