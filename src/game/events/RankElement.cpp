/*
 * Draws one leaderboard row from a rank, a user and an event. Init finds the rank's reward tier,
 * and that tier picks the background and fills the reward boxes; the score and avatar come from
 * the user record. The player's row then overrides parts of this with the local profile. Rows can
 * be drawn again for another user, so whatever one user changes has to be set back for the next.
 */
#include "game/events/RankElement.h"

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/events/EventModeController.h"
#include "game/shell/GameManager.h"

namespace vestara {

namespace {

constexpr Color kPlayerTint{1.f, 0.91764706f, 0.5411765f, 1.f};

// Tolerates a null node and skips SetActive when the node already has the wanted state.
void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

}  // namespace

RankElement* RankElement::Attach(Node& row) {
    PrefabBinder bind(row, "RankElement");
    auto* bg = bind.Get<UIImage>("background");
    auto* rank = bind.Get<UIText>("txtRank");
    auto* name = bind.Get<UIText>("txtName");
    auto* score = bind.Get<UIText>("txtScore");
    Node* cash = bind.Node("cashBox");
    Node* gem = bind.Node("gemBox");
    auto* cashText = bind.Get<UIText>("cashBox/txtCash");
    auto* gemText = bind.Get<UIText>("gemBox/txtGem");
    std::vector<Node*> pictures;
    // Pushed in kAvatars order, because Init matches picture i with name i.
    for (const char* avatar : kAvatars) pictures.push_back(bind.Node(std::string("avatar/") + avatar));
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = row.Get<RankElement>() ? row.Get<RankElement>() : row.Add<RankElement>();
    self->background = bg;
    self->txtRank = rank;
    self->txtName = name;
    self->txtScore = score;
    self->cashBox = cash;
    self->gemBox = gem;
    self->txtCash = cashText;
    self->txtGem = gemText;
    self->avatars = pictures;
    if (SpriteLibrary* sprites = row.GetRuntime().sprites) {
        self->bgFirst = sprites->Get("leaderboard/1st");
        self->bgSecond = sprites->Get("leaderboard/2nd");
        self->bgThird = sprites->Get("leaderboard/3rd");
        self->bgPlain = sprites->Get("leaderboard/plain");
    }
    return self;
}

void RankElement::Init(int32_t rank, const EventUserModel& user, int32_t day, const EventModel& event) {
    const RewardsEventModel* tier = EventModeController::GetRewardByRank(rank, event);
    // A rank in no tier: the plain row with its number and no reward boxes.
    int tierIndex = -1;
    // The tier's position in the event's list, found by pointer distance, so tier must point into
    // event.rewards itself. The third tier gives 2 and so bgThird; a fourth gives 3 and the plain
    // background.
    if (tier) tierIndex = static_cast<int>(tier - event.rewards.data());
    const SpritePtr places[] = {bgFirst, bgSecond, bgThird};
    if (background) background->SetSprite(tierIndex >= 0 && tierIndex < 3 ? places[tierIndex] : bgPlain);
    // The first three backgrounds stand for the place, so the number is hidden on them. The test
    // is on the tier, not on the rank.
    Show(&txtRank->GetNode(), tierIndex < 0 || tierIndex >= 3);
    txtRank->SetText(std::to_string(rank) + "th");
    // The cash box shows reward_gem and the gem box reward_ticket; the field names do not match
    // the boxes.
    Show(cashBox, tier && tier->reward_gem > 0);
    Show(gemBox, tier && tier->reward_ticket > 0);
    if (tier) {
        txtCash->SetText(std::to_string(tier->reward_gem));
        txtGem->SetText(std::to_string(tier->reward_ticket));
    }
    // A day beyond the recorded scores shows 0: with three scores, day 3 is already outside. A
    // negative day becomes a huge size_t and also shows 0.
    const auto d = static_cast<size_t>(day);
    txtScore->SetText(std::to_string(d < user.scores.size() ? user.scores[d] : 0));
    Node* shown = nullptr;
    for (size_t i = 0; i < avatars.size(); ++i) {
        const bool match = user.avatar == kAvatars[i];
        Show(avatars[i], match);
        if (match) shown = avatars[i];
    }
    // An avatar name that matches no picture falls back to the first one, so the row is not left
    // without a picture.
    if (!shown && !avatars.empty()) {
        shown = avatars.front();
        Show(shown, true);
    }
    const GameManager* profile = GameManager::instance;
    if (!user.isPlayer) {
        txtName->SetText(user.name);
        // Clears the tint a reused row may still carry from the player.
        if (background) background->color = Color::White();
        if (shown && shown != avatars.front())
            if (auto* img = shown->Get<UIImage>()) img->color = Color::White();
    } else {
        if (background) background->color = kPlayerTint;
        txtName->SetText(profile ? profile->playerName : user.name);
        if (auto* img = shown ? shown->Get<UIImage>() : nullptr) {
            if (profile && profile->playerAvatar) img->SetSprite(profile->playerAvatar);
        }
        // Applies to the player's row alone: rank 100 still reads as a number, 101 reads
        // \">100th\" and shows no rewards. It must follow the tier code above, which would
        // otherwise set the text and boxes again.
        if (rank > 100) {
            txtRank->SetText(">100th");
            Show(&txtRank->GetNode(), true);
            Show(cashBox, false);
            Show(gemBox, false);
        }
    }
    // A rival's row that showed the player before gets the placeholder picture back.
    if (!user.isPlayer && shown == avatars.front())
        if (auto* img = shown->Get<UIImage>(); img && GetRuntime().sprites)
            img->SetSprite(GetRuntime().sprites->Get(std::string("avatars/") + kAvatars[0]));
}

}  // namespace vestara
